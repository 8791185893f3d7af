// ProgramRunner over posix_spawn: the program runs on after the installer
// has gone (its own session), and is reaped when it ends.
#pragma once

#include "platform/desktop/program_runner.h"

class PosixProgramRunner : public ProgramRunner {
  public:
    bool Start(const std::vector<std::string>& argv, std::string* err) override;
};
