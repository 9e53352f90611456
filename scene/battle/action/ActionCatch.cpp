/*
 * Plays both sides of a catch, with each fighter working through its own record under its own
 * action id. The catcher's first step chooses the motion pair and the alignment and stores them in
 * its record. The caught side reaches that record through its partner and derives its matching
 * motion and alignment from it, so the two fit only when the catcher has made its choice first.
 * After that the two sides step their own alignment. The punch catch leads on to a hold or to
 * action 9 and the kick catch to a paired counter, while the weapon catch moves the weapon across
 * partway through its motion.
 */
#include "scene/battle/action/ActionCatch.h"

#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kPlay = 7;
constexpr uint32_t kPlayBlendOnly = 1;
constexpr uint32_t kCatchProbeBody = 683;
constexpr uint32_t kProbeKick = 3;
// The two attack button bits, 0x8000 and 0x1000, together; the punch catcher hands one or the
// other of them to action 9.
constexpr uint32_t kCatchAttackButtons = 0x9000;
constexpr int kCaughtFlag = 16;

// Catcher and caught keys by pair index 0..7.
constexpr uint32_t kCatcherKey[8] = {0x8D9716C8, 0x8D9716C8, 0xD65BA049, 0xD65BA049,
                                     0xB8BDA0B5, 0xB8BDA0B5, 0xB8BDA0B5, 0xB8BDA0B5};
// Both tables are read with the catcher's pairIndex, which keeps the two motions matched. Indices
// 0 and 1 share a key, as do 2 and 3, and 4 to 7.
constexpr uint32_t kCaughtKey[8] = {0x8D9716CB, 0x8D9716CB, 0xD65BA04A, 0xD65BA04A,
                                    0xB8BDA0B6, 0xB8BDA0B6, 0xB8BDA0B6, 0xB8BDA0B6};
// Weapon catch keys by weapon kind 1..6.
constexpr uint32_t kWeaponCatcher[6] = {0x216476AF, 0x216476AF, 0x216476AD, 0x216476AF, 0x216476A6, 0x216476AF};
// Indexed like the catcher's table by weapon kind minus one, so a new kind needs an entry in both
// and a wider range in KindIndex.
constexpr uint32_t kDisarmed[6] = {0x239DB21F, 0x239DB21F, 0x239DB210, 0x239DB21F, 0x239DB210, 0x239DB21F};

// Style 2 turns a punch catch into the paired hold 43/44. Styles 0 and 1 share motions and
// alignment and differ only in the button given to action 9. Fighting style 3, for example, reads
// 2 here.
constexpr int8_t kCatchStyle[ActionCatch::kStyleCount] = {0, 0, 1, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2,
                                                          0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 2,
                                                          1, 0, 1, 1, 2, 2, 2, 0, 2, 1, 2, 2, 1, 0};

const ActionLabel kCatchLabels[] = {{17, "CATCH_P_1"},   {18, "CATCH_P_2"},   {19, "CATCH_K_1"},   {20, "CATCH_K_2"},
                                    {21, "CATCH_K_W_1"}, {22, "CATCH_K_W_2"}, {68, "WPN_CATCH_1"}, {69, "WPN_CATCH_2"}};

// Parts above 16 fold onto the lower numbers, so 17 counts as 1 and 25 as 9, while 16 stays 16.
// The arm and leg tests then need only the low numbers.
int PartOf(const AttackHit& e) { return e.part > 16 ? e.part - 16 : e.part; }
// Clamps to the eight table entries, because the caught side takes its index from another
// fighter's record.
int KeyIndex(int i) { return i < 0 ? 0 : (i > 7 ? 7 : i); }
// Maps kinds 1..6 to 0..5; kind 0 (no weapon) and anything out of range use the first entry.
int KindIndex(int kind) { return (kind >= 1 && kind <= 6) ? kind - 1 : 0; }
}  // namespace

const char* ActionCatch::GetName() { return LabelOf(kCatchLabels, ""); }

