/*
 * Counts down two queues of pending work while the switch is on. Nothing runs by itself: PendingA
 * and PendingB first call Work, which takes one piece off both queues at most once a frame, so a
 * frame in which neither is asked takes nothing off.
 */
#include "host/SceneSwitch.h"

#include "host/FrameClock.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SceneSwitchControl.h"

namespace {
struct SwitchState {
    int pendingA = 0;
    int pendingB = 0;
    uint32_t lastFrame = ~0u;
};
SwitchState& SceneSwitchData() {
    static SwitchState state;
    return state;
}
// Declared early for the module; its body needs SceneSwitchAccess, defined further down.
void ResetSwitch();
StandIn::Module g_sceneSwitchModule("SceneSwitch", &ResetSwitch);

// One piece of each queue is done per frame in which the switch is on.
void Work() {
    SwitchState& s = SceneSwitchData();
    if (!GetSceneSwitch()->IsOn() || s.lastFrame == FrameClockPtr->frameCount) return;
    s.lastFrame = FrameClockPtr->frameCount;
    if (s.pendingA > 0) --s.pendingA;
    if (s.pendingB > 0) --s.pendingB;
}
}  // namespace

struct SceneSwitchAccess {
    static void Clear(SceneSwitch* s) { s->on_ = 0; }
};

namespace {
void ResetSwitch() {
    SceneSwitchData() = SwitchState();
    SceneSwitchAccess::Clear(GetSceneSwitch());
}
}  // namespace

void SceneSwitch::Set(int on) {
    HOST_CALL(on);
    on_ = on;
}
int SceneSwitch::PendingA() {
    Work();
    return HOST_RETURN(SceneSwitchData().pendingA);
}
int SceneSwitch::PendingB() {
    Work();
    return HOST_RETURN(SceneSwitchData().pendingB);
}
SceneSwitch* GetSceneSwitch() {
    static SceneSwitch sw;
    return &sw;
}

namespace SceneSwitchControl {
void SetPending(int a, int b) {
    SceneSwitchData().pendingA = a;
    SceneSwitchData().pendingB = b;
    // Forgets the frame already worked, so the new counts can drop in this same frame: 3 set now
    // reads 2 when next asked.
    SceneSwitchData().lastFrame = ~0u;
}
}  // namespace SceneSwitchControl
