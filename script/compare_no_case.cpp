/*
 * Orders two texts without regard to ASCII case: the common length decides first, then the shorter
 * text sorts first.
 */
#include "script/compare_no_case.h"

#include "platform/text.h"

#include <cstddef>

namespace {

unsigned Fold(char c) {
    // Through unsigned char, so bytes from 0x80 up sort after ASCII even where char is signed.
    return static_cast<unsigned char>(AsciiUpper(c));
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned x = Fold(a[i]);
        unsigned y = Fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}
