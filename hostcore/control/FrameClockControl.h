// The frame clock driven by the runner and tests.
#pragma once
#include <cstdint>

#include "host/FrameClock.h"

namespace FrameClockControl {
// Length of every following frame (default 2 ticks, 1/30 s).
void SetFrameTicks(int ticks);
// Called by the runner at the start of each frame: the frame count, the system
// tick and with it the calendar move on by the frame's length.
void Advance();
// Moves the tick's origin; the calendar keeps its reading.
void SetSystemTick(uint64_t tick);
// The calendar time GetCalendarTime reports now; it runs on with the tick.
constexpr int64_t kDefaultCalendarTime = 1167609600;  // 2007-01-01 00:00:00 UTC
void SetCalendarTime(int64_t seconds);
// The tick (and the calendar) as after `frames` more frames, for a run that
// goes on from an earlier program's frame.
void SkipFrames(uint32_t frames);
// Frame 0, 2-tick frames, tick 0.
void Reset();
}  // namespace FrameClockControl
