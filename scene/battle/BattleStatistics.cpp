#include "scene/battle/BattleStatistics.h"

#include <cstring>

#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr size_t kRecordExpReward = 56;
constexpr size_t kRecordMoneyReward = 60;

uint16_t Slot(int value) { return uint16_t(value); }

// A fight counts for the records when one of the request's fighter records
// carries a reward.
bool RequestCarriesRewards() {
    GameRecord* setup = BattleSetupPtr;
    if (!setup) return false;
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

// Least form: only the slots whose tallies exist are filled (the clock, kills,
// the hit-by-opponent mark, low health, the strikes' hit counters and the
// longest hit chain, the heat actions' tallies, whether an item took effect);
// the others stay 0 until the actions keep their tallies and the damage
// record books region damage.
void BattleStatistics::Fill() {
    Clear();
    BattleManager* m = BattleManager::Current();
    if (!m || !m->judge || m->lessonBattle || IsRewardSuppressed()) return;
    if (BattleSetupPtr && BattleSetupPtr->U8(BattleSetup::kByte10687)) return;
    if (!RequestCarriesRewards()) return;
    const float* c = m->judge->endClock;
    slots[0] = Slot(int(c[1]) + int(c[2]) * 60 + int(c[3]) * 3600);
    slots[1] = Slot(int(c[2]) + int(c[3]) * 60);
    slots[9] = !(m->items && m->items->used);
    Fighter* player = m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (player) {
        slots[2] = Slot(player->killCount);
        if (player->health) {
            slots[3] = player->health->hitByOpponent == 0;
            slots[5] = player->health->ratio < 0.1f;
        }
        const ActionK1* k1 = player->action ? player->action->k1 : nullptr;
        if (k1) {
            slots[15] = Slot(k1->downHits + k1->weaponDownHits);
            slots[22] = Slot(k1->vanishHits);
            slots[46] = Slot(k1->weaponHits);
        }
        if (const ActionHeat* heat = player->action ? player->action->heat : nullptr) {
            slots[8] = heat->received == 0;
            slots[11] = Slot(heat->performed);
            slots[12] = slots[13] = Slot(heat->twoPlatoonCount);
            slots[34] = Slot(heat->knockOuts);
            slots[35] = Slot(heat->twoPlatoonKnockOuts);
        }
        if (player->hitChain) slots[44] = Slot(player->hitChain->best);
        if (player->action && player->action->naguriai) slots[27] = Slot(player->action->naguriai->exchangesWon);
    }
    filled = 1;
    PlayRecords_StoreBattleStats(PlayRecordsPtr, BattleRecords::kBattleBlock, slots, kSlots);
}
