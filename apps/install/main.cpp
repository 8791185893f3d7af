// install-window: the script-driven installer on Qt. It covers the screen,
// one copy per user; `install` starts it in its place for every run that
// needs a display, and a run without one is done as `install` does it.
#include <signal.h>

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <iostream>
#include <string>
#include <vector>

#include "apps/install/install_machine.h"
#include "installer/install_steps.h"
#include "installer/install_window.h"
#include "installer/startup.h"
#include "installer/uninstall_window.h"
#include "platform/files/run_lock.h"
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

// `install --uninstall PRODUCT` in a window: the backdrop, the question,
// the removal's progress, the closing box.
int RunWindowedUninstall(const std::string& name, QtMessageBox& boxes) {
    RunLock running(kRunLockName);
    if (running.TryAcquire() == RunLock::Status::kBusy) {
        std::cerr << "install: another installation is running\n";
        boxes.Show(nullptr, "Another installation is running.\r\rUninstall when it has ended.",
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

    const std::vector<std::string> args(argv + 1, argv + argc);
    // This program takes the whole command line too, so it runs alone.
    if (NeedsNoDisplay(args))
        return RunWithoutDisplay(args);
    // An uninstall's usage errors are told before a display is needed.
    bool uninstall = false;
    for (const std::string& a : args)
        uninstall = uninstall || a.rfind("--uninstall", 0) == 0;
    InstallOptions uninstallOptions;
    if (uninstall && !ParseOrSay(args, &uninstallOptions))
        return kInstallUsage;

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
    InstallSteps steps =
        MakeInstallSteps({services, main, queue, makeQueue, &machine.Menu}, &state);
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
