// A small painter: what the installer draws by hand (its backdrop and the
// copy's progress bar). Coordinates are pixels of the surface painted on.
// Text is UTF-8 and follows the DrawText rules below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/window/window_rect.h"

struct Rgb {
    uint8_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The stock brushes' colours.
constexpr Rgb kWhiteBrush{255, 255, 255};
constexpr Rgb kLightGrayBrush{192, 192, 192};
constexpr Rgb kBlackBrush{0, 0, 0};

// A font by the fields of a logical font. Height > 0 is the cell height in
// pixels (ascent plus descent), < 0 the character height; 0 a default size.
// Width 0 keeps the face's own proportions, otherwise it is the average
// character width. Weight 400 is normal, 700 bold. The face is matched
// through the platform's substitutions ("Times New Roman" gives a
// metric-compatible serif).
struct FontSpec {
    int Height = 0;
    int Width = 0;
    int Weight = 400;
    bool Italic = false;
    std::string Face;
    bool operator==(const FontSpec&) const = default;
};

// DrawText flags. Without DT_SINGLELINE, text breaks only at CR, LF or
// CR LF, and DT_VCENTER has no effect (lines start at the top).
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_SINGLELINE = 0x0020;

enum class BackgroundMode {
    Opaque,       // text cells are filled with white behind the glyphs
    Transparent,  // only the glyphs are drawn
};

class Painter {
  public:
    virtual ~Painter() = default;
    virtual void FillRect(WindowRect rect, Rgb colour) = 0;
    // The font of every later DrawText (the previous one is let go).
    virtual void SetFont(const FontSpec& font) = 0;
    virtual void SetTextColor(Rgb colour) = 0;
    virtual void SetBackgroundMode(BackgroundMode mode) = 0;
    virtual void DrawText(std::string_view text, WindowRect rect, unsigned flags) = 0;
};

// One call made on a Painter.
struct PaintFill {
    WindowRect Rect;
    Rgb Colour;
    bool operator==(const PaintFill&) const = default;
};
struct PaintText {
    std::string Text;
    WindowRect Rect;
    unsigned Flags = 0;
    // The state it was drawn with.
    FontSpec Font;
    Rgb Colour;
    BackgroundMode Background = BackgroundMode::Opaque;
    bool operator==(const PaintText&) const = default;
};
using PaintOp = std::variant<PaintFill, PaintText>;

// A Painter that keeps what it was asked to draw, so it can be checked (the
// headless backend) or drawn later in a paint event (the Qt backend).
class PaintRecorder : public Painter {
  public:
    void FillRect(WindowRect rect, Rgb colour) override;
    void SetFont(const FontSpec& font) override { font_ = font; }
    void SetTextColor(Rgb colour) override { colour_ = colour; }
    void SetBackgroundMode(BackgroundMode mode) override { background_ = mode; }
    void DrawText(std::string_view text, WindowRect rect, unsigned flags) override;

    const std::vector<PaintOp>& Ops() const { return ops_; }
    // The fills and texts alone, in order.
    std::vector<PaintFill> Fills() const;
    std::vector<PaintText> Texts() const;
    // Draws every recorded call again on `painter`, in order.
    void Replay(Painter& painter) const;
    void Clear();

  private:
    std::vector<PaintOp> ops_;
    FontSpec font_;
    Rgb colour_;
    BackgroundMode background_ = BackgroundMode::Opaque;
};
