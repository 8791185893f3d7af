/*
 * Turns a PostedMessage into a line of three decimal numbers and back. Decoding eats the line from
 * the front: Number and Blank each remove their part from the view and report whether it was
 * there, and the caller's message is written only once the whole line has passed.
 */
#include "platform/window/instance_message.h"

#include <cstdint>

namespace {

// Parses the decimal number at the start of `text` (an optional '-' when
// `sign`), within [lo, hi]; advances `text` past it.
bool Number(std::string_view* text, bool sign, int64_t lo, int64_t hi, int64_t* out) {
    std::string_view t = *text;
    bool negative = false;
    if (sign && !t.empty() && t[0] == '-') {
        negative = true;
        t.remove_prefix(1);
    }
    if (t.empty() || t[0] < '0' || t[0] > '9')
        return false;
    int64_t value = 0;
    size_t digits = 0;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') {
        // Fails at a twelfth digit, so value stays below 10^11 and cannot overflow int64_t.
        // Leading zeros count as digits too.
        if (digits >= 11)
            return false;  // far beyond every bound
        value = value * 10 + (t[digits] - '0');
        ++digits;
    }
    if (negative)
        value = -value;
    if (value < lo || value > hi)
        return false;
    text->remove_prefix(digits + (negative ? 1 : 0));
    *out = value;
    return true;
}

bool Blank(std::string_view* text) {
    if (text->empty() || (*text)[0] != ' ')
        return false;
    text->remove_prefix(1);
    return true;
}

}  // namespace

std::string EncodeInstanceMessage(const PostedMessage& m) {
    return std::to_string(m.Message) + ' ' + std::to_string(m.WordParam) + ' ' +
           std::to_string(m.LongParam) + '\n';
}

bool DecodeInstanceMessage(std::string_view line, PostedMessage* message) {
    if (line.size() > kInstanceMessageMax)
        return false;
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    int64_t number = 0, word = 0, lparam = 0;
    // Each call continues where the last one stopped, and the empty test refuses trailing text.
    // "16 0 -1" passes; with two blanks after 16, the second Number meets a blank and fails.
    if (!Number(&line, false, 0, UINT32_MAX, &number) || !Blank(&line) ||
        !Number(&line, false, 0, UINT16_MAX, &word) || !Blank(&line) ||
        !Number(&line, true, INT32_MIN, INT32_MAX, &lparam) || !line.empty()) {
        return false;
    }
    message->Message = static_cast<unsigned>(number);
    message->WordParam = static_cast<uint16_t>(word);
    message->LongParam = static_cast<int32_t>(lparam);
    return true;
}
