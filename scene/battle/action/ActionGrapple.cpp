/*
 * Plays the reach of a standing grab (6) or a dash grab (7) and lets the attack state look for a
 * victim while it runs. Update sets the stage contact and hands over to one of two step machines,
 * which begin the attack, choose the motion, scale its speed, pay its stamina and then check for
 * contact on each update. The standing machine also holds the two bounce branches, at steps 10 and
 * 20, which are entered from outside through BounceAttacker and BounceVictim.
 */
#include "scene/battle/action/ActionGrapple.h"

#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kReach = 0x8DC5E646;         // no special fighter in the battle
constexpr uint32_t kReachSpecial = 0x8DC5E643;  // a special fighter present
constexpr uint32_t kDashReach = 0x8DC5E642;
constexpr uint32_t kBounce = 0x264BB61E;
constexpr int kBossGrabRow = 216;
constexpr int kBounceRow = 239;
constexpr uint32_t kGrapplePlay = 7;

const ActionLabel kGrappleLabels[] = {{6, "GRAPPLE"}, {7, "GRAPPLE_DASH"}};

// Needs a running boss script as well as the boss itself, so an ordinary fighter or a boss without
// an active script takes the normal reach.
bool BossInSpecialPhase(const Fighter* f) {
    const BattleManager* m = BattleManager::Current();
    return f->IsBoss() && m && m->bossScript && m->bossScript->active && m->bossScript->specialPhase;
}
}  // namespace

const char* ActionGrapple::GetName() { return LabelOf(kGrappleLabels, ""); }

void ActionGrapple::BounceAttacker() {
    if (!fighter || !fighter->action) return;
    // The step is written after the change, so the restart of action 6 cannot put it back to 0 and
    // play a new reach instead of the bounce.
    fighter->action->ChangeActionLocked(6);
    step = 10;
}

void ActionGrapple::BounceVictim() {
    if (!fighter || !fighter->action) return;
    fighter->action->ChangeActionLocked(6);
    step = 20;
}

bool ActionGrapple::IsBoss27Grab() const {
    // Step 1 is the reach itself, so a bounce or a grab that has not begun does not count.
    return fighter && fighter->GetActionId() == 6 && fighter->IsBossId(27) && bossGrab && step == 1;
}

void ActionGrapple::AttackPush() {
    if (!fighter->push) return;
    fighter->push->SetAttackPush();
    fighter->push->EnableForAttack();
}

void ActionGrapple::Update(float) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    const bool dash = fighter->GetActionId() == 7;
    if (m && m->stage) m->stage->SetContact(fighter, dash ? 23 : 1, nullptr, 1.0f);
    if (dash)
        UpdateDashGrab();
    else
        UpdateGrab();
}

void ActionGrapple::UpdateGrab() {
    FighterMotion* motion = fighter->motion;
    switch (step) {
        case 0: {
            attack.Begin();
            attack.kindFlags = 0x41;
            attack.grabFlags = 0x1;
            if (BossInSpecialPhase(fighter)) {
                if (bossGrab) attack.kindFlags |= 0x4000000;
                motion->Play(motion->GetKey(kBossGrabRow), kGrapplePlay, false, nullptr);
            } else {
                const BattleManager* m = BattleManager::Current();
                // Without a manager the ordinary reach is used, as if no special fighter were
                // present.
                motion->Play(m && !m->noSpecialFighter ? kReachSpecial : kReach, kGrapplePlay, true, nullptr);
            }
            {
                const BattleManager* m = BattleManager::Current();
                const float skill = m && m->skillTable ? m->skillTable->GetGrabSpeed(fighter) : 1.0f;
                // Scales the motion just started. A grab skill of 1.2 with a stamina factor of 0.5
                // gives 0.6, and a boss has that multiplied again by the script's exhausted scale.
                motion->speedScale = skill * (fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f);
                if (fighter->IsBoss() && m && m->bossScript) motion->speedScale *= m->bossScript->GetExhaustedScale();
            }
            // The cost comes from the first hit of the motion now playing, so this has to follow
            // Play.
            if (fighter->stamina) fighter->stamina->DrainForAction(float(motion->attack.hits[0].staminaCost));
            step = 1;
            [[fallthrough]];  // the reach checks in the same update
        }
        case 1:
            // A true result ends the update here, so a grab that has gone on to something else is
            // neither turned, pushed nor ended by the lines below.
            if (attack.Update()) return;
            attack.TrackTarget(2.0f);
            AttackPush();
            // Boss 25's special-phase grab that caught nobody goes on into
            // its extension swings (variant 5).
            if (motion->EndMotion(false) && fighter->IsBossId(25) && BossInSpecialPhase(fighter) && fighter->action) {
                // The variant is set before the change, so action 74 finds it when it starts.
                if (fighter->action->boss) fighter->action->boss->variant = 5;
                fighter->action->ChangeActionLocked(74);
            }
            return;
        case 10:
        case 20:
            if (step == 10)
                motion->Play(kBounce, kGrapplePlay, true, nullptr);
            else
                motion->Play(motion->GetKey(kBounceRow), kGrapplePlay, false, nullptr);
            // Moves 10 to 11 or 20 to 21, so the bounce motion is started once and then only
            // waited out.
            step += 1;
            return;
        case 11:
        case 21:
            if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
            motion->EndMotion(false);
            return;
        default:
            return;
    }
}

void ActionGrapple::UpdateDashGrab() {
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        attack.Begin();
        attack.kindFlags = 0x81;
        attack.grabFlags = 0x2;
        motion->Play(kDashReach, kGrapplePlay, true, nullptr);
        // The dash takes the stamina factor alone; the grab skill and the boss's exhausted scale
        // do not apply to it.
        motion->speedScale = fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
        if (fighter->stamina) fighter->stamina->DrainForAction(float(motion->attack.hits[0].staminaCost));
        step = 1;
    }
    if (attack.Update()) return;
    // The dash steers toward its target only before frame 20, and at half the standing grab's
    // rate; after that it is committed to its line.
    if (motion->frame < 20.0f) attack.TrackTarget(1.0f);
    AttackPush();
    attack.ApplyWhiffSlowdown();
    motion->EndMotion(false);
}
