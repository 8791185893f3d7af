/*
 * Turns manifest values into text and back: code names, integers, flags, and bare or quoted texts.
 * FormatCode and ParseCode share the tables below through TableOf, so a name that is written can
 * be read again. What has no name is written as a number, which ParseCode and ParseFlag hand to
 * ParseInteger after NormalizeWords has evened out case and blanks. FormatText quotes a text only
 * when its bare form would not do, and ParseText undoes the quoting. No function keeps state
 * between calls.
 */
#include "tools/mkinstall/manifest_text.h"

#include <cstdio>
#include <iterator>

#include "script/script_format.h"
#include "tools/mkinstall/refused.h"

namespace {

// Offsets are added to the base the caller passes: with base 210, code 212 is "optional 2".
const CodeName kConditionNames[] = {
    {0, "required"}, {1, "optional 1"}, {2, "optional 2"}, {3, "optional 3"}};
const CodeName kLocationNames[] = {
    {0, "target"}, {1, "windows"}, {2, "system"}, {3, "target root"}, {kLocationSource, "source"}};
// Differs from kLocationNames only at offset 3, so the two kinds need separate tables.
const CodeName kItemLocationNames[] = {
    {0, "target"}, {1, "windows"}, {2, "system"}, {3, "as is"}, {kLocationSource, "source"}};
const CodeName kFinishNames[] = {
    {0, "quit"}, {1, "restart windows"}, {2, "restart computer"}, {3, "run"}};
const CodeName kShowNames[] = {{0, "normal"}, {1, "minimized"}, {2, "maximized"}};

// Points into the constant arrays above and owns nothing.
struct Table {
    const CodeName* Names;
    size_t Count;
};

Table TableOf(CodeKind kind) {
    switch (kind) {
        case CodeKind::kCondition:
            return {kConditionNames, std::size(kConditionNames)};
        case CodeKind::kLocation:
            return {kLocationNames, std::size(kLocationNames)};
        case CodeKind::kItemLocation:
            return {kItemLocationNames, std::size(kItemLocationNames)};
        case CodeKind::kFinishMode:
            return {kFinishNames, std::size(kFinishNames)};
        case CodeKind::kShowCode:
            return {kShowNames, std::size(kShowNames)};
    }
    // Reached only for a value outside the enumerators; the empty table makes both lookups fall
    // through to plain numbers.
    return {nullptr, 0};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    // The lead byte gives the length and the smallest code point that needs that length. 0xC0 and
    // 0xC1 could only start overlong forms, and 0x80 to 0xBF are continuation bytes, so none of
    // them can lead.
    auto b = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) {
        return 0;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for n = 2, 3 or 4. For C3 A9 this
    // gives 3, and the loop makes it 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = b & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        cp = cp << 6 | (c & 0x3F);
    }
    // Rejects overlong forms such as E0 80 80 (0, below 0x800), surrogates, and values past the
    // end of Unicode.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string NormalizeWords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if (IsBlank(c)) {
            // A blank is only remembered here and written before the next word, so leading and
            // trailing blanks vanish: "  Optional \t 2 " becomes "optional 2".
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        // Only ASCII letters change, whatever the locale; bytes of UTF-8 sequences pass through
        // untouched.
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::string FormatCode(CodeKind kind, int base, int16_t code) {
    Table t = TableOf(kind);
    for (size_t i = 0; i < t.Count; ++i) {
        if (base + t.Names[i].Offset == code) {
            return t.Names[i].Name;
        }
    }
    // The number is the whole code, not its offset, which is how ParseCode takes it back.
    return std::to_string(code);
}

std::optional<int16_t> ParseCode(CodeKind kind, int base, std::string_view text) {
    std::string words = NormalizeWords(text);
    Table t = TableOf(kind);
    for (size_t i = 0; i < t.Count; ++i) {
        if (words == t.Names[i].Name) {
            return static_cast<int16_t>(base + t.Names[i].Offset);
        }
    }
    // A second name for offset 0 that is accepted on input; FormatCode writes "required".
    if (kind == CodeKind::kCondition && words == "always") {
        return static_cast<int16_t>(base);
    }
    std::optional<int64_t> n = ParseInteger(words, INT16_MIN, INT16_MAX);
    if (!n) {
        return std::nullopt;
    }
    return static_cast<int16_t>(*n);
}

std::string FormatText(std::string_view text) {
    // A leading quote would make ParseText read the value as quoted. Quotes and backslashes
    // further in are plain characters in a bare value and don't force quoting.
    bool bare =
        !text.empty() && !IsBlank(text.front()) && !IsBlank(text.back()) && text.front() != '"';
    for (size_t i = 0; bare && i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            bare = false;
        } else if (c >= 0x80) {
            size_t n = Utf8Length(text, i);
            if (n == 0) {
                bare = false;
            } else {
                // Steps to the last byte of the sequence; the loop's own increment moves past it.
                i += n - 1;
            }
        }
    }
    if (bare || text.empty()) {
        return std::string(text);  // an empty value is an absent text
    }
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\\':
                out += "\\\\";
                continue;
            case '"':
                out += "\\\"";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        // A byte that starts no valid sequence gives n = 0 and is escaped alone, and the next byte
        // is examined afresh: C3 41 becomes \xC3 followed by A.
        size_t n = c >= 0x80 ? Utf8Length(text, i) : 1;
        if (c < 0x20 || c == 0x7F || n == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.append(text.substr(i, n));
            i += n - 1;
        }
    }
    out += '"';
    return out;
}

