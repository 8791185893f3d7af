// ProgramRunner over posix_spawn: the program runs on after the installer
// has gone (its own session). It is not waited for: the installer ends
// right after starting it, and the system reaps it then. No signal
// disposition of the process is changed.
#pragma once

#include "platform/desktop/program_runner.h"

class PosixProgramRunner : public ProgramRunner {
  public:
    Status Start(const std::vector<std::string>& argv) override;
};
