#include "platform/qt/window/qt_full_screen_window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "platform/qt/window/qt_painter.h"

namespace {

// How long Shown waits for a first frame that does not come (a window the
// window manager keeps unmapped).
constexpr int kShownGuardMs = 500;

}  // namespace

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
    if (closed_) {
        EmitShown();
        return;
    }
    showFullScreen();
    QTimer::singleShot(kShownGuardMs, this, &QtFullScreenWindow::EmitShown);
}

void QtFullScreenWindow::EmitShown() {
    if (shown_)
        return;
    shown_ = true;
    emit Shown();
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
    EmitShown();
    emit Closed();
}

void QtFullScreenWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (events_ == nullptr) {
        painter.fillRect(rect(), Qt::black);
        painter.end();
        EmitShown();
        return;
    }
    QtPainter qtPainter(painter);
    events_->Paint(qtPainter);
    painter.end();
    ReportFirstPaintForBench();
    EmitShown();
}

void QtFullScreenWindow::ReportFirstPaintForBench() {
    // INSTALL_BENCH=first-paint prints the wall-clock time when the backdrop
    // was first painted and ends the process at once (bench/backdrop_start.sh).
    static const bool armed = [] {
        const char* mode = getenv("INSTALL_BENCH");
        return mode != nullptr && strcmp(mode, "first-paint") == 0;
    }();
    if (!armed)
        return;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    printf("first-paint-ns %lld\n",
           static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    fflush(stdout);
    _exit(0);
}

void QtFullScreenWindow::closeEvent(QCloseEvent* event) {
    // Our own hide() after an agreed close does not come here; a close from
    // outside does.
    event->ignore();
    CloseWindow();
}
