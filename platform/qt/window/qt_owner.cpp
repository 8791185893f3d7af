#include "platform/qt/window/qt_owner.h"

#include <QWidget>
#include <QWindow>

QWidget* OwnerWidget(OwnerWindow* owner) {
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

WindowRect ScreenRectOf(const QWidget* window) {
    QRect r = window->frameGeometry();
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
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
}
