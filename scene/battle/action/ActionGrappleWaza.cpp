/*
 * Runs both sides of a hold and what grows out of it: hold and held (41, 42), strike (43, 44),
 * slam (45, 46), throw (47, 48) and wall attack (49, 50). Each fighter has its own object and
 * steps its own side; the two meet through PartnerWaza, where the held side reads the holder's
 * grabFlags, options, pairIndex and copied hit, and writes back its escape. Update fixes the
 * partner at step 0, sets contacts and carrying, then calls the handler for the action id. The
 * attacker's step 0 has to run before the victim's, which takes its motion from what the attacker
 * chose.
 */
#include "scene/battle/action/ActionGrappleWaza.h"

#include <cmath>

#include "host/Figure.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/CrowdActions.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

namespace {
void SetModelFlagA(Fighter* f, int flag) {
    if (f && f->model) f->model->SetFlagA(flag);
}
bool PlayerTakesPart(const Fighter* a, const Fighter* b) { return (a && a->IsPlayer()) || (b && b->IsPlayer()); }
}  // namespace

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kGrappleWazaProbeBody = 683;
constexpr uint32_t kGrappleWazaProbe = 1;
constexpr uint32_t kHeatButton = 0x4000, kThrowButton = 0x2000, kTurnButton = 0x100;
// Includes the throw button, so that button pressed without a direction becomes a strike instead
// of a throw.
constexpr uint32_t kStrikeButtons = 0xB000;
constexpr uint32_t kGrappleWazaDirections = 0xF0;
// When several buttons go down in the same update the first in this list wins, whatever the pad's
// bit order.
constexpr uint32_t kLatchOrder[5] = {0x4000, 0x2000, 0x1000, 0x8000, 0x100};
constexpr size_t kHeatLevel1 = 140, kHeatLevel2 = 144;
constexpr float kFrontDistance = 7.1f, kBehindDistance = 2.8f;
constexpr uint32_t kBattleWallAttack = 0x200;  // manager flag while a wall attack runs

// Hold motions by pair index: attacker, victim.
constexpr uint32_t kHoldKeys[9][2] = {
    {0xAD6F60DA, 0xAD6F60D9}, {0xAD6F60DA, 0xAD6F60D9}, {0x82558E43, 0x82558E40},
    {0x1CBB5EED, 0x1CBB5EEE}, {0x1CBB5EED, 0x1CBB5EEE}, {0x3A43A076, 0x3A43A075},
    {0x807CB3D0, 0x807CB3D3}, {0x807CB3D0, 0x807CB3D3}, {0x5562E0B9, 0x5562E0BA},
};
constexpr uint32_t kTurnHolder = 0x9F000A95, kTurnHeld = 0x9F000A96;
constexpr uint32_t kSlam = 0x764B57EB, kSlammedFront = 0x764B57E8, kSlammedBehind = 0x122BCB7A;
constexpr uint32_t kThrowFront = 0xBCE80253, kThrowBehind = 0xF807A06E;
constexpr uint32_t kThrownFront = 0xBCE80250, kThrownBehind = 0xF807A06D;

const ActionLabel kGrappleWazaLabels[] = {
    {41, "GRAPPLE_L_1"}, {42, "GRAPPLE_L_2"}, {43, "GRAPPLE_W_1"}, {44, "GRAPPLE_W_2"}, {45, "GRAPPLE_D_1"},
    {46, "GRAPPLE_D_2"}, {47, "GRAPPLE_T_1"}, {48, "GRAPPLE_T_2"}, {49, "WALL_ATK_1"},  {50, "WALL_ATK_2"}};

// The hold rows come in threes: 0 to 2 from the front, 3 to 5 from the front with a special
// fighter in the battle, 6 to 8 from behind. Within each three the order is taking hold, holding
// and letting go, and pairIndex moves up by one at each stage. The clamp keeps an index outside 0
// to 8 from reading past the table.
int KeyRow(int i) { return i < 0 ? 0 : (i > 8 ? 8 : i); }
void SetPlayerFlag(Fighter* f, int index) {
    if (BattleManager* m = BattleManager::Current()) m->SetPlayerFlag(m->eventFlags, f, index);
}
void WazaChangeLocked(Fighter* f, int id) {
    if (f && f->action) f->action->ChangeActionLocked(id);
}
void FaceYaw(Fighter* f, float yaw) {
    // Both yaws are set together; changing one alone would leave the fighter's facing and its
    // motion's facing apart.
    if (f && f->facing) f->facing->angles.y = f->facing->motionAngles.y = yaw;
}
// The wall the leaning fighter is pinned to: its contact keeps off that wall.
const Vector3* WallContact(const Fighter* leaning) {
    const ActionLean* lean = leaning && leaning->action ? leaning->action->lean : nullptr;
    return lean ? lean->wallNormal : nullptr;
}

}  // namespace

const char* ActionGrappleWaza::GetName() { return LabelOf(kGrappleWazaLabels, ""); }

void ActionGrappleWaza::SetOwner(Fighter* f) {
    // The counters and knockout totals are cleared here and not at the start of an action, so they
    // add up over the holds until an owner is set again.
    Bind(f);
    grabFlags = input = 0;
    pairIndex = strikeRow = partnerAction = throwDirection = 0;
    alignTimer = escapeMeter = throwYaw = throwTurnYaw = 0.0f;
    entry = AttackHit{};
    letGoRunning = caughtHold = cameraFollow = false;
    partner = nullptr;
    slamCount = wallAttackCount = escapeCount = holdStrikeCount = turnCount = 0;
    wallKnockouts = holdStrikeKnockouts = caughtHoldKnockouts = 0;
    wallKeys[0] = wallKeys[1] = wallKeys[2] = 0;
    holdPoint = Vector3{0, 0, 0};
    holdYaw = 0.0f;
}

