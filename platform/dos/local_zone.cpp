#include "platform/dos/local_zone.h"

#include <cstdint>

namespace {

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar;
// `month` 1 to 12, `day` any (it counts on from the month's first).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + (day - 1);
}

// The calendar fields of `seconds` counted as plain days of 86 400 seconds
// (no leap seconds): what the fields asked for come to once carried over.
struct tm FieldsOf(int64_t seconds) {
    int64_t days = seconds >= 0 ? seconds / 86400 : -((86399 - seconds) / 86400);
    const int64_t rest = seconds - days * 86400;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    struct tm t {};
    t.tm_year = static_cast<int>(year - 1900);
    t.tm_mon = static_cast<int>(month - 1);
    t.tm_mday = static_cast<int>(day);
    t.tm_hour = static_cast<int>(rest / 3600);
    t.tm_min = static_cast<int>(rest / 60 % 60);
    t.tm_sec = static_cast<int>(rest % 60);
    return t;
}

bool SameFields(const struct tm& a, const struct tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

}  // namespace

LocalZone::LocalZone() {
    tzset();
}

time_t LocalZone::Seconds(const struct tm& parts) const {
    // The fields as a UTC time, months carried into years first.
    int64_t year = static_cast<int64_t>(parts.tm_year) + 1900;
    int64_t month = parts.tm_mon;
    year += month >= 0 ? month / 12 : -((11 - month) / 12);
    month -= (month >= 0 ? month / 12 : -((11 - month) / 12)) * 12;
    const int64_t as_utc = DaysFromCivil(year, month + 1, parts.tm_mday) * 86400 +
                           int64_t{parts.tm_hour} * 3600 + int64_t{parts.tm_min} * 60 +
                           parts.tm_sec;
    // One guess from the zone's offset then; it holds when the local time
    // it gives is the one asked for and the offset is the same a day either
    // side (no change of offset near, so there is no other answer). Near a
    // change, mktime decides.
    const time_t guess_base = static_cast<time_t>(as_utc);
    struct tm at {};
    if (localtime_r(&guess_base, &at) != nullptr) {
        const time_t t = static_cast<time_t>(as_utc - at.tm_gmtoff);
        struct tm got {
        }, before{}, after{};
        const time_t t_before = t - 86400;
        const time_t t_after = t + 86400;
        const struct tm want = FieldsOf(as_utc);
        if (localtime_r(&t, &got) != nullptr && SameFields(got, want) &&
            localtime_r(&t_before, &before) != nullptr &&
            localtime_r(&t_after, &after) != nullptr && before.tm_gmtoff == got.tm_gmtoff &&
            after.tm_gmtoff == got.tm_gmtoff) {
            return t;
        }
    }
    struct tm copy = parts;
    copy.tm_isdst = -1;
    return mktime(&copy);
}
