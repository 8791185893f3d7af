// Rectangles and points in pixels. A rectangle holds [Left, Right) x
// [Top, Bottom).
#pragma once

struct WindowRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const WindowRect&) const = default;
};

struct ScreenSize {
    int Width = 0, Height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct ScreenPoint {
    int X = 0, Y = 0;
    bool operator==(const ScreenPoint&) const = default;
};
