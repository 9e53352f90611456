#include "scene/nightclub/hud/NightclubHudWidgets.h"

#include "host/Pad.h"
#include "host/Trace.h"
#include "host/OperationGuide.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"

OVERLAY_STATIC_INIT_PLAIN()

void NightclubHudCheck::Open() {
    shown_ = true;
    const NightclubLocalParam* p = owner_ ? owner_->param : nullptr;
    HostTrace::Event("NightclubHudCheck::Open", p ? int64_t(p->GetBill()) : 0, p ? int64_t(p->GetChange()) : 0);
}

void NightclubHudBattleInfo::Start() { HostTrace::Event("NightclubHudBattleInfo::Start"); }

void NightclubHudHeatButton::Start() {
    active_ = true;
    success_ = false;
    time_ = 0.0f;
}

void NightclubHudHeatButton::Update(float dt) {
    if (!active_) return;
    if (GetPad()->pressed & kPadCircle) {
        success_ = true;
        active_ = false;
        return;
    }
    time_ += dt;
    if (time_ >= kLimitSeconds) active_ = false;
}

void NightclubHudOperationGuide::Open(int kind) {
    if (kind < 1 || kind > 3) return;
    open_ = kind;
    HostTrace::Event("NightclubHudOperationGuide::Open", kind);
}

void NightclubHudOperationGuide::Update(int mode, float) {
    mode_ = mode;
    if (open_ && (GetPad()->pressed & kPadCircle)) open_ = 0;
}
