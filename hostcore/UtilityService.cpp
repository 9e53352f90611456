/*
 * Models a capture that takes a fixed number of frames and produces no data. StartCapture records
 * an end frame, and IsBusy compares it with the frame clock, so no per-frame update is needed. The
 * control functions force refusals, read the start count and restore the initial state.
 */
#include "host/UtilityService.h"

#include <cstring>

#include "host/FrameClock.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/UtilityServiceControl.h"

namespace {
struct UtilityCapture {
    bool running = false;
    uint32_t until = 0;  // frame the capture is done at
    bool refuse = false;
    int started = 0;
};
UtilityCapture g_utilityCapture;
uint32_t UtilityFrame() { return FrameClockPtr ? FrameClockPtr->frameCount : 0; }
StandIn::Module g_utilityModule("UtilityService", &UtilityServiceControl::Reset);
}  // namespace

namespace UtilityService {
void EnterMovie() { HOST_CALL(); }
void LeaveMovie() { HOST_CALL(); }

// The running flag is cleared here, on the first query at or after the end frame, so asking has a
// side effect.
bool IsBusy() {
    if (g_utilityCapture.running && UtilityFrame() >= g_utilityCapture.until) g_utilityCapture.running = false;
    return g_utilityCapture.running;
}

void PrepareCapture(void* block, size_t size) {
    HOST_CALL(int(size));
    if (block) std::memset(block, 0, size);
}

int StartCapture(const void* block) {
    (void)block;
    // The condition groups as (busy or refused) ? -1 : 0. Calling IsBusy first retires a capture
    // that has run out, so a new one can follow at once.
    const int result = IsBusy() || g_utilityCapture.refuse ? -1 : 0;
    HOST_CALL(result);
    if (result != 0) return result;
    g_utilityCapture.running = true;
    g_utilityCapture.until = UtilityFrame() + UtilityServiceControl::kCaptureFrames;
    ++g_utilityCapture.started;
    return 0;
}
}  // namespace UtilityService

namespace UtilityServiceControl {
void SetRefuse(bool refuse) { g_utilityCapture.refuse = refuse; }
int CapturesStarted() { return g_utilityCapture.started; }
// Also lifts a forced refusal and zeroes the start count.
void Reset() { g_utilityCapture = UtilityCapture(); }
}  // namespace UtilityServiceControl
