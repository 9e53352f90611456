/*
 * Turns one fighter's pad state into action changes, acting on a press, on a long hold or on a
 * release. TrackRotation runs first in a step, and its result lets TryAttack start a charge that
 * is already complete. While a button is down, the grab, attack and step starters gather hold
 * time, buttons and directions in the fields, and they read them back once it is up. They leave
 * those fields set, so Reset has to run after a command, or the same release would count again on
 * the next step.
 */
#include "scene/battle/fighter/FighterCommandInput.h"

#include <algorithm>
#include <cmath>

#include "host/BattleSetup.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Grab and attack hold times stop growing here; only their being above 0 or past a threshold
// matters.
constexpr float kHoldCap = 600.0f;
constexpr float kRecentTicks = 6.5f;
constexpr float kChargeTicks = 16.0f;
constexpr float kDashTicks = 12.0f;
// The four directions must all be reached in less than this, counted from the first one.
constexpr float kRotationLimit = 60.0f;
// Past this time the detector starts over. Setting rotationTime to exactly this value asks for a
// clear on the next step, because the test is for more than it.
constexpr float kRotationReset = 120.0f;
constexpr float kRotationKept = 15.0f;
// The order runs round the circle, so index + 1 and index + 3 (mod 4) are the two neighbours of a
// direction.
constexpr uint32_t kRotationBits[4] = {0x10, 0x20, 0x40, 0x80};  // up, right, down, left
constexpr int kBodyPointChest = 5;
constexpr float kDownAttackReach = 10.5f;
constexpr float kRaiseupReach = 10.0f;
constexpr float kWallAttackReach = 20.0f;

// Action ids the commands start.
enum : int {
    kActStep = 1,
    kActDash = 2,
    kActGuard = 3,
    kActCounterStance = 5,
    kActGrab = 6,
    kActStrike = 8,
    kActStrikeForward = 9,
    kActStrikeBack = 10,
    kActDownStrike = 11,
    kActCharge = 16,
    kActKneel = 34,
    kActWallCounter = 49,
    kActWallCountered = 50,
    kActRaiseup = 58,
    kActRaisedUp = 59,
    kActWeaponDrop = 60,
    kActWeaponPickUp = 61,
    kActWeaponThrow = 62,
    kActWeaponStrike = 63,
    kActWeaponStrikeBack = 64,
    kActWeaponDownStrike = 65,
    kActAppeal = 70,
};

float Capped(float t) { return std::min(t, kHoldCap); }
}  // namespace

void FighterCommandInput::Reset() {
    grabTime = attackTime = stepTime = stepYaw = appealTimeA = appealTimeB = 0.0f;
    grabButtons = attackButtons = attackDirections = stepDirections = 0;
    rotationDone = 0;
    rotationStage = rotationIndex = 0;
    rotationSense = 1;
    rotationTime = rotationHold = 0.0f;
}

// Leaves rotationTime and rotationIndex alone; stage 0 sets both again when a new direction is
// held.
void FighterCommandInput::ClearRotation() {
    rotationDone = 0;
    rotationStage = 0;
    rotationHold = 0.0f;
}

