// A borderless top-level window that covers the screen and paints itself
// through a Painter: the installer's backdrop. It owns the dialogs run over
// it; it can be minimised, raised, enabled and disabled.
#pragma once

#include <string_view>

#include "platform/window/owner_window.h"
#include "platform/window/painter.h"

// What the window's owner answers to its events; all run on the window's
// thread.
class FullScreenWindowEvents {
  public:
    virtual ~FullScreenWindowEvents() = default;
    // Once the window exists, before it is first shown.
    virtual void SetupWindow() = 0;
    // The whole client area needs drawing; `painter` draws on it.
    virtual void Paint(Painter& painter) = 0;
    // The window is asked to close; true lets it go.
    virtual bool CanClose() = 0;
};

class FullScreenWindowHost : public OwnerWindow {
  public:
    // Creates the window with `title` (the task's name) over the whole
    // screen, runs SetupWindow, then shows it maximised. Once.
    virtual void Create(std::string_view title) = 0;
    // The client area: Left and Top are 0.
    virtual WindowRect GetClientRect() = 0;
    // Asks for a repaint of the whole client area.
    virtual void Invalidate() = 0;
    virtual void Minimize() = 0;
    virtual bool IsMinimized() = 0;
    // Restores a minimised window, or brings the window in front.
    virtual void Raise() = 0;
    // Asks the window to close now: CanClose, and when it agrees the window
    // goes and the program's message loop ends. (A posted close is the
    // owner's WM_CLOSE message, handled by calling this.)
    virtual void CloseWindow() = 0;
    // True once the window has gone.
    virtual bool IsClosed() = 0;
};
