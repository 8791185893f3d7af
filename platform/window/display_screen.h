// The screen the programs show on, and the mouse pointer.
#pragma once

#include "platform/window/window_rect.h"

class DisplayScreen {
  public:
    virtual ~DisplayScreen() = default;
    // The size of the (primary) screen in pixels.
    virtual ScreenSize Size() = 0;
    // Puts the mouse pointer on `point` (screen pixels).
    virtual void SetCursorPos(ScreenPoint point) = 0;
};
