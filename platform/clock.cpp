/*
 * Converts the C library's broken-down time, with years counted from 1900 and months from 0, into
 * calendar numbers: 124 becomes 2024.
 */
#include "platform/clock.h"

#include <time.h>

LocalTime LocalTimeOf(const struct tm& parts) {
    LocalTime t;
    t.Year = parts.tm_year + 1900;
    t.Month = parts.tm_mon + 1;
    t.Day = parts.tm_mday;
    t.Hour = parts.tm_hour;
    t.Minute = parts.tm_min;
    t.Second = parts.tm_sec;
    return t;
}

LocalTime SystemClock::Now() {
    time_t now = time(nullptr);
    struct tm parts {};
    localtime_r(&now, &parts);
    return LocalTimeOf(parts);
}
