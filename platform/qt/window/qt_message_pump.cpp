/*
 * Runs single passes of Qt's event loop until a quit request makes both pump methods return false.
 */
#include "platform/qt/window/qt_message_pump.h"

#include <QCoreApplication>

bool QtMessagePump::PumpMessages() {
    if (!quit_) {
        lastPass_ = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return !quit_;
}

bool QtMessagePump::PumpWhileBusy() {
    // quit_ is tested first so that a quit is reported at once, even within the pace.
    if (!quit_ && std::chrono::steady_clock::now() - lastPass_ < kBusyPace)
        return true;
    return PumpMessages();
}

void QtMessagePump::PostQuitMessage(int code) {
    if (quit_)
        return;
    quit_ = true;
    QCoreApplication::exit(code);
}
