/*
 * Runs a fighter's guard through three actions: 3 holds the guard, 4 answers a strike that met it,
 * 5 plays a counter stance with a timed window. Update picks the handler from the current action
 * id, and the shared step splits each handler into a first tick that starts the motion and later
 * ticks that watch it. The strike has to be stored through SetGuardedStrike before the first tick
 * of action 4, which decides from it whether the guard breaks. A guard hit that ends with the
 * button still down goes back to action 3, otherwise to action 0.
 */
#include "scene/battle/action/ActionGuard.h"

#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterLockOn.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kGuardPlayFlags = 7;
constexpr uint32_t kGuardButton = 0x100;
constexpr uint32_t kTurnGuard = 290;
constexpr uint32_t kProbe = 1;
constexpr uint32_t kHeavyKinds = 0x3210;      // vanish, dash, strong strikes
constexpr uint32_t kWeaponKinds = 0x17C0000;  // weapon strikes, second-style boss combos
constexpr uint32_t kGuardBroken = 0x200;
// Base offset of the break chances; GuardBreaks adds 4 per reaction level, so level 2 reads 188 +
// 8 = 196.
constexpr size_t kGuardChance = 188;  // float by reaction level
constexpr int kGuardBreak = 24;
constexpr int kGuardedFlag = 15;
constexpr uint32_t kUnarmedGuardHit = 0x70F621AA;
constexpr uint32_t kAtemi = 0x91C69B48;
constexpr int kBossAtemiRow = 217;
constexpr uint32_t kGrabButton = 0x2000;
constexpr int kWeaponDrop = 60;
constexpr int kWeaponPickUp = 61;
// By weapon kind 1..6.
constexpr uint32_t kWeaponGuard[6] = {0xB4FCD1B5, 0xB4FCD1B2, 0xB4FCD1BF, 0xB4FCD1B5, 0xB2C395CE, 0xB4FCD1B5};
// Same order as kWeaponGuard: both tables are indexed by weapon kind minus one, as kind 0 means no
// weapon.
constexpr uint32_t kWeaponGuardHit[6] = {0xDCC8D558, 0xDCC8D55B, 0xDCC8D55A, 0xDCC8D558, 0xDCC8D551, 0xDCC8D558};

const ActionLabel kGuardLabels[] = {{3, "GUARD"}, {4, "GUARD HIT"}, {5, "ATEMI"}};

// Without a current manager the battle counts as undecided, so a held guard goes on.
bool Decided() {
    const BattleManager* m = BattleManager::Current();
    return m && (m->flags & (kBattleDecided | kBattleResultShown));
}

// A fighter without stamina gets 1, which leaves the motion speed unchanged.
float ActionFactor(const Fighter* f) { return f->stamina ? f->stamina->GetActionFactor() : 1.0f; }
}  // namespace

const char* ActionGuard::GetName() { return LabelOf(kGuardLabels, ""); }

void ActionGuard::SetOwner(Fighter* f) {
    Bind(f);
    guardTime = 0.0f;
    counterOpen = guardUsed = false;
    guardedHits = guardBreaksDealt = 0;
    kindFlags = hitFlags = 0;
    entry = AttackHit{};
}

// The strike is copied, so the caller's entry need not outlive the call. UpdateGuardHit reads
// these three values only while step is 0; setting them later has no effect on that hit.
void ActionGuard::SetGuardedStrike(uint32_t kinds, uint32_t hits, const AttackHit& struck) {
    kindFlags = kinds;
    hitFlags = hits;
    entry = struck;
}

void ActionGuard::Update(float tick) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    switch (fighter->GetActionId()) {
        case 3:
            UpdateGuard(tick);
            break;
        case 4:
            UpdateGuardHit();
            break;
        case 5:
            UpdateAtemi();
            break;
        default:
            break;
    }
}

