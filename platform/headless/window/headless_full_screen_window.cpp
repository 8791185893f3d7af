/*
 * Tracks the window from Create to a close that nothing here undoes, asking the owner's events,
 * when set, to set up, paint and allow closing.
 */
#include "platform/headless/window/headless_full_screen_window.h"

void HeadlessFullScreenWindow::Create(std::string_view title) {
    if (created_) {
        return;
    }
    created_ = true;
    title_ = std::string(title);
    if (events_ != nullptr) {
        events_->SetupWindow();
    }
    // SetupWindow may already have closed the window, which must then stay hidden.
    shown_ = !closed_;
}

void HeadlessFullScreenWindow::Raise() {
    minimized_ = false;
    ++raises_;
}

void HeadlessFullScreenWindow::CloseWindow() {
    // Counts requests that are vetoed or come after closing, too.
    ++closeRequests_;
    if (closed_) {
        return;
    }
    if (events_ == nullptr || events_->CanClose()) {
        closed_ = true;
        shown_ = false;
    }
}

PaintRecorder HeadlessFullScreenWindow::PaintNow() {
    PaintRecorder recorder;
    if (events_ != nullptr && !closed_) {
        events_->Paint(recorder);
    }
    return recorder;
}
