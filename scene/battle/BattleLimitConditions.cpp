#include "scene/battle/BattleLimitConditions.h"

#include <cstring>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleSpecialConditions::Load() {
    std::memset(entries, 0, sizeof(entries));
    BattleManager* m = BattleManager::Current();
    if (m && m->startInfo) std::memcpy(entries, m->startInfo->limits, sizeof(entries));
}

// The condition tests read fighter tallies that come with the fighters'
// actions; until then no condition decides the fight.
bool BattleSpecialConditions::IsSucceeded() const { return false; }
bool BattleSpecialConditions::IsFailed() const { return false; }
bool BattleSpecialConditions::IsDecisive(bool onSuccess) const {
    (void)onSuccess;
    return false;
}
