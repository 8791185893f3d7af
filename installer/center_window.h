// Placing a dialog over its owner.
#pragma once

#include "platform/dialogs/dialog_host.h"
#include "platform/window/display_screen.h"

// Where `window` goes centred over `owner` (null: an owner of size 0 at
// (0, 0)); centred on a screen of `screen` instead when that place would
// leave any part of it off the screen. Sizes are kept.
WindowRect CenterWindow(ScreenSize screen, const WindowRect* owner, WindowRect window);

// Moves `dialog` there.
void CenterWindow(DisplayScreen& screen, OwnerWindow* owner, DialogControls& dialog);
