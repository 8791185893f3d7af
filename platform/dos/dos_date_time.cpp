/*
 * Converts between LocalTime and packed DOS words by shifts and masks; packing limits the year,
 * while unpacking checks nothing.
 */
#include "platform/dos/dos_date_time.h"

DosDateTime PackDosDateTime(const LocalTime& t) {
    LocalTime c = t;
    if (c.Year < 1980) {
        c = LocalTime{};
    } else if (c.Year > 2107) {
        c = LocalTime{2107, 12, 31, 23, 59, 58};
    }
    DosDateTime stamp;
    // Seven bits of year reach 2107. 2024-03-15 gives (44 << 9) | (3 << 5) | 15 = 0x586F.
    stamp.Date =
        static_cast<uint16_t>(((c.Year - 1980) << 9) | ((c.Month & 0xF) << 5) | (c.Day & 0x1F));
    stamp.Time = static_cast<uint16_t>(((c.Hour & 0x1F) << 11) | ((c.Minute & 0x3F) << 5) |
                                       ((c.Second / 2) & 0x1F));
    return stamp;
}

LocalTime UnpackDosDateTime(DosDateTime stamp) {
    LocalTime t;
    t.Year = 1980 + (stamp.Date >> 9);
    t.Month = (stamp.Date >> 5) & 0xF;
    t.Day = stamp.Date & 0x1F;
    t.Hour = stamp.Time >> 11;
    t.Minute = (stamp.Time >> 5) & 0x3F;
    t.Second = (stamp.Time & 0x1F) * 2;
    return t;
}
