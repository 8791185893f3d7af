#include "platform/qt/window/qt_full_screen_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/qt/window/qt_painter.h"

QtFullScreenWindow::QtFullScreenWindow(FullScreenWindowEvents* events)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), events_(events) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtFullScreenWindow::Create(std::string_view title) {
    if (created_)
        return;
    created_ = true;
    setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    if (events_ != nullptr)
        events_->SetupWindow();
    if (!closed_)
        showFullScreen();
}

WindowRect QtFullScreenWindow::GetClientRect() {
    return WindowRect{0, 0, width(), height()};
}

void QtFullScreenWindow::Raise() {
    if (isMinimized())
        showFullScreen();
    raise();
    activateWindow();
}

void QtFullScreenWindow::CloseWindow() {
    if (closed_ || closing_)
        return;
    closing_ = true;
    bool agreed = events_ == nullptr || events_->CanClose();
    closing_ = false;
    if (!agreed)
        return;
    closed_ = true;
    hide();
    emit Closed();
}

void QtFullScreenWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (events_ == nullptr) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QtPainter qtPainter(painter);
    events_->Paint(qtPainter);
}

void QtFullScreenWindow::closeEvent(QCloseEvent* event) {
    // Our own hide() after an agreed close does not come here; a close from
    // outside does.
    event->ignore();
    CloseWindow();
}
