#include "host/UtilityService.h"

#include <cstring>

#include "host/FrameClock.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/UtilityServiceControl.h"

namespace {
struct Capture {
    bool running = false;
    uint32_t until = 0;  // frame the capture is done at
    bool refuse = false;
    int started = 0;
};
Capture g_capture;
uint32_t Frame() { return FrameClockPtr ? FrameClockPtr->frameCount : 0; }
StandIn::Module g_utilityModule("UtilityService", &UtilityServiceControl::Reset);
}  // namespace

namespace UtilityService {
void EnterMovie() { HOST_CALL(); }
void LeaveMovie() { HOST_CALL(); }

bool IsBusy() {
    if (g_capture.running && Frame() >= g_capture.until) g_capture.running = false;
    return g_capture.running;
}

void PrepareCapture(void* block, size_t size) {
    HOST_CALL(int(size));
    if (block) std::memset(block, 0, size);
}

int StartCapture(const void* block) {
    (void)block;
    const int result = IsBusy() || g_capture.refuse ? -1 : 0;
    HOST_CALL(result);
    if (result != 0) return result;
    g_capture.running = true;
    g_capture.until = Frame() + UtilityServiceControl::kCaptureFrames;
    ++g_capture.started;
    return 0;
}
}  // namespace UtilityService

namespace UtilityServiceControl {
void SetRefuse(bool refuse) { g_capture.refuse = refuse; }
int CapturesStarted() { return g_capture.started; }
void Reset() { g_capture = Capture(); }
}  // namespace UtilityServiceControl
