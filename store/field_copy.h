// Bounded copies into the store's fixed-width text fields.
#pragma once

#include <cstddef>
#include <cstring>

// Copies `source` (read no further than `source_size` bytes) into `field`
// of `width` bytes: at most width - 1 bytes, always terminated.
inline void CopyField(char* field, size_t width, const char* source,
                      size_t source_size = static_cast<size_t>(-1)) {
    if (width == 0) {
        return;
    }
    size_t length = strnlen(source, source_size < width - 1 ? source_size : width - 1);
    std::memmove(field, source, length);
    field[length] = '\0';
}
