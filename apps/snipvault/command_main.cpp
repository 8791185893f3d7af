// Snipvault as users start it. The store's command line runs here, in a
// program that loads no Qt, so a script's --store, --list or --version pays
// for none of it; anything else is the toolbar window, which is the window
// program beside this one, started in this process's place with the same
// arguments.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/clock.h"
#include "store/store_cli.h"

namespace {

// Where the window program is, from this program's folder: beside it (the
// build tree), else where the install rules put it.
std::string WindowProgram() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return "";
    }
    std::string folder(buf, static_cast<size_t>(n));
    folder.erase(folder.find_last_of('/') + 1);
    for (const char* place : {SNIPVAULT_WINDOW_NAME, SNIPVAULT_WINDOW_INSTALLED}) {
        const std::string path = folder + place;
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write short, as a full disk does, instead of
    // killing us in the middle of a record: the store refuses and cuts back.
    signal(SIGXFSZ, SIG_IGN);
    if (IsStoreCommandLine(argc, argv)) {
        SystemClock clock;
        return RunStoreCommandLine(argc, argv, std::cin, std::cout, std::cerr, clock, nullptr,
                                   isatty(STDOUT_FILENO) == 1);
    }
    const std::string window = WindowProgram();
    if (window.empty()) {
        std::cerr << "snipvault: the window program (" SNIPVAULT_WINDOW_NAME
                     ") is missing; reinstall Snipvault, or see 'snipvault --help' for the "
                     "command line\n";
        return 1;
    }
    execv(window.c_str(), argv);
    std::cerr << "snipvault: cannot start " << window << ": " << strerror(errno) << "\n";
    return 1;
}
