/*
 * Records the painting of a percentage bar as grey, white and text, in that order.
 */
#include "installer/progress_bar.h"

#include <algorithm>
#include <string>

PaintRecorder ProgressBarPicture(int width, int height, int64_t percent) {
    const WindowRect r{1, 1, width - 1, height - 1};
    // At width 201, 50 percent gives 200 x 50 / 100 = 100; 150 percent gives 300, held to 200.
    const int64_t split = std::clamp<int64_t>(int64_t{r.Right} * percent / 100, r.Left, r.Right);
    PaintRecorder bar;
    bar.FillRect(r, kLightGrayBrush);
    if (split < r.Right) {
        bar.FillRect({static_cast<int>(split), r.Top, r.Right, r.Bottom}, kWhiteBrush);
    }
    bar.SetBackgroundMode(BackgroundMode::Transparent);
    bar.DrawText(std::to_string(percent) + " %", r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return bar;
}
