// The reproducible-builds convention: SOURCE_DATE_EPOCH, when set, is the
// one time a build takes every date from, so two builds of the same sources
// are the same bytes whenever and wherever they run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/status.h"

struct SourceDate {
    bool Set = false;   // false: dates are the wall clock's, as without the convention
    int64_t Epoch = 0;  // seconds since 1970-01-01 00:00:00 UTC
};

// Reads `value` (SOURCE_DATE_EPOCH's text, or null when it is not set) into
// *date. A set value must be a decimal count of seconds, 0 or more; a
// failure for anything else, which a build must refuse rather than fall
// back to the clock. An empty value counts as not set.
Status ParseSourceDate(const char* value, SourceDate* date);

// ParseSourceDate of this process's SOURCE_DATE_EPOCH.
Status SourceDateFromEnvironment(SourceDate* date);

// The time dates are written with: the epoch in UTC (so the time zone of the
// build does not matter either), else the machine's local time.
class SourceDateClock : public Clock {
  public:
    explicit SourceDateClock(const SourceDate& date) : date_(date) {}
    LocalTime Now() override;

  private:
    SourceDate date_;
    SystemClock system_;
};

// Sets the modification (and access) time of `path` to the epoch; does
// nothing when the epoch is not set. A failure when it cannot.
Status StampWithSourceDate(const std::string& path, const SourceDate& date);
