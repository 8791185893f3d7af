// A file's DOS date and time: two 16-bit words of local time with a
// resolution of two seconds.
#pragma once

#include <cstdint>

#include "platform/clock.h"

struct DosDateTime {
    // Bits 15-9 year - 1980, 8-5 month, 4-0 day.
    uint16_t Date = (1 << 5) | 1;  // 1980-01-01
    // Bits 15-11 hour, 10-5 minute, 4-0 second / 2.
    uint16_t Time = 0;

    bool operator==(const DosDateTime&) const = default;
};

// The DOS words of `t`. A year before 1980 gives 1980-01-01 00:00:00, one
// after 2107 gives 2107-12-31 23:59:58; an odd second is taken down to the
// even one before it.
DosDateTime PackDosDateTime(const LocalTime& t);

// The fields of `stamp`, as stored (out-of-range fields are not mended).
LocalTime UnpackDosDateTime(DosDateTime stamp);
