/*
 * Works out a dialog's place from plain rectangles in one function, while the other reads the live
 * ones and does the move.
 */
#include "installer/center_window.h"

WindowRect CenterWindow(ScreenSize screen, const WindowRect* owner, WindowRect window) {
    const int w = window.Width();
    const int h = window.Height();
    const int ow = owner != nullptr ? owner->Width() : 0;
    const int oh = owner != nullptr ? owner->Height() : 0;
    // Division truncates toward zero, as the 16-bit arithmetic did.
    int x = (ow - w) / 2 + (owner != nullptr ? owner->Left : 0);
    int y = (oh - h) / 2 + (owner != nullptr ? owner->Top : 0);
    // Without an owner the first try is about (-w / 2, -h / 2), so the screen's centre is used:
    // 200 by 100 on 640 by 480 goes to (220, 190).
    if (x < 0 || y < 0 || x + w > screen.Width || y + h > screen.Height) {
        x = (screen.Width - w) / 2;
        y = (screen.Height - h) / 2;
    }
    return WindowRect{x, y, x + w, y + h};
}

void CenterWindow(DisplayScreen& screen, OwnerWindow* owner, DialogControls& dialog) {
    WindowRect ownerRect;
    if (owner != nullptr) {
        ownerRect = owner->GetWindowRect();
    }
    dialog.MoveWindow(
        CenterWindow(screen.Size(), owner != nullptr ? &ownerRect : nullptr, dialog.GetWindowRect()));
}
