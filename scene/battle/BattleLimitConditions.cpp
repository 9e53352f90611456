/*
 * Turns the two rule triples of the start information into checked entries, then answers from them
 * whether the battle is won or lost and which rule changes hold for a fighter. Each accepted
 * triple gets a row number, and that row's flag bits steer the knock-out, wall-crash and decisive
 * queries. The win and loss tests read tallies kept by the fighters' action parts and damage logs,
 * reached through the current battle manager. The count and break tests also write to the
 * condition display, so asking has a visible effect. The start information must be built before
 * Load runs.
 */
#include "scene/battle/BattleLimitConditions.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionCatch.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Subtypes per kind 1..11.
constexpr int kSubtypes[12] = {0, 12, 4, 4, 3, 1, 3, 3, 3, 3, 3, 1};

// A slot number of -1 marks an unused fighter, which is treated like a missing one so that the
// slot loops skip it.
Fighter* LimitPresent(int slot) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return nullptr;
    Fighter* f = m->fighters->FighterGet(slot);
    return f && f->slot != -1 ? f : nullptr;
}

Fighter* LimitPlayer() {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
}

bool OnPlayerSide(const Fighter* f) { return f && (f->IsPlayer() || f->IsPlayerTeammate()); }

// The player's tally named by a kind-1 subtype (1..11).
int PlayerCount(int subType) {
    Fighter* p = LimitPlayer();
    if (!p) return 0;
    // Subtype 1 sums the whole side, not the player alone: 2 kills by the player and 1 by a
    // teammate give 3. Kind 5 is counted through this branch too.
    if (subType == 1) {
        int kills = 0;
        for (int slot = 0; slot < BattleFighterManager::kCount; ++slot)
            if (Fighter* f = LimitPresent(slot))
                if (OnPlayerSide(f)) kills += f->killCount;
        return kills;
    }
    FighterAction* a = p->action;
    if (!a) return 0;
    switch (subType) {
        case 2:
            return (a->catchAction
                        ? a->catchAction->punchCatches + a->catchAction->kickCatches + a->catchAction->weaponCatches
                        : 0) +
                   (a->weapon ? a->weapon->caughtCount : 0);
        case 3:
            return a->stepAction ? a->stepAction->counterCount : 0;
        case 4:
            return a->grappleWaza ? a->grappleWaza->holdStrikeCount : 0;
        case 5:
            return a->k1 ? a->k1->weaponHits : 0;
        case 6:
            return a->weapon ? a->weapon->throwHits : 0;
        case 7:
            return a->k1 ? a->k1->vanishHits : 0;
        case 8:
            // The vanish hits belong to this total as well as to subtype 7, so a total built from
            // the other seven counters would come out short.
            return a->k1 ? a->k1->weakHits + a->k1->chargeHits + a->k1->strongHits + a->k1->dashHits + a->k1->downHits +
                               a->k1->getupHits + a->k1->stepHits + a->k1->vanishHits
                         : 0;
        case 9:
            return a->heat ? a->heat->performed : 0;
        case 10:
            return a->grappleWaza ? a->grappleWaza->wallAttackCount : 0;
        case 11:
            return a->ouch ? a->ouch->throwWallSlams : 0;
        default:
            return 0;
    }
}

// Whether a fighter of the player's side (or of the other side) broke the last object.
bool BrokeObject(bool playerSide) {
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = LimitPresent(slot);
        // When no fighter broke the object this is false for both sides, so subtype 12 then
        // reports neither a win nor a loss.
        if (f && OnPlayerSide(f) == playerSide && f->action && f->action->ouch && f->action->ouch->brokeLastObject)
            return true;
    }
    return false;
}

void ShowCount(int remaining) {
    BattleManager* m = BattleManager::Current();
    if (m && m->conditionDisplay) m->conditionDisplay->SetCount(int16_t(remaining));
}
}  // namespace

// The subtypes of the kinds lie end to end from row 1, so row 0 is free to mean no condition. Kind
// 3 with subtype 2 skips 12 + 4 rows and lands on 18. Changing a number in kSubtypes shifts the
// later rows and the fixed row numbers in RowFlags and IsDecisive with them.
int BattleSpecialConditions::RowIndex(int kind, int subType) {
    if (kind < 1 || kind > 11 || subType < 1 || subType > kSubtypes[kind]) return 0;
    int index = subType;
    for (int k = 1; k < kind; ++k) index += kSubtypes[k];
    return index;
}

// Rows 2 to 16 are kind 1 from subtype 2 on and all of kind 2, rows 17 to 20 are kind 3, and row
// 24 is kind 5. Row 1, the kill count, carries no bits and is therefore not decisive by itself.
uint8_t BattleSpecialConditions::RowFlags(int index) {
    if (index >= 2 && index <= 16) return 0x82;
    if (index >= 17 && index <= 20) return 0x84;
    if (index == 24) return 0x01;
    return 0;
}

void BattleSpecialConditions::SetEntries(const int32_t triples[2][3]) {
    for (int i = 0; i < kEntryCount; ++i) {
        BattleSpecialCondition& e = entries[i];
        // The index is worked out first because the other fields hang on it: a refused triple, or
        // a null table, leaves the entry all zero.
        e.index = triples ? RowIndex(triples[i][0], triples[i][1]) : 0;
        e.kind = e.index ? triples[i][0] : 0;
        e.subType = e.index ? triples[i][1] : 0;
        e.value = e.index ? triples[i][2] : 0;
    }
}

