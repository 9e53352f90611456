// Stand-in for the real-time clock: the host's local time unless a test set a date.
#pragma once
#include <cstdint>

namespace console {

struct DateTime {
    uint16_t year, month, day, hour, minute, second;
    uint32_t microsecond;
};

int RtcGetCurrentClockLocalTime(DateTime* time);

// Calendar arithmetic of the clock library (Gregorian).
int RtcIsLeapYear(int year);
int RtcGetDaysInMonth(int year, int month);         // negative for a month outside 1..12
int RtcGetDayOfWeek(int year, int month, int day);  // 0 Sunday .. 6 Saturday

}  // namespace console
