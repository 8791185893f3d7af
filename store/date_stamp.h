// Today's date as the store fills it into a Date field: MM/DD/YY.
#pragma once

#include "platform/clock.h"

class DateStamp {
  public:
    // Takes month, day and year from `clock` now; the date does not move
    // afterwards.
    explicit DateStamp(Clock& clock);
    DateStamp(int month, int day, int year);

    int Month() const { return month_; }
    int Day() const { return day_; }
    int Year() const { return year_; }

    // Writes the text (month and day with a leading zero below 10, the year's
    // first two digits dropped) and answers it; the pointer stays valid for
    // the object's life. 3 July 1995 gives "07/03/95".
    const char* Format();
    // The text as last formatted ("" before the first Format).
    const char* Text() const { return text_; }

  private:
    int month_;
    int day_;
    int year_;
    char text_[9] = {};
};
