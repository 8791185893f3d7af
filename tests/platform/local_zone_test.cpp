#include "platform/dos/local_zone.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

// Sets TZ for the life of the object, and puts the old value back.
class ZoneScope {
  public:
    explicit ZoneScope(const char* tz) {
        if (const char* old = getenv("TZ")) {
            old_ = old;
            had_ = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::string old_;
    bool had_ = false;
};

struct tm Parts(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

TEST(LocalZoneTest, AnswersAsMktimeDoesInEveryZoneIncludingNearChangesAndOutOfRangeFields) {
    // Zones with and without summer time, a half-hour change, one with leap
    // seconds; stamps in a spring gap, an autumn overlap, the day either
    // side, and fields past their range as DOS words can hold them.
    const char* zones[] = {
        "UTC0",         "America/New_York", "Europe/Berlin",         "Australia/Lord_Howe",
        "Asia/Kolkata", "right/UTC",        "EST5EDT,M3.2.0,M11.1.0"};
    const struct tm stamps[] = {
        Parts(1980, 1, 1, 0, 0, 0),      Parts(2026, 12, 25, 12, 35, 8),
        Parts(2024, 3, 10, 2, 30, 0),    Parts(2024, 3, 10, 1, 59, 58),
        Parts(2024, 11, 3, 1, 30, 0),    Parts(2024, 11, 2, 1, 30, 0),
        Parts(2024, 3, 31, 2, 30, 0),    Parts(2024, 10, 27, 2, 30, 0),
        Parts(2024, 4, 7, 1, 45, 0),     Parts(2024, 10, 6, 2, 15, 0),
        Parts(2000, 2, 29, 23, 59, 58),  Parts(2107, 12, 31, 23, 59, 58),
        Parts(1990, 0, 0, 0, 0, 0),      Parts(1990, 13, 31, 31, 63, 62),
        Parts(1999, 15, 31, 24, 60, 60), Parts(2023, 2, 31, 0, 0, 0),
    };
    for (const char* tz : zones) {
        ZoneScope scope(tz);
        LocalZone zone;
        for (const struct tm& parts : stamps) {
            struct tm copy = parts;
            const time_t want = mktime(&copy);
            EXPECT_EQ(zone.Seconds(parts), want)
                << tz << " " << parts.tm_year + 1900 << "-" << parts.tm_mon + 1 << "-"
                << parts.tm_mday << " " << parts.tm_hour << ":" << parts.tm_min << ":"
                << parts.tm_sec;
        }
    }
}

}  // namespace