bool ActionGrappleWaza::IsHolding() const {
    // Step 3 is left out because the hold is already being let go, and step 0 because it has not
    // begun.
    return fighter && fighter->GetActionId() == 41 && (step == 1 || step == 2 || step == 4);
}

bool ActionGrappleWaza::IsTurningAround() const { return fighter && fighter->GetActionId() == 41 && step == 4; }

ActionGrappleWaza* ActionGrappleWaza::PartnerWaza() const {
    // Null when there is no partner or it lacks this action, so callers test the result before
    // reading the other side.
    return partner && partner->action ? partner->action->grappleWaza : nullptr;
}

void ActionGrappleWaza::CopyFirstEntry() {
    // The copy is what the victim's side applies as the hit, so it must be taken after Play has
    // loaded the motion it belongs to.
    entry = fighter->motion->attack.hits[0];
    if (fighter->stamina) fighter->stamina->DrainForAction(float(entry.staminaCost));
}

// One button of the pad's presses, in priority order, with the stick's directions.
void ActionGrappleWaza::Latch() {
    const FighterPad* pad = fighter->pad;
    if (!pad) return;
    for (uint32_t b : kLatchOrder)
        if (pad->pressed & b) {
            // Without a new press the old input stays, so a button pressed early is still there
            // when a choice is made. Pressing 0x2000 with direction 0x10 held stores 0x2010.
            input = b | (pad->heldWithDirections & kGrappleWazaDirections);
            return;
        }
}

// The held victim resists a choice by pressing the same button, or by its
// skill's chance; a helpless one never does.
bool ActionGrappleWaza::Resists(uint32_t button) const {
    // A helpless victim is ruled out before its input or skill is looked at.
    if (grabFlags & kGrabHelpless) return false;
    const ActionGrappleWaza* held = PartnerWaza();
    // The victim's input is its latest latched press, which may have come some updates earlier; it
    // does not have to fall on the same update as the holder's.
    if (held && (held->input & button)) return true;
    const BattleManager* m = BattleManager::Current();
    // Without a skill table the chance is 0, leaving the matching button as the way to resist.
    const float chance = m && m->skillTable ? m->skillTable->GetResistChance(partner) : 0.0f;
    return BattleRandomChance(chance);
}

void ActionGrappleWaza::PlacePartnerInFront(float yawOffset) const {
    if (!partner || !fighter->body) return;
    // The partner is set 7.1 units ahead in a front hold and 2.8 in a hold from behind, measured
    // along the holder's yaw.
    const Vector3 offset{0, 0, (grabFlags & kGrabBehind) ? kBehindDistance : kFrontDistance};
    Vector3 at;
    TransformOffsetXZ(&fighter->body->position, &offset, &at, fighter->GetYaw());
    if (partner->body) {
        const Vector3& from = partner->body->position;
        // Moves by the difference on the ground plane and leaves the height alone. With the holder
        // at the origin facing yaw 0, a partner at z 6.0 in a front hold is moved by 1.1.
        partner->body->Move(Vector3{at.x - from.x, 0.0f, at.z - from.z});
    }
    // A negative offset means the partner's facing is not touched; the hold uses that, while the
    // throw passes 0 or 180.
    if (yawOffset >= 0.0f) FaceYaw(partner, AngleAdd(fighter->GetYaw(), yawOffset));
}

void ActionGrappleWaza::Update(float tick) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    const int id = fighter->GetActionId();
    // These flags are set again on each update, as the ids and steps they depend on change.
    if (id >= 43) fighter->flags |= kFighterFeetFootprint;
    // Covers the start and the taking of the hold; from step 2 on the pair no longer gets the
    // evading flag from here.
    if ((id == 41 || id == 42) && step <= 1) fighter->flags |= kFighterEvading;
    // The thrower too, while it swings its victim (47 with the partner in 48): without a stage
    // contact then, the carry push and the turn took a thrower next to a wall through it, where it
    // stayed (a fighter lost outside the arena).
    const bool swinging = id == 47 && step >= 1 && partner && partner->GetActionId() == 48;
    if (((id >= 43 && id <= 46) || id == 48 || swinging) && m && m->stage)
        m->stage->SetContactWithTarget(fighter, kGrappleWazaProbeBody, nullptr, 0, 1.0f);
    // The pairing ends with either side's next change; the partner is kept
    // from the start of the step.
    if (step == 0) {
        // This must come before the handlers, which read the partner in their own step 0. The
        // opponent stands in when no pairing was made.
        partner = fighter->pairPartner ? fighter->pairPartner : fighter->opponent;
        partnerAction = partner ? partner->GetActionId() : 0;
    }
    // Carrying starts on the update after step 0, and for a throw it stops as soon as the victim
    // leaves 48, so the thrower no longer drags a fighter it has released.
    const bool carry = step >= 1 && id >= 43 && id <= 48 && fighter->push &&
                       (id != 47 || (partner && partner->GetActionId() == 48));
    if (carry) fighter->push->EnableCarry(partner, partnerAction, 0.5f);
    switch (id) {
        case 41:
            UpdateHold(tick);
            break;
        case 42:
            UpdateHeld(tick);
            break;
        case 43:
            UpdateHoldStrike();
            break;
        case 44:
            UpdateHeldStrike();
            break;
        case 45:
            UpdateSlam();
            break;
        case 46:
            UpdateSlammed(tick);
            break;
        case 47:
            UpdateThrow(tick);
            break;
        case 48:
            UpdateThrown();
            break;
        case 49:
            UpdateWallAttack();
            break;
        case 50:
            UpdateWallAttacked();
            break;
        default:
            break;
    }
}

