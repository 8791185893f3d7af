/*
 * Turns DOS path text into components and back. Parsing and canonicalizing share one walk, which
 * splits at separators and resolves "." and ".."; they differ in the function it applies to each
 * component, which either keeps the text or cuts it to 8.3 form. The name checks stand apart from
 * that walk, so a path can parse although IsDosName would refuse one of its components.
 */
#include "platform/dos/dos_path.h"

#include "platform/text.h"

namespace {

constexpr size_t kNameMax = 8;
constexpr size_t kExtensionMax = 3;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool HasDrive(std::string_view text) {
    return text.size() >= 2 && IsLetter(text[0]) && text[1] == ':';
}

// Splits what follows "X:" into components and applies "." and "..".
// `shape` turns each plain component into its stored form; one that comes
// back empty is dropped.
template <typename Shape>
std::vector<std::string> Walk(std::string_view rest, Shape shape) {
    std::vector<std::string> parts;
    // Room for every run of name characters: one allocation, not a growth
    // step every few parts.
    size_t runs = 0;
    // A run begins at a non-separator that is first or follows a separator. "\A\..\B" counts 3
    // although one part remains, so the count is an upper bound.
    for (size_t i = 0; i < rest.size(); ++i) {
        runs += !IsSeparator(rest[i]) && (i == 0 || IsSeparator(rest[i - 1]));
    }
    if (runs > 0) {
        parts.reserve(runs);
    }
    size_t start = 0;
    // The bound is inclusive: after a trailing separator, or for an empty text, one last pass sees
    // an empty part, which is dropped.
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            ++end;
        }
        std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            std::string shaped = shape(part);
            // A dropped component leaves nothing for a later ".." to remove. In the canonical form
            // "..." cuts to nothing, so "C:\A\...\.." removes A and gives the root.
            if (!shaped.empty()) {
                parts.push_back(std::move(shaped));
            }
        }
        start = end + 1;
    }
    return parts;
}

// NAME.EXT of one component: name to the first dot, extension to the next.
std::string EightDotThree(std::string_view part) {
    // Without a dot, find gives npos and the whole component is the name. "longname.text.bak"
    // becomes "LONGNAME.TEX", and "readme." loses its dot because the extension is empty.
    size_t dot = part.find('.');
    std::string out = Bounded(part.substr(0, dot), kNameMax);
    if (dot != std::string_view::npos) {
        std::string_view rest = part.substr(dot + 1);
        std::string ext = Bounded(rest.substr(0, rest.find('.')), kExtensionMax);
        if (!ext.empty()) {
            out += '.';
            out += ext;
        }
    }
    for (char& c : out) {
        c = AsciiUpper(c);
    }
    return out;
}

bool IsDevice(std::string_view base) {
    static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (std::string_view d : kDevices) {
        if (EqualNoCase(base, d)) {
            return true;
        }
    }
    // The exact length keeps COM10 out and the digit range keeps COM0 out. The size test must come
    // first, since base[3] is read after it.
    return base.size() == 4 &&
           (EqualNoCase(base.substr(0, 3), "COM") || EqualNoCase(base.substr(0, 3), "LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace

bool IsDosNameChar(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test against 0x20;
    // the unsigned value lets them through.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
        return false;
    }
    return std::string_view(" \"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
}

bool IsDosName(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    // The extension runs to the end of the name, so "A.B.C" has "B.C", which fits in 3 bytes but
    // is refused below for its dot.
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > kNameMax || ext.size() > kExtensionMax ||
        (dot != std::string_view::npos && ext.empty())) {
        return false;
    }
    for (std::string_view part : {base, ext}) {
        for (char c : part) {
            if (!IsDosNameChar(c)) {
                return false;
            }
        }
    }
    return !IsDevice(base);
}

bool ParseDosPath(std::string_view text, DosPath* out) {
    if (!HasDrive(text) || text.find('\0') != std::string_view::npos) {
        return false;
    }
    out->Drive = AsciiUpper(text[0]);
    out->Components = Walk(text.substr(2), [](std::string_view p) { return std::string(p); });
    return true;
}

std::string FormatDosPath(const DosPath& path) {
    // Three bytes for "X:\" and one separator per part, which is one more than needed when there
    // are parts: "C:\A\B" reserves 7 and uses 6.
    size_t size = 3;
    for (const std::string& part : path.Components) {
        size += part.size() + 1;
    }
    std::string text{path.Drive, ':', '\\'};
    text.reserve(size);
    for (size_t i = 0; i < path.Components.size(); ++i) {
        if (i > 0) {
            text += '\\';
        }
        text += path.Components[i];
    }
    return text;
}

std::string CanonicalDosPath(std::string_view text) {
    if (!HasDrive(text)) {
        return "";
    }
    DosPath path;
    path.Drive = AsciiUpper(text[0]);
    path.Components = Walk(text.substr(2), EightDotThree);
    std::string canonical = FormatDosPath(path);
    // The root already ends in a backslash, so only a path with components gets one: "c:\foo\"
    // gives "C:\FOO\", while "c:\foo\..\" gives "C:\".
    if (!path.Components.empty() && IsSeparator(text.back())) {
        canonical += '\\';
    }
    return canonical;
}
