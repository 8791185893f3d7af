#include "platform/qt/window/qt_screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

ScreenSize QtScreen::Size() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return ScreenSize{};
    QRect r = screen->geometry();
    return ScreenSize{r.width(), r.height()};
}

void QtScreen::SetCursorPos(ScreenPoint point) {
    QCursor::setPos(point.X, point.Y);
}