// The player's stick steers the follow camera while holding; letting go of
// the stick tells it once more that the steering ended.
void ActionGrappleWaza::SteerCamera() {
    BattleManager* m = BattleManager::Current();
    const FighterPad* pad = fighter->pad;
    BattleCameraNormal* follow = m && m->cameras ? m->cameras->Follow() : nullptr;
    if (!fighter->IsPlayer() || !pad || !follow) return;
    if (pad->heldWithDirections & kGrappleWazaDirections) {
        // cameraFollow still holds the previous update's state here, so the first call of a
        // steering passes false and the following ones true.
        follow->SetStickFollow(fighter, cameraFollow, false, pad->stickYaw);
        cameraFollow = true;
    } else if (cameraFollow) {
        follow->SetStickFollow(fighter, cameraFollow, true, pad->stickYaw);
        cameraFollow = false;
    }
}

// Step 0 starts the hold, 1 brings the pair into place, 2 holds and takes the choices, 3 lets go
// and 4 turns around behind the victim before going back to 2.
void ActionGrappleWaza::UpdateHold(float tick) {
    BattleManager* m = BattleManager::Current();
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        // Picks the first row of a three: 6 from behind, 3 from the front with a special fighter
        // present, 0 otherwise or without a manager.
        pairIndex = (grabFlags & kGrabBehind) ? 6 : (m && !m->noSpecialFighter ? 3 : 0);
        motion->Play(kHoldKeys[pairIndex][0], 7, true, nullptr);
        if (!(grabFlags & kGrabNoAlign)) {
            // The holder takes layout 0 or 2 and the held side takes 1 or 3, so both must judge
            // front or behind by the same grabFlags.
            if (fighter->pairAlign) fighter->pairAlign->Start(partner, (grabFlags & kGrabBehind) ? 2 : 0, tick);
            alignTimer = kGrabInTicks;
        } else {
            // Without alignment the pair counts as placed at once, and the timer drops below 0 on
            // the first tick, so the hold is ready in this same update.
            alignTimer = 0.0f;
            options |= kAligned;
        }
        input = 0;
        letGoRunning = cameraFollow = false;
        // A grab that holds ends the blows taken in a row.
        if (ActionOuch* own = fighter->action ? fighter->action->ouch : nullptr) own->hitsTaken = 0;
        step = 1;
    }
    if (step == 1) {
        SteerCamera();
        if (motion->PassedFrame(2) && m && m->sound) {
            m->sound->PlayFighterCue(fighter, 23);
            if (!fighter->IsVoiceless()) m->sound->PlayVoice(fighter, 1);
        }
        if ((grabFlags & kGrabPlain) && m && m->stage)
            m->stage->SetContactWithOpponent(fighter, kGrappleWazaProbeBody, 0.2f);
        // Both sides run their own move into the pair's layout: each steps only
        // itself, or the partner's move would be undone by its own.
        if (!(grabFlags & kGrabNoAlign) && (!fighter->pairAlign || fighter->pairAlign->Step(nullptr)))
            options |= kAligned;
        alignTimer -= tick;
        // Both conditions have to hold: a pair aligned early waits for the timer, and a pair still
        // moving keeps the hold waiting after the timer has run out.
        if (alignTimer < 0.0f && (options & kAligned)) {
            // The held side stays in its own step 1 until it sees this bit.
            options |= kReady;
            pairIndex += 1;
            grabFlags |= kGrabInDone;
            // Needs the same heat level that Choose asks for, so the prompt appears when the heat
            // choice can be taken.
            if (fighter->IsPlayer() && fighter->heat && fighter->heat->GetLevel() >= 1 && m && m->buttonPrompt)
                m->buttonPrompt->Open(3);
            step = 2;
        }
        return;
    }
    if (step == 2) {
        // The hold lasts while the partner is still in 42 and has this fighter as its last
        // attacker; if either has changed, the holder goes back to action 0.
        if (!partner || partner->GetActionId() != 42 || partner->lastAttacker != fighter) {
            WazaChangeLocked(fighter, 0);
            return;
        }
        PlacePartnerInFront(-1.0f);
        Latch();
        SteerCamera();
        if (m && m->stage) m->stage->SetContactWithOpponent(fighter, kGrappleWazaProbe, 1.0f);
        // Once letting go is set, by a resisted choice or by the victim's escape, no further
        // choice is taken.
        if (!(options & kLetGo)) Choose();
        // Choose may have changed the action or moved to the turn at step 4; carrying on would
        // then work on a hold that is over.
        if (fighter->GetActionId() != 41 || step != 2) return;
        if (options & kLetGo) {
            // Moves on to the letting-go row, 2, 5 or 8. The held side reads this same index for
            // its own half of the motion.
            pairIndex += 1;
            motion->Play(kHoldKeys[KeyRow(pairIndex)][0], 1, true, nullptr);
            if (fighter->IsPlayer() && m && m->buttonPrompt) m->buttonPrompt->PlayOut();
            step = 3;
        }
        return;
    }
    if (step == 3) {
        letGoRunning = true;
        if (m && m->stage) m->stage->SetContact(fighter, kGrappleWazaProbe, nullptr, 1.0f);
        motion->EndMotion(false);
        return;
    }
    if (step == 4) {
        SteerCamera();
        if (m && m->stage) m->stage->SetContact(fighter, kGrappleWazaProbe, nullptr, 1.0f);
        if (motion->IsEnd()) {
            // The hold resumes as one from behind: row 7 is that group's holding row, and the new
            // bit keeps Choose from offering the turn a second time.
            grabFlags = (grabFlags & ~(kGrabFront | kGrabTurning)) | kGrabBehind;
            pairIndex = 7;
            motion->Play(kHoldKeys[pairIndex][0], 6, true, nullptr);
            step = 2;
        }
    }
}

