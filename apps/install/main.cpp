// install: the script-driven installer. With --unattended it runs without a
// display on the headless backend; otherwise it covers the screen on Qt, one
// copy per user.
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <iostream>
#include <string>
#include <vector>

#include "apps/install/unattended/unattended_install.h"
#include "installer/install_recorder.h"
#include "installer/install_steps.h"
#include "installer/install_window.h"
#include "installer/script_path.h"
#include "installer/startup.h"
#include "installer/unattended_options.h"
#include "installer/uninstall_command.h"
#include "installer/uninstall_window.h"
#include "platform/desktop/desktop_database.h"
#include "platform/desktop/desktop_menu_progman.h"
#include "platform/desktop/posix_program_runner.h"
#include "platform/posix/posix_dos_environment.h"
#include "platform/files/run_lock.h"
#include "platform/qt/desktop/qt_session_control.h"
#include "platform/qt/dialogs/qt_dialog_fonts.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "platform/qt/dialogs/qt_message_box.h"
#include "platform/qt/window/qt_full_screen_window.h"
#include "platform/qt/window/qt_message_pump.h"
#include "platform/qt/window/qt_message_queue.h"
#include "platform/qt/window/qt_screen.h"
#include "platform/qt/window/qt_single_instance.h"
#include "platform/qt/window/qt_start.h"
#include "resources/install_dialogs.h"
#include "script/script_types.h"

namespace {

// What a second copy sends the first: come to the front.
constexpr unsigned kRaiseMessage = WM_USER + 110;

// The lock every run holds while it installs, so installations of one user
// never run into each other (one writes what the other reads).
constexpr const char* kRunLockName = "install.lock";

// The script argument: a relative Linux path is made absolute here, the
// rest is ScriptPathForArgument's.
std::string ScriptPath(const DosEnvironment& dos, const std::string& argument) {
    std::string arg = argument;
    if (arg.find('/') != std::string::npos && arg[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            arg = std::string(cwd) + "/" + arg;
    }
    return ScriptPathForArgument(dos, arg);
}

// The desktop's applications menu under the user's XDG folders, with the
// commands' DOS paths mapped through the drive map.
// Without a home folder there is no menu to write: every command is refused.
DesktopMenuProgman MenuOn(const DosEnvironment& dos) {
    XdgBaseDirs dirs;
    if (const Status status = XdgBaseDirsFromEnvironment(&dirs); !status) {
        std::cerr << "install: " << status.ToString() << ": no menu group or entry can be made\n";
        dirs = XdgBaseDirs();
    }
    return DesktopMenuProgman(dirs, [&dos](std::string_view path) { return dos.LinuxPath(path); });
}

// The folder of the installation records under the user's data folder; ""
// without one (nothing is recorded then).
std::string RecordsDir() {
    const char* off = getenv("INSTALL_NO_RECORD");
    if (off != nullptr && *off != '\0' && std::string(off) != "0") {
        return std::string();
    }
    XdgBaseDirs dirs;
    return XdgBaseDirsFromEnvironment(&dirs).IsOk()
               ? dirs.DataHome + "/" + std::string(kRecordsFolder)
               : std::string();
}

std::string ThisProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Where an uninstall may change anything: every drive of the drive map and
// the user's menu folders.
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
        places.MenuChanged = [dirs] { UpdateDesktopDatabase(dirs.DataHome + "/applications"); };
    }
    return places;
}

// The windows' icon, from the desktop's theme. Its search costs a good part
// of the start, so it is made once the backdrop is on the screen, or before
// a box that comes first.
void SetInstallIcon() {
    static bool set = false;
    if (set)
        return;
    set = true;
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("system-software-install"),
                         QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)));
}

class InstallBoxes : public QtMessageBox {
  public:
    using QtMessageBox::Show;
    int Show(OwnerWindow* owner, std::string_view text, std::string_view caption,
             unsigned style) override {
        SetInstallIcon();
        return QtMessageBox::Show(owner, text, caption, style);
    }
};

