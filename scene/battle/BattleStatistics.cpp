/*
 * Gathers what the player's fighter did in a fight into one array of 16-bit slots and hands it to
 * the play records. Fill clears the array, decides whether the fight counts, writes the clock and
 * item slots itself and leaves the rest to FillFrom, which reads the tallies kept by the fighter's
 * parts and actions. FillFrom skips a part that is absent, so its slots keep the 0 that Clear gave
 * them; the clearing therefore has to come first.
 */
#include "scene/battle/BattleStatistics.h"

#include <cstring>

#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionCatch.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionIntro.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// These must follow StartFighter's layout: startWeapon takes bytes 52 to 55, which puts expReward
// at 56 and moneyReward at 60.
constexpr size_t kRecordExpReward = 56;
constexpr size_t kRecordMoneyReward = 60;

// Keeps the low 16 bits only, so a tally of 65535 is the highest that fits and 65536 becomes 0.
uint16_t Slot(int value) { return uint16_t(value); }

// A fight counts for the records when one of the request's fighter records
// carries a reward.
bool RequestCarriesRewards() {
    GameRecord* setup = BattleSetupPtr;
    if (!setup) return false;
    // The scan covers the set-up's records and not just the four fighter slots, so a reward on an
    // entrant who was never loaded counts too.
    for (int i = 0; i < BattleSetup::kRecordCount; ++i) {
        const size_t at = BattleSetup::RecordOffset(i);
        if (setup->S32(at + kRecordExpReward) != 0 || setup->S32(at + kRecordMoneyReward) != 0) return true;
    }
    return false;
}
}  // namespace

void BattleStatistics::Clear() {
    std::memset(slots, 0, sizeof(slots));
    filled = 0;
}

// Every slot is about the player's fighter: its parts' marks and its
// actions' tallies.
void BattleStatistics::Fill() {
    // Clearing before the checks means that each early return leaves zeros and filled at 0, not
    // the figures of an earlier fight.
    Clear();
    BattleManager* m = BattleManager::Current();
    if (!m || !m->judge || m->lessonBattle || IsRewardSuppressed()) return;
    if (BattleSetupPtr && BattleSetupPtr->U8(BattleSetup::kByte10687)) return;
    if (!RequestCarriesRewards()) return;
    const float* c = m->judge->endClock;
    // The clock holds seconds in c[1], minutes in c[2] and hours in c[3], each cut to a whole
    // number. With 5, 2 and 1, slot 0 gets 5 + 120 + 3600 = 3725 seconds and slot 1 gets 2 + 60 =
    // 62 minutes.
    slots[0] = Slot(int(c[1]) + int(c[2]) * 60 + int(c[3]) * 3600);
    slots[1] = Slot(int(c[2]) + int(c[3]) * 60);
    // Becomes 1 when no item was used, and also when the battle has no items part.
    slots[9] = !(m->items && m->items->used);
    Fighter* player = m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (player) {
        // A chain still running when the fight ends counts toward the longest.
        if (player->hitChain) player->hitChain->Close();
        // Runs after the chain is closed because slot 44 is read from the chain's best.
        FillFrom(*player);
    }
    filled = 1;
    // The slots are stored even when no player fighter was found; then only the clock and item
    // slots can differ from 0.
    PlayRecords_StoreBattleStats(PlayRecordsPtr, BattleRecords::kBattleBlock, slots, kSlots);
}

