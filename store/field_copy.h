// Bounded copies into the store's fixed-width text fields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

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

// Appends `text` to the NUL-terminated text in `field` of `width` bytes, cut
// so the terminator always fits; a field already full stays as it is.
inline void AppendField(char* field, size_t width, std::string_view text) {
    size_t used = std::strlen(field);
    if (used + 1 >= width) {
        return;
    }
    size_t n = std::min(text.size(), width - 1 - used);
    std::memcpy(field + used, text.data(), n);
    field[used + n] = '\0';
}
