/*
 * Cuts, converts and compares 8-bit text. SequenceLength decides what counts as one character:
 * BoundedLength steps with it to find a cut, which CopyBounded and Bounded then use, and
 * IsValidUtf8 runs it over a whole string, which settles whether ShowAsText has to decode. The
 * case functions change ASCII letters only, so the bytes of longer characters pass through
 * unchanged.
 */
#include "platform/text.h"

#include <cstdint>
#include <cstring>

namespace {

// Length of the valid UTF-8 sequence starting at src[i], or 0 when the bytes
// there are not one.
size_t SequenceLength(std::string_view src, size_t i) {
    const auto b0 = static_cast<unsigned char>(src[i]);
    if (b0 < 0x80) {
        return 1;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // 0x80 to 0xBF can only continue a sequence, and 0xC0 and 0xC1 could only begin overlong
    // forms, so these bytes reach the last else and give 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) {
            lo = 0xA0;  // no overlongs
        } else if (b0 == 0xED) {
            hi = 0x9F;  // no surrogates
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) {
            lo = 0x90;
        } else if (b0 == 0xF4) {
            hi = 0x8F;  // nothing above U+10FFFF
        }
    } else {
        return 0;
    }
    // Checked before the later bytes are read, so a sequence cut off by the end of src gives 0
    // instead of a read beyond it.
    if (src.size() - i < len) {
        return 0;
    }
    const auto b1 = static_cast<unsigned char>(src[i + 1]);
    if (b1 < lo || b1 > hi) {
        return 0;
    }
    for (size_t k = 2; k < len; ++k) {
        const auto b = static_cast<unsigned char>(src[i + k]);
        if (b < 0x80 || b > 0xBF) {
            return 0;
        }
    }
    return len;
}

// Writes at most three bytes, which is enough up to 0xFFFF; the callers pass a single byte or a
// 16-bit table entry. For example, 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to themselves.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

size_t BoundedLength(std::string_view src, size_t maxBytes) {
    if (src.size() <= maxBytes) {
        return src.size();
    }
    size_t i = 0;
    // src is longer than maxBytes here, so i stays inside it. With maxBytes 4 and "abc" followed
    // by a two-byte character, i reaches 3, 3 + 2 exceeds 4, and the cut falls at 3.
    while (i < maxBytes) {
        size_t len = SequenceLength(src, i);
        if (len == 0) {
            len = 1;  // a stray byte is a character of its own
        }
        if (i + len > maxBytes) {
            break;
        }
        i += len;
    }
    return i;
}

size_t CopyBounded(char* dst, size_t width, std::string_view src) {
    if (width == 0) {
        return 0;
    }
    const size_t n = BoundedLength(src, width - 1);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0) {
        std::memcpy(dst, src.data(), n);
    }
    dst[n] = '\0';
    return n;
}

std::string Bounded(std::string_view src, size_t maxBytes) {
    return std::string(src.substr(0, BoundedLength(src, maxBytes)));
}

std::string LfToCrLf(std::string_view src) {
    std::string out;
    out.reserve(src.size() + src.size() / 16);
    for (size_t i = 0; i < src.size(); ++i) {
        // Looks back in src, not in out, so "\n\n" becomes two CR LF pairs and an existing pair
        // gains no second CR.
        if (src[i] == '\n' && (i == 0 || src[i - 1] != '\r')) {
            out.push_back('\r');
        }
        out.push_back(src[i]);
    }
    return out;
}

std::string CrLfToLf(std::string_view src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        // Drops only the CR; the next pass copies the LF. "\r\r\n" therefore keeps its first CR
        // and becomes "\r\n".
        if (src[i] == '\r' && i + 1 < src.size() && src[i + 1] == '\n') {
            continue;
        }
        out.push_back(src[i]);
    }
    return out;
}

bool IsValidUtf8(std::string_view src) {
    for (size_t i = 0; i < src.size();) {
        const size_t len = SequenceLength(src, i);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string ShowAsText(std::string_view src) {
    if (IsValidUtf8(src)) {
        return std::string(src);
    }
    std::string out;
    out.reserve(src.size() * 2);
    for (char c : src) {
        const auto b = static_cast<unsigned char>(c);
        // Outside this range a Windows-1252 byte equals its Unicode code point: 0xE9 is encoded
        // directly as C3 A9, while 0x80 goes through the table to 0x20AC.
        if (b >= 0x80 && b <= 0x9F) {
            AppendUtf8(&out, kCp1252High[b - 0x80]);
        } else {
            AppendUtf8(&out, b);
        }
    }
    return out;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = AsciiUpper(c);
    }
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = AsciiLower(c);
    }
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Equal lengths let the loop use one index for both views.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}
