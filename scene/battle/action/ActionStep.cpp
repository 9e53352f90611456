/*
 * Runs a dodge step that can turn into a counter or a strike. The first update latches the
 * direction and start position, plays the step motion and pays its stamina; later updates look for
 * a target's strike to counter, steer the body toward the target and let the motion run out. A
 * landed counter changes which frame and which button state open the step strike. On the way out
 * the latched buttons and the direction are copied into the k1 record, so both must be settled
 * before the action changes.
 */
#include "scene/battle/action/ActionStep.h"

#include <cmath>

#include "host/Sound.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kStepPlayFlags = 7;
constexpr uint32_t kStepDirections = 0xF0;
constexpr uint32_t kStepAttackButtons = 0x1000 | 0x8000;
// Every fighter steps with these common motions and one shared record; what
// sets one fighter's dodge apart is its skills' extension of the record's
// dodge window (a window that ends before it opens dodges only with one).
constexpr uint32_t kStepMotion[4] = {0xCCF96712, 0xCCF96711, 0xCCF96710, 0xCCF96717};
constexpr size_t kCounterSlowOffset = 220;
constexpr size_t kCounterStaminaOffset = 224;
constexpr int kCounterCue = 28;
constexpr uint32_t kStepProbe = 683;
// The target's actions whose strike a step can counter.
constexpr int kCounterable[] = {8, 9, 10, 12, 14, 16, 63, 64, 66, 73};
// Ground distance from the step's start within which the target's striking
// limb is dodged.
constexpr float kCounterReach = 8.0f;
constexpr uint32_t kCounteredStrike = 0x48000000;
}  // namespace

const char* ActionStep::GetName() { return "STEP"; }

void ActionStep::Update(float dt) {
    (void)dt;
    if (!fighter || !fighter->action) return;
    fighter->flags |= kFighterFeetFootprint;
    if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    if (BattleManager* m = BattleManager::Current())
        if (m->stage) m->stage->SetContact(fighter, kStepProbe, nullptr, 1.0f);
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        latchedButtons = 0;
        counterFlag = 0;
        startPosition = fighter->GetPosition();
        // The stick angle is relative to the camera, so the camera yaw is added to get a world
        // yaw. With no direction bit the step takes the fighter's own yaw, which gives direction
        // index 0.
        stepYaw =
            (stickBits & kStepDirections) ? AngleAdd(stickAngle, ActionWalk::CameraYaw(fighter)) : fighter->GetYaw();
        directionIndex = fighter->action->walk ? fighter->action->walk->GetDirectionIndex(stepYaw) : 0;
        if (motion) motion->Play(kStepMotion[directionIndex & 3], kStepPlayFlags, true, nullptr);
        if (FighterStamina* stamina = fighter->stamina) {
            if (motion) {
                stamina->DrainForAction(float(motion->attack.hits[0].staminaCost));
                const BattleManager* m = BattleManager::Current();
                const float skill = m && m->skillTable ? m->skillTable->GetStepSpeed(fighter) : 1.0f;
                // The factor is asked for after the drain, so the step's own cost already counts
                // in its speed.
                motion->speedScale = stamina->GetActionFactor() * skill;
            }
            stamina->slowRefill = 1;  // refills slowly until the fighter walks again
        }
        if (BattleManager* m = BattleManager::Current()) m->SetPlayerFlag(m->eventFlags, fighter, 17);
        step = 1;
        return;
    }
    if (step != 1) return;
    // Tested before the buttons are looked at, so a counter found in this update already goes by
    // the counter's own frame and button rule below.
    if (CanCounter()) {
        counterFlag = 1;
        ApplyCounter();
    }
    const uint32_t held = fighter->pad ? fighter->pad->held : 0;
    const float frame = motion ? motion->frame : 0.0f;
    if (counterFlag) {
        // After a counter the button has to be down in the very update that passes the frame; an
        // earlier press that was let go does not count.
        if (motion && frame >= float(motion->attack.frameSetA[0]) && (held & kStepAttackButtons)) {
            latchedButtons = held;
            return HandOver();
        }
    } else {
        // The last non-empty pad state is kept, so a button may be released before its frame
        // comes. Pressing 0x1000 and letting go keeps 0x1000 and still strikes; holding 0x2000
        // alone afterwards replaces it and the strike is off.
        if (held) latchedButtons = held;
        if (motion && frame >= float(motion->attack.frameSetA[2]) && (latchedButtons & kStepAttackButtons))
            return HandOver();
    }
    SlideTurn(5.0f);
    if (motion) motion->EndMotion(false);
}

