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

// Ticks: microseconds from 0001-01-01 00:00:00. Each returns 0, or negative
// for a null pointer or a date outside 1..9999.
int RtcGetTick(const DateTime* time, uint64_t* tick);
int RtcSetTick(DateTime* time, const uint64_t* tick);
int RtcTickAddDays(uint64_t* out, const uint64_t* in, int days);

}  // namespace console