// The tallies add up over all later catches; within these methods only a new owner sets them back
// to zero.
void ActionCatch::SetOwner(Fighter* f) {
    Bind(f);
    weaponKind = 0;
    kickCounterKnockouts = punchCatches = kickCatches = weaponCatches = 0;
}

int ActionCatch::CatchStyleOf(int fightingStyle) {
    return (fightingStyle >= 0 && fightingStyle < kStyleCount) ? kCatchStyle[fightingStyle] : 0;
}

// Meant for the caught side, whose partner is the catcher. It gives null when there is no partner
// or the partner has no action, so callers need a fallback.
ActionCatch* ActionCatch::CatcherRecord() const { return partner && partner->action ? partner->action->catchAction : nullptr; }

// Call it after the motion has been started, since the hit is read from the current motion's
// attack data. The copy stays in entry, where the caught side finds it when it applies the blow.
void ActionCatch::DrainFirstEntry() {
    entry = fighter->motion->attack.hits[0];
    if (fighter->stamina) fighter->stamina->DrainForAction(float(entry.staminaCost));
}

// Runs the shared setup for every catch id, then the one side that the current id stands for.
// Partner is chosen only in step 0, so the methods below can rely on it staying the same but must
// still allow for null.
void ActionCatch::Update(float tick) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    const int id = fighter->GetActionId();
    // The pairing ends with either side's next change; the partner is kept
    // for the rest of the catch.
    if (step == 0) partner = fighter->pairPartner ? fighter->pairPartner : fighter->lastAttacker;
    // Being caught ends the caught attacker's run of connecting strikes.
    if (step == 0 && (id == 18 || id == 22 || id == 69) && fighter->hitChain) fighter->hitChain->Close();
    if (id == 21 || id == 22) fighter->flags |= kFighterFeetFootprint;
    if (fighter->push) fighter->push->EnableWithPartner(FighterPush::kModeApart, 0.5f);
    if (m && m->stage)
        m->stage->SetContactWithTarget(fighter, (id == 19 || id == 20) ? kProbeKick : kCatchProbeBody, nullptr, 0,
                                       1.0f);
    // 17, 19, 21 and 68 are the catching side; 18, 20, 22 and 69 are their caught counterparts.
    switch (id) {
        case 17:
            UpdatePunchCatcher(tick);
            break;
        case 18:
            UpdatePunchCaught(tick);
            break;
        case 19:
            UpdateKickCatcher(tick);
            break;
        case 20:
            UpdateKickCaught(tick);
            break;
        case 21:
            UpdateCounter();
            break;
        case 22:
            UpdateCountered();
            break;
        case 68:
            UpdateWeaponCatcher(tick);
            break;
        case 69:
            UpdateWeaponCaught(tick);
            break;
        default:
            break;
    }
}

// The first call only chooses and starts the motion; alignment steps begin with the next one. The
// exit depends on the style: style 2 waits for the motion's end, the others leave at its frameD.
void ActionCatch::UpdatePunchCatcher(float tick) {
    Fighter* caught = partner;
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        ++punchCatches;
        const int part = PartOf(caughtEntry);
        // Any part other than 1 or 9, after folding, takes the second index of the pair.
        const bool rightArm = part == 1 || part == 9;
        catchStyle = CatchStyleOf(fighter->style);
        if (catchStyle == 2) {
            pairIndex = rightArm ? 2 : 3;
            alignType = 12;
        } else {
            // The catcher's alignment types are even and the caught side adds one: 8 goes with 9,
            // 12 with 13.
            pairIndex = rightArm ? 0 : 1;
            alignType = 8;
        }
        motion->Change(kCatcherKey[KeyIndex(pairIndex)], kPlay, true, nullptr);
        // The cost comes from the motion just changed to, so this has to follow Change.
        if (fighter->stamina) fighter->stamina->DrainForAction(float(motion->attack.hits[0].staminaCost));
        if (fighter->pairAlign) fighter->pairAlign->Start(caught, alignType, tick);
        if (BattleManager* m = BattleManager::Current()) m->SetPlayerFlag(m->eventFlags, fighter, kCaughtFlag);
        step = 1;
        return;
    }
    // Both sides run their own move into the pair's layout: each steps only
    // itself, or the partner's move would be undone by its own.
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    // The hold needs both fighters, so it starts only with a partner present; the grab info goes
    // to this side and the hold mark to the caught one.
    if (catchStyle == 2) {
        if (!motion->IsEnd() || !caught) return;
        fighter->action->ChangePairedAction(43, caught, 44);
        if (fighter->action->grappleWaza) fighter->action->grappleWaza->SetGrabInfo(0x101, 0x8000);
        if (caught->action && caught->action->grappleWaza) caught->action->grappleWaza->caughtHold = true;
        return;
    }
    if (motion->frame < float(motion->attack.frameD)) return;
    // The button is set before the change, so it is already in place when action 9 takes over.
    if (fighter->action->k1) fighter->action->k1->commandButtons = catchStyle == 0 ? 0x8000 : 0x1000;
    fighter->action->ChangeActionLocked(9);
}