// The holder's choices, first match: heat, throw, strike, turning around.
void ActionGrappleWaza::Choose() {
    BattleManager* m = BattleManager::Current();
    Fighter* victim = partner;
    auto prompt = [this, m] {
        if (fighter->IsPlayer() && m && m->buttonPrompt) m->buttonPrompt->PlayOut();
    };
    if (fighter->heat && fighter->heat->GetLevel() > 0 && (input & kHeatButton)) {
        if (Resists(kHeatButton)) {
            // The price of a resisted heat move is the gap between two table entries: with values
            // of 100 and 200 the holder loses 100 heat.
            const float cost = float(BattleParameterTable::GetInt(kHeatLevel2) - BattleParameterTable::GetInt(kHeatLevel1));
            fighter->heat->Add(-cost);
            // kLetGo ends the hold, and kResisted tells the held side to show the effect of a
            // resisted move.
            options |= kLetGo | kResisted;
            return;
        }
        // Copied before the start, so the heat action gets the hold's flags even if starting it
        // changes this object.
        const uint32_t flags = grabFlags;
        if (fighter->action->heat && fighter->action->heat->TryStart()) {
            fighter->action->heat->startWord = int32_t(flags);
            if (fighter->IsPlayer() && m && m->buttonPrompt) m->buttonPrompt->StopBlink();
        }
        // Returns even when the heat move did not start, so a heat press never falls through to a
        // throw or strike.
        return;
    }
    if ((input & kThrowButton) && (input & kGrappleWazaDirections)) {
        if (Resists(kThrowButton)) {
            options |= kLetGo | kResisted;
            return;
        }
        // Action 47 runs on this same object, so the flags are saved across the change and put
        // back; the throw reads front or behind from them.
        const uint32_t flags = grabFlags;
        fighter->action->ChangePairedAction(47, victim, 48);
        grabFlags = flags;
        prompt();
        return;
    }
    if (input & kStrikeButtons) {
        if (Resists(input & kStrikeButtons)) {
            options |= kLetGo | kResisted;
            return;
        }
        // The strike needs the input as well as the flags, because UpdateHoldStrike picks its row
        // from the button.
        const uint32_t flags = grabFlags, latched = input;
        fighter->action->ChangePairedAction(43, victim, 44);
        grabFlags = flags;
        input = latched;
        prompt();
        ++holdStrikeCount;
        return;
    }
    if (!(grabFlags & kGrabBehind) && (input & kTurnButton)) {
        if (Resists(kTurnButton)) {
            options |= kLetGo | kResisted;
            return;
        }
        fighter->motion->Play(kTurnHolder, 1, true, nullptr);
        // A message to the held side, which starts its half of the turn on seeing it and then
        // clears it.
        options |= kTurning;
        grabFlags |= kGrabTurning;
        // Uses up the press, so the hold does not resume from behind with an old choice still
        // waiting.
        input = 0;
        ++turnCount;
        step = 4;
    }
}

// True when the held victim slips the hold.
bool ActionGrappleWaza::EscapeStep(float tick) {
    const ActionGrappleWaza* holder = PartnerWaza();
    const bool helpless = holder && (holder->grabFlags & kGrabHelpless);
    BattleManager* m = BattleManager::Current();
    // Time alone wears the meter down, for a helpless victim too; being helpless takes away only
    // the draw and the button presses.
    escapeMeter -= tick;
    if (!helpless) {
        // The skill's chance is drawn once, marked by kEscapeDrawn; drawing on each update would
        // make an escape close to certain over a long hold.
        if (!(options & kEscapeDrawn)) {
            options |= kEscapeDrawn;
            if (BattleRandomChance(m && m->skillTable ? m->skillTable->GetResistChance(fighter) : 0.0f))
                escapeMeter = -1.0f;
        }
        const BattleSkills* skills = m ? m->skillTable : nullptr;
        // The skill for an instant escape is tested first, as the ordinary press would only take
        // off part of the meter.
        if (fighter->pad && (fighter->pad->pressed & kHeatButton) && skills && skills->HasInstantEscape(fighter)) {
            escapeMeter = -1.0f;
        } else if (fighter->pad && (fighter->pad->pressed & kHeatButton)) {
            const float mine = fighter->stamina ? fighter->stamina->current : 100.0f;
            const float theirs = partner && partner->stamina ? partner->stamina->current : 100.0f;
            // Compares stamina on a scale of 0 to 200, with 100 meaning equal. With speed and rate
            // at 1, a press takes 25 off the meter when both are equal, 37.5 when the victim has
            // 100 and the holder 0, and 12.5 the other way round. A side without stamina counts as
            // 100.
            float c = theirs - mine + 100.0f;
            c = c < 0.0f ? 0.0f : (c > 200.0f ? 200.0f : c);
            const float rate = m && m->difficulty ? m->difficulty->GetEnemyLevelFactor5(fighter) : 1.0f;
            const float speed = skills ? skills->GetEscapeSpeed(fighter) : 1.0f;
            escapeMeter -= (1.5f - c / 200.0f) * 10.0f * speed * rate * 2.5f;
        }
    }
    // A decided battle frees the victim whatever the meter says.
    if (escapeMeter < 0.0f || IsBattleDecided()) {
        // Left at 0 and not refilled, so the next tick takes it below 0 and the escape is reported
        // again if the caller did not act on it.
        escapeMeter = 0.0f;
        return true;
    }
    return false;
}

