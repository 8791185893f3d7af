// Snipvault: the store's command line when argv asks for it, else the
// toolbar window on Qt, one instance per user.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSessionManager>
#include <QTimer>
#include <iostream>
#include <string>

#include "platform/clock.h"
#include "platform/qt/desktop/qt_clipboard.h"
#include "platform/qt/dialogs/qt_dialog_fonts.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "platform/qt/dialogs/qt_file_open_dialog.h"
#include "platform/qt/desktop/qt_help_engine.h"
#include "platform/qt/dialogs/qt_message_box.h"
#include "platform/qt/window/qt_message_queue.h"
#include "platform/qt/window/qt_single_instance.h"
#include "platform/qt/window/qt_start.h"
#include "platform/qt/window/qt_stop_signals.h"
#include "platform/qt/window/qt_window_host.h"
#include "platform/dos/windows_directory.h"
#include "resources/utility_dialogs.h"
#include "shell/custom_control_library.h"
#include "shell/utility_app.h"
#include "store/dos_path_mapper.h"
#include "store/store_cli.h"
#include "store/store_messages.h"

namespace {

// SNIPVAULT_BENCH=first-paint prints the wall-clock time of the first paint
// and quits; =idle prints the resident memory a second after it and quits.
void ArmBench(QtWindowHost& host) {
    const char* mode = getenv("SNIPVAULT_BENCH");
    if (mode == nullptr)
        return;
    std::string m = mode;
    QObject::connect(&host, &QtWindowHost::FirstPainted, &host, [&host, m] {
        if (m == "first-paint") {
            struct timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            printf("first-paint-ns %lld\n",
                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            fflush(stdout);
            QTimer::singleShot(0, &host, [&host] { host.CloseFromSystem(); });
        } else if (m == "idle") {
            QTimer::singleShot(1000, &host, [&host] {
                QFile status(QStringLiteral("/proc/self/status"));
                if (status.open(QIODevice::ReadOnly)) {
                    for (const QByteArray& line : status.readAll().split('\n')) {
                        if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:")) {
                            printf("%s\n", line.simplified().constData());
                        }
                    }
                }
                fflush(stdout);
                host.CloseFromSystem();
            });
        }
    });
}

constexpr const char* kNoDisplay =
    "snipvault: there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY\n"
    "are not set); start it in a desktop session or under a virtual X server\n"
    "(xvfb-run snipvault), or see 'snipvault --help' for the command line\n";
constexpr const char* kWaylandLimits =
    "on Wayland without an X display the window cannot be put back in its place or kept\n"
    "on top of other windows; with XWayland (DISPLAY set) it can\n";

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
    std::unique_ptr<QApplication> qtApp =
        StartQtApplication(argc, argv, "snipvault", kNoDisplay, kWaylandLimits);
    if (!qtApp)
        return 1;
    QApplication::setApplicationName(QStringLiteral("Snipvault"));
    QApplication::setDesktopFileName(QStringLiteral("snipvault"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/utility/APPICON.xpm")));
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyFontSubstitutions();

    // A second start hands the running one text 5 and ends.
    QtSingleInstance single;
    if (!single.Claim({UM_SHOWMESSAGE, IDS_ALREADYSTARTED, 0}))
        return 0;

    // What is left of the command line after Qt's own options: a data file.
    std::string commandLine = argc > 1 ? argv[1] : "";

    std::string settingsPath;
    if (const Status status = WindowsDirectoryFile("SNIPVAUL.INI", &settingsPath); !status) {
        fprintf(stderr, "snipvault: %s\n", status.ToString().c_str());
        return 1;
    }

    QtWindowHost host;
    QtMessageQueue queue;
    QtMessageBox boxes(&host);
    QtHelpEngine help;
    QtDialogHost dialogs(UtilityDialogs(), &host);
    QtClipboard board;
    QtFileOpenDialog fileOpen(&host);
    SystemClock clock;
    // A data file named by a DOS path (an installer's LastFile) is the
    // Linux file of the drive map.
    DosPathMapper mapDosPath = EnvironmentDosPathMapper();
    ToolbarServices services{host, queue, boxes, help, dialogs, board, fileOpen, clock, mapDosPath};

    CustomControlLibrary library;
    UtilityApp app("Snipvault", services, settingsPath, commandLine, library);
    host.SetEvents(&app);
    queue.SetHandler(&app);
    single.SetReceiver([&queue](const PostedMessage& m) {
        if (m.Message == UM_SHOWMESSAGE)
            queue.Post(m.Message, m.WordParam, m.LongParam);
    });
    QObject::connect(&host, &QtWindowHost::Closed, qtApp.get(), &QApplication::quit);

    // A stop signal or the session's end runs the same close path as the
    // system menu's Close.
    QtStopSignals stops;
    QObject::connect(&stops, &QtStopSignals::stopRequested, &host,
                     [&host] { host.CloseFromSystem(); });
    QObject::connect(qtApp.get(), &QGuiApplication::commitDataRequest, &host,
                     [&host](QSessionManager&) { host.RunSessionClosePath(); });
    QObject::connect(qtApp.get(), &QCoreApplication::aboutToQuit, &host,
                     [&host] { host.RunClosePath(); });

    app.InitMainWindow();
    ArmBench(host);
    host.show();
    return QApplication::exec();
}
