// Starting a program: the words of its command line, the first naming the
// program. Never through a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

class ProgramRunner {
  public:
    virtual ~ProgramRunner() = default;
    // Starts `argv[0]` (a path, or a name looked up in PATH) with the rest
    // as its arguments, in a session of its own, without waiting for it.
    // A failure, saying why, when it cannot be started.
    virtual Status Start(const std::vector<std::string>& argv) = 0;
};
