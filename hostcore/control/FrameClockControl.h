// The frame clock driven by the runner and tests.
#pragma once
#include <cstdint>

#include "host/FrameClock.h"

namespace FrameClockControl {
// Length of every following frame (default 2 ticks, 1/30 s).
void SetFrameTicks(int ticks);
// Called by the runner at the start of each frame.
void Advance();
void SetSystemTick(uint64_t tick);
// The calendar time GetCalendarTime reports (it does not advance).
constexpr int64_t kDefaultCalendarTime = 1167609600;  // 2007-01-01 00:00:00 UTC
void SetCalendarTime(int64_t seconds);
// Frame 0, 2-tick frames, tick 0.
void Reset();
}  // namespace FrameClockControl
