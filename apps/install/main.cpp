// install: the script-driven installer. With --unattended it runs without a
// display on the headless backend; otherwise it covers the screen on Qt, one
// copy per user.
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <iostream>
#include <string>
#include <vector>

#include "installer/install_steps.h"
#include "installer/install_window.h"
#include "installer/script_path.h"
#include "installer/startup.h"
#include "installer/unattended_install.h"
#include "installer/unattended_options.h"
#include "platform/desktop/desktop_menu_progman.h"
#include "platform/desktop/posix_program_runner.h"
#include "platform/dos/posix_dos_environment.h"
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
    std::string err;
    if (!XdgBaseDirsFromEnvironment(&dirs, &err)) {
        std::cerr << "install: " << err << ": no menu group or entry can be made\n";
        dirs = XdgBaseDirs();
    }
    return DesktopMenuProgman(dirs, [&dos](std::string_view path) { return dos.LinuxPath(path); });
}

// An option of the unattended run: without --unattended it is a usage
// error, which is told before a display is needed.
bool IsUnattendedOption(const std::string& arg) {
    for (const char* prefix :
         {"--target=", "--optional=", "--group=", "--finish=", "--log=", "--disk="}) {
        if (arg.rfind(prefix, 0) == 0)
            return true;
    }
    return arg == "--no-group";
}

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
};

// False, with the usage on standard error, for a command line we refuse.
bool ParseOrSay(const std::vector<std::string>& args, InstallOptions* options) {
    std::string err;
    if (ParseInstallOptions(args, options, &err))
        return true;
    std::cerr << "install: " << err << "\n" << kInstallHelp;
    return false;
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
        noDisplay =
            noDisplay || a == "--unattended" || a == "--help" || a == "-h" || IsUnattendedOption(a);
    if (noDisplay) {
        InstallOptions options;
        if (!ParseOrSay(args, &options))
            return kInstallUsage;
        if (options.Help) {
            std::cout << kInstallHelp;
            return 0;
        }
        // Another run installs: wait for it, then go on.
        RunLock running(kRunLockName);
        if (running.TryAcquire() == RunLock::Status::kBusy) {
            std::cerr << "install: another installation is running; waiting for it to end\n";
            running.Acquire();
        }
        ThisMachine machine;
        UnattendedParts parts{*machine.Dos, machine.Finish, &machine.Menu, std::cerr};
        return RunUnattendedInstall(options, parts, ScriptPath(*machine.Dos, options.Script));
    }

    std::unique_ptr<QApplication> qtApp = StartQtApplication(
        argc, argv, "install",
        "install: there is no display to show the installation on (DISPLAY and\n"
        "WAYLAND_DISPLAY are not set); start it in a desktop session, or install\n"
        "without one: install --unattended (see install --help)\n");
    if (!qtApp)
        return kInstallNoScript;
    QApplication::setApplicationName(QStringLiteral("Install"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("system-software-install"),
        QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)));
    ApplyFontSubstitutions();

    QtMessageBox boxes;
    if (!CheckProtectedMode(kWinFlags, boxes))
        return 0;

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
    InstallerServices services{dialogs, boxes, screen, pump, *machine.Dos, context};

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

    main.Create("Install");
    if (!window.ScriptLoaded())
        return kInstallNoScript;
    // The same statuses as unattended: complete, or not (cancelled, refused,
    // failed, or closed before the sequence ran).
    if (!main.IsClosed())
        QApplication::exec();
    return window.Completed() && !state->MenuCommandRejected() ? kInstallComplete
                                                               : kInstallNotComplete;
}