// Follows the stick through four neighbouring directions in one sense. Up, right, down, left goes
// through stages 0, 1, 2 and 4 with index 0, 1, 2, 3 and sense 1, and ends in stage 5 with
// rotationDone set. Either sense and any starting direction will do, and a diagonal can satisfy
// two stages on successive steps.
void FighterCommandInput::TrackRotation(float step) {
    rotationTime += step;
    if (rotationTime > kRotationReset) {
        ClearRotation();
        rotationTime = 0.0f;
    }
    const uint32_t dirs = fighter && fighter->pad ? fighter->pad->heldWithDirections & kDirections : 0;
    // The mask also wraps a negative index: with index 0 and sense -1 it reads bit 3, left.
    auto has = [dirs](int index) { return (dirs & kRotationBits[index & 3]) != 0; };
    switch (rotationStage) {
        case 0:
            for (int i = 0; i < 4; ++i) {
                if (!has(i)) continue;
                // The clock restarts at the first direction, so time spent with the stick at rest
                // doesn't count against the rotation.
                rotationIndex = i;
                rotationTime = 0.0f;
                rotationStage = 1;
                break;
            }
            break;
        case 1:
            // The second direction fixes the sense; from here on only the next one in that sense
            // moves the stage on.
            if (has(rotationIndex + 1)) {
                rotationIndex = (rotationIndex + 1) & 3;
                rotationSense = 1;
                rotationStage = 2;
            } else if (has(rotationIndex + 3)) {
                rotationIndex = (rotationIndex + 3) & 3;
                rotationSense = -1;
                rotationStage = 2;
            }
            break;
        case 2:
            if (has(rotationIndex + rotationSense)) {
                rotationIndex = (rotationIndex + rotationSense) & 3;
                rotationStage = 4;
            }
            break;
        case 4:
            if (has(rotationIndex + rotationSense)) {
                rotationIndex = (rotationIndex + rotationSense) & 3;
                if (rotationTime < kRotationLimit) {
                    rotationDone = 1;
                    rotationHold = 0.0f;
                    rotationStage = 5;
                } else {
                    rotationTime = kRotationReset;  // too slow: cleared next step
                }
            }
            break;
        case 5:
            rotationHold += step;
            // The finished rotation stays usable for about 15 ticks, so the attack button may be
            // let go a little after the stick has come round.
            if (rotationHold > kRotationKept) rotationTime = kRotationReset;
            break;
        default:
            break;
    }
}

bool FighterCommandInput::HoldsWeapon() const { return fighter && (fighter->flags & kFighterHoldsWeapon); }

int FighterCommandInput::CurrentAction() const { return fighter ? fighter->GetActionId() : 0; }

// Without a fighter or action object nothing happens, yet the starters still report true after
// calling this.
void FighterCommandInput::Change(int id) {
    if (fighter && fighter->action) fighter->action->ChangeActionLocked(id);
}

void FighterCommandInput::SetStrikeButtons(uint32_t buttons) {
    if (fighter && fighter->action && fighter->action->k1) fighter->action->k1->commandButtons = buttons;
}

// Adds to this button's time and starts the appeal once it is above 10 with the other above 8. The
// lower second limit allows for the other button being counted later in the step: with step 1 and
// both pressed together, TryGrab sees 11 against 10 on the eleventh step and starts it.
bool FighterCommandInput::HoldForAppeal(float* own, float other, float step) {
    if (CurrentAction() == kActAppeal || HoldsWeapon()) return false;
    *own += step;
    if (*own <= 10.0f || other <= 8.0f) return false;
    Change(kActAppeal);
    return true;
}

// The counter stance starts on the press itself, while the grab, the weapon commands and the
// raise-up wait for the release. During the hold it normally returns false, so the later starters
// still run in that step.
bool FighterCommandInput::TryGrab(float step) {
    const FighterPad* pad = fighter ? fighter->pad : nullptr;
    if (!pad) return false;
    if ((pad->pressed & kGrab) && !HoldsWeapon()) {
        // Back counts if it was pressed within the recent window, so the stick needn't move on the
        // same step as the button.
        const uint32_t recent = pad->GetRecentPresses(kRecentTicks) & kDirections;
        if (recent && ClassifyDirection(recent) == kBack) {
            Change(kActCounterStance);
            return true;
        }
    }
    if (pad->held & kGrab) {
        // Buttons are gathered over the whole hold, so guard touched at any moment of it picks the
        // drop or pick-up on release.
        grabButtons |= pad->held;
        grabTime = Capped(grabTime + step);
        return HoldForAppeal(&appealTimeB, appealTimeA, step);
    }
    if (grabTime <= 0.0f) return false;
    int id = kActGrab;
    BattleManager* m = BattleManager::Current();
    if (HoldsWeapon()) {
        // The armed boss 31 keeps its weapon.
        if (m && m->bossScript && m->bossScript->IsArmedBoss31(fighter)) return false;
        id = (grabButtons & kGuard) ? kActWeaponDrop : kActWeaponThrow;
    }
    if (!HoldsWeapon()) {
        Fighter* opp = fighter->opponent;
        // A kneeling opponent in reach comes before a weapon on the ground, and both fighters
        // change action together.
        if (opp && opp->IsAlive() && opp->GetActionId() == kActKneel && (opp->flags & kFighterKneeling) &&
            InOpponentFootprint(false, kRaiseupReach)) {
            fighter->action->ChangePairedAction(kActRaiseup, opp, kActRaisedUp);
            return true;
        }
        if ((grabButtons & kGuard) && ActionWeapon::CanPickUp(fighter) && m && m->weapons) {
            // With no weapon to pick up, id stays the plain grab. HoldsWeapon reads a fighter
            // flag, so setting heldWeapon doesn't by itself change its answer.
            if (BattleWeapon* weapon = m->weapons->FindPickable(fighter)) {
                fighter->heldWeapon = weapon;
                id = kActWeaponPickUp;
            }
        }
    }
    Change(id);
    return true;
}