// Comparisons store 1 or 0, while counts go through Slot. The slots must already be cleared,
// because nothing is written for an absent part.
void BattleStatistics::FillFrom(const Fighter& player) {
    slots[2] = Slot(player.killCount);
    if (player.health) {
        slots[3] = player.health->hitByOpponent == 0;
        // Strictly below a tenth: a ratio of 0.09 gives 1, while 0.1 gives 0.
        slots[5] = player.health->ratio < 0.1f;
    }
    if (player.stamina) slots[7] = player.stamina->tiredMark == 0;
    if (const FighterDamageLog* damage = player.damage) {
        slots[6] = damage->hitMark == 0;
        // Pairs of slot and body region. The order is not straight: slot 50 takes region 3 and
        // slot 51 takes region 2.
        static const int kRegionSlots[4][2] = {{49, 1}, {50, 3}, {51, 2}, {52, 4}};
        for (const auto& r : kRegionSlots) slots[r[0]] = damage->HasBroken(r[1]);
        // Reads the four slots just written, so it has to stay after the loop.
        slots[48] = slots[49] && slots[50] && slots[51] && slots[52];
        // Starts true, and a single region below 1.0 turns it false for good. Regions count from 1
        // up to and including kRegions.
        bool allFull = true;
        for (int region = 1; region <= FighterDamageLog::kRegions; ++region)
            allFull = allFull && damage->GetValueB(region) >= 1.0f;
        slots[53] = allFull;
    }
    if (player.hitChain) slots[44] = Slot(player.hitChain->best);
    const FighterAction* a = player.action;
    // Everything below comes from the actions; without them those slots stay 0.
    if (!a) return;
    if (a->down) slots[4] = a->down->downsByOpponent == 0;
    if (const ActionHeat* heat = a->heat) {
        slots[8] = heat->received == 0;
        slots[11] = Slot(heat->performed);
        slots[12] = slots[13] = Slot(heat->twoPlatoonCount);
        slots[34] = Slot(heat->knockOuts);
        slots[35] = Slot(heat->twoPlatoonKnockOuts);
    }
    if (const ActionGuard* guard = a->guard) {
        slots[10] = !guard->guardUsed;
        slots[24] = Slot(guard->guardedHits);
        slots[40] = Slot(guard->guardBreaksDealt);
    }
    if (const ActionGrappleWaza* hold = a->grappleWaza) {
        slots[14] = Slot(hold->wallAttackCount);
        slots[16] = Slot(hold->slamCount);
        slots[17] = Slot(hold->escapeCount);
        slots[21] = Slot(hold->holdStrikeCount);
        slots[23] = Slot(hold->turnCount);
        slots[32] = Slot(hold->wallKnockouts);
        slots[37] = Slot(hold->holdStrikeKnockouts);
    }
    if (const ActionK1* k1 = a->k1) {
        slots[15] = Slot(k1->downHits + k1->weaponDownHits);
        slots[22] = Slot(k1->vanishHits);
        slots[46] = Slot(k1->weaponHits);
    }
    if (const ActionOuch* ouch = a->ouch) {
        slots[18] = Slot(ouch->throwWallSlams);
        slots[19] = Slot(ouch->wallSlams800);
        slots[20] = Slot(ouch->wallSlams2000);
        slots[33] = Slot(ouch->wallDownKnockouts800);
        slots[36] = Slot(ouch->vanishKnockouts);
        slots[39] = Slot(ouch->throughWallKnockouts);
        slots[43] = Slot(ouch->objectsBroken);
    }
    if (a->stepAction) slots[25] = Slot(a->stepAction->counterCount);
    // Taken out first because both branches below need it, whether or not there is a catch action.
    const int weaponCaught = a->weapon ? a->weapon->caughtCount : 0;
    if (const ActionCatch* c = a->catchAction) {
        // Weapon catches are counted in both slots. With 3 punch, 1 kick and 1 weapon catch here
        // and 2 caught by the weapon action, slot 26 gets 7 and slot 45 gets 3.
        slots[26] = Slot(c->punchCatches + c->kickCatches + c->weaponCatches + weaponCaught);
        slots[45] = Slot(weaponCaught + c->weaponCatches);
    } else {
        // Without a catch action, the weapon action's count is the whole total for both slots.
        slots[26] = slots[45] = Slot(weaponCaught);
    }
    if (a->weapon) slots[47] = Slot(a->weapon->throwHits);
    if (a->naguriai) slots[27] = Slot(a->naguriai->exchangesWon);
    if (a->tukamiai) slots[28] = Slot(a->tukamiai->wins);
    if (a->intro) {
        slots[29] = a->intro->promptHit;
        slots[30] = a->intro->promptHitKind5;
    }
    if (a->pinion) slots[31] = Slot(a->pinion->opponentsHeld);
    // Three actions share slot 38, so each count falls back to 0 by itself and an absent action
    // does not lose the others: 1, 0 and 2 give 3.
    const int caughtHold = a->grappleWaza ? a->grappleWaza->caughtHoldKnockouts : 0;
    const int kickCounter = a->catchAction ? a->catchAction->kickCounterKnockouts : 0;
    const int down = a->ouch ? a->ouch->downKnockouts : 0;
    slots[38] = Slot(caughtHold + kickCounter + down);
    if (a->dizzy) slots[41] = Slot(a->dizzy->dizziesInflicted);
    if (a->kneel) slots[42] = Slot(a->kneel->kneelsInflicted);
}