// Follows the catcher's choice. With a style 2 catch of part 1 the record holds index 2 and type
// 12, so this side plays the third caught key and aligns with type 13. Without a record it uses
// index 0 and type 9.
void ActionCatch::UpdatePunchCaught(float tick) {
    Fighter* catcher = partner;
    const ActionCatch* theirs = CatcherRecord();
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        motion->Play(kCaughtKey[KeyIndex(theirs ? theirs->pairIndex : 0)], kPlay, true, nullptr);
        fighter->flags |= kFighterStayDown;
        alignType = (theirs ? theirs->alignType : 8) + 1;
        if (fighter->pairAlign) fighter->pairAlign->Start(catcher, alignType, tick);
        step = 1;
        return;
    }
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    // Repeated on every update from that frame on, since Update sets the push mode again before
    // each call.
    if (motion->frame >= float(motion->attack.catchPushableFrame()) && fighter->push) fighter->push->SetPushable();
    motion->EndMotion(false);
}

// Aligns first, then waits out the counter delay, then moves both fighters into the counter. Index
// 4 is for parts 3 and 11, index 6 for the rest.
void ActionCatch::UpdateKickCatcher(float tick) {
    Fighter* caught = partner;
    if (step == 0) {
        ++kickCatches;
        alignType = 10;
        const int part = PartOf(caughtEntry);
        pairIndex = (part == 3 || part == 11) ? 4 : 6;
        fighter->motion->Change(kCatcherKey[pairIndex], kPlay, true, nullptr);
        counterButtons = 0;
        if (fighter->pairAlign) fighter->pairAlign->Start(caught, alignType, tick);
        BattleManager* m = BattleManager::Current();
        if (m && m->sound) m->sound->PlayFighterCue(fighter, 22);
        if (m) m->SetPlayerFlag(m->eventFlags, fighter, kCaughtFlag);
        step = 1;
        return;
    }
    if (step == 1) {
        // Keeps the presses of the latest update on which an attack button was held; updates
        // without one leave the earlier value.
        if (fighter->pad && (fighter->pad->held & kCatchAttackButtons)) counterButtons = fighter->pad->pressed;
        // Without an alignment there is nothing to wait for, so the delay starts at once.
        if (!fighter->pairAlign || fighter->pairAlign->Step(nullptr)) {
            counterTimer = kCounterDelay;
            step = 2;
        }
        return;
    }
    counterTimer -= tick;
    // Strictly below zero: at one tick an update, the delay of 24 reaches 0 on the 24th update and
    // the change comes on the 25th.
    if (counterTimer < 0.0f && caught) fighter->action->ChangePairedAction(21, caught, 22);
}

// This side has no way out of its own: once aligned it waits in step 2 until the catcher's paired
// change takes it into 22.
void ActionCatch::UpdateKickCaught(float tick) {
    Fighter* catcher = partner;
    const ActionCatch* theirs = CatcherRecord();
    if (step == 0) {
        fighter->motion->Play(kCaughtKey[KeyIndex(theirs ? theirs->pairIndex : 4)], kPlay, true, nullptr);
        if (fighter->pairAlign) fighter->pairAlign->Start(catcher, (theirs ? theirs->alignType : 10) + 1, tick);
        step = 1;
        return;
    }
    if (step == 1 && (!fighter->pairAlign || fighter->pairAlign->Step(nullptr))) step = 2;
}

