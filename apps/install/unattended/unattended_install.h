// An installation without a display: the same window logic, sequence and
// checks on the headless backend, answered by the command line's options.
#pragma once

#include <iosfwd>
#include <string>

#include "installer/finish.h"
#include "installer/install_observer.h"
#include "installer/unattended_options.h"
#include "platform/dde/dde_execute_handler.h"

struct UnattendedParts {
    DosEnvironment& Dos;
    FinishActions& Finish;
    // The menu writer behind Program Manager's service; null: none.
    DdeExecuteHandler* Menu;
    // Message boxes and progress go here.
    std::ostream& Err;
    // Told of each change the installation makes; null: nobody.
    InstallObserver* Observer = nullptr;
};

// Runs the installation of the script at `scriptPath`; answers the exit
// code (kInstallComplete, kInstallNoScript or kInstallNotComplete).
int RunUnattendedInstall(const InstallOptions& options, UnattendedParts& parts,
                         const std::string& scriptPath);
