/*
 * Runs a fighter's rise from the ground or from a knee as a small state machine, one motion per
 * step, under action ids 38, 39 and 40. Update refreshes the push and stage contact, then branches
 * on the id: 39 plays the knee rise alone, 40 rises from lying while turning to the opponent and
 * then plays the knee rise, and 38 does the same but can become a roll at its start or a strike at
 * its middle. The lying flag picks the motion before the motion class bits are cleared, and that
 * order has to stay.
 */
#include "scene/battle/action/ActionGetup.h"

#include <cmath>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kGetupPlayFlags = 7;
constexpr uint32_t kGetupProbeBody = 683;
constexpr uint32_t kMotionClasses = 0x7000;
constexpr uint32_t kAttackButtons = 0x9000;
constexpr uint32_t kGetupDirections = 0xF0;
constexpr uint32_t kFromKnee = 0x2F7A3F7E;
constexpr int kGetupStrike = 14;
constexpr uint32_t kOpponentAway = kFighterNotTargetable;  // 0x10000010

const ActionLabel kGetupLabels[] = {{38, "GETUP_DOWN"}, {39, "GETUP_KNEEL"}, {40, "GETUP_ATK"}};
}  // namespace

const char* ActionGetup::GetName() { return LabelOf(kGetupLabels, ""); }

// The plain rise of 38 uses steps 0 to 2 and the roll jumps straight to 4, so step 3 and up means
// rolling.
bool ActionGetup::IsRolling() const { return fighter && fighter->GetActionId() == 38 && step >= 3; }

void ActionGetup::TurnToOpponent(float tick) {
    const Fighter* target = fighter->opponent;
    // With the opponent missing or flagged away the fighter simply keeps its facing while it
    // rises.
    if (!target || (target->flags & kOpponentAway) || !fighter->turnRequest || !fighter->opponentValues) return;
    fighter->turnRequest->TurnTowards(fighter->opponentValues->GetOpponentYaw(), 5.0f * tick);
}

void ActionGetup::StartGetupStrike(Fighter* f, uint32_t buttons) {
    if (!f || !f->action) return;
    // The buttons are stored before the change of action; without k1 the strike still starts, but
    // no buttons are handed over.
    if (f->action->k1) f->action->k1->commandButtons = buttons;
    f->action->ChangeActionLocked(kGetupStrike);
}

void ActionGetup::StartRoll() {
    const FighterPad* pad = fighter->pad;
    const BattleManager* m = BattleManager::Current();
    const float a = AngleAdd(pad ? pad->stickYaw : 0.0f, m && m->cameras ? m->cameras->GetYawFor(fighter) : 0.0f);
    const float b = AngleDiff(fighter->GetYaw(), a);
    // Sorts the stick into a quarter relative to the facing: 0 ahead, 1 behind, 2 and 3 the sides.
    // Exactly 45 or 135 degrees counts as a side. Facing 90 with the stick at world yaw 180 gives
    // b = 90 and dir 2; a fighter with the lying flag gets rollYaw 180 and turns to face the
    // opposite way, one without it gets rollYaw 0 and faces 180.
    const int dir = std::fabs(b) < 45.0f ? 0 : std::fabs(b) > 135.0f ? 1 : b > 0.0f ? 2 : 3;
    static const float kOffsetClass1[4] = {0, 180, 90, -90};
    static const float kOffsetOther[4] = {180, 0, -90, 90};
    const bool class1 = (fighter->flags & kFighterLying1) != 0;
    rollYaw = AngleAdd(fighter->GetYaw(), class1 ? kOffsetClass1[dir] : kOffsetOther[dir]);
    rollFacing = class1 ? AngleAdd(a, 180.0f) : a;
    PlaySpeedScaled(class1 ? 0x31B37AEA : 0xB096DD25, kGetupPlayFlags);
    fighter->flags &= ~kMotionClasses;
    step = 4;
}

void ActionGetup::Update(float tick) {
    if (!fighter || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.25f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, kGetupProbeBody, nullptr, 0.25f);
    FighterMotion* motion = fighter->motion;
    const uint32_t fromLying = (fighter->flags & kFighterLying1) ? 0x2D4103F4 : 0xAC246631;
    const int id = fighter->GetActionId();
    if (id == 39) {
        if (step == 0) {
            PlaySpeedScaled(kFromKnee, kGetupPlayFlags);
            fighter->flags &= ~kMotionClasses;
            step = 1;
        } else if (step == 1) {
            motion->EndMotion(false);
        }
        return;
    }
    if (id == 40) {
        if (step == 0) {
            PlaySpeedScaled(fromLying, kGetupPlayFlags);
            fighter->flags &= ~kMotionClasses;
            step = 1;
        } else if (step == 1) {
            TurnToOpponent(tick);
            if (motion->IsEnd()) {
                PlaySpeedScaled(kFromKnee, kGetupPlayFlags);
                step = 2;
            }
        } else if (step == 2) {
            motion->EndMotion(false);
        }
        return;
    }
    switch (step) {
        case 0:
            // The stick counts only at step 0; once the plain rise has started, a direction no
            // longer turns it into a roll.
            if (fighter->pad && (fighter->pad->heldWithDirections & kGetupDirections)) {
                StartRoll();  // the roll runs in this same update
                return;
            }
            PlaySpeedScaled(fromLying, kGetupPlayFlags);
            fighter->flags &= ~kMotionClasses;
            // Drops a press left from an earlier get-up, which would otherwise start a strike
            // nobody asked for.
            buttons = 0;
            step = 1;
            return;
        case 1:
            TurnToOpponent(tick);
            // A later attack press replaces an earlier one, and the strike waits until the rising
            // motion has ended.
            if (fighter->pad && (fighter->pad->pressed & kAttackButtons)) buttons = fighter->pad->pressed;
            if (motion->IsEnd()) {
                if (buttons & kAttackButtons) {
                    StartGetupStrike(fighter, buttons);
                    return;
                }
                PlaySpeedScaled(kFromKnee, kGetupPlayFlags);
                step = 2;
            }
            return;
        case 2:
            motion->EndMotion(false);
            return;
        case 4:
            if (fighter->turnRequest) fighter->turnRequest->TurnTowards(rollFacing, 18.0f * tick);
            motion->EndMotion(false);
            return;
        default:
            return;
    }
}
