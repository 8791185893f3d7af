// Starting a program: the words of its command line, the first naming the
// program. Never through a shell.
#pragma once

#include <string>
#include <vector>

class ProgramRunner {
  public:
    virtual ~ProgramRunner() = default;
    // Starts `argv[0]` (a path, or a name looked up in PATH) with the rest
    // as its arguments, in a session of its own, without waiting for it.
    // False, with `err` set when given, when it cannot be started.
    virtual bool Start(const std::vector<std::string>& argv, std::string* err) = 0;
};
