/*
 * Runs a dash as a chain of steps: start-up, run and stop, with one more for a boss that stumbles.
 * Each update drains stamina and sets up push and stage contact before the step acts, and the run
 * moves the body and ends on a contact, a lost button or empty stamina. An ordinary dash can break
 * off into a struggle, a grab or an attack. When the boss control has ordered a run, the same
 * steps head for the target and start over until the run limit is reached.
 */
#include "scene/battle/action/ActionDash.h"

#include <algorithm>

#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Length of both the start-up and the ordinary stop. The test is strictly greater, so at one tick
// an update the start-up ends on the 13th update.
constexpr float kPhaseTicks = 12.0f;
constexpr size_t kDashSpeedOffset = 188;
// Four direction bits; any one of them counts as the stick being pushed.
constexpr uint32_t kDashDirections = 0xF0;
constexpr uint32_t kStepButton = 0x4000;
constexpr uint32_t kDashGrabButton = 0x2000;
constexpr uint32_t kDashAttackButtons = 0x1000 | 0x8000;

constexpr uint32_t kDashPlayFlags = 7;
constexpr uint32_t kDashMotion = 0x394DB816;
// By weapon kind 1..6.
constexpr uint32_t kWeaponDash[6] = {0x042EC9A6, 0x042EC9A6, 0x0668052C, 0x042EC9A6, 0x83122BFD, 0x042EC9A6};

constexpr uint32_t kDashProbe = 683;

float CameraYaw(const Fighter* f) { return ActionWalk::CameraYaw(f); }
}  // namespace

// Methods called here may change the fighter's action, and they return true when they do. The
// update must then return at once, or the dash would go on moving the fighter under its new
// action.
void ActionDash::Update(float dt) {
    if (!fighter || !fighter->action) return;
    if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    if (BattleManager* m = BattleManager::Current())
        if (m->stage) m->stage->SetContact(fighter, kDashProbe, nullptr, 1.0f);
    // Drained before the steps, so ShouldStop judges the run by this update's stamina.
    if (fighter->stamina) fighter->stamina->DrainForDash(dt);
    switch (step) {
        case 0:
            if (fighter->motion) {
                bool common = true;
                const uint32_t key = GetDashMotion(&common);
                fighter->motion->Play(key, kDashPlayFlags, common, nullptr);
            }
            // The start heading is fixed here for the whole start-up; steering begins in step 2.
            dashYaw = GetDashYaw(true);
            timer = 0.0f;
            dashBits = kStarting;
            if (IsBossDash()) BossRunStarts();
            step = 1;
            // fall through
        case 1:
            // The body already moves along dashYaw while the facing catches up. At 15 degrees a
            // tick a half turn takes 12 ticks, about the whole start-up.
            TurnToward(dashYaw, 15.0f * dt);
            // The result is ignored, so a contact cannot end the dash during the start-up.
            Advance(dt);
            timer += dt;
            if (timer > kPhaseTicks) {
                dashBits = kRunning;
                step = 2;
            }
            break;
        case 2:
            if (BattleManager* m = BattleManager::Current()) m->SetPlayerFlag(m->eventFlags, fighter, 18);
            if (IsBossDash()) {
                BossRun(dt);
                break;
            }
            // Here the heading follows the facing: the fighter turns by at most 5 degrees a tick
            // and the run takes the new yaw, which makes it curve instead of snapping to the
            // stick.
            TurnToward(GetDashYaw(false), 5.0f * dt);
            dashYaw = fighter->GetYaw();
            // Tried before Advance, in this order: a clash wins over a grab and a grab over an
            // attack when several are possible at once.
            if (TryClash() || TryGrab() || TryAttack()) return;
            if (BossFinisherNear()) return;
            // Any contact ends the run, whether fighter, prop or wall, unless it has just led to a
            // heat action.
            if (const int result = Advance(dt); result == 1 && DizzyTargetCaught()) {
                return;
            } else if (result != 0 || ShouldStop()) {
                dashBits = kStopping;
                if (fighter->motion) {
                    bool common = true;
                    const uint32_t key = fighter->action->walk ? fighter->action->walk->GetStandMotion(&common) : 0;
                    fighter->motion->Change(key, kDashPlayFlags, common, nullptr);
                    fighter->motion->speedScale = fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
                }
                timer = 0.0f;
                step = 3;
            }
            break;
        case 3:
            if (IsBossDash()) {
                BossRunEnds();
                break;
            }
            // A grab or an attack can still come out of the stop, but a clash cannot.
            if (TryGrab() || TryAttack()) return;
            timer += dt;
            if (timer > kPhaseTicks) fighter->action->ChangeActionLocked(0);
            break;
        case 4:
            // The boss stumbled over a lying target: its power ends with the motion.
            if (fighter->motion && fighter->motion->IsEnd()) {
                if (BattleBossControl* control = BossControl()) control->EndPowerEffect(fighter, true);
            }
            break;
        default:
            break;
    }
}

