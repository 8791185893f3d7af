/*
 * Builds the date text by bounded appends, so the order of calls is the order of characters.
 */
#include "store/date_stamp.h"

#include <cstdio>
#include <cstring>

#include "store/field_copy.h"

namespace {

// A one-character number gets a "0" first: 7 gives "07", 12 stays "12".
void AppendTwoDigits(char* buf, size_t width, int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    if (std::strlen(digits) < 2) {
        AppendField(buf, width, "0");
    }
    AppendField(buf, width, digits);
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
    // AppendField continues at the terminator, so without this reset a second Format would start
    // from the old text.
    text_[0] = '\0';
    AppendTwoDigits(text_, sizeof text_, month_);
    AppendField(text_, sizeof text_, "/");
    AppendTwoDigits(text_, sizeof text_, day_);
    AppendField(text_, sizeof text_, "/");
    char year[16];
    std::snprintf(year, sizeof year, "%d", year_);
    AppendField(text_, sizeof text_, std::strlen(year) > 2 ? year + 2 : "");
    return text_;
}
