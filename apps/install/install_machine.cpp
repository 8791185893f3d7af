/*
 * Gathers what the install programs need from the machine and carries out the runs that open no
 * window. Environment variables and the running program's own path become a drive map, menu
 * folders, a records folder and the places an uninstall may change. ThisMachine ties these
 * together for an installation, with the menu writer reporting its files to the recorder.
 * RunWithoutDisplay parses the arguments, answers help and the product list at once, and takes the
 * run lock before it uninstalls or installs.
 */
#include "apps/install/install_machine.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "apps/install/unattended/unattended_install.h"
#include "installer/install_record.h"
#include "installer/script_path.h"
#include "platform/desktop/desktop_database.h"
#include "platform/files/run_lock.h"

namespace {

// The desktop's applications menu under the user's XDG folders, with the
// commands' DOS paths mapped through the drive map.
// Without a home folder there is no menu to write: every command is refused.
DesktopMenuProgman MenuOn(const DosEnvironment& dos) {
    XdgBaseDirs dirs;
    if (const Status status = XdgBaseDirsFromEnvironment(&dirs); !status) {
        std::cerr << "install: " << status.ToString() << ": no menu group or entry can be made\n";
        // Drops whatever the failed call may have filled in, so the menu writer starts from blank
        // folders.
        dirs = XdgBaseDirs();
    }
    // The lambda keeps a reference to dos, so the drive map must outlive the returned menu writer.
    return DesktopMenuProgman(dirs, [&dos](std::string_view path) { return dos.LinuxPath(path); });
}

// The folder of the installation records under the user's data folder; ""
// without one (nothing is recorded then).
std::string RecordsDir() {
    // Unset, empty and "0" leave recording on; any other value, even "no", turns it off.
    const char* off = getenv("INSTALL_NO_RECORD");
    if (off != nullptr && *off != '\0' && std::string(off) != "0") {
        return std::string();
    }
    XdgBaseDirs dirs;
    return XdgBaseDirsFromEnvironment(&dirs).IsOk()
               ? dirs.DataHome + "/" + std::string(kRecordsFolder)
               : std::string();
}

// Reads its variable by the same rule as RecordsDir: unset, empty or "0" is false, anything else
// is true. The constructor below stores the answer in Finish.
bool TellInsteadOfRestart() {
    const char* value = getenv("INSTALL_NO_RESTART");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// Says once when there is no drive map to install into.
std::unique_ptr<PosixDosEnvironment> DrivesOfThisProcess() {
    if (DriveMap::DevicesFromEnvironment().empty())
        std::cerr << "install: there is no drive map ($DOSDEVICES, $XDG_DATA_HOME and $HOME are "
                     "not set): only the installer's own folder is a drive\n";
    return PosixDosEnvironment::ForThisProcess();
}

}  // namespace

std::string ThisProgram() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. An error
    // (-1) or an empty result gives "".
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string ProgramBeside(std::string_view name) {
    std::string path = ThisProgram();
    if (path.empty()) {
        return path;
    }
    // Keeps the folder with its slash: "/opt/x/install" becomes "/opt/x/", and the name is added
    // to that.
    path.erase(path.find_last_of('/') + 1);
    return path + std::string(name);
}

namespace {

// The program users start, whichever of the two runs: the window program
// was started in its place from beside it.
std::string InstallProgram() {
    std::string self = ThisProgram();
    // With an empty path find_last_of gives npos, and npos + 1 wraps to 0; the empty() test below
    // then keeps the path as it is.
    const size_t name = self.find_last_of('/') + 1;
    if (!self.empty() && self.compare(name, std::string::npos, kRecordWindowProgram) == 0) {
        self.replace(name, std::string::npos, kRecordProgram);
    }
    return self;
}

}  // namespace

std::string ScriptPath(const DosEnvironment& dos, const std::string& argument) {
    std::string arg = argument;
    // Only an argument that holds a slash but does not start with one is changed: "disk1/a.inf"
    // run from /tmp becomes "/tmp/disk1/a.inf". A bare name or a path with backslashes is passed
    // on as given, and so is a relative path when getcwd fails.
    if (arg.find('/') != std::string::npos && arg[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            arg = std::string(cwd) + "/" + arg;
    }
    return ScriptPathForArgument(dos, arg);
}

// INSTALL_NO_RECORD is not consulted here, so products recorded earlier can still be listed and
// removed while recording is off. Without a home folder RecordsDir stays empty and the menu trees
// are left out.
UninstallPlaces UninstallPlacesHere() {
    UninstallPlaces places;
    XdgBaseDirs home;
    if (XdgBaseDirsFromEnvironment(&home).IsOk()) {
        places.RecordsDir = home.DataHome + "/" + std::string(kRecordsFolder);
    }
    const DriveMap map(DriveMap::DevicesFromEnvironment());
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        // c: is not made for this.
        struct stat st {};
        // lstat looks at the link itself, so a c: whose target is gone still counts as present.
        // The other letters go straight to Root, and an empty root is skipped.
        if (letter == 'c' && lstat((map.Devices() + "/c:").c_str(), &st) != 0) {
            continue;
        }
        const std::string root = map.Root(letter);
        if (!root.empty()) {
            places.Trees.emplace_back(root);
        }
    }
    XdgBaseDirs dirs;
    if (XdgBaseDirsFromEnvironment(&dirs).IsOk()) {
        places.Trees.emplace_back(dirs.DataHome,
                                  std::vector<std::string>{"applications", "desktop-directories"});
        places.Trees.emplace_back(dirs.ConfigHome, std::vector<std::string>{"menus"});
        // dirs is captured by value because the callback is called after this function has
        // returned.
        places.MenuChanged = [dirs] { UpdateDesktopDatabase(dirs.DataHome + "/applications"); };
    }
    return places;
}

bool ParseOrSay(const std::vector<std::string>& args, InstallOptions* options) {
    const Status parsed = ParseInstallOptions(args, options);
    if (parsed)
        return true;
    std::cerr << "install: " << parsed.Message() << "\n" << InstallHelp();
    return false;
}

// Members are built in the order the struct declares them: Finish needs Programs and Session, and
// Menu and Recorder need Dos, so those must stay declared first. The entry writer set below
// captures this, so the object has to stay where it was built.
ThisMachine::ThisMachine()
    : Dos(DrivesOfThisProcess()),
      Finish{Programs, Session, TellInsteadOfRestart()},
      Menu(MenuOn(*Dos)),
      Recorder(*Dos, RecordsDir(), InstallProgram(),
               [](const std::string& what) { std::cerr << "install: " << what << "\n"; }) {
    Menu.SetFileObserver(&Recorder);
    Recorder.SetUninstallEntryWriter([this](const std::string& group, const std::string& name,
                                            const std::vector<std::string>& argv) {
        return Menu.AddProgramEntry(group, name, argv, "system-software-install").IsOk();
    });
}

// One matching argument anywhere on the line is enough. A plain --uninstall is not named in this
// test, which is how an uninstall can still reach the window program.
bool NeedsNoDisplay(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--unattended" || a == "--help" || a == "-h" || a == "--list-installed" ||
            IsUnattendedOnlyOption(a)) {
            return true;
        }
    }
    return false;
}

