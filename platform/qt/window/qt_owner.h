// Owners on Qt. A window owned by another is its transient child (placed
// and stacked over it) but not its QObject child, so disabling the owner
// does not disable the windows it owns.
#pragma once

#include <QPointer>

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

// Gives the keyboard back to the window under a modal one when that one
// closes, with the focus on the control that had it. Without a window
// manager nobody else does: the focus would fall to the root window, where
// typing still reaches the application but Alt mnemonics do not. Made
// before the modal window shows (and before the owner is disabled, so it
// goes after the owner is enabled again).
class FocusBack {
  public:
    explicit FocusBack(QWidget* window);
    ~FocusBack();
    FocusBack(const FocusBack&) = delete;
    FocusBack& operator=(const FocusBack&) = delete;

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// A widget's outer edges in screen pixels, and moving them there: what
// OwnerWindow::GetWindowRect and DialogControls::MoveWindow answer on Qt.
WindowRect ScreenRectOf(const QWidget* window);
void MoveWindowTo(QWidget* window, WindowRect rect);