const char* ActionDash::GetName() { return "DASH"; }

// Returns the key together with the common flag that must go to Play with it. Only the boss's run
// clears the flag, as its key comes from the fighter's own motion.
uint32_t ActionDash::GetDashMotion(bool* common) const {
    *common = true;
    if (IsBossDash() && fighter->motion) {
        *common = false;
        return fighter->motion->GetKey(kBossRunMotion);
    }
    const int weapon = ActionWalk::HeldWeaponKind(fighter);
    // Kind 0 means empty hands; kinds 1..6 index the table from 0.
    return weapon ? kWeaponDash[weapon - 1] : kDashMotion;
}

// A boss run heads for the target. Otherwise the start uses the stored stick, then the direction
// of a targetable opponent, then the current facing, while the run itself uses only the live pad
// or the current facing.
float ActionDash::GetDashYaw(bool start) const {
    if (!fighter) return 0.0f;
    const FighterPad* pad = fighter->pad;
    if (IsBossDash()) return AngleToTarget();
    if (start) {
        // Stick angles are relative to the camera: a stick angle of 90 with the camera at 30 gives
        // a heading of 120.
        if (stickBits & kDashDirections) return AngleAdd(stickAngle, CameraYaw(fighter));
        const Fighter* target = fighter->opponent;
        if (!target || (target->flags & kFighterNotTargetable)) return fighter->GetYaw();
        const Vector3& from = fighter->GetPosition();
        const Vector3& to = target->GetPosition();
        return AngleToXZ(&from, &to);
    }
    if (pad && (pad->heldWithDirections & kDashDirections)) return AngleAdd(pad->stickYaw, CameraYaw(fighter));
    return fighter->GetYaw();
}

// Moves the body one update along dashYaw and tells what stands in the way: 0 nothing, 1 a
// fighter, 2 a prop, 3 a wall. With several contacts at once the lowest number is returned.
int ActionDash::Advance(float dt) {
    if (!fighter || !fighter->body) return 0;
    const float factor = fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
    const BattleManager* m = BattleManager::Current();
    const float skill = m && m->skillTable ? m->skillTable->GetDashSpeed(fighter) : 1.0f;
    float boss = fighter->IsBoss() && m && m->bossScript ? m->bossScript->GetMoveSpeedScale() : 1.0f;
    // Adds 5% for each boss level above the first, up to 20%: level 3 gives 1.10, level 5 and
    // higher 1.20. IsBossDash has already made sure that the manager and its boss control exist.
    if (IsBossDash()) boss *= 1.0f + 0.05f * float(std::max(0, std::min(4, m->bossScript->GetLevel() - 1)));
    const float speed = BattleParameterTable::GetFloat(kDashSpeedOffset) * factor * skill * boss;
    Vector3 by;
    DirectionFromAngle(&by, dashYaw, dt * speed);
    fighter->body->Move(by);
    // What the push-out and the stage found in the last fighter loop: a
    // fighter, a prop, or a wall across the run (within 75 degrees).
    if (fighter->push && fighter->push->contactFighter) return 1;
    if (fighter->push && fighter->push->contactProp) return 2;
    const StageContactResult& wall = fighter->stageResult;
    if (wall.hit && wall.face) {
        Vector3 ahead;
        DirectionFromAngle(&ahead, fighter->GetYaw(), 1.0f);
        const float d = wall.face->normal.x * ahead.x + wall.face->normal.y * ahead.y + wall.face->normal.z * ahead.z;
        // The limit is the cosine of 75 degrees, tested on both signs so that either side of the
        // face counts. Running straight at a wall gives 1 and stops; a run 80 degrees off the
        // normal gives about 0.17 and slides on.
        if (d > 0.25881904f || d < -0.25881904f) return 3;
    }
    return 0;
}

