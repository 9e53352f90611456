// hostcore's frame clock and system tick.
#pragma once
#include <cstdint>

// The frame clock record. hostcore keeps the frame's seconds at +8; the scenes
// only read the two named fields.
struct FrameClock {
    uint32_t frameCount;  // frames since start
    uint32_t reserved;
    float frameSeconds;  // length of this frame in seconds
    int32_t frameTicks;  // length of this frame in display ticks of 1/60 s
};
extern FrameClock* FrameClockPtr;

// Microseconds since start-up. Deterministic in the stand-in: it advances with
// the frames, so runs repeat.
uint64_t GetSystemTick();

// The calendar time in seconds (the C library's time()), also written to
// `out` when it is not null. The stand-in's calendar runs with the system tick
// from a fixed start (moved by the runner's --seed), so runs that seed from it
// repeat.
int64_t GetCalendarTime(int64_t* out);

// The two service pumps hostcore's frame loop runs once a frame; a scene that
// blocks inside one frame (waiting for a stream to start) runs them itself
// on each pass (recorded; the stand-in has nothing to pump).
void HostPumpA();
void HostPumpB();
