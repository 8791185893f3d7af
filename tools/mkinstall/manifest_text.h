// The value syntax of manifests: texts (bare or quoted with escapes), numbers,
// yes/no flags, and the codes of the script named by their meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

// A code table of one kind of field: the name of each offset from the field's
// base value. Offsets without a name are written as full numeric codes.
struct CodeName {
    int Offset;
    const char* Name;
};

enum class CodeKind {
    kCondition,     // 210 (or 710) required/always, +1..+3 optional 1..3
    kLocation,      // +0 target, +1 windows, +2 system, +3 target root, +99 source
    kItemLocation,  // the same, but +3 means the string is used as it is
    kFinishMode,    // 110 quit .. 113 run
    kShowCode,      // 201 normal, 202 minimized, 203 maximized
};

// The text of `code` in a field of `kind` whose base is `base`: its name, or
// the number when it has none.
std::string FormatCode(CodeKind kind, int base, int16_t code);
// Reads a code by name (words separated by single or several blanks, any
// letter case) or as a full decimal number. Empty when neither.
std::optional<int16_t> ParseCode(CodeKind kind, int base, std::string_view text);

// A text as a manifest value: bare when it reads back as itself, otherwise
// in double quotes with \\ \" \r \n \t and \xHH escapes. An absent (empty)
// text is written as nothing.
std::string FormatText(std::string_view text);
// Reads a value: a quoted text with escapes, or the bare text. A failure,
// saying which, for a bad escape, a zero byte or an unterminated quote.
Status ParseText(std::string_view value, std::string* text);

// Integers in decimal (or 0x hex), range-checked.
std::optional<int64_t> ParseInteger(std::string_view text, int64_t low, int64_t high);
// yes/no, or a number 0 to 255.
std::optional<uint8_t> ParseFlag(std::string_view text);
std::string FormatFlag(uint8_t value);

// Lower case with runs of blanks as one blank and no blanks at either end.
std::string NormalizeWords(std::string_view text);
