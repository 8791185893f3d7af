// The names of compressed files: the last character of a name is replaced by
// an underscore and kept in the file's header.
#pragma once

#include <cstdint>
#include <string>

// The name a file expands to. `path` may be a Linux or a DOS path; only its
// last component changes. For a compressed file whose name ends in an
// underscore, the underscore becomes `missing` (in lower case when the
// character before it is a lower-case letter, in upper case after an
// upper-case one), or goes when `missing` is 0. A `missing` that is a slash,
// backslash, colon or control character is not used: the name stays as it
// is. Any other name, and every name of a plain file, is returned as it is.
std::string SzddExpandedName(const std::string& path, bool compressed, uint8_t missing);

// The name a file compresses to: its last character becomes an underscore and
// is stored in *missing. A name ending in a byte outside ASCII (part of a
// multi-byte character) keeps it and gets an underscore appended, with
// *missing 0. An empty last component gives "_" and 0.
std::string SzddCompressedName(const std::string& path, uint8_t* missing);
