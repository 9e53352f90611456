/*
 * Turns the difficulty level and a factor number into one float of the parameter table. The enemy
 * getters pass through EnemyFactor, which may answer 1 without a lookup, while money and
 * experience go straight to GetFactor. Nothing is stored, so each call follows the current manager
 * and start information.
 */
#include "scene/battle/BattleDifficulty.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const BattleStartInfo* StartInfo() {
    const BattleManager* manager = BattleManager::Current();
    return manager ? manager->startInfo : nullptr;
}

bool IsAdhocBattle() {
    const BattleManager* manager = BattleManager::Current();
    return manager && manager->adhoc;
}
}  // namespace

int BattleDifficulty::GetLevelRaw() const {
    const BattleStartInfo* info = StartInfo();
    return info ? info->difficulty : 0;
}

int BattleDifficulty::GetLevel() const {
    const BattleStartInfo* info = StartInfo();
    if (IsAdhocBattle() && info && info->adhocMode != 3) return 2;
    int level = GetLevelRaw();
    return level < 0 ? 0 : (level > 3 ? 3 : level);
}

float BattleDifficulty::GetFactor(int k) const {
    if (k < 0 || k >= kFactorCount) return 0.0f;
    // A byte offset: the level picks the row and each float takes 4 bytes. Level 2 and k = 3 read
    // 2 rows plus 12 bytes past the start. GetLevel's clamp keeps the row within four.
    return BattleParameterTable::GetFloat(BattleParameterTable::kDifficultyRows +
                                          BattleParameterTable::kDifficultyRowSize * size_t(GetLevel()) +
                                          4 * size_t(k));
}

float BattleDifficulty::EnemyFactor(const Fighter* f, int k) const {
    // 1 leaves a scaled value unchanged, so callers can multiply without checking the side or the
    // kind of battle.
    if (!f || (f->flags & kFighterEnemy) == 0 || IsAdhocBattle()) return 1.0f;
    return GetFactor(k);
}

float GetQuarterHeading(int index) {
    static const float kHeadings[4] = {180.0f, 90.0f, 0.0f, -90.0f};
    return kHeadings[index >= 0 && index < 4 ? index : 0];
}

float StickDirectionHeading(int index) {
    // Entry i is 180 - 45 * i, so index 5 gives -45.
    static const float kHeadings[8] = {180.0f, 135.0f, 90.0f, 45.0f, 0.0f, -45.0f, -90.0f, -135.0f};
    return kHeadings[index >= 0 && index < 8 ? index : 0];
}
