/*
 * Paints from back to front, since each step covers the last: first the bands over the whole area,
 * then the title twice, then the footer. All sizes derive from the client height, and an empty
 * area is left alone before anything divides by it.
 */
#include "installer/backdrop.h"

#include <algorithm>
#include <cstdint>

void PaintBackdrop(Painter& painter, WindowRect client, const ScriptRoot& script) {
    const int32_t h = client.Height();
    const int32_t w = client.Width();
    if (h <= 0 || w <= 0) {
        return;
    }
    const int32_t step = std::max<int32_t>(h / 256, 1);
    for (int32_t y = 0; y < h;) {
        const int32_t b = y + step;
        // The colour follows the band's bottom. With h 1000, step is 3 and the last band ends at b
        // 1002, past the area, where blue is 255 - 255 = 0.
        const int32_t blue = 255 - (b * 255) / h;
        painter.FillRect({0, y, w, b}, Rgb{0, 0, static_cast<uint8_t>(std::clamp(blue, 0, 255))});
        y = b;
    }
    painter.SetBackgroundMode(BackgroundMode::Transparent);

    const unsigned flags = DT_CENTER | DT_VCENTER;
    WindowRect title{0, h / 20, w, h / 20 + h / 7};
    painter.SetFont(FontSpec{h / 7, 0, 700, true, kBannerFace});
    painter.SetTextColor(kBlackBrush);
    painter.DrawText(script.BannerTitle.View(), title, flags);
    title = {title.Left - 3, title.Top - 3, title.Right - 3, title.Bottom - 3};
    painter.SetTextColor(kWhiteBrush);
    painter.DrawText(script.BannerTitle.View(), title, flags);

    const int32_t f = h / 20;
    // Left and Right come from the shifted title, so the footer is also centred 3 pixels to the
    // left; it keeps the white text colour.
    const WindowRect footer{title.Left, h - 2 * f, title.Right, h - f};
    painter.SetFont(FontSpec{f, f / 2, 700, true, kBannerFace});
    painter.DrawText(script.BannerFooter.View(), footer, flags);
}
