// A screen of a settable size (640 x 480 unless set) whose mouse pointer
// only records where it was put.
#pragma once

#include <vector>

#include "platform/window/display_screen.h"

class HeadlessScreen : public DisplayScreen {
  public:
    ScreenSize Size() override { return size_; }
    void SetCursorPos(ScreenPoint point) override { cursor_.push_back(point); }

    void SetSize(ScreenSize size) { size_ = size; }
    // Every place the pointer was put, oldest first.
    const std::vector<ScreenPoint>& CursorMoves() const { return cursor_; }

  private:
    ScreenSize size_{640, 480};
    std::vector<ScreenPoint> cursor_;
};
