// The copy's progress bar, drawn on the black frame that holds it.
#pragma once

#include <cstdint>

#include "platform/window/painter.h"

// The bar at `percent` on a frame of `width` x `height` pixels: inside the
// frame's 1-pixel edge, light grey up to width x percent / 100 pixels from
// the frame's left edge and white after it, and "N %" centred on one line in
// black. Above 100 the bar stays full and the text shows the real figure.
PaintRecorder ProgressBarPicture(int width, int height, int64_t percent);
