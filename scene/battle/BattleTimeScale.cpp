/*
 * Scales the frame time while a slow-down or speed-up runs. Start records the kind and fighter,
 * and each Apply call adds to the elapsed time, ends the effect when it is due and returns the
 * scaled time.
 */
#include "scene/battle/BattleTimeScale.h"

#include "host/Camera.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleTimeScale::Reset() {
    active = 0;
    kind = 0;
    fighter = nullptr;
    elapsed = 0;
    actionId = 0;
}

void BattleTimeScale::Start(Fighter* f, int k) {
    // A running effect wins: a second Start changes nothing until the first has ended.
    if (active) return;
    active = 1;
    kind = k;
    fighter = f;
    elapsed = 0;
    actionId = f ? f->GetActionId() : 0;
    HostTrace::Event("BattleTimeScale::Start", f ? f->slot : -1, k);
    BattleManager* m = BattleManager::Current();
    if ((k == 1 || k == 2) && m && m->cameraRig) m->cameraRig->SetEnabled(1);
}

namespace {
constexpr size_t kFactorOffset = 392;    // speed factor of kinds 0..2
constexpr size_t kDurationOffset = 404;  // duration in seconds of kinds 0..2
constexpr int kKinds = 3;
}  // namespace

float BattleTimeScale::Apply(float frameTime) {
    if (!active) return frameTime;
    // An unknown kind gets factor 1 and duration 0, so it ends on the first call with a positive
    // frame time.
    bool known = kind >= 0 && kind < kKinds;
    float factor = known ? BattleParameterTable::GetFloat(kFactorOffset + 4 * size_t(kind)) : 1.0f;
    // Seconds become 60ths, the unit of elapsed: 1.5 gives 90.
    float duration = known ? BattleParameterTable::GetFloat(kDurationOffset + 4 * size_t(kind)) * 60.0f : 0.0f;
    elapsed += frameTime;
    BattleManager* m = BattleManager::Current();
    bool past = elapsed > duration;
    if (kind == 0 && !past) {
        // A slow-down of one action ends as soon as the fighter leaves it.
        if (fighter && fighter->GetActionId() != actionId) active = 0;
    } else if (past) {
        active = 0;
        if (m && m->cameraRig) m->cameraRig->SetEnabled(0);
    }
    if (!active) HostTrace::Event("BattleTimeScale::End", kind, elapsed, factor);
    // The call that ends the effect still returns scaled time.
    return frameTime * factor;
}
