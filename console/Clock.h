// Stand-in for the real-time clock: the host's local time unless a test set a date.
#pragma once
#include <cstdint>

namespace console {

struct DateTime {
    uint16_t year, month, day, hour, minute, second;
    uint32_t microsecond;
};

int RtcGetCurrentClockLocalTime(DateTime* time);

}  // namespace console
