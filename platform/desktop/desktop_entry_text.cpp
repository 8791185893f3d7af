/*
 * Builds Exec and string values in two layers, and derives file name parts from arbitrary names.
 * ExecValue quotes each word, joins them, then escapes the whole line, in that order because a
 * reader undoes the string escapes before it splits the command into words. FileNamePart stands
 * apart and relies on a hash to tell apart names that simplify alike.
 */
#include "platform/desktop/desktop_entry_text.h"
#include "platform/text.h"

#include <cstdint>
#include <cstdio>

namespace {

bool IsReserved(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '"':
        case '\'':
        case '\\':
        case '>':
        case '<':
        case '~':
        case '|':
        case '&':
        case ';':
        case '$':
        case '*':
        case '?':
        case '#':
        case '(':
        case ')':
        case '`':
            return true;
        default:
            return false;
    }
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// FNV-1a, 32 bits: stable across builds and machines, which file names need.
uint32_t Fnv1a(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        // The cast gives bytes above 0x7F the same hash whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace

std::string EscapeDesktopValue(std::string_view value) {
    std::string out;
    // Counts the bytes that will be written as two, so the reserve below matches the final length.
    size_t escapes = value.empty() ? 0 : value[0] == ' ';
    for (char c : value) {
        escapes += c == '\\' || c == '\n' || c == '\r' || c == '\t';
    }
    out.reserve(value.size() + escapes);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case ' ':
                out += i == 0 ? "\\s" : " ";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string QuoteExecWord(std::string_view word) {
    // Without quotes an empty word would vanish from the joined line.
    bool quote = word.empty();
    for (char c : word) {
        quote = quote || IsReserved(c);
    }
    std::string out;
    out.reserve(word.size() + 4);
    if (quote) {
        out += '"';
    }
    for (char c : word) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            // A backslash also forces quotes, so C:\A becomes "C:\\A" here. EscapeDesktopValue
            // then doubles both, leaving four backslashes in the file.
            out += '\\';
        }
        if (c == '%') {
            out += '%';
        }
        out += c;
    }
    if (quote) {
        out += '"';
    }
    return out;
}

std::string ExecValue(const std::vector<std::string>& words) {
    std::string line;
    size_t size = 0;
    for (const auto& w : words) {
        size += w.size() + 4;  // a space, quotes and a few escapes
    }
    line.reserve(size);
    for (const auto& w : words) {
        // QuoteExecWord never returns an empty string, so an empty line means that no word has
        // been written yet.
        if (!line.empty()) {
            line += ' ';
        }
        line += QuoteExecWord(w);
    }
    return EscapeDesktopValue(line);
}

std::string FileNamePart(std::string_view name) {
    constexpr size_t kMaxSlug = 40;
    std::string slug;
    std::string folded;
    slug.reserve(name.size() + 9);  // never longer than the name, then "-" and the hash
    folded.reserve(name.size());
    bool gap = false;
    for (char c : name) {
        folded += AsciiLower(c);
        if (IsAsciiAlnum(c)) {
            if (gap && !slug.empty()) {
                // The '-' waits for the next letter or digit, so other bytes at either end of the
                // name add none.
                slug += '-';
            }
            gap = false;
            slug += AsciiLower(c);
        } else {
            gap = true;
        }
    }
    if (slug.size() > kMaxSlug) {
        slug.resize(kMaxSlug);
    }
    // The cut at 40 bytes can fall just after a '-'.
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    // Equality shows that nothing was replaced, dropped or cut: my-app stays as it is, while My
    // App becomes my-app followed by '-' and the hash.
    if (!slug.empty() && slug == folded) {
        return slug;
    }
    char hash[16];
    // The hash covers the whole folded name, including what the cut removed from the slug.
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(Fnv1a(folded)));
    if (slug.empty()) {
        return hash;
    }
    slug += '-';
    slug += hash;
    return slug;
}
