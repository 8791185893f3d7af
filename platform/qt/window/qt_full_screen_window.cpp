#include "platform/qt/window/qt_full_screen_window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <system_error>

#include "platform/qt/window/qt_painter.h"

namespace {

// How long Shown waits for a first frame that does not come (a window the
// window manager keeps unmapped).
constexpr int kShownGuardMs = 500;

// The client area the events see while they draw a frame off the screen:
// the widget's own geometry belongs to the window's thread.
thread_local const WindowRect* offScreenClient = nullptr;

// The format the platform's backing store paints an opaque window in (X11
// and Wayland: premultiplied ARGB; Qt's offscreen platform: RGB32). A frame
// drawn in it and copied there gives the pixels painting there would; if the
// store turns out to have another, the paint event draws instead.
QImage::Format FrameFormat() {
    return QGuiApplication::platformName() == QLatin1String("offscreen")
               ? QImage::Format_RGB32
               : QImage::Format_ARGB32_Premultiplied;
}

// Draws the events' frame on `image`, the client area being `client`. The
// painter starts with the application's font, which is the window's: it
// sets none of its own (and a copy of the widget's would share its data
// with the window's thread).
void DrawOffScreen(FullScreenWindowEvents& events, QImage& image, const WindowRect& client) {
    offScreenClient = &client;
    QPainter painter(&image);
    QtPainter qtPainter(painter);
    events.Paint(qtPainter);
    painter.end();
    offScreenClient = nullptr;
}

}  // namespace

QtFullScreenWindow::QtFullScreenWindow(FullScreenWindowEvents* events)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), events_(events) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QtFullScreenWindow::~QtFullScreenWindow() {
    if (firstFrameThread_.joinable())
        firstFrameThread_.join();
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
    // The first frame is drawn while the window system maps the window, and
    // is ready when the window's thread takes up its events again.
    StartFirstFrame();
    showFullScreen();
    if (firstFrameThread_.joinable())
        firstFrameThread_.join();
    QTimer::singleShot(kShownGuardMs, this, &QtFullScreenWindow::EmitShown);
}

void QtFullScreenWindow::StartFirstFrame() {
    if (events_ == nullptr || width() <= 0 || height() <= 0 || devicePixelRatioF() != 1.0)
        return;
    firstFrame_ = FrameImage(size());
    if (firstFrame_.isNull())
        return;
    firstFrameClient_ = WindowRect{0, 0, width(), height()};
    try {
        firstFrameThread_ = std::thread(
            [this] { DrawOffScreen(*events_, firstFrame_, firstFrameClient_); });
    } catch (const std::system_error&) {
        firstFrame_ = QImage();  // no thread: the paint event draws it
    }
}

QImage QtFullScreenWindow::FrameImage(QSize size) const {
    QImage image(size, FrameFormat());
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    return image;
}

bool QtFullScreenWindow::DrawFirstFrame(QPainter& painter) {
    if (firstFrame_.isNull())
        return false;
    const QImage frame = std::move(firstFrame_);
    firstFrame_ = QImage();
    QBackingStore* store = backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image ||
        static_cast<QImage*>(device)->format() != frame.format() || frame.size() != size() ||
        devicePixelRatioF() != 1.0)
        return false;
    // The events cover the whole client area: the frame replaces what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, frame);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Text that Qt draws on a thread comes out a little differently (large
    // type at least) once that thread has laid the same text out before:
    // for later paints to be what they were when the first frame was drawn
    // here, this thread draws it once too, on one pixel it then drops (~3 ms,
    // after the frame is on the screen and before what waits for Shown).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (events_ == nullptr || closed_)
                return;
            QImage pixel = FrameImage(QSize(1, 1));
            const WindowRect client{0, 0, width(), height()};
            if (!pixel.isNull())
                DrawOffScreen(*events_, pixel, client);
        },
        Qt::QueuedConnection);
    return true;
}

void QtFullScreenWindow::Invalidate() {
    firstFrame_ = QImage();  // what it shows may be out of date now
    update();
}

void QtFullScreenWindow::EmitShown() {
    if (shown_)
        return;
    shown_ = true;
    emit Shown();
}

WindowRect QtFullScreenWindow::GetClientRect() {
    if (offScreenClient != nullptr)
        return *offScreenClient;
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
    if (!DrawFirstFrame(painter)) {
        QtPainter qtPainter(painter);
        events_->Paint(qtPainter);
    }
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