// Starts the guard pose from its first tick and again after a guard hit. The third argument of
// Play follows the source of the key: true for the fixed keys listed above, false for a key taken
// from the fighter's own motion rows.
void ActionGuard::PlayGuard() {
    const int weapon = ActionWalk::HeldWeaponKind(fighter);
    if (weapon)
        fighter->motion->Play(kWeaponGuard[weapon - 1], kGuardPlayFlags, true, nullptr);
    else
        fighter->motion->Play(fighter->motion->GetKey(1), kGuardPlayFlags, false, nullptr);
}

// With the grab button held the guard drops the held weapon or picks up
// one in reach; true when it changed the action.
bool ActionGuard::WeaponSwitch() {
    if (!fighter->pad || !(fighter->pad->held & kGrabButton)) return false;
    // Boss 31 never drops its weapon this way, but unarmed it can still pick one up.
    if (fighter->IsBossId(31) && (fighter->flags & kFighterHoldsWeapon)) return false;
    if (fighter->flags & kFighterHoldsWeapon) {
        fighter->action->ChangeActionLocked(kWeaponDrop);
        return true;
    }
    BattleManager* m = BattleManager::Current();
    BattleWeapon* found = m && m->weapons && ActionWeapon::CanPickUp(fighter) ? m->weapons->FindPickable(fighter) : nullptr;
    if (!found) return false;
    fighter->heldWeapon = found;  // the pick-up sets the holding flag once it takes it
    fighter->action->ChangeActionLocked(kWeaponPickUp);
    return true;
}

void ActionGuard::UpdateGuard(float tick) {
    BattleManager* m = BattleManager::Current();
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(5, 0.25f);
    }
    if (!(fighter->flags & kFighterLockHeld) && fighter->turnRequest) fighter->turnRequest->Request(kTurnGuard);
    if (m && m->stage) m->stage->SetContact(fighter, kProbe, nullptr, 1.0f);
    if (step == 0) {
        guardTime = 0.0f;
        PlayGuard();
        step = 1;
        return;
    }
    // Set from the second tick on, so a guard that is left during its first tick does not count as
    // used.
    guardUsed = true;
    guardTime += tick;
    // The action has already changed here, so the rest of the tick must not touch its motion or
    // end it with action 0.
    if (WeaponSwitch()) return;
    if (fighter->lockOn) fighter->lockOn->SwitchTarget();
    // Assigned, not multiplied: this runs on every tick and a product would compound.
    fighter->motion->speedScale = ActionFactor(fighter);
    // Letting go of the button early has no effect until the minimum time has passed.
    if (guardTime < kMinimumTicks) return;
    // Pinning the timer keeps it from growing during a long guard while the test above still
    // passes on the next tick.
    guardTime = kMinimumTicks;
    // A missing pad counts as a released button. A decided battle ends the guard even with the
    // button down.
    const bool held = fighter->pad && (fighter->pad->held & kGuardButton);
    if (!held || Decided()) fighter->action->ChangeActionLocked(0);
}

// An unarmed guard breaks against heavy and weapon strikes, and otherwise by
// the guard chance of the strike's reaction level.
bool ActionGuard::GuardBreaks() {
    // Tested before the strike kinds, so an armed guard holds even against heavy strikes; those
    // are dealt with by the weapon check in UpdateGuardHit.
    if (fighter->flags & kFighterHoldsWeapon) return false;
    if (kindFlags & (kHeavyKinds | kWeaponKinds)) return true;
    ActionOuch* ouch = fighter->action->ouch;
    const int level = ouch ? ouch->RollReactionLevel(entry.hitLevel) : 0;
    // A negative level is read as level 0. The table value is scaled by the fighter's own damage
    // value, and without a damage log the chance is 0.
    const float chance = BattleParameterTable::GetFloat(kGuardChance + 4 * size_t(level < 0 ? 0 : level)) *
                         (fighter->damage ? fighter->damage->GetValueB(3) : 0.0f);
    return BattleRandomChance(chance);
}