// Follows the holder rather than deciding for itself: step 1 waits for the holder's ready bit,
// step 2 answers its options, 3 is the release and 4 the turn. Its one decision of its own is the
// escape.
void ActionGrappleWaza::UpdateHeld(float tick) {
    BattleManager* m = BattleManager::Current();
    FighterMotion* motion = fighter->motion;
    ActionGrappleWaza* holder = PartnerWaza();
    const bool plain = holder && (holder->grabFlags & kGrabPlain);
    if (step == 0) {
        // Column 1 of the holder's row is the victim's half, so the holder must have chosen its
        // row before this runs. Without a holder row 0 is used.
        motion->Play(kHoldKeys[KeyRow(holder ? holder->pairIndex : 0)][1], 7, true, nullptr);
        const bool behind = holder && (holder->grabFlags & kGrabBehind);
        if (holder && !(holder->grabFlags & kGrabNoAlign) && fighter->pairAlign)
            fighter->pairAlign->Start(partner, behind ? 3 : 1, tick);
        if (ActionOuch* own = fighter->action ? fighter->action->ouch : nullptr) own->hitsTaken = 0;
        escapeMeter = kEscapeTicks;
        input = 0;
        step = 1;
    }
    if (step == 1) {
        if (motion->PassedFrame(10) && !fighter->IsVoiceless() && m && m->sound) m->sound->PlayVoice(fighter, 6);
        Latch();
        // The result is not used while the hold closes, but presses made here already count. A
        // meter that runs out now stays at 0 and frees the victim at the first escape check of
        // step 2.
        EscapeStep(tick);
        if (plain && m && m->stage) m->stage->SetContactWithOpponent(fighter, kGrappleWazaProbeBody, 0.25f);
        if (holder && !(holder->grabFlags & kGrabNoAlign) && fighter->pairAlign) fighter->pairAlign->Step(nullptr);
        if (holder && (holder->options & kReady)) {
            // A helpless victim gets no mash prompt, as its presses would not move the meter.
            if (fighter->IsPlayer() && !(holder->grabFlags & kGrabHelpless)) OpenMashPrompt();
            step = 2;
        }
        return;
    }
    if (step == 2) {
        Latch();
        if (plain && m && m->stage) m->stage->SetContactWithOpponent(fighter, kGrappleWazaProbeBody, 0.25f);
        if (!holder) {
            motion->EndMotion(true);
            return;
        }
        // Letting go comes before turning, and turning before the escape, so a victim does not
        // slip out on the update in which the holder has already acted.
        if (holder->options & kLetGo) {
            motion->Play(kHoldKeys[KeyRow(holder->pairIndex)][1], 1, true, nullptr);
            if ((holder->options & kResisted) && fighter->body && m && m->effects) {
                const Vector3 rotation{0, fighter->GetYaw(), 0};
                m->effects->SpawnOneShot(79, &fighter->body->points[1], &rotation);
            }
            if (fighter->IsPlayer() && m && m->buttonPrompt) m->buttonPrompt->Hide(1);
            // Counts each release of the hold, whether by an escape or by a resisted choice.
            ++escapeCount;
            step = 3;
        } else if (holder->options & kTurning) {
            motion->Play(kTurnHeld, 1, true, nullptr);
            // Taken off as soon as it is answered; left set, it would start the turn again once
            // step 2 resumes.
            holder->options &= ~kTurning;
            step = 4;
        } else if (EscapeStep(tick)) {
            holder->grabFlags |= kGrabEscaped;
            // Only asks for the release. The motion waits for this side's next update, by which
            // time the holder has moved pairIndex to the letting-go row.
            holder->options |= kLetGo;
        }
        return;
    }
    if (step == 3) {
        if (m && m->stage) m->stage->SetContact(fighter, kGrappleWazaProbe, nullptr, 1.0f);
        motion->EndMotion(false);
        return;
    }
    if (step == 4) {
        Latch();
        if (m && m->stage) m->stage->SetContact(fighter, kGrappleWazaProbe, nullptr, 1.0f);
        if (motion->IsEnd()) {
            // Goes back to the holding motion; 7, the hold from behind, stands in when the holder
            // is gone.
            motion->Play(kHoldKeys[KeyRow(holder ? holder->pairIndex : 7)][1], 6, true, nullptr);
            step = 2;
        }
    }
}

