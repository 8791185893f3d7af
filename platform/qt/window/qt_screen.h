// The primary screen and the mouse pointer on Qt.
#pragma once

#include "platform/window/display_screen.h"

class QtScreen : public DisplayScreen {
  public:
    ScreenSize Size() override;
    void SetCursorPos(ScreenPoint point) override;
};
