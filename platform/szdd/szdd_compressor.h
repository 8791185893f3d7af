// The SZDD compressor: LZSS with an optimal parse over the longest match at
// every position, which hash chains find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"

// Compresses `size` bytes at `data` into a whole SZDD file (header and data)
// in *out, recording `missing` as the character the file's name lost.
// A failure (kTooLong) when the data is too long for the header's 32-bit
// length.
Status SzddCompress(const uint8_t* data, size_t size, uint8_t missing, std::vector<uint8_t>* out);
