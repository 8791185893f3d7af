/*
 * Checks that a date becomes eight characters of month, day and two-digit year, whether given as
 * numbers or taken from a clock.
 */
#include "store/date_stamp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DateCase {
    int Month, Day, Year;
    const char* Text;
};

TEST(DateStampTest, FormatsMonthDayAndTwoDigitYear) {
    const DateCase cases[] = {
        {7, 3, 1995, "07/03/95"},   {12, 31, 1999, "12/31/99"}, {1, 1, 2000, "01/01/00"},
        {10, 10, 2009, "10/10/09"}, {2, 29, 2024, "02/29/24"},
    };
    for (const DateCase& c : cases) {
        DateStamp d(c.Month, c.Day, c.Year);
        EXPECT_STREQ(d.Format(), c.Text) << c.Month << "/" << c.Day << "/" << c.Year;
        EXPECT_STREQ(d.Text(), c.Text);
    }
}

TEST(DateStampTest, TakesTheDateFromTheClockOnceWhenMade) {
    FixedClock clock(LocalTime{1995, 7, 3, 23, 59, 59});
    DateStamp d(clock);
    // Moving the clock on after the stamp is made must not change its date.
    clock.Set(LocalTime{1996, 8, 4});
    EXPECT_STREQ(d.Format(), "07/03/95");
}

TEST(DateStampTest, ANumberTooWideForTheFieldIsCutNotOverrun) {
    DateStamp d(123, 456, 123456);
    std::string text = d.Format();
    EXPECT_EQ(text.size(), 8u);
    // The full text would be "123/456/" and the year; only the first eight characters fit.
    EXPECT_EQ(text, "123/456/");
}

}  // namespace
