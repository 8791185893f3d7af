/*
 * Plays a window by updating a rectangle, flags, a menu and logs of calls, which tests read back.
 */
#include "platform/headless/window/headless_window_host.h"

HeadlessWindowHost::HeadlessWindowHost() {
    // Also fills the menu, which is empty until then. The low byte is the major version, 3; the
    // high byte, 0x5F, is 95.
    SetVersion(0x5F03);  // 3.95
    for (int n = 0; n <= 5; ++n) {
        bitmaps_["BUTTON_" + std::to_string(n)] = {118, 25};
    }
}

void HeadlessWindowHost::Create(int x, int y, int width, int height, bool topmost) {
    created_ = true;
    topmost_ = topmost;
    window_ = {x, y, x + width, y + height};
}

// A one-pixel border around the client area and the caption bar on top.
WindowRect HeadlessWindowHost::GetClientRect() {
    int width = window_.Width() - 2;
    // With a caption of 20, a 200 x 100 window has a 198 x 79 client area; a window too small for
    // its frame gets 0, not a negative size.
    int height = window_.Height() - captionHeight_ - 1;
    return {0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

void HeadlessWindowHost::SetWindowPos(ZOrder order) {
    zOrders_.push_back(order);
    if (order == ZOrder::Bottom)
        topmost_ = false;
    if (order == ZOrder::Topmost)
        topmost_ = true;
}

BitmapSize HeadlessWindowHost::StretchBitmap(std::string_view name, WindowRect dest) {
    (void)dest;
    // Logged before the lookup, so unknown names show up in drawn_ as well.
    drawn_.emplace_back(name);
    auto it = bitmaps_.find(name);
    return it == bitmaps_.end() ? BitmapSize{} : it->second;
}

void HeadlessWindowHost::SetVersion(uint32_t version) {
    version_ = version;
    menu_ = MenuItems(StandardSystemMenu(version));
}

void HeadlessWindowHost::MoveTo(int x, int y) {
    window_ = {x, y, x + window_.Width(), y + window_.Height()};
}