void ActionCatch::UpdateCounter() {
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        // The row is stored because the countered fighter plays the row after it, 151 for 150.
        counterRow = 150;
        motion->Play(motion->GetKey(counterRow), kPlayBlendOnly, false, nullptr);
        DrainFirstEntry();
        step = 1;
        return;
    }
    motion->EndMotion(false);
}

void ActionCatch::UpdateCountered() {
    Fighter* catcher = partner;
    ActionCatch* theirs = CatcherRecord();
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        const int row = (theirs ? theirs->counterRow : 150) + 1;
        // The row belongs to the catcher's own motion keys, so the key is looked up there and not
        // in this fighter's motion.
        if (catcher && catcher->motion) motion->Play(catcher->motion->GetKey(row), kPlayBlendOnly, false, catcher);
        fighter->flags |= kFighterStayDown;
        step = 1;
        return;
    }
    // The blow uses the entry that the catcher copied when its counter began. A knockout is added
    // to the catcher's tally only when the hit is reported as applied and this fighter is out.
    if (theirs && ActionOuch::ApplyGrappleHit(catcher, fighter, &theirs->entry) && (fighter->flags & kFighterOut))
        ++theirs->kickCounterKnockouts;
    if (motion->EndMotion(false)) ActionOuch::TryInjuryHandOver(fighter, caughtEntry.damageSlot);
}

void ActionCatch::UpdateWeaponCatcher(float tick) {
    Fighter* attacker = partner;
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        // Read while the attacker still holds the weapon; the caught side later takes the kind
        // from this record.
        weaponKind = ActionWalk::HeldWeaponKind(attacker);
        motion->Play(kWeaponCatcher[KindIndex(weaponKind)], kPlay, true, nullptr);
        DrainFirstEntry();
        if (fighter->pairAlign) fighter->pairAlign->Start(attacker, 18, tick);
        // Catches from fighters who are not opponents are left out of the tally.
        if (attacker && fighter->IsOpponent(attacker)) ++weaponCatches;
        step = 1;
        return;
    }
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    // The attacker's weapon flag is cleared below, which keeps the hand-over from running a second
    // time.
    if (attacker && (attacker->flags & kFighterHoldsWeapon) && motion->PassedFrame(motion->attack.catchTakeFrame())) {
        // The pointer has to be copied before the attacker's is cleared, and each side's flag
        // changes together with its pointer.
        fighter->heldWeapon = attacker->heldWeapon;
        fighter->flags |= kFighterHoldsWeapon;
        if (fighter->heldWeapon) fighter->heldWeapon->Hold(fighter);
        attacker->heldWeapon = nullptr;
        attacker->flags &= ~uint32_t(kFighterHoldsWeapon);
        // For the roads: the catcher's slot, the disarmed one's, the weapon's type and kind.
        HostTrace::Event("ActionCatch::TakeWeapon", fighter->slot, attacker->slot,
                         fighter->heldWeapon ? fighter->heldWeapon->type : -1, weaponKind);
    }
    motion->EndMotion(false);
}

void ActionCatch::UpdateWeaponCaught(float tick) {
    Fighter* catcher = partner;
    ActionCatch* theirs = CatcherRecord();
    if (step == 0) {
        // The kind comes from the catcher's record, because this fighter loses the weapon during
        // the motion. Without a record kind 1 is used.
        fighter->motion->Play(kDisarmed[KindIndex(theirs ? theirs->weaponKind : 1)], kPlay, true, nullptr);
        fighter->flags |= kFighterStayDown;
        if (fighter->pairAlign) fighter->pairAlign->Start(catcher, 19, tick);
        step = 1;
        return;
    }
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    if (theirs) ActionOuch::ApplyGrappleHit(catcher, fighter, &theirs->entry);
    fighter->motion->EndMotion(false);
}
