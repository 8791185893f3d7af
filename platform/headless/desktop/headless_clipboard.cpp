/*
 * Keeps one optional text with CR LF line ends and converts it only in the calls that play other
 * programs. The logic must call Open, then GetText or SetText, then Close; a call out of that
 * order changes nothing but the misuse count.
 */
#include "platform/headless/desktop/headless_clipboard.h"

#include "platform/text.h"

namespace {

// Clipboard text ends at its first NUL, as 8-bit clipboard text does.
std::string_view UpToNul(std::string_view text) {
    size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

void HeadlessClipboard::PutOutsideText(std::string_view text) {
    text_ = LfToCrLf(UpToNul(text));
}

void HeadlessClipboard::ClearOutside() {
    text_.reset();
}

std::optional<std::string> HeadlessClipboard::OutsideText() const {
    if (!text_) {
        return std::nullopt;
    }
    return CrLfToLf(*text_);
}

bool HeadlessClipboard::HasText() {
    return text_.has_value();
}

bool HeadlessClipboard::Open() {
    // Tested before refuseOpen_, so a second Open is a misuse even while opening is refused; a
    // plain refusal is not counted.
    if (open_) {
        ++misuses_;
        return false;
    }
    if (refuseOpen_) {
        return false;
    }
    open_ = true;
    ++openCount_;
    return true;
}

std::optional<std::string> HeadlessClipboard::GetText() {
    if (!open_) {
        ++misuses_;
        return std::nullopt;
    }
    if (withholdData_) {
        return std::nullopt;
    }
    return text_;
}

void HeadlessClipboard::SetText(std::string_view text) {
    if (!open_) {
        ++misuses_;
        return;
    }
    setHistory_.emplace_back(text);
    // The history keeps the whole text, the clipboard only the part before a NUL: "ab\0cd" is
    // stored as "ab".
    text_ = std::string(UpToNul(text));
}

void HeadlessClipboard::Close() {
    if (!open_) {
        ++misuses_;
        return;
    }
    open_ = false;
}
