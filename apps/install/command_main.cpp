// install as it is started. A run without a display (--unattended, --help,
// --list-installed) is done here, in a program that loads no Qt; anything
// else is the installer's window, which is the window program beside this
// one, started in this process's place with the same arguments.
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "apps/install/install_machine.h"
#include "installer/install_record.h"
#include "script/script_types.h"

int main(int argc, char** argv) {
    // A file-size limit shows as a short write (a disk error), not a kill.
    signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (NeedsNoDisplay(args)) {
        RegisterScriptTypes();
        return RunWithoutDisplay(args);
    }
    const std::string window = ProgramBeside(kRecordWindowProgram);
    execv(window.c_str(), argv);
    std::cerr << "install: the installer's window program cannot be started (" << window << ": "
              << strerror(errno)
              << "); it belongs beside install. Without it, install --unattended installs (see "
                 "install --help)\n";
    return kInstallNoScript;
}