// Two dashing fighters that run into each other lock into the struggle; a
// boss on its own run is not caught so.
bool ActionDash::TryClash() {
    Fighter* contact = fighter->push ? fighter->push->contactFighter : nullptr;
    ActionTukamiai* struggle = fighter->action ? fighter->action->tukamiai : nullptr;
    if (!contact || contact->GetActionId() != 2 || !struggle || !struggle->CanStart(contact, false)) return false;
    if (contact->action && contact->action->dash && contact->action->dash->IsBossDash()) return false;
    // The fighter that finds the contact takes 79 and the one it ran into takes 80.
    fighter->action->ChangePairedAction(79, contact, 80);
    struggle->SetStarted(true);
    return true;
}

// Needs a fresh press and free hands; a fighter with a weapon goes on to TryAttack.
bool ActionDash::TryGrab() {
    if (!fighter->pad || (fighter->flags & kFighterHoldsWeapon) || !(fighter->pad->pressed & kDashGrabButton))
        return false;
    fighter->action->ChangeActionLocked(7);
    return true;
}

// An armed fighter gets 66 whatever the target is doing. Unarmed, it is 13 against a living
// opponent who is lying within down-attack reach, and 12 in all other cases.
bool ActionDash::TryAttack() {
    if (!fighter->pad || !(fighter->pad->pressed & kDashAttackButtons)) return false;
    int id = 12;
    if (fighter->flags & kFighterHoldsWeapon) {
        id = 66;
    } else {
        const Fighter* target = fighter->opponent;
        if (target && target->IsAlive() && (target->flags & kFighterLying) && fighter->commandInput &&
            fighter->commandInput->InDownAttackReach(false, 0.0f))
            id = 13;
    }
    fighter->action->ChangeActionLocked(id);
    return true;
}

// A decided battle stops every dash. A boss run needs no button, but it still ends when stamina
// runs out.
bool ActionDash::ShouldStop() const {
    const BattleManager* m = BattleManager::Current();
    if (m && (m->flags & (kBattleDecided | kBattleResultShown))) return true;
    const bool held = IsBossDash() || (fighter->pad && (fighter->pad->held & kStepButton));
    return !(held && fighter->stamina && fighter->stamina->current > 0.0f);
}

// Clamping the difference makes the turn land exactly on the yaw without overshooting: with a
// limit of 5, a gap of 12 degrees closes as 5, 5 and 2.
void ActionDash::TurnToward(float yaw, float maxDegrees) {
    if (!fighter->facing) return;
    const float d = std::max(-maxDegrees, std::min(maxDegrees, AngleDiff(yaw, fighter->GetYaw())));
    fighter->facing->angles.y = AngleAdd(fighter->facing->angles.y, d);
}

// The boss's own runs: ordered by its control (0x2000, or 0x4000 for the
// catching run), each a run at the target that ends at a fighter, a prop or
// a wall, repeated until the run limit.
BattleBossControl* ActionDash::BossControl() const {
    BattleManager* m = BattleManager::Current();
    return m ? m->bossScript : nullptr;
}

// Reads the control's orders afresh on each call, so clearing the run orders turns the dash back
// into an ordinary one from the next check on.
bool ActionDash::IsBossDash() const {
    const BattleBossControl* control = BossControl();
    return fighter && control && control->IsBoss(fighter) && (control->orders & kBossRunOrders);
}

// Five runs for the catching order or style 2, three otherwise. Runs are counted when they start,
// so this is already true during the last one.
bool ActionDash::IsBossRunDone() const {
    const BattleBossControl* control = BossControl();
    if (!IsBossDash()) return false;
    const bool long5 = (control->orders & kBossCatchOrder) || control->GetStyle() == 2;
    return runCount >= (long5 ? 5 : 3);
}

float ActionDash::AngleToTarget() const {
    const Fighter* target = fighter->opponent;
    if (!target) return fighter->GetYaw();
    const Vector3& from = fighter->GetPosition();
    const Vector3& to = target->GetPosition();
    return AngleToXZ(&from, &to);
}

void ActionDash::BossRunStarts() {
    // The variant advances once for each series, on its first run, and cycles through 0, 1 and 2.
    if (runCount == 0) bossVariant = (bossVariant + 1) % 3;
    ++runCount;
}