void ActionGuard::UpdateGuardHit() {
    BattleManager* m = BattleManager::Current();
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.25f);
    }
    if (fighter->turnRequest) fighter->turnRequest->Request(kTurnGuard);
    if (m && m->stage) m->stage->SetContact(fighter, kProbe, nullptr, 1.0f);
    Fighter* attacker = fighter->lastAttacker;
    // The strike is settled once, on the first tick; later ticks only wait for the motion to end.
    if (step == 0) {
        // A guarded blow ends the attacker's run of connecting strikes.
        if (attacker && attacker->hitChain) attacker->hitChain->Close();
        if (m) m->SetPlayerFlag(m->eventFlags, fighter, kGuardedFlag);
        if (GuardBreaks()) {
            // The action changes before TakeHit, so the stored strike is applied with the fighter
            // already in the guard break. kGuardBroken is added to the hit flags to tell it from a
            // plain hit, and the turn requested earlier in this tick is withdrawn.
            fighter->action->ChangeActionLocked(kGuardBreak);
            if (fighter->turnRequest) fighter->turnRequest->ClearRequest();
            if (ActionOuch* ouch = fighter->action->ouch) ouch->TakeHit(kindFlags, hitFlags | kGuardBroken, entry);
            // The break is credited to the attacker's guard object, while guardedHits below counts
            // on the defender's own. Strikes from non-opponents count in neither.
            if (attacker && fighter->IsOpponent(attacker) && attacker->action && attacker->action->guard)
                ++attacker->action->guard->guardBreaksDealt;
            return;
        }
        const int weapon = ActionWalk::HeldWeaponKind(fighter);
        uint32_t key = kUnarmedGuardHit;
        // A heavy strike on a held weapon tests the weapon for breaking and keeps the unarmed
        // reaction key. Boss 31 skips that test and plays the weapon reaction, as lighter strikes
        // do for everyone else.
        if (weapon && (kindFlags & kHeavyKinds) && !fighter->IsBossId(31))
            fighter->CheckWeaponBroken();
        else if (weapon)
            key = kWeaponGuardHit[weapon - 1];
        fighter->motion->Play(key, kGuardPlayFlags, true, nullptr);
        if (attacker && fighter->IsOpponent(attacker)) ++guardedHits;
        step = 1;
        return;
    }
    if (!fighter->motion->IsEnd()) return;
    if (fighter->pad && (fighter->pad->held & kGuardButton)) {
        // Read before the action change and marked again after it, so the hit state carries over
        // into the renewed guard.
        const bool hit = fighter->targeting && fighter->targeting->IsHit();
        fighter->action->ChangeActionLocked(3);
        guardTime = kMinimumTicks;  // the renewed guard may end at once
        PlayGuard();
        fighter->motion->speedScale *= ActionFactor(fighter);
        // Skips the first-tick branch of UpdateGuard, which would set guardTime back to 0 and
        // restart the pose.
        step = 1;
        if (hit) fighter->targeting->MarkHit();
    } else {
        fighter->action->ChangeActionLocked(0);
    }
}

void ActionGuard::UpdateAtemi() {
    BattleManager* m = BattleManager::Current();
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, kProbe, nullptr, 1.0f);
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        counterOpen = false;
        // In the boss script's special phase the stance comes from the boss's own motion row and
        // its speed is not scaled by stamina.
        if (fighter->IsBoss() && m && m->bossScript && m->bossScript->active && m->bossScript->specialPhase) {
            motion->Play(motion->GetKey(kBossAtemiRow), kGuardPlayFlags, false, nullptr);
        } else {
            motion->Play(kAtemi, kGuardPlayFlags, true, nullptr);
            motion->speedScale *= ActionFactor(fighter);
        }
        step = 1;
        return;
    }
    const AttackHit& first = motion->attack.hits[0];
    const float a = m && m->skillTable ? m->skillTable->GetCounterWindow(fighter) : 0.0f;
    // The skill value widens the first hit's frames on both sides, with the start held at 0. With
    // frames 10 to 14 and a value of 3 the counter is open from 7 to 17 inclusive; with a start of
    // 2 it opens at 0.
    const float from = float(first.start) - a < 0.0f ? 0.0f : float(first.start) - a;
    // Recomputed on each tick after the first, so the window closes by itself once the frame
    // passes its end.
    counterOpen = motion->frame >= from && motion->frame <= float(first.end) + a;
    motion->EndMotion(false);
}