int RunWithoutDisplay(const std::vector<std::string>& args) {
    InstallOptions options;
    if (!ParseOrSay(args, &options))
        return kInstallUsage;
    if (options.Help) {
        std::cout << InstallHelp();
        return 0;
    }
    if (options.ListInstalled) {
        return RunListInstalled(UninstallPlacesHere(), std::cout, std::cerr);
    }
    // Another run installs: wait for it, then go on (an uninstall too).
    RunLock running(kRunLockName);
    // Only kBusy leads to waiting; any other answer goes on at once. Help and the product list
    // have returned by now, so they never wait for a running installation.
    if (running.TryAcquire() == RunLock::Status::kBusy) {
        std::cerr << "install: another installation is running; waiting for it to end\n";
        running.Acquire();
    }
    if (options.Uninstall) {
        return RunUnattendedUninstall(options, UninstallPlacesHere(), std::cerr);
    }
    // Built after the lock step, so the drive map and folders are read once a run we waited for
    // has ended.
    ThisMachine machine;
    UnattendedParts parts{*machine.Dos, machine.Finish, &machine.Menu, std::cerr,
                          &machine.Recorder};
    const int code = RunUnattendedInstall(options, parts, ScriptPath(*machine.Dos, options.Script));
    // Runs whatever the exit code is, so a failed or abandoned installation's record is synced
    // too.
    machine.Recorder.Sync();
    return code;
}
