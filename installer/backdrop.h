// The installer's full-screen backdrop: bands of blue fading to black, the
// banner title with its shadow, and the footer.
#pragma once

#include "platform/window/painter.h"
#include "script/script_root.h"

// The face the banner is set in; the platform resolves it to a
// metric-compatible serif.
constexpr const char* kBannerFace = "Times New Roman";

// Paints the whole client area `client` (Left and Top 0) of height H:
// bands of max(H div 256, 1) rows, each RGB(0, 0, 255 - b * 255 div H) for
// its bottom b; the title in a bold italic serif of height H div 7, black,
// then white 3 pixels up and left; the footer in white, height H div 20.
void PaintBackdrop(Painter& painter, WindowRect client, const ScriptRoot& script);
