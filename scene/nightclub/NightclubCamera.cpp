#include "scene/nightclub/NightclubCamera.h"

#include "host/Trace.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
void Record(int mode) { HostTrace::Event("NightclubCamera::LookMode", mode); }
}  // namespace

void NightclubCamera::SetLookMode0() { Record(lookMode_ = 0); }
void NightclubCamera::SetLookMode1() { Record(lookMode_ = 1); }
void NightclubCamera::SetLookMode2() { Record(lookMode_ = 2); }

bool NightclubCamera::GetMotionTime(float* t) const {
    if (motionTime_ < 0.0f) return false;
    *t = motionTime_;
    return true;
}

// Advances a running motion's time only; the ending variant has no path yet.
void NightclubCamera::Update(float dt, bool) {
    if (motionTime_ >= 0.0f) motionTime_ += dt * 1000.0f / 30.0f;
}
