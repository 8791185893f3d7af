/*
 * Picks a Qt platform plugin from the environment and builds the QApplication while a message
 * handler watches the start. During that time StartupMessages turns a fatal Qt message into one
 * line and exit status 1, and stores other messages for StartQtApplication to print once Qt is up.
 * The handler gets no pointer from its caller, so the program name and platform reach it through
 * file-level variables, which must be set before it is installed.
 */
#include "platform/qt/window/qt_start.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

// A variable set to the empty string counts as unset: `DISPLAY=` gives null here, just as a
// missing DISPLAY does.
const char* Value(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool starting = false;
const char* startingProgram = "";
QByteArray startingPlatform;
QByteArray heldWarnings;

void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (starting && type == QtFatalMsg) {
        if (startingPlatform.startsWith("wayland")) {
            fprintf(stderr,
                    "%s: cannot open the window on the Wayland display %s (without an X display "
                    "it needs Qt's Wayland plugin, package qt6-wayland)\n",
                    startingProgram, Value("WAYLAND_DISPLAY") ? Value("WAYLAND_DISPLAY") : "");
        } else {
            fprintf(stderr, "%s: cannot open the window: no display could be reached%s%s\n",
                    startingProgram, Value("DISPLAY") ? " at DISPLAY=" : "",
                    Value("DISPLAY") ? Value("DISPLAY") : "");
        }
        fflush(stderr);
        // Qt aborts when a fatal handler returns, so the process has to end here. _exit also skips
        // static destructors and exit handlers, which would otherwise run with the QApplication
        // half built.
        _exit(1);
    }
    if (starting) {
        heldWarnings += message.toLocal8Bit() + '\n';
        return;
    }
    fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

QByteArray ChooseQtPlatform(const char* forced, const char* x11Display,
                            const char* waylandDisplay) {
    auto set = [](const char* v) { return v != nullptr && v[0] != '\0'; };
    if (set(forced))
        return forced;
    if (set(x11Display))
        return "xcb";
    if (set(waylandDisplay))
        return "wayland";
    return {};
}

std::unique_ptr<QApplication> StartQtApplication(int& argc, char** argv, const char* program,
                                                 const char* noDisplay, const char* waylandLimits) {
    const char* forced = Value("QT_QPA_PLATFORM");
    startingPlatform = ChooseQtPlatform(forced, Value("DISPLAY"), Value("WAYLAND_DISPLAY"));
    if (startingPlatform.isEmpty()) {
        fputs(noDisplay, stderr);
        return nullptr;
    }
    // Qt reads the choice while it starts; a program started later (the
    // installer's last step) makes its own.
    const bool chosenHere = forced == nullptr;
    if (chosenHere)
        setenv("QT_QPA_PLATFORM", startingPlatform.constData(), 1);
    starting = true;
    startingProgram = program;
    qInstallMessageHandler(StartupMessages);
    // Fontconfig reads its configuration and caches on another core while Qt
    // loads its plugins and reaches the display: the first text painted
    // (the installer's banner) need not wait for both in turn.
    std::thread fonts([] { FcInit(); });
    auto app = std::make_unique<QApplication>(argc, argv);
    // A std::thread that is still joinable when destroyed terminates the program, so the join must
    // come before `fonts` goes out of scope.
    fonts.join();
    starting = false;
    qInstallMessageHandler(nullptr);
    // A value the user set is left in place, so programs started later still see it.
    if (chosenHere)
        unsetenv("QT_QPA_PLATFORM");
    fputs(heldWarnings.constData(), stderr);
    heldWarnings.clear();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        fprintf(stderr, "%s: %s", program, waylandLimits);
    return app;
}
