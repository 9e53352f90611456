#include "scene/battle/action/ActionDash.h"

#include <algorithm>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kPhaseTicks = 12.0f;
constexpr size_t kDashSpeedOffset = 188;
constexpr uint32_t kDirections = 0xF0;
constexpr uint32_t kStepButton = 0x4000;
constexpr uint32_t kGrabButton = 0x2000;
constexpr uint32_t kAttackButtons = 0x1000 | 0x8000;

float CameraYaw(const Fighter* f) {
    const BattleManager* m = BattleManager::Current();
    return m && m->cameras ? m->cameras->GetYawFor(f) : 0.0f;
}
}  // namespace

// Least form: no motion is played, the boss dash, the clash with another
// dasher and contacts (push, props, walls) are not built: Advance finds none.
void ActionDash::Update(float dt) {
    if (!fighter || !fighter->action) return;
    if (fighter->stamina) fighter->stamina->DrainForDash(dt);
    switch (step) {
        case 0:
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
            TurnToward(GetDashYaw(false), 5.0f * dt);
            dashYaw = fighter->GetYaw();
            if (TryGrab() || TryAttack()) return;
            if (Advance(dt) != 0 || ShouldStop()) {
                dashBits = kStopping;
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
    // Least form: the skills' dash factor and the boss speed scale are not applied.
    const float speed = BattleParameterTable::GetFloat(kDashSpeedOffset) * factor;
    Vector3 by;
    DirectionFromAngle(&by, dashYaw, dt * speed);
    fighter->body->Move(by);
    return 0;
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
