// Local time to seconds since the epoch, as mktime answers with tm_isdst
// -1, but with the time zone read once (when the object is made) instead of
// at every call: stamping thousands of files costs no look at the zone file
// each. Out-of-range fields carry over as mktime carries them.
#pragma once

#include <time.h>

class LocalZone {
  public:
    LocalZone();

    // The seconds of the local time `parts` (its tm_isdst is ignored); -1
    // when there is none.
    time_t Seconds(const struct tm& parts) const;
};
