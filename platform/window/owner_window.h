// A window that can own dialogs and message boxes: a top-level window or a
// running dialog. An owned window is placed over its owner, and the owner
// takes no input while it is disabled (a modal child disables its owner for
// as long as it runs).
#pragma once

#include "platform/window/window_rect.h"

class OwnerWindow {
  public:
    virtual ~OwnerWindow() = default;
    // Outer edges in screen pixels.
    virtual WindowRect GetWindowRect() = 0;
    // A disabled window ignores the mouse and the keyboard; its children
    // (controls) with it, but not the windows it owns.
    virtual void EnableWindow(bool enabled) = 0;
    virtual bool IsWindowEnabled() = 0;
};

// Disables an enabled owner for as long as it lives and enables it again
// when it goes, as a modal child does; an owner that was disabled already
// (or none) is left alone.
class OwnerDisabled {
  public:
    explicit OwnerDisabled(OwnerWindow* owner)
        : owner_(owner != nullptr && owner->IsWindowEnabled() ? owner : nullptr) {
        if (owner_ != nullptr) {
            owner_->EnableWindow(false);
        }
    }
    ~OwnerDisabled() {
        if (owner_ != nullptr) {
            owner_->EnableWindow(true);
        }
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

  private:
    OwnerWindow* owner_;
};
