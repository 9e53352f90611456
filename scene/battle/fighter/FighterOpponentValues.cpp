/*
 * Measures the ground distance and yaw from one fighter to the others once, keeps them in small
 * arrays, and answers later queries from there. The getters do no measuring, so their values are
 * as old as the last Update.
 */
#include "scene/battle/fighter/FighterOpponentValues.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
Vector3 FootprintCentre(const Fighter* f) {
    if (f->push) return f->push->Centre();
    return f->GetPosition();
}

int SlotOf(const Fighter* f) { return f && f->slot >= 0 && f->slot < 4 ? f->slot : -1; }
}  // namespace

void FighterOpponentValues::Update() {
    BattleManager* m = BattleManager::Current();
    if (!fighter || !m || !m->fighters) return;
    const Vector3 own = FootprintCentre(fighter);
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        const Fighter* other = m->fighters->AliveFighterGet(i);
        if (!other || other == fighter) continue;
        const Vector3 theirs = FootprintCentre(other);
        // Entries are written by the manager's index but read back by the fighter's slot, so the
        // two numberings have to agree.
        distance[i] = DistanceXZ(&own, &theirs);
        yaw[i] = AngleToXZ(&own, &theirs);
    }
}

float FighterOpponentValues::GetOpponentDistance() const {
    return GetDistanceTo(fighter ? fighter->opponent : nullptr);
}

float FighterOpponentValues::GetOpponentYaw() const { return GetYawTo(fighter ? fighter->opponent : nullptr); }

float FighterOpponentValues::GetDistanceTo(const Fighter* other) const {
    // A null fighter or a slot outside 0..3 gives 0, which a caller cannot tell from a real
    // distance or yaw of 0.
    const int s = SlotOf(other);
    return s < 0 ? 0.0f : distance[s];
}

float FighterOpponentValues::GetYawTo(const Fighter* other) const {
    const int s = SlotOf(other);
    return s < 0 ? 0.0f : yaw[s];
}
