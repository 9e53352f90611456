/*
 * Plays a mark over one hand slot and stays open until its animation ends. Show sets step 1 and
 * the open flag, OnUpdate watches the animation, and Hide clears both; SpeedGame reads the flag to
 * block input.
 */
#include "scene/casino/speed/SpeedPenalty.h"

#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/speed/SpeedPosCsv.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kMark = 11;
}

void SpeedPenalty::Show(int slot) {
    // Repeats the hand's own slot formula: with a hand x of 100 and a distance of 50, slot 2 gives
    // 200.
    const float x = positions ? positions->GetFloat(SpeedPosCsv::kPlayerHandX) +
                                    float(slot) * positions->GetFloat(SpeedPosCsv::kSlotDistance)
                              : 0.0f;
    const float y = positions ? positions->GetFloat(SpeedPosCsv::kPlayerHandY) : 0.0f;
    if (CasinoCSEObj* o = Object(kMark)) {
        o->visible = true;
        o->Play(0, -1);
        o->SetPosition(x, y);
    }
    step = 1;
    open = true;
}

void SpeedPenalty::Hide() {
    if (CasinoCSEObj* o = Object(kMark)) o->visible = false;
    step = 0;
    open = false;
}

void SpeedPenalty::OnUpdate() {
    CasinoCSEObj* o = Object(kMark);
    if (o) o->Update();
    // A missing mark object counts as finished, so the lock cannot stay on.
    if (step == 1 && !(o && o->IsPlaying())) Hide();
}

void SpeedPenalty::OnDraw() {
    if (CasinoCSEObj* o = Object(kMark)) o->Draw();
}
