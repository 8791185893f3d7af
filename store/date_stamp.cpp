#include "store/date_stamp.h"

#include <cstdio>
#include <cstring>

namespace {

// Appends `s` to the NUL-terminated text in `buf` of `width` bytes, cut so
// the terminator always fits.
void Append(char* buf, size_t width, const char* s) {
    size_t used = std::strlen(buf);
    size_t room = width - 1 - used;
    size_t n = std::strlen(s);
    if (n > room) {
        n = room;
    }
    std::memcpy(buf + used, s, n);
    buf[used + n] = '\0';
}

void AppendTwoDigits(char* buf, size_t width, int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    if (std::strlen(digits) < 2) {
        Append(buf, width, "0");
    }
    Append(buf, width, digits);
}

}  // namespace

DateStamp::DateStamp(Clock& clock) {
    LocalTime now = clock.Now();
    month_ = now.Month;
    day_ = now.Day;
    year_ = now.Year;
}

DateStamp::DateStamp(int month, int day, int year) : month_(month), day_(day), year_(year) {}

const char* DateStamp::Format() {
    text_[0] = '\0';
    AppendTwoDigits(text_, sizeof text_, month_);
    Append(text_, sizeof text_, "/");
    AppendTwoDigits(text_, sizeof text_, day_);
    Append(text_, sizeof text_, "/");
    char year[16];
    std::snprintf(year, sizeof year, "%d", year_);
    Append(text_, sizeof text_, std::strlen(year) > 2 ? year + 2 : "");
    return text_;
}
