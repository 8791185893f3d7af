// Which files a desktop can show as a menu icon.
#pragma once

#include <string>

// True when `path` is a regular file whose first bytes are those of a PNG,
// XPM, SVG or Windows icon (ICO) image, the formats that desktop icon loaders
// read from an absolute path. Programs (EXE) and anything else give false.
bool IsDesktopIconImage(const std::string& path);
