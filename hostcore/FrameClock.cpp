#include "host/FrameClock.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/FrameClockControl.h"

namespace {
FrameClock g_clock = {0, 0, 2.0f / 60.0f, 2};
int g_ticks = 2;
uint64_t g_systemTick = 0;
// The calendar runs with the system tick, as a handheld's clock does: what is
// kept is the calendar time at tick 0.
int64_t g_calendarAtTickZero = FrameClockControl::kDefaultCalendarTime;
}  // namespace

FrameClock* FrameClockPtr = &g_clock;

uint64_t GetSystemTick() { return g_systemTick; }

void HostPumpA() { HOST_CALL(); }
void HostPumpB() { HOST_CALL(); }

int64_t GetCalendarTime(int64_t* out) {
    const int64_t now = g_calendarAtTickZero + int64_t(g_systemTick / 1000000u);
    if (out) *out = now;
    return now;
}

namespace FrameClockControl {
void SetFrameTicks(int ticks) {
    g_ticks = ticks;
    g_clock.frameTicks = ticks;
    g_clock.frameSeconds = float(ticks) / 60.0f;
}
void Advance() {
    ++g_clock.frameCount;
    g_clock.frameTicks = g_ticks;
    g_clock.frameSeconds = float(g_ticks) / 60.0f;
    g_systemTick += uint64_t(g_ticks) * 1000000u / 60u;
}
void SetSystemTick(uint64_t tick) {
    // The calendar keeps its reading: only the tick's origin moves.
    const int64_t now = GetCalendarTime(nullptr);
    g_systemTick = tick;
    SetCalendarTime(now);
}
void SetCalendarTime(int64_t seconds) { g_calendarAtTickZero = seconds - int64_t(g_systemTick / 1000000u); }
void SkipFrames(uint32_t frames) { g_systemTick += uint64_t(frames) * uint64_t(g_ticks) * 1000000u / 60u; }
void Reset() {
    FrameClockPtr = &g_clock;
    g_clock = FrameClock{0, 0, 2.0f / 60.0f, 2};
    g_ticks = 2;
    g_systemTick = 0;
    g_calendarAtTickZero = kDefaultCalendarTime;
}
}  // namespace FrameClockControl

namespace {
// FrameClockPtr is a plain global a scene could point elsewhere.
void RestoreClock() { FrameClockPtr = &g_clock; }
void ListForeignClock(std::vector<const void*>* out) {
    if (FrameClockPtr != &g_clock) out->push_back(FrameClockPtr);
}
StandIn::Module g_frameClockModule("FrameClock", &FrameClockControl::Reset, &RestoreClock, &ListForeignClock);
}  // namespace
