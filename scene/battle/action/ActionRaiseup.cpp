/*
 * Lifts the opponent and carries the pair into a hold, one class serving the lifter as action 58
 * and the lifted as 59. The lifter judges front or behind on its first pass and the lifted reads
 * that result on its own, so the lifter has to start first for the two motions to match. Near the
 * end of its motion the lifter moves both on.
 */
#include "scene/battle/action/ActionRaiseup.h"

#include <cmath>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kRaiseupPlayFlags = 7;
constexpr uint32_t kRaiseupProbeBody = 683;
constexpr int kLift = 58, kLifted = 59, kHoldLead = 41, kHoldHeld = 42;
constexpr float kHandOverTicks = 6.0f;
constexpr uint32_t kFrontTechnique = 0x1501, kBehindTechnique = 0x1601;

const ActionLabel kRaiseupLabels[] = {{kLift, "RAISEUP_1"}, {kLifted, "RAISEUP_2"}};
}  // namespace

const char* ActionRaiseup::GetName() { return LabelOf(kRaiseupLabels, ""); }

// Both sides pass the lifter as the second argument, so its stamina sets the pace of the two
// motions alike.
void ActionRaiseup::PlayScaledBy(uint32_t key, const Fighter* by) {
    fighter->motion->Play(key, kRaiseupPlayFlags, true, nullptr);
    fighter->motion->speedScale *= by && by->stamina ? by->stamina->GetActionFactor() : 1.0f;
}

void ActionRaiseup::Update(float tick) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    fighter->flags |= kFighterFeetFootprint;
    if (m && m->stage) m->stage->SetContactWithTarget(fighter, kRaiseupProbeBody, nullptr, 0, 1.0f);
    Fighter* partner = fighter->opponent;
    const bool plain = m && m->noSpecialFighter;
    FighterPairAlign* align = fighter->pairAlign;
    if (fighter->GetActionId() == kLift) {
        if (step == 0) {
            float toOpponent = partner ? partner->GetYaw() : 0.0f;
            if (partner && partner->opponentValues) toOpponent = partner->opponentValues->GetOpponentYaw();
            // Front means the partner's yaw is less than 90 degrees off the direction to its
            // opponent: 30 is front, 150 or exactly 90 is behind. Without opponent values the
            // difference is 0, so front; without a partner, behind.
            fromFront = partner && std::fabs(AngleDiff(partner->GetYaw(), toOpponent)) < 90.0f;
            PlayScaledBy(fromFront ? (plain ? 0x20A7D890 : 0x46E6D31E) : 0x25088370, fighter);
            if (align) align->Start(partner, fromFront ? 14 : 16, tick);
            if (fighter->action->grappleWaza)
                fighter->action->grappleWaza->SetGrabInfo(fromFront ? kFrontTechnique : kBehindTechnique, 0);
            step = 1;
            return;
        }
        // Each side runs its own move into the pair's layout: stepping the
        // partner too would carry it along and keep the pair apart.
        if (align) align->Step(nullptr);
        // One call changes both sides once under 6 ticks remain, so neither is left waiting in the
        // lift.
        if (fighter->motion->remaining < kHandOverTicks && partner)
            fighter->action->ChangePairedAction(kHoldLead, partner, kHoldHeld);
        return;
    }
    const ActionRaiseup* lifter = partner && partner->action ? partner->action->raiseup : nullptr;
    if (step == 0) {
        const bool front = lifter && lifter->fromFront;
        PlayScaledBy(front ? (plain ? 0x20A7D893 : 0x46E6D31D) : 0x25088373, partner);
        if (align) align->Start(partner, front ? 15 : 17, tick);
        fighter->lastAttacker = partner;
        step = 1;
        return;
    }
    if (align) align->Step(nullptr);
    // Releases the lifted to action 0 if the lifter is gone or left action 58 without taking it
    // along. The check starts on the pass after set-up.
    if (!partner || partner->GetActionId() != kLift) fighter->action->ChangeActionLocked(0);
}
