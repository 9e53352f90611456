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
// Frame 0, 2-tick frames, tick 0.
void Reset();
}  // namespace FrameClockControl
