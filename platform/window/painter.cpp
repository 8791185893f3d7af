/*
 * Records drawing calls as a list that can be inspected or drawn again. The setters only change
 * the current font, colour and background mode; DrawText stores a copy of these with its text, so
 * each entry can be replayed without the setter calls.
 */
#include "platform/window/painter.h"

void PaintRecorder::FillRect(WindowRect rect, Rgb colour) {
    ops_.push_back(PaintFill{rect, colour});
}

void PaintRecorder::DrawText(std::string_view text, WindowRect rect, unsigned flags) {
    ops_.push_back(PaintText{std::string(text), rect, flags, font_, colour_, background_});
}

std::vector<PaintFill> PaintRecorder::Fills() const {
    std::vector<PaintFill> out;
    for (const PaintOp& op : ops_) {
        if (const auto* fill = std::get_if<PaintFill>(&op)) {
            out.push_back(*fill);
        }
    }
    return out;
}

std::vector<PaintText> PaintRecorder::Texts() const {
    std::vector<PaintText> out;
    for (const PaintOp& op : ops_) {
        if (const auto* text = std::get_if<PaintText>(&op)) {
            out.push_back(*text);
        }
    }
    return out;
}

// `painter` must not be this recorder, since its calls would append to ops_ during the loop. It is
// left with the state of the last text drawn.
void PaintRecorder::Replay(Painter& painter) const {
    for (const PaintOp& op : ops_) {
        if (const auto* fill = std::get_if<PaintFill>(&op)) {
            painter.FillRect(fill->Rect, fill->Colour);
        } else {
            const auto& text = std::get<PaintText>(op);
            painter.SetFont(text.Font);
            painter.SetTextColor(text.Colour);
            painter.SetBackgroundMode(text.Background);
            painter.DrawText(text.Text, text.Rect, text.Flags);
        }
    }
}

void PaintRecorder::Clear() {
    ops_.clear();
    // The state goes back to that of a new recorder, so later texts inherit nothing from before.
    font_ = FontSpec{};
    colour_ = Rgb{};
    background_ = BackgroundMode::Opaque;
}
