/*
 * Keeps one optional string, stored with CR LF line ends, as the clipboard. PutOutsideText and
 * OutsideText convert line ends and need no Open; GetText and SetText use the stored form and work
 * only between a successful Open and its Close. Calls out of that order only add to a misuse
 * count.
 */
#include "platform/headless/headless_clipboard.h"

namespace {

// A lone LF becomes CR LF; CR LF stays as it is.
std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the output: "a\nb" becomes "a\r\nb", and "\r\n" gains
        // nothing.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out.push_back('\r');
        }
        out.push_back(text[i]);
    }
    return out;
}

// CR LF becomes LF; a lone CR stays.
std::string ToLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the CR right before an LF goes, so "\r\r\n" becomes "\r\n".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Clipboard text ends at its first NUL, as 8-bit clipboard text does.
std::string_view UpToNul(std::string_view text) {
    size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

void HeadlessClipboard::PutOutsideText(std::string_view text) {
    text_ = ToCrLf(UpToNul(text));
}

void HeadlessClipboard::ClearOutside() {
    text_.reset();
}

std::optional<std::string> HeadlessClipboard::OutsideText() const {
    // No text and empty text differ: after an empty put this answers "", not nullopt.
    if (!text_) {
        return std::nullopt;
    }
    return ToLf(*text_);
}

bool HeadlessClipboard::HasText() {
    return text_.has_value();
}

bool HeadlessClipboard::Open() {
    if (open_) {
        ++misuses_;
        return false;
    }
    // A scripted refusal is no misuse, and openCount_ leaves it out.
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
    // The history keeps the whole argument, even what follows a NUL that cuts text_ short.
    setHistory_.emplace_back(text);
    text_ = std::string(UpToNul(text));
}

void HeadlessClipboard::Close() {
    if (!open_) {
        ++misuses_;
        return;
    }
    open_ = false;
}