// The boss's version of step 2. It steers at the target, four times as sharply on the catching
// run, and leaves by a finisher, a catch, a heat action, a stumble or the stop motion.
void ActionDash::BossRun(float dt) {
    BattleBossControl* control = BossControl();
    BattleManager* m = BattleManager::Current();
    const bool catching = (control->orders & kBossCatchOrder) != 0;
    TurnToward(AngleToTarget(), (catching ? 4.0f : 1.0f) * dt);
    dashYaw = fighter->GetYaw();
    if (BossFinisherNear()) return;
    const int result = Advance(dt);
    if (result == 1 && DizzyTargetCaught()) return;
    Fighter* contact = fighter->push ? fighter->push->contactFighter : nullptr;
    // Boss 23 is kept out of this branch, so a contact takes it on to the ordinary stop below.
    if (result == 1 && contact && !fighter->IsBossId(23)) {
        // A target on the ground cannot be caught or struck by the run; the boss stumbles and
        // waits in step 4.
        if (contact->flags & (kFighterLying1 | kFighterLying2)) {
            PlayOwn(kBossStumbleMotion);
            step = 4;
            return;
        }
        if (catching)
            fighter->action->ChangePairedAction(76, contact, 77);
        else if (fighter->action->heat)
            fighter->action->heat->TryStart();
        return;
    }
    if (result == 0 && !ShouldStop()) return;
    dashBits = kStopping;
    // Boss 7 at a wall goes into its finisher for certain on the last run of the series and half
    // the time on earlier ones.
    if (result == 3 && m && m->GetBossId() == 7 && (IsBossRunDone() || BattleRandom01() < 0.5f)) {
        if (fighter->action->k1) fighter->action->k1->finisherVariant = 0;
        fighter->action->ChangeActionLocked(78);
        return;
    }
    PlayOwn(kBossStopMotion);
    step = 3;
}

// Boss 23 near its target turns its run into its finisher.
bool ActionDash::BossFinisherNear() {
    const Fighter* target = fighter->opponent;
    if (!fighter->IsBossId(23) || !target) return false;
    const Vector3& a = fighter->GetPosition();
    const Vector3& b = target->GetPosition();
    // Measured on the ground plane, so a height difference does not count. The stored variant is
    // one higher than the cycle's, 1 to 3, which keeps it apart from the 0 set at the wall.
    if (DistanceXZ(&a, &b) >= 15.0f) return false;
    if (fighter->action->k1) fighter->action->k1->finisherVariant = bossVariant + 1;
    fighter->action->ChangeActionLocked(78);
    return true;
}

// Boss 32 running into a target in its timerless dizziness goes for its heat
// action. The run ends there only when the heat action starts: without the
// heat for it, ending the step every update would press the boss into the
// dizzy target for good; the run then ends as any run into a fighter.
bool ActionDash::DizzyTargetCaught() {
    const Fighter* contact = fighter->push ? fighter->push->contactFighter : nullptr;
    if (!fighter->IsBossId(32) || !contact || !contact->action || !contact->action->dizzy ||
        !contact->action->dizzy->IsTimerless())
        return false;
    return fighter->action->heat && fighter->action->heat->TryStart();
}

// Waits for the stop motion, then either returns to step 0 for another run or closes the series.
// Past the run-limit check the control cannot be null, since that check requires a boss dash.
void ActionDash::BossRunEnds() {
    if (!fighter->motion || !fighter->motion->IsEnd()) return;
    if (!IsBossRunDone()) {
        step = 0;
        return;
    }
    BattleBossControl* control = BossControl();
    control->EndPowerEffect(fighter, true);
    // An unpowered boss keeps its orders through EndPowerEffect; its runs are
    // over all the same, or the walk would start them again at once.
    control->orders &= ~kBossRunOrders;
    control->SetOrder(BattleBossControl::kOrderBossHit);
    // Comes last, so the run orders are already gone when the next action begins.
    fighter->action->ChangeAction(0);
}

// Takes a row of the fighter's own motion keys, hence the false for the common flag.
void ActionDash::PlayOwn(int n) {
    if (fighter->motion) fighter->motion->Change(fighter->motion->GetKey(n), kDashPlayFlags, false, nullptr);
}