bool TellInsteadOfRestart() {
    const char* value = getenv("INSTALL_NO_RESTART");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// What both runs install with: this machine's drive map, its desktop menu,
// and the finish step's programs and session.
// Says once when there is no drive map to install into.
std::unique_ptr<PosixDosEnvironment> DrivesOfThisProcess() {
    if (DriveMap::DevicesFromEnvironment().empty())
        std::cerr << "install: there is no drive map ($DOSDEVICES, $XDG_DATA_HOME and $HOME are "
                     "not set): only the installer's own folder is a drive\n";
    return PosixDosEnvironment::ForThisProcess();
}

struct ThisMachine {
    std::unique_ptr<PosixDosEnvironment> Dos = DrivesOfThisProcess();
    PosixProgramRunner Programs;
    QtSessionControl Session;
    FinishActions Finish{Programs, Session, TellInsteadOfRestart()};
    DesktopMenuProgman Menu = MenuOn(*Dos);
    InstallRecorder Recorder{*Dos, RecordsDir(), ThisProgram(), [](const std::string& what) {
                                 std::cerr << "install: " << what << "\n";
                             }};
    ThisMachine() {
        Menu.SetFileObserver(&Recorder);
        Recorder.SetUninstallEntryWriter([this](const std::string& group, const std::string& name,
                                                const std::vector<std::string>& argv) {
            return Menu.AddProgramEntry(group, name, argv, "system-software-install").IsOk();
        });
    }
};

// False, with the usage on standard error, for a command line we refuse.
bool ParseOrSay(const std::vector<std::string>& args, InstallOptions* options) {
    const Status parsed = ParseInstallOptions(args, options);
    if (parsed)
        return true;
    std::cerr << "install: " << parsed.Message() << "\n" << InstallHelp();
    return false;
}

// `install --uninstall PRODUCT` in a window: the backdrop, the question,
// the removal's progress, the closing box.
int RunWindowedUninstall(const std::string& name, QtMessageBox& boxes) {
    RunLock running(kRunLockName);
    if (running.TryAcquire() == RunLock::Status::kBusy) {
        std::cerr << "install: another installation is running\n";
        boxes.Show(nullptr,
                   "Another installation is running.\r\rUninstall when it has ended.",
                   "Uninstall", MB_ICONEXCLAMATION);
        return kUninstallKept;
    }
    const UninstallPlaces places = UninstallPlacesHere();
    TidyRecords(places.RecordsDir);
    InstalledProduct product;
    if (const Status found = FindInstalled(places.RecordsDir, name, &product); !found) {
        boxes.Beep(MB_ICONSTOP);
        boxes.Show(found.GetKind() == Status::Kind::kNotFound
                       ? "No installed product is named " + name + "."
                       : "The record of " + name + " cannot be read: " + found.Message(),
                   "Uninstall", MB_ICONSTOP);
        return kUninstallNoRecord;
    }
    std::unique_ptr<PosixDosEnvironment> dos = PosixDosEnvironment::ForThisProcess();
    ScriptContext context;
    context.Directories = dos.get();
    QtDialogHost dialogs(InstallDialogs());
    QtScreen screen;
    QtMessagePump pump;
    InstallerServices services{dialogs, boxes, screen, pump, *dos, context};
    QtFullScreenWindow main;
    QtMessageQueue queue;
    UninstallWindow window(services, main, queue, places, product);
    main.SetEvents(&window);
    queue.SetHandler(&window);
    QObject::connect(
        &main, &QtFullScreenWindow::Closed, QCoreApplication::instance(),
        [&pump] { pump.PostQuitMessage(0); }, Qt::QueuedConnection);
    main.Create("Install");
    QApplication::exec();
    return window.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    RegisterScriptTypes();
    // A file-size limit shows as a short write (a disk error), not a kill.
    signal(SIGXFSZ, SIG_IGN);

    std::vector<std::string> args(argv + 1, argv + argc);
    // Qt's own options of the windowed run are not ours to refuse.
    bool noDisplay = false;
    for (const std::string& a : args)
        noDisplay = noDisplay || a == "--unattended" || a == "--help" || a == "-h" ||
                    a == "--list-installed" || IsUnattendedOnlyOption(a);
    // An uninstall's usage errors are told before a display is needed too.
    bool uninstall = false;
    for (const std::string& a : args)
        uninstall = uninstall || a.rfind("--uninstall", 0) == 0;
    InstallOptions uninstallOptions;
    if (uninstall && !noDisplay && !ParseOrSay(args, &uninstallOptions))
        return kInstallUsage;
    if (noDisplay) {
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
        if (running.TryAcquire() == RunLock::Status::kBusy) {
            std::cerr << "install: another installation is running; waiting for it to end\n";
            running.Acquire();
        }
        if (options.Uninstall) {
            return RunUnattendedUninstall(options, UninstallPlacesHere(), std::cerr);
        }
        ThisMachine machine;
        UnattendedParts parts{*machine.Dos, machine.Finish, &machine.Menu, std::cerr,
                              &machine.Recorder};
        const int code =
            RunUnattendedInstall(options, parts, ScriptPath(*machine.Dos, options.Script));
        machine.Recorder.Sync();
        return code;
    }

    std::unique_ptr<QApplication> qtApp = StartQtApplication(
        argc, argv, "install",
        "install: there is no display to show the installation on (DISPLAY and\n"
        "WAYLAND_DISPLAY are not set); start it in a desktop session, or install\n"
        "without one: install --unattended (see install --help)\n",
        "on Wayland without an X display the dialogs cannot be placed on the backdrop and\n"
        "the pointer cannot be moved to their buttons; with XWayland (DISPLAY set) they can\n");
    if (!qtApp)
        return kInstallNoScript;
    QApplication::setApplicationName(QStringLiteral("Install"));
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyFontSubstitutions();

    InstallBoxes boxes;
    if (!CheckProtectedMode(kWinFlags, boxes))
        return 0;
    // Not one copy per user: an uninstall that only raised a running
    // installer would report a success it did not have.
    if (uninstallOptions.Uninstall) {
        SetInstallIcon();
        return RunWindowedUninstall(*uninstallOptions.Uninstall, boxes);
    }

    // A second copy brings the first to the front and ends.
    QtSingleInstance single(QStringLiteral("install"));
    if (!single.Claim({kRaiseMessage, 0, 0}))
        return 0;

    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i)
        rest.emplace_back(argv[i]);
    InstallOptions options;
    if (!ParseOrSay(rest, &options))
        return kInstallUsage;

    // An unattended run installs now: no window of it to raise; say so.
    RunLock running(kRunLockName);
    if (running.TryAcquire() == RunLock::Status::kBusy) {
        std::cerr << "install: another installation is running\n";
        boxes.Show(nullptr,
                   "Another installation is running.\r\rStart this one again when it has "
                   "ended.",
                   "Install", MB_ICONEXCLAMATION);
        return kInstallNotComplete;
    }

    ThisMachine machine;
    ScriptContext context;
    context.Directories = machine.Dos.get();
    QtDialogHost dialogs(InstallDialogs());
    QtScreen screen;
    QtMessagePump pump;
    InstallerServices services{dialogs,      boxes,   screen,  pump,
                               *machine.Dos, context, nullptr, &machine.Recorder};

    QtFullScreenWindow main;
    QtMessageQueue queue;
    std::vector<std::unique_ptr<QtMessageQueue>> queues;
    auto makeQueue = [&queues](MessageHandler& handler) -> MessagePoster& {
        queues.push_back(std::make_unique<QtMessageQueue>(&handler));
        return *queues.back();
    };
    std::unique_ptr<InstallStepState> state;
    InstallSteps steps = MakeInstallSteps({services, main, queue, makeQueue, &machine.Menu}, &state);
    InstallWindow window(services, main, queue, machine.Finish, std::move(steps),
                         ScriptPath(*machine.Dos, options.Script));
    main.SetEvents(&window);
    queue.SetHandler(&window);
    single.SetReceiver([&main](const PostedMessage& m) {
        if (m.Message == kRaiseMessage)
            main.Raise();
    });
    // The quit is queued behind what is already posted, so the menu server
    // still carries out the last command sent to it.
    QObject::connect(
        &main, &QtFullScreenWindow::Closed, qtApp.get(), [&pump] { pump.PostQuitMessage(0); },
        Qt::QueuedConnection);

    // The backdrop's first frame comes before anything else: what the window
    // posts (the run) waits for it, and so does the icon.
    queue.Hold();
    QObject::connect(
        &main, &QtFullScreenWindow::Shown, qtApp.get(),
        [&queue] {
            queue.Release();
            SetInstallIcon();
        },
        Qt::QueuedConnection);
    main.Create("Install");
    if (!window.ScriptLoaded())
        return kInstallNoScript;
    // The same statuses as unattended: complete, or not (cancelled, refused,
    // failed, or closed before the sequence ran).
    if (!main.IsClosed())
        QApplication::exec();
    machine.Recorder.Sync();
    return window.Completed() && !state->MenuCommandRejected() ? kInstallComplete
                                                               : kInstallNotComplete;
}