void ActionGrappleWaza::UpdateHoldStrike() {
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        // From behind there is one strike, whatever the button. From the front 0x1000 gives row
        // 132, 0x2000 gives 134 and the remaining strike button 130; the victim's motion sits one
        // row after each.
        if (grabFlags & kGrabBehind)
            strikeRow = 152;
        else
            strikeRow = (input & 0x1000) ? 132 : (input & 0x2000) ? 134 : 130;
        motion->Play(motion->GetKey(strikeRow), 7, false, nullptr);
        CopyFirstEntry();
        step = 1;
        return;
    }
    motion->EndMotion(false);
}

void ActionGrappleWaza::UpdateHeldStrike() {
    FighterMotion* motion = fighter->motion;
    ActionGrappleWaza* attacker = PartnerWaza();
    if (step == 0) {
        if (fighter->targeting) fighter->targeting->BeginWide();
        // The victim's motion comes from the attacker's own motion set, one row after the strike:
        // a strike from 132 is answered by 133.
        if (partner && partner->motion && attacker)
            motion->Play(partner->motion->GetKey(attacker->strikeRow + 1), 7, false, partner);
        fighter->flags |= kFighterStayDown;
        step = 1;
        return;
    }
    // Asked on each update after the first; true marks the hit landing, and the flags and knockout
    // counts hang on that moment.
    if (attacker && ActionOuch::ApplyGrappleHit(partner, fighter, &attacker->entry)) {
        const int row = attacker->strikeRow;
        SetPlayerFlag(partner, row == 152 ? 24 : row == 130 ? 11 : row == 132 ? 12 : 10);
        // Knockouts are counted on the attacker's object, while caughtHold is read from the
        // victim's own, as it describes how this fighter was held.
        if (fighter->flags & kFighterOut) {
            if (caughtHold)
                ++attacker->caughtHoldKnockouts;
            else
                ++attacker->holdStrikeKnockouts;
        }
    }
    if (fighter->targeting) fighter->targeting->Update();
    ActionOuch* ouch = fighter->action->ouch;
    // The crowd is asked to react only if the body did not hit a wall on this update.
    if (!(ouch && ouch->TryWallHit(fighter))) {
        BattleManager* m = BattleManager::Current();
        if (m && m->crowd) m->crowd->ReactToFighter(fighter);
    }
    // The hit, the wall or the crowd may have put the fighter into another action; ending the
    // motion here would then cut that one short.
    if (fighter->GetActionId() != 44) return;
    if (motion->EndMotion(false) && attacker) ActionOuch::TryInjuryHandOver(fighter, attacker->entry.damageSlot);
}

void ActionGrappleWaza::UpdateSlam() {
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        // The victim judges front or behind from grabFlags too, so both sides agree without a
        // shared motion row.
        pairIndex = (grabFlags & kGrabBehind) ? 1 : 0;
        motion->Play(kSlam, 7, true, nullptr);
        CopyFirstEntry();
        ++slamCount;
        step = 1;
        return;
    }
    // Stamina is raised to its floor once, when the slam motion ends, and not when the hit lands.
    if (motion->EndMotion(false) && fighter->stamina) fighter->stamina->RaiseToFloor();
}

void ActionGrappleWaza::UpdateSlammed(float tick) {
    FighterMotion* motion = fighter->motion;
    ActionGrappleWaza* attacker = PartnerWaza();
    const bool behind = attacker && (attacker->grabFlags & kGrabBehind);
    if (step == 0) {
        if (fighter->targeting) fighter->targeting->BeginWide();
        motion->Play(behind ? kSlammedBehind : kSlammedFront, 7, true, nullptr);
        // Layouts 6 and 7 are the slam's own, for front and behind.
        if (fighter->pairAlign) fighter->pairAlign->Start(partner, behind ? 7 : 6, tick);
        fighter->flags |= kFighterStayDown;
        step = 1;
        return;
    }
    // Only the slammed side moves into place: carrying the slammer along
    // would keep the pair as far apart as the grab found it.
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    // The hit data is the attacker's copied entry, so the damage belongs to the slam motion and
    // not to the one the victim is playing.
    if (attacker && ActionOuch::ApplyGrappleHit(partner, fighter, &attacker->entry)) SetPlayerFlag(partner, 10);
    if (fighter->targeting) fighter->targeting->Update();
    if (motion->EndMotion(false) && attacker) ActionOuch::TryInjuryHandOver(fighter, attacker->entry.damageSlot);
}

