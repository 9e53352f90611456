/*
 * Turns the lock button into a hold flag and a tap, and uses the tap to pick the nearest other
 * opponent. SwitchTarget reads the tap that Update rewrites on every call, so it has to run before
 * the next Update or the tap is lost.
 */
#include "scene/battle/fighter/FighterLockOn.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kHeldLong = 6000.0f;
constexpr float kSearchLimit = 10000.0f;
constexpr int kSwitchedTargetFlag = 13;
}  // namespace

void FighterLockOn::Update(float frameStep) {
    if (!fighter || !fighter->pad) return;
    const uint32_t held = fighter->pad->held;
    if (held & kLockButton) {
        holdTime += frameStep;
        if (holdTime > kHoldTicks) {
            // Pinned far above the threshold, so a long hold neither grows the sum nor drops the
            // flag before release.
            holdTime = kHeldLong;
            fighter->flags |= kFighterLockHeld;
        } else {
            fighter->flags &= ~uint32_t(kFighterLockHeld);
        }
    } else {
        fighter->flags &= ~uint32_t(kFighterLockHeld);
        holdTime = 0.0f;
    }
    // A release after a hold that served a weapon pick-up is no tap.
    const bool released = (previousButtons & kLockButton) && !(held & kLockButton);
    ActionWeapon* weapon = fighter->action ? fighter->action->weapon : nullptr;
    if (released && weapon && weapon->WasGuardHeld()) {
        weapon->ClearGuardHeld();
        tap = 0;
    } else {
        tap = released ? 1 : 0;
    }
    previousButtons = held;
}

void FighterLockOn::SwitchTarget() {
    BattleManager* m = BattleManager::Current();
    if (!fighter || !m || !m->fighters) return;
    if (m->flags & (kBattleDecided | kBattleResultShown)) return;
    const Fighter* current = fighter->opponent;
    // Without a tap only an opponent that is out starts a search; a fighter with no opponent waits
    // for a tap.
    if (!tap && !(current && (current->flags & kFighterOut))) return;
    Fighter* best = nullptr;
    float nearest = kSearchLimit;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* other = m->fighters->AliveFighterGet(i);
        if (!other || other == fighter || other == current || !fighter->IsOpponent(other)) continue;
        if (other->flags & (kFighterWithdrawn | kFighterOut)) continue;
        const float d = fighter->opponentValues ? fighter->opponentValues->GetDistanceTo(other) : 0.0f;
        // The strict comparison keeps the lower index on equal distances, and a candidate at 10000
        // or farther is not taken.
        if (d < nearest) {
            nearest = d;
            best = other;
        }
    }
    // With no candidate the present opponent stays, even one that is out.
    if (!best) return;
    fighter->opponent = best;
    m->SetPlayerFlag(m->eventFlags, fighter, kSwitchedTargetFlag);
}
