#include "platform/qt/window/qt_start.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

bool Set(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool starting = false;
const char* startingProgram = "";
QByteArray heldWarnings;

void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (starting && type == QtFatalMsg) {
        fprintf(stderr, "%s: cannot open the window: no display could be reached%s%s\n",
                startingProgram, Set("DISPLAY") ? " at DISPLAY=" : "",
                Set("DISPLAY") ? getenv("DISPLAY") : "");
        fflush(stderr);
        _exit(1);
    }
    if (starting) {
        heldWarnings += message.toLocal8Bit() + '\n';
        return;
    }
    fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

std::unique_ptr<QApplication> StartQtApplication(int& argc, char** argv, const char* program,
                                                 const char* noDisplay) {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        fputs(noDisplay, stderr);
        return nullptr;
    }
    starting = true;
    startingProgram = program;
    qInstallMessageHandler(StartupMessages);
    auto app = std::make_unique<QApplication>(argc, argv);
    starting = false;
    qInstallMessageHandler(nullptr);
    fputs(heldWarnings.constData(), stderr);
    heldWarnings.clear();
    return app;
}
