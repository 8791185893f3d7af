// Owners on Qt. A window owned by another is its transient child (placed
// and stacked over it) but not its QObject child, so disabling the owner
// does not disable the windows it owns.
#pragma once

#include "platform/window/owner_window.h"

class QWidget;

// What a Qt OwnerWindow is made of.
class QtOwner {
  public:
    virtual ~QtOwner() = default;
    virtual QWidget* OwnerWidget() = 0;
};

// The widget of `owner`, or null when it has none on Qt.
QWidget* OwnerWidget(OwnerWindow* owner);

// Makes top-level `window` a transient child of `owner`'s window (no-op for
// a null owner).
void SetTransientOwner(QWidget* window, OwnerWindow* owner);

// A widget's outer edges in screen pixels, and moving them there: what
// OwnerWindow::GetWindowRect and DialogControls::MoveWindow answer on Qt.
WindowRect ScreenRectOf(const QWidget* window);
void MoveWindowTo(QWidget* window, WindowRect rect);
