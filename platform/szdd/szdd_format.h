// Constants of the SZDD (Windows LZ) file format. docs/szdd.md describes the
// format with a worked example.
#pragma once

#include <cstddef>
#include <cstdint>

namespace szdd {

// "SZDD" 0x88 0xF0 0x27 0x33, then the mode, the missing character and the
// expanded length (32-bit little-endian).
inline constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
inline constexpr size_t kMagicSize = 8;
inline constexpr size_t kHeaderSize = 14;
inline constexpr size_t kModeOffset = 8;
inline constexpr size_t kMissingCharOffset = 9;
inline constexpr size_t kLengthOffset = 10;
inline constexpr uint8_t kModeLzss = 'A';

// LZSS parameters: a ring window filled with blanks, written first at
// kWindowSize - 16. A match is 3 to 18 bytes.
inline constexpr size_t kWindowSize = 4096;
inline constexpr size_t kWindowMask = kWindowSize - 1;
inline constexpr size_t kFirstPosition = kWindowSize - 16;
inline constexpr uint8_t kWindowFill = ' ';
inline constexpr size_t kMinMatch = 3;
inline constexpr size_t kMaxMatch = 18;

// Negative results of SzddReader (the Windows LZ library's numbers, which the
// installer shows in its disk-error message).
inline constexpr int32_t kErrorRead = -3;         // cut or damaged data, or a failed read
inline constexpr int32_t kErrorBadValue = -7;     // a bad argument
inline constexpr int32_t kErrorUnknownMode = -8;  // a compression mode other than 'A'

}  // namespace szdd
