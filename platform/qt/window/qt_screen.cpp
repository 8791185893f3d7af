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
    // Wayland moves no pointer for a client (the start said so once; Qt
    // would warn at every move).
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QCursor::setPos(point.X, point.Y);
}
