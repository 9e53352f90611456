#include "scene/battle/BattleStatistics.h"

#include <cstring>

#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleStatistics::Clear() {
    std::memset(slots, 0, sizeof(slots));
    filled = 0;
}

// The slots the action tallies fill come with the fighters' actions.
void BattleStatistics::Fill() {
    Clear();
    BattleManager* m = BattleManager::Current();
    if (!m || m->lessonBattle || !m->judge) return;
    const float* c = m->judge->endClock;
    slots[0] = uint16_t(int(c[1]) + int(c[2]) * 60 + int(c[3]) * 3600);
    slots[1] = uint16_t(int(c[2]) + int(c[3]) * 60);
    Fighter* player = m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    slots[2] = uint16_t(player ? player->killCount : 0);
    filled = 1;
}
