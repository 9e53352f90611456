#include "scene/battle/action/ActionDash.h"

#include <algorithm>

#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kPhaseTicks = 12.0f;
constexpr size_t kDashSpeedOffset = 188;
constexpr uint32_t kDirections = 0xF0;
constexpr uint32_t kStepButton = 0x4000;
constexpr uint32_t kGrabButton = 0x2000;
constexpr uint32_t kAttackButtons = 0x1000 | 0x8000;

constexpr uint32_t kPlayFlags = 7;
constexpr uint32_t kDashMotion = 0x394DB816;
// By weapon kind 1..6.
constexpr uint32_t kWeaponDash[6] = {0x042EC9A6, 0x042EC9A6, 0x0668052C, 0x042EC9A6, 0x83122BFD, 0x042EC9A6};

constexpr uint32_t kDashProbe = 683;

float CameraYaw(const Fighter* f) { return ActionWalk::CameraYaw(f); }
}  // namespace

// Least form: the boss dash (its motions, runs and finisher) and the clash
// with another dasher are not built.
void ActionDash::Update(float dt) {
    if (!fighter || !fighter->action) return;
    if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    if (BattleManager* m = BattleManager::Current())
        if (m->stage) m->stage->SetContact(fighter, kDashProbe, nullptr, 1.0f);
    if (fighter->stamina) fighter->stamina->DrainForDash(dt);
    switch (step) {
        case 0:
            if (fighter->motion) {
                bool common = true;
                const uint32_t key = GetDashMotion(&common);
                fighter->motion->Play(key, kPlayFlags, common, nullptr);
            }
            dashYaw = GetDashYaw(true);
            timer = 0.0f;
            dashBits = kStarting;
            step = 1;
            // fall through
        case 1:
            TurnToward(dashYaw, 15.0f * dt);
            Advance(dt);
            timer += dt;
            if (timer > kPhaseTicks) {
                dashBits = kRunning;
                step = 2;
            }
            break;
        case 2:
            if (BattleManager* m = BattleManager::Current()) m->SetPlayerFlag(m->eventFlags, fighter, 18);
            TurnToward(GetDashYaw(false), 5.0f * dt);
            dashYaw = fighter->GetYaw();
            if (TryClash() || TryGrab() || TryAttack()) return;
            if (Advance(dt) != 0 || ShouldStop()) {
                dashBits = kStopping;
                if (fighter->motion) {
                    bool common = true;
                    const uint32_t key = fighter->action->walk ? fighter->action->walk->GetStandMotion(&common) : 0;
                    fighter->motion->Change(key, kPlayFlags, common, nullptr);
                    fighter->motion->speedScale = fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
                }
                timer = 0.0f;
                step = 3;
            }
            break;
        case 3:
            if (TryGrab() || TryAttack()) return;
            timer += dt;
            if (timer > kPhaseTicks) fighter->action->ChangeActionLocked(0);
            break;
        default:
            break;
    }
}

const char* ActionDash::GetName() { return "DASH"; }

// Least form: a boss dash's own motion 219 is not chosen (no boss dash yet).
uint32_t ActionDash::GetDashMotion(bool* common) const {
    *common = true;
    const int weapon = ActionWalk::HeldWeaponKind(fighter);
    return weapon ? kWeaponDash[weapon - 1] : kDashMotion;
}

float ActionDash::GetDashYaw(bool start) const {
    if (!fighter) return 0.0f;
    const FighterPad* pad = fighter->pad;
    if (start) {
        if (stickBits & kDirections) return AngleAdd(stickAngle, CameraYaw(fighter));
        const Fighter* target = fighter->opponent;
        if (!target || (target->flags & kFighterNotTargetable)) return fighter->GetYaw();
        const Vector3& from = fighter->GetPosition();
        const Vector3& to = target->GetPosition();
        return AngleToXZ(&from, &to);
    }
    if (pad && (pad->heldWithDirections & kDirections)) return AngleAdd(pad->stickYaw, CameraYaw(fighter));
    return fighter->GetYaw();
}

int ActionDash::Advance(float dt) {
    if (!fighter || !fighter->body) return 0;
    const float factor = fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
    const BattleManager* m = BattleManager::Current();
    const float skill = m && m->skillTable ? m->skillTable->GetDashSpeed(fighter) : 1.0f;
    const float boss = fighter->IsBoss() && m && m->bossScript ? m->bossScript->GetMoveSpeedScale() : 1.0f;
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
        if (d > 0.25881904f || d < -0.25881904f) return 3;
    }
    return 0;
}

// Two dashing fighters that run into each other lock into the struggle.
// Least form: boss dashes are not built, so no dash is excluded as one.
bool ActionDash::TryClash() {
    Fighter* contact = fighter->push ? fighter->push->contactFighter : nullptr;
    ActionTukamiai* struggle = fighter->action ? fighter->action->tukamiai : nullptr;
    if (!contact || contact->GetActionId() != 2 || !struggle || !struggle->CanStart(contact, false)) return false;
    fighter->action->ChangePairedAction(79, contact, 80);
    struggle->SetStarted(true);
    return true;
}

bool ActionDash::TryGrab() {
    if (!fighter->pad || (fighter->flags & kFighterHoldsWeapon) || !(fighter->pad->pressed & kGrabButton)) return false;
    fighter->action->ChangeActionLocked(7);
    return true;
}

bool ActionDash::TryAttack() {
    if (!fighter->pad || !(fighter->pad->pressed & kAttackButtons)) return false;
    // Least form: the dash down strike (13) needs the down-strike reach, which
    // finds no target yet, so an unarmed dash strike is always 12.
    fighter->action->ChangeActionLocked((fighter->flags & kFighterHoldsWeapon) ? 66 : 12);
    return true;
}

bool ActionDash::ShouldStop() const {
    const BattleManager* m = BattleManager::Current();
    if (m && (m->flags & (kBattleDecided | kBattleResultShown))) return true;
    const bool held = fighter->pad && (fighter->pad->held & kStepButton);
    return !(held && fighter->stamina && fighter->stamina->current > 0.0f);
}

void ActionDash::TurnToward(float yaw, float maxDegrees) {
    if (!fighter->facing) return;
    const float d = std::max(-maxDegrees, std::min(maxDegrees, AngleDiff(yaw, fighter->GetYaw())));
    fighter->facing->angles.y = AngleAdd(fighter->facing->angles.y, d);
}