// Nearest target within the cone about `stickYaw`: teammates standing
// still, bystanders ready to hold, breakable faces; else the stick yaw.
float ActionGrappleWaza::AimThrow(float stickYaw) const {
    BattleManager* m = BattleManager::Current();
    const Vector3& from = fighter->body ? fighter->body->position : Vector3{0, 0, 0};
    // A target counts when it is nearer than the reach and no more than kAimCone to either side of
    // the stick; the distance is handed back for comparing candidates.
    auto inCone = [&](const Vector3& at, float reach, float* distance) {
        *distance = DistanceXZ(&from, &at);
        return *distance < reach && std::fabs(AngleDiff(AngleToXZ(&from, &at), stickYaw)) <= kAimCone;
    };
    // Teammates: of the two at most, the nearer (the later on a tie).
    const Fighter* best = nullptr;
    float bestDistance = 0.0f;
    // The three groups are tried in order of importance, so a teammate within reach wins over a
    // bystander who stands closer.
    for (int slot = 0; m && m->fighters && slot < BattleFighterManager::kCount; ++slot) {
        const Fighter* f = m->fighters->FighterGet(slot);
        if (!f || f == fighter || f == partner || !f->IsAlive() || !f->body || !fighter->IsTeammate(f) ||
            f->GetActionId() != 0)
            continue;
        float d;
        if (inCone(f->body->position, kAimReach, &d) && (!best || d <= bestDistance)) best = f, bestDistance = d;
    }
    if (best) return AngleToXZ(&from, &best->body->position);
    // Bystanders in the pinion stance.
    const CrowdMember* member = nullptr;
    for (int i = 0; m && m->crowd && i < BattleCrowdManager::kMemberCount; ++i) {
        CrowdMember* c = m->crowd->GetMember(i);
        if (!c || !c->IsActive() || c->ActionType() != kCrowdPinionPosture) continue;
        float d;
        // bestDistance may be compared only after this group has its first member; on a tie the
        // earlier one is kept.
        if (inCone(c->position, kAimOthers, &d) && (!member || d < bestDistance)) member = c, bestDistance = d;
    }
    if (member) return AngleToXZ(&from, &member->position);
    // Breakable faces.
    bool found = false;
    Vector3 target{0, 0, 0};
    for (int i = 0; m && m->stage;) {
        Vector3 centroid;
        // The index returned is where the next search starts, and 0 or less ends the loop.
        i = m->stage->FindHittableFace(i, &centroid);
        if (i <= 0) break;
        float d;
        if (inCone(centroid, kAimOthers, &d) && (!found || d < bestDistance)) {
            found = true;
            bestDistance = d;
            target = centroid;
        }
    }
    // With nothing to aim at, the throw goes where the stick points.
    return found ? AngleToXZ(&from, &target) : stickYaw;
}

void ActionGrappleWaza::EndThrowCamera() const {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->cameras || !(fighter->IsPlayer() || (partner && partner->IsPlayer()))) return;
    // Does nothing unless the throw camera, type 8, is still running, so UpdateThrow can call this
    // repeatedly without restarting the follow camera.
    if (m->cameras->GetType() != 8) return;
    m->cameras->Start(0, 0, false, nullptr);
    m->cameras->CheckFighterInView(fighter);
    if (BattleCameraNormal* follow = m->cameras->Follow()) follow->SetZoomRates(0.1f, 1.025f);
}

void ActionGrappleWaza::UpdateThrow(float tick) {
    BattleManager* m = BattleManager::Current();
    FighterMotion* motion = fighter->motion;
    const bool behind = (grabFlags & kGrabBehind) != 0;
    if (step == 0) {
        const float stick = fighter->pad ? fighter->pad->stickYaw : 0.0f;
        // The stick is relative to the camera, so the camera's yaw is added before aiming in the
        // world.
        throwYaw = AimThrow(AngleAdd(stick, m && m->cameras ? m->cameras->GetYawFor(fighter) : 0.0f));
        const ActionWalk* walk = fighter->action->walk;
        // Packs two facts into one number: the low two bits are the direction, and 4 is added for
        // a throw from behind. Direction 2 from behind is stored as 6, which the victim reads back
        // as 6 & 3 = 2 with 6 >= 4.
        throwDirection = (walk ? walk->GetDirectionIndex(throwYaw) : 0) + (behind ? 4 : 0);
        motion->Play(behind ? kThrowBehind : kThrowFront, 7, true, nullptr);
        throwTurnYaw = throwYaw;
        if (fighter->stamina) fighter->stamina->DrainForAction(float(motion->attack.hits[0].staminaCost));
        if (m && m->cameras && (fighter->IsPlayer() || (partner && partner->IsPlayer())))
            m->cameras->Start(0, 8, false, fighter);
        SetPlayerFlag(fighter, 30);
        step = 1;
        return;
    }
    const int victimId = partner ? partner->GetActionId() : 0;
    if (victimId == 48) {
        // Spreads the turn over what is left of the victim's motion, so the thrower faces the
        // throw as it ends. With 90 degrees left and 30 ticks remaining, a tick of 1 turns 3
        // degrees.
        const float left = AngleDiff(fighter->GetYaw(), throwTurnYaw);
        // At least 1, which keeps the division below from blowing up as the motion runs out.
        const float ticks = partner->motion && partner->motion->remaining > 1.0f ? partner->motion->remaining : 1.0f;
        float turn = std::fabs(left / ticks) * tick;
        // A long tick near the end would otherwise turn past the aim.
        if (turn > std::fabs(left)) turn = std::fabs(left);
        FaceYaw(fighter, AngleAdd(fighter->GetYaw(), left < 0.0f ? -turn : turn));
        // Run after the turn, so the victim swings round with the thrower: facing it in a front
        // throw, facing the same way in one from behind.
        PlacePartnerInFront(behind ? 0.0f : 180.0f);
    } else {
        if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
        if (m && m->stage) m->stage->SetContact(fighter, kGrappleWazaProbe, nullptr, 1.0f);
    }
    // 25 is the stagger the victim goes into after 48, so the throw camera stays through both and
    // ends when the victim is in neither.
    if (victimId != 48 && victimId != 25) EndThrowCamera();
    if (motion->EndMotion(false)) EndThrowCamera();
}

