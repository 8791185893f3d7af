// Today's local date and time, injectable so tests fix the day.
#pragma once

struct LocalTime {
    int Year = 1980;  // four digits
    int Month = 1;    // 1 to 12
    int Day = 1;      // 1 to 31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

struct tm;

// The fields of `parts` (as localtime_r or gmtime_r fill them) as a LocalTime.
LocalTime LocalTimeOf(const struct tm& parts);

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() = 0;
};

// The machine's clock in the local time zone.
class SystemClock : public Clock {
public:
    LocalTime Now() override;
};

// A clock that always answers the same time.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalTime time) : time_(time) {}
    LocalTime Now() override { return time_; }
    void Set(LocalTime time) { time_ = time; }

private:
    LocalTime time_;
};
