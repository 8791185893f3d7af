/*
 * Links owned windows to their owners, hands the keyboard back after a modal window, and converts
 * between Qt geometry and outer screen edges.
 */
#include "platform/qt/window/qt_owner.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

QWidget* OwnerWidget(OwnerWindow* owner) {
    // A cross-cast: the object must derive from both OwnerWindow and QtOwner, as
    // QtFullScreenWindow does. A null owner gives null.
    auto* qt = dynamic_cast<QtOwner*>(owner);
    return qt != nullptr ? qt->OwnerWidget() : nullptr;
}

void SetTransientOwner(QWidget* window, OwnerWindow* owner) {
    QWidget* widget = OwnerWidget(owner);
    if (widget == nullptr || window == nullptr)
        return;
    QWidget* top = widget->window();
    top->winId();  // makes the native windows, so they can be linked
    window->winId();
    if (window->windowHandle() != nullptr && top->windowHandle() != nullptr)
        window->windowHandle()->setTransientParent(top->windowHandle());
}

// The focus is read now because the modal window will take it. Both pointers are QPointers, so a
// widget destroyed meanwhile reads as null in the destructor.
FocusBack::FocusBack(QWidget* window) : window_(window != nullptr ? window->window() : nullptr) {
    if (window_ != nullptr)
        focus_ = window_->focusWidget();
}

FocusBack::~FocusBack() {
    if (window_ == nullptr || !window_->isVisible())
        return;
    // A modal window that is still open (this one ran inside it) keeps
    // the keyboard.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window_ && modal->isVisible() && !window_->isAncestorOf(modal))
        return;
    window_->activateWindow();
    // The control may have been moved, disabled or hidden while the modal window ran; then only
    // the window is activated.
    if (focus_ != nullptr && focus_->window() == window_ && focus_->isEnabled() &&
        focus_->isVisible())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

WindowRect ScreenRectOf(const QWidget* window) {
    QRect r = window->frameGeometry();
    // QRect::right() is left + width - 1, so the exclusive edge is summed by hand: left 100 and
    // width 50 give 150, not 149.
    return WindowRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void MoveWindowTo(QWidget* window, WindowRect rect) {
    // The frame around the client area, once a window manager has put one.
    QRect frame = window->frameGeometry();
    QRect client = window->geometry();
    int extraW = frame.width() - client.width();
    int extraH = frame.height() - client.height();
    window->move(rect.Left, rect.Top);
    QSize size(std::max(1, rect.Width() - extraW), std::max(1, rect.Height() - extraH));
    // Equal limits mean a fixed size, which resize() alone could not change.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
}