// A long unarmed hold starts the charge; a release picks, in order, the rotation move, the strike
// on a lying opponent, then a strike by direction.
bool FighterCommandInput::TryAttack(float step) {
    const FighterPad* pad = fighter ? fighter->pad : nullptr;
    if (!pad) return false;
    if (pad->held & (kPunch | kKick)) {
        // Buttons are overwritten each step, so the release uses those of the last held step,
        // while directions add up over the hold.
        attackButtons = pad->heldWithDirections;
        attackDirections |= pad->GetRecentPresses(kRecentTicks) & kDirections;
        attackTime = Capped(attackTime + step);
        if (attackTime > kChargeTicks && !HoldsWeapon()) {
            const BattleManager* m = BattleManager::Current();
            const bool holdCharge = m && m->skillTable && m->skillTable->HasHoldCharge(fighter);
            // A vanish state other than 0 keeps the hold from charging unless the skill table
            // grants it, which leaves the button free to be held while the stick is rotated.
            if (CanVanish(attackButtons) == 0 || holdCharge) {
                SetStrikeButtons(attackButtons);
                Change(kActCharge);
                return true;
            }
        }
        // Only kick feeds this side of the appeal; holding punch alone never adds to appealTimeA.
        return (pad->held & kKick) && HoldForAppeal(&appealTimeA, appealTimeB, step);
    }
    if (attackTime <= 0.0f) return false;
    const bool weapon = HoldsWeapon();
    if (CanVanish(attackButtons) == 1 && rotationDone) {
        if (weapon) {
            Change(kActWeaponStrikeBack);
        } else {
            SetStrikeButtons(attackButtons);
            Change(kActCharge);
            if (fighter->action->k1) fighter->action->k1->SetPrecharged();
        }
        return true;
    }
    int id;
    const Fighter* opp = fighter->opponent;
    if (opp && opp->IsAlive() && (opp->flags & kFighterLying) && InDownAttackReach(false, 0.0f)) {
        id = weapon ? kActWeaponDownStrike : kActDownStrike;
    } else {
        // No direction gives -1, which like kSide ends in the plain strike. An armed fighter has
        // no forward variant, so forward also gives the plain weapon strike.
        const int dir = (attackDirections & kDirections) ? ClassifyDirection(attackDirections) : -1;
        if (weapon)
            id = dir == kBack ? kActWeaponStrikeBack : kActWeaponStrike;
        else
            id = dir == kBack ? kActStrikeBack : dir == kForward ? kActStrikeForward : kActStrike;
    }
    if (!weapon) SetStrikeButtons(attackButtons);
    Change(id);
    return true;
}

bool FighterCommandInput::TryGuard() {
    if (!fighter || !fighter->pad || !(fighter->pad->held & kGuard)) return false;
    Change(kActGuard);
    return true;
}