void ActionGrappleWaza::UpdateThrown() {
    FighterMotion* motion = fighter->motion;
    const ActionGrappleWaza* thrower = PartnerWaza();
    if (step == 0) {
        // The thrower's stored direction decides this, so its step 0 must have run first.
        const bool behind = thrower && thrower->throwDirection >= 4;
        motion->Play(behind ? kThrownBehind : kThrownFront, 7, true, nullptr);
        fighter->flags |= kFighterStayDown;
        step = 1;
        return;
    }
    if (!motion->IsEnd()) return;
    WazaChangeLocked(fighter, 25);
    if (ActionOuch* ouch = fighter->action->ouch) {
        // Written after the change to 25, so starting that action cannot wipe them. Without a
        // thrower the direction falls back to 0 and there is no backward stagger.
        ouch->throwStaggerBack = thrower && !(thrower->grabFlags & kGrabFront);
        ouch->throwDirection = thrower ? (thrower->throwDirection & 3) : 0;
    }
}

// The wall attack: with the player in it, both models play it with flag A
// cleared, set again as each returns to neutral.
void ActionGrappleWaza::UpdateWallAttack() {
    BattleManager* m = BattleManager::Current();
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        const ActionLean* lean = partner && partner->action ? partner->action->lean : nullptr;
        const bool otherSide = lean && lean->side == 1;
        // Three rows in a line belong to one attack: the attacker's motion, the victim's and the
        // camera's. Side 1 uses 221 to 223, otherwise 224 to 226.
        const int base = otherSide ? 221 : 224;
        for (int i = 0; i < 3; ++i) wallKeys[i] = motion->GetKey(base + i);
        motion->Play(wallKeys[0], 0, false, nullptr);
        if (lean) {
            // The attacker stands on the arena side of the victim, facing it. The lean turns a victim
            // with its back to the wall (side 0) along the wall's normal, into the arena, and one facing
            // the wall (side 1) the other way; taking yaw + 180 for side 0 and the yaw for side 1, as
            // the rows are paired, stood the attacker 9 units beyond the wall (a plainly wrong place),
            // so the directions go by which way the victim faces.
            const float along = otherSide ? AngleAdd(partner->GetYaw(), 180.0f) : partner->GetYaw();
            const Vector3 offset{0, 0, 9.0f};
            Vector3 at;
            // Measured from the grip point, where the victim is placed as well. For a side 0
            // victim at yaw 90 the attacker stands 9 units along yaw 90 and faces 270, back toward
            // it.
            TransformOffsetXZ(&lean->gripPoint, &offset, &at, along);
            PlaceBodyAt(at);
            FaceYaw(fighter, AngleAdd(along, 180.0f));
        }
        if (PlayerTakesPart(fighter, partner)) {
            SetModelFlagA(fighter, 0);
            if (m && m->cameras && fighter->body) {
                m->cameras->StartMotionCamera(2, wallKeys[2], &fighter->body->position, false, fighter, false,
                                              fighter->GetYaw());
                if (BattleCameraBase* camera = m->cameras->Current()) {
                    camera->fighters[0] = fighter;
                    camera->fighters[1] = partner;
                    camera->fighters[2] = nullptr;
                }
            }
        }
        if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
        CopyFirstEntry();
        if (fighter->action->heat) fighter->action->heat->RecordHeatAction(wallKeys[0]);
        ++wallAttackCount;
        // Stays set until the attacker's motion ends below, marking the attack for the rest of the
        // battle code.
        if (m) m->flags |= kBattleWallAttack;
        LeaveContacts();
        step = 1;
        return;
    }
    // Uses the victim's wall, as the attacker has no lean of its own to tell which wall to leave
    // out.
    if (m && m->stage) m->stage->SetContactWithTarget(fighter, kGrappleWazaProbeBody, WallContact(partner), 0, 1.0f);
    if (!motion->EndMotion(false) || !m) return;
    SetModelFlagA(fighter, 1);
    if (m->announcer) m->announcer->SayFinisher(fighter);
    m->flags &= ~kBattleWallAttack;
}

void ActionGrappleWaza::UpdateWallAttacked() {
    BattleManager* m = BattleManager::Current();
    FighterMotion* motion = fighter->motion;
    ActionGrappleWaza* attacker = PartnerWaza();
    if (step == 0) {
        // The attacker picks both motions in its step 0, so this side has to start after it.
        if (partner && partner->motion && attacker) motion->Play(attacker->wallKeys[1], 0, false, partner);
        // The attacker's place is measured from this same point, which is what makes the two
        // motions meet.
        if (const ActionLean* lean = fighter->action->lean) PlaceBodyAt(lean->gripPoint);
        fighter->flags |= kFighterStayDown;
        if (PlayerTakesPart(fighter, partner)) SetModelFlagA(fighter, 0);
        LeaveContacts();
        step = 1;
        return;
    }
    if (m && m->stage) m->stage->SetContactWithTarget(fighter, kGrappleWazaProbeBody, WallContact(fighter), 0, 1.0f);
    if (attacker && ActionOuch::ApplyGrappleHit(partner, fighter, &attacker->entry)) {
        SetPlayerFlag(partner, 28);
        // Counted on the attacker, and only on the update in which the hit lands.
        if (fighter->flags & kFighterOut) ++attacker->wallKnockouts;
    }
    if (motion->EndMotion(false)) {
        SetModelFlagA(fighter, 1);
        // The injury is handed over once the motion has ended, using the damage slot of the
        // attacker's copied hit.
        if (attacker) ActionOuch::TryInjuryHandOver(fighter, attacker->entry.damageSlot);
    }
}
