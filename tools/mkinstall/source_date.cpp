/*
 * Takes a fixed build date from the environment and serves it as a clock and as file times.
 * ParseSourceDate fills a SourceDate whose Set flag steers the rest: when it is unset,
 * SourceDateClock asks the system and StampWithSourceDate does nothing.
 */
#include "tools/mkinstall/source_date.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <limits>

#include "tools/mkinstall/refused.h"

Status ParseSourceDate(const char* value, SourceDate* date) {
    *date = SourceDate{};
    // Missing and empty both mean no date, which is no failure.
    if (value == nullptr || *value == '\0') {
        return Status::Ok();
    }
    int64_t seconds = 0;
    for (const char* p = value; *p != '\0'; ++p) {
        const int digit = *p - '0';
        // Tested before multiplying, so nothing overflows: after 922337203685477580 a 7 still
        // fits, an 8 is refused.
        if (digit < 0 || digit > 9 ||
            seconds > (std::numeric_limits<int64_t>::max() - digit) / 10) {
            return Refused(std::string("SOURCE_DATE_EPOCH '") + value +
                           "' is not a count of seconds since 1970");
        }
        seconds = seconds * 10 + digit;
    }
    // gmtime_r must take it: a year that fits its int.
    time_t t = static_cast<time_t>(seconds);
    struct tm parts {};
    // The first test catches a time_t too narrow for the value.
    if (static_cast<int64_t>(t) != seconds || gmtime_r(&t, &parts) == nullptr) {
        return Refused(std::string("SOURCE_DATE_EPOCH '") + value + "' is too far in the future");
    }
    // Set last, so a refused value leaves `*date` unset.
    date->Set = true;
    date->Epoch = seconds;
    return Status::Ok();
}

Status SourceDateFromEnvironment(SourceDate* date) {
    return ParseSourceDate(getenv("SOURCE_DATE_EPOCH"), date);
}

LocalTime SourceDateClock::Now() {
    if (!date_.Set) {
        return system_.Now();
    }
    time_t t = static_cast<time_t>(date_.Epoch);
    struct tm parts {};
    // Relies on ParseSourceDate having tried this same conversion.
    gmtime_r(&t, &parts);
    return LocalTimeOf(parts);
}

Status StampWithSourceDate(const std::string& path, const SourceDate& date) {
    if (!date.Set) {
        return Status::Ok();
    }
    struct timespec times[2];
    // Access and modification time both get the date.
    times[0].tv_sec = static_cast<time_t>(date.Epoch);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        return SystemRefused(errno, path + ": cannot set its date");
    }
    return Status::Ok();
}