// The strike's buttons and direction are written before the locked change,
// since the strike reads them in its first step.
void ActionStep::HandOver() {
    FighterAction* action = fighter->action;
    if (action->k1) {
        action->k1->commandButtons = latchedButtons;
        action->k1->attack.buttons = latchedButtons;
        action->k1->stepDirection = directionIndex;
    }
    action->ChangeActionLocked(kStepStrike);
}

void ActionStep::SlideTurn(float rate) {
    const Fighter* target = fighter ? fighter->opponent : nullptr;
    if (!target || !fighter->body || !fighter->facing || (target->flags & kFighterNotTargetable)) return;
    FighterBody* body = fighter->body;
    const float toTarget = AngleToXZ(&body->position, &target->GetPosition());
    const float off = AngleDiff(toTarget, fighter->GetYaw());
    if (std::fabs(off) >= 45.0f) return;
    const BattleManager* m = BattleManager::Current();
    // Without a manager the frame step is 0 and nothing turns. At rate 5 and a frame step of 1, a
    // target 30 degrees off gives a turn of 5 and one 3 degrees off a turn of 3, so the yaw does
    // not swing past the target.
    const float most = rate * (m ? m->frameTicks : 0.0f);
    const float turn = off < -most ? -most : off > most ? most : off;
    // The body position turns with the yaw about the root (point 0).
    const Vector3& root = body->points[0];
    const Vector3 offset{body->position.x - root.x, body->position.y - root.y, body->position.z - root.z};
    Vector3 turned;
    RotateXZ(&offset, &turned, turn);
    fighter->facing->Turn(turn);
    body->position = Vector3{root.x + turned.x, root.y + turned.y, root.z + turned.z};
}

// The target's strike is dodged while it is aimed high and its hit entry
// is live, the step is in its dodge window and the striking limb is near
// where the step began.
bool ActionStep::CanCounter() const {
    const BattleManager* m = BattleManager::Current();
    // One counter per step: the flag stays up until the first update of the next step clears it.
    if (!fighter || counterFlag) return false;
    if (m && m->bossScript && m->bossScript->active && m->bossScript->specialPhase) return false;
    const Fighter* target = fighter->opponent;
    if (!target || !target->body || !fighter->motion || !fighter->motion->InWindowA()) return false;
    const int id = target->GetActionId();
    const BattleSkills* skills = m ? m->skillTable : nullptr;
    // These are the target's skills, not the stepping fighter's; each one protects a single
    // action, 9 or 10.
    if (skills && ((id == 9 && skills->HasChargeCatchGuard(target)) || (id == 10 && skills->HasStrongCatchGuard(target))))
        return false;
    bool counterable = false;
    for (int c : kCounterable) counterable = counterable || id == c;
    if (!counterable) return false;
    const ActionK1* strike = target->action ? target->action->k1 : nullptr;
    if (!strike || !(strike->attack.kindFlags & kAttackAimHigh) || !(strike->attack.hitFlags & kHitActive)) return false;
    const int* points = GetAttackPointList(NormalizeHitPart(strike->attack.entry.part));
    if (!points || points[0] < 0) return false;
    // Measured from where the step began, because the step itself carries the fighter away from
    // the limb. The first point in the part's list stands for the limb, and a distance of exactly
    // 8 is already out of reach.
    if (DistanceXZ(&target->body->points[points[0]], &startPosition) >= kCounterReach) return false;
    return std::fabs(AngleDiff(AngleToXZ(&fighter->GetPosition(), &target->GetPosition()), fighter->GetYaw())) < 45.0f;
}

void ActionStep::ApplyCounter() {
    ++counterCount;
    Fighter* target = fighter ? fighter->opponent : nullptr;
    if (!target) return;
    if (fighter->heat && target->motion) fighter->heat->AddForHit(float(target->motion->attack.hits[0].heat), 2);
    // The dodged strike hits nothing more.
    if (ActionK1* strike = target->action ? target->action->k1 : nullptr) strike->attack.kindFlags |= kCounteredStrike;
    // Multiplied into the scale rather than set, so a slowdown the target's motion already has
    // stays in it.
    if (target->motion) target->motion->speedScale *= BattleParameterTable::GetFloat(kCounterSlowOffset);
    if (target->stamina) {
        target->stamina->ChangeShare(BattleParameterTable::GetFloat(kCounterStaminaOffset));
        target->stamina->changeMark = 1;
    }
    // The effects on heat, speed and stamina hold for any pair; the cue and the time scale are
    // left out when neither fighter is a player.
    if (!fighter->IsPlayer() && !target->IsPlayer()) return;
    if (SePlayer* se = GetSePlayer()) se->PlayCue(g_soundBanks.bankKeys[kBankBattle], kCounterCue, 0);
    BattleManager* m = BattleManager::Current();
    if (m && !m->adhoc && m->timeScale) m->timeScale->Start(fighter, 0);
}