void BattleSpecialConditions::Load() {
    BattleManager* m = BattleManager::Current();
    SetEntries(m && m->startInfo ? m->startInfo->limits : nullptr);
}

bool BattleSpecialConditions::CountTest(const BattleSpecialCondition& e) const {
    const int count = PlayerCount(e.kind == 5 ? 1 : e.subType);
    // The display gets what is still to do: a goal of 5 with 2 done shows 3. Going past the goal
    // makes the number negative.
    ShowCount(e.value - count);
    return count >= e.value;
}

// The player broke region subType of its target, having struck it last.
bool BattleSpecialConditions::BrokeTest(const BattleSpecialCondition& e) const {
    Fighter* player = LimitPlayer();
    Fighter* target = player ? player->opponent : nullptr;
    if (!target || !target->damage) return false;
    const float ratio = target->damage->GetValueB(e.subType);
    BattleManager* m = BattleManager::Current();
    if (m && m->conditionDisplay) m->conditionDisplay->SetPercent(int16_t(ratio * 100.0f));
    // A full ratio is not enough: the last blow must be the player's and must have landed on the
    // named region.
    return target->lastAttacker == player && ratio >= 1.0f && target->damage->lastRegion == e.subType;
}

// The first entry of kind 1, 2 or 5 settles the answer and a later one is not looked at, so the
// order of the entries matters.
bool BattleSpecialConditions::IsSucceeded() const {
    for (const BattleSpecialCondition& e : entries) {
        if (e.kind == 1) return e.subType == 12 ? BrokeObject(true) : CountTest(e);
        if (e.kind == 2) return BrokeTest(e);
        if (e.kind == 5) return CountTest(e);
    }
    return false;
}

bool BattleSpecialConditions::IsFailed() const {
    for (const BattleSpecialCondition& e : entries) {
        if (e.kind == 1 && e.subType == 12) return BrokeObject(false);
        if (e.kind == 3) return BrokeTest(e);
    }
    return false;
}

// One pairing is exempt on success: the kill count first and kind 3 with subtype 2 second. Its row
// 18 is decisive, yet only a failure makes it count.
bool BattleSpecialConditions::IsDecisive(bool onSuccess) const {
    if (onSuccess && entries[0].index == 1 && entries[1].index == 18) return false;
    for (const BattleSpecialCondition& e : entries)
        if (e.kind && (RowFlags(e.index) & kDecisive)) return true;
    return false;
}

// The first entry with the mark or the player-side bit decides for the fighter. An entry with the
// guard bit only refuses an opponent whose named region the player has just broken, and otherwise
// the loop goes on.
bool BattleSpecialConditions::CanBeKnockedOut(const Fighter* fighter) const {
    BattleManager* m = BattleManager::Current();
    for (const BattleSpecialCondition& e : entries) {
        if (!e.kind) continue;
        const uint8_t flags = RowFlags(e.index);
        if (flags & kNeedsMark) {
            // In ad hoc play both sides need the reaction mark; elsewhere the player's side can be
            // knocked out without it.
            if ((m && m->adhoc) || !OnPlayerSide(fighter)) return fighter && (fighter->flags & kFighterReactionMark);
            return true;
        }
        if (flags & kPlayerSideOnly) return OnPlayerSide(fighter);
        if ((flags & kGuardOnFailure) && fighter && !OnPlayerSide(fighter) && BrokeTest(e)) return false;
    }
    return true;
}

bool BattleSpecialConditions::CanBeWallCrashed(const Fighter* fighter) const {
    for (const BattleSpecialCondition& e : entries) {
        if (!e.kind) continue;
        const uint8_t flags = RowFlags(e.index);
        if (flags & kNeedsMark) return true;
        if (flags & kPlayerSideOnly) return OnPlayerSide(fighter);
    }
    return true;
}

// Side subtypes: 1 the player's side (enemy flag clear), 2 the enemy side, 3 all.
bool BattleSpecialConditions::AppliesTo(const BattleSpecialCondition& e, const Fighter* fighter) const {
    if (!fighter) return false;
    // The side is read from the enemy flag here, not through OnPlayerSide as in the tests above.
    const bool enemy = (fighter->flags & kFighterEnemy) != 0;
    return e.subType == 3 || (e.subType == 1 && !enemy) || (e.subType == 2 && enemy);
}

// The value is a percentage, and two matching entries multiply: 50 and 50 turn 200 health into 50.
float BattleSpecialConditions::ScaleStartHealth(const Fighter* fighter, float health) const {
    for (const BattleSpecialCondition& e : entries)
        if (e.kind == 6 && AppliesTo(e, fighter)) health *= float(e.value) / 100.0f;
    return health;
}

bool BattleSpecialConditions::HasCondition7(const Fighter* fighter) const {
    for (const BattleSpecialCondition& e : entries)
        if (e.kind == 7 && AppliesTo(e, fighter)) return true;
    return false;
}

float BattleSpecialConditions::ScaleStaminaLoss(const Fighter* fighter, float loss) const {
    for (const BattleSpecialCondition& e : entries)
        if (e.kind == 8 && AppliesTo(e, fighter)) loss *= float(e.value) / 100.0f;
    return loss;
}
