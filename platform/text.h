// Text rules shared by every layer. Text is 8-bit UTF-8; every width counts
// bytes, and a cut never splits a character. Lines inside the logic and in
// files end with CR LF; Linux widgets and the Linux clipboard use LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the longest prefix of `src` that is at most `maxBytes` bytes
// and does not end inside a UTF-8 sequence. Bytes that are not part of a
// valid sequence count as one character each.
size_t BoundedLength(std::string_view src, size_t maxBytes);

// Copies `src` into the fixed array `dst` of `width` bytes (the width counts
// the terminator): at most width - 1 bytes, cut on a character boundary, then
// a NUL. Returns the bytes copied (without the NUL). Width 0 writes nothing.
size_t CopyBounded(char* dst, size_t width, std::string_view src);

// `src` cut to at most `maxBytes` bytes on a character boundary.
std::string Bounded(std::string_view src, size_t maxBytes);

// A lone LF becomes CR LF; an existing CR LF stays as it is; a lone CR stays.
std::string LfToCrLf(std::string_view src);

// Every CR LF becomes LF; a lone CR or LF stays.
std::string CrLfToLf(std::string_view src);

// True when `src` is well-formed UTF-8 (no overlongs, no surrogates, nothing
// above U+10FFFF).
bool IsValidUtf8(std::string_view src);

// Letters a to z changed in case, every other byte as it is: the folding of
// DOS names, INI keys and atoms, whatever the locale.
char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// True when `a` and `b` are the same but for the case of a to z.
bool EqualNoCase(std::string_view a, std::string_view b);

// Text for display: valid UTF-8 is returned as it is; anything else is taken
// as Windows-1252 and decoded into UTF-8 (undefined bytes of that code page
// map to the C1 control of the same number).
std::string ShowAsText(std::string_view src);