// A press beside a stunned, leaning opponent counters at once. Otherwise a hold past 12 ticks
// dashes and a shorter one steps on release.
bool FighterCommandInput::TryStep(float step) {
    const FighterPad* pad = fighter ? fighter->pad : nullptr;
    if (!pad || !fighter->action) return false;
    if ((pad->pressed & kStep) && OpponentLeaningNear()) {
        fighter->action->ChangePairedAction(kActWallCounter, fighter->opponent, kActWallCountered);
        BattleManager* m = BattleManager::Current();
        if (fighter->IsPlayer() && m && m->buttonPrompt && m->buttonPrompt->IsShown(3)) m->buttonPrompt->StopBlink();
        return true;
    }
    if (pad->held & kStep) {
        // The last direction held is kept, so the stick may return to the middle before the button
        // is released.
        if (pad->heldWithDirections & kDirections) {
            stepDirections = pad->heldWithDirections & kDirections;
            stepYaw = pad->stickYaw;
        }
        stepTime += step;
        if (stepTime <= kDashTicks || !fighter->action->dash) return false;
        fighter->action->dash->stickBits = stepDirections;
        fighter->action->dash->stickAngle = stepYaw;
        Change(kActDash);
        return true;
    }
    if (stepTime <= 0.0f) return false;
    // An armed fighter dashes even after a short press. The direction is written into the action
    // object before the change so that it is there when the action starts.
    if (HoldsWeapon()) {
        if (fighter->action->dash) {
            fighter->action->dash->stickBits = stepDirections;
            fighter->action->dash->stickAngle = stepYaw;
        }
        Change(kActDash);
    } else {
        if (fighter->action->stepAction) {
            fighter->action->stepAction->stickBits = stepDirections;
            fighter->action->stepAction->stickAngle = stepYaw;
        }
        Change(kActStep);
    }
    return true;
}

// The stick is relative to the camera, so the camera yaw is added before comparing with the
// fighter's yaw. A difference of 130 is back, 45 is forward, and exactly 60 or 120 is side.
int FighterCommandInput::ClassifyDirection(uint32_t bits) const {
    if (!fighter) return kSide;
    const BattleManager* m = BattleManager::Current();
    const float camera = m && m->cameras ? m->cameras->GetYawFor(fighter) : 0.0f;
    const float yaw = AngleAdd(FighterPad::DirectionYaw(bits & kDirections), camera);
    const float d = std::fabs(AngleDiff(fighter->GetYaw(), yaw));
    if (d > 120.0f) return kBack;
    if (d < 60.0f) return kForward;
    return kSide;
}

// The opponent's chest point must lie within 80 degrees of the motion yaw, and then the footprint
// test runs with a margin of 10.5 plus `extra`.
bool FighterCommandInput::InDownAttackReach(bool atPosition, float extra) const {
    const Fighter* opp = fighter ? fighter->opponent : nullptr;
    if (!opp || !fighter->body || !opp->body || !fighter->facing) return false;
    const float toOpponent = AngleToXZ(&fighter->body->points[kBodyPointChest], &opp->body->points[kBodyPointChest]);
    if (std::fabs(AngleDiff(fighter->facing->MotionYaw(), toOpponent)) > 80.0f) return false;
    return InOpponentFootprint(atPosition, kDownAttackReach + extra);
}

bool FighterCommandInput::InOpponentFootprint(bool atPosition, float margin) const {
    const Fighter* opp = fighter ? fighter->opponent : nullptr;
    if (!opp || !fighter->push || !opp->push || !opp->body) return false;
    // This is a copy, so moving its centre below leaves the opponent's own footprint untouched.
    Ellipse around = opp->push->footprint;
    if (atPosition) {
        around.centre[0] = opp->body->position.x;
        around.centre[1] = opp->body->position.y;
        around.centre[2] = opp->body->position.z;
    }
    const Vector3 centre = fighter->push->Centre();
    return EllipseContains(&around, &centre, margin);
}

// Punch decides when both buttons are set. An unreadable fighter record gives 0, which TryAttack
// takes as leave to charge by holding.
int FighterCommandInput::CanVanish(uint32_t buttons) const {
    const BattleManager* m = BattleManager::Current();
    if (!fighter || !m || !m->startInfo || fighter->slot < 0 || fighter->slot >= BattleStartInfo::kSlotCount) return 0;
    const bool punch = (buttons & kPunch) != 0;
    return BattleSetup::GetVanishState(m->startInfo->fighters[fighter->slot].vanish[punch ? 0 : 1], punch ? 0 : 1);
}

bool FighterCommandInput::OpponentLeaningNear() const {
    const Fighter* opp = fighter ? fighter->opponent : nullptr;
    if (!opp || !opp->action || !opp->action->lean || !opp->action->lean->IsStunned()) return false;
    return fighter->opponentValues && fighter->opponentValues->GetOpponentDistance() < kWallAttackReach;
}
