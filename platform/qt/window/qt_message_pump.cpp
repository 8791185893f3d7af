#include "platform/qt/window/qt_message_pump.h"

#include <QCoreApplication>

bool QtMessagePump::PumpMessages() {
    if (!quit_)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !quit_;
}

void QtMessagePump::PostQuitMessage(int code) {
    if (quit_)
        return;
    quit_ = true;
    QCoreApplication::exit(code);
}