Status ParseText(std::string_view value, std::string* text) {
    // Cleared first, so value must not be a view into *text. After a failure *text may hold the
    // part decoded so far.
    text->clear();
    if (value.find('\0') != std::string_view::npos) {
        return Refused("a text cannot hold a zero byte");
    }
    if (value.empty() || value.front() != '"') {
        text->assign(value);
        return Status::Ok();
    }
    text->reserve(value.size());
    size_t i = 1;
    for (; i < value.size() && value[i] != '"'; ++i) {
        char c = value[i];
        if (c != '\\') {
            *text += c;
            continue;
        }
        // Moves onto the character after the backslash. If there is none, i stays at the end and
        // the check after the loop reports the missing quote.
        if (++i == value.size()) {
            break;
        }
        switch (value[i]) {
            case '\\':
                *text += '\\';
                break;
            case '"':
                *text += '"';
                break;
            case 'r':
                *text += '\r';
                break;
            case 'n':
                *text += '\n';
                break;
            case 't':
                *text += '\t';
                break;
            case 'x': {
                // Looks ahead without passing the end; a closing quote met too early is no hex
                // digit and is refused as well.
                int hi = i + 1 < value.size() ? HexDigit(value[i + 1]) : -1;
                int lo = i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    return Refused("\\x needs two hex digits");
                }
                if (hi == 0 && lo == 0) {
                    return Refused("a text cannot hold a zero byte");
                }
                *text += static_cast<char>(hi * 16 + lo);
                // Leaves i on the second digit, for the loop to step over.
                i += 2;
                break;
            }
            default:
                return Refused(std::string("unknown escape \\") + value[i]);
        }
    }
    if (i >= value.size()) {
        return Refused("missing closing quote");
    }
    // The loop stopped at the first unescaped quote, which must be the last character of the
    // value.
    if (i + 1 != value.size()) {
        return Refused("text after the closing quote");
    }
    return Status::Ok();
}

std::optional<int64_t> ParseInteger(std::string_view text, int64_t low, int64_t high) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // The sign comes before the prefix, so "-0x10" is -16. A lone "0x" stays decimal and fails at
    // the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Twelve digits, leading zeros included, fit easily in int64_t even in hex (48 bits), so the
    // sum below cannot overflow before the range check.
    if (s.empty() || s.size() > 12) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0 || d >= base) {
            return std::nullopt;
        }
        value = value * base + d;
    }
    if (negative) {
        value = -value;
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint8_t> ParseFlag(std::string_view text) {
    std::string words = NormalizeWords(text);
    if (words == "yes") {
        return uint8_t{1};
    }
    if (words == "no") {
        return uint8_t{0};
    }
    std::optional<int64_t> n = ParseInteger(words, 0, 255);
    if (!n) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(*n);
}

std::string FormatFlag(uint8_t value) {
    // Only 0 and 1 have words; 2 to 255 stay numbers so that ParseFlag returns the same byte.
    if (value <= 1) {
        return value == 1 ? "yes" : "no";
    }
    return std::to_string(value);
}
