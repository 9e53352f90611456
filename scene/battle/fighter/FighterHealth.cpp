#include "scene/battle/fighter/FighterHealth.h"

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kBattleOwnHealthOff = 0x8000000;  // manager flag: the player's character takes no own health
}  // namespace

void FighterHealth::SetUp(Fighter* f) {
    fighter = f;
    hitByOpponent = 0;
    current = maximum = 0.0f;
    ratio = 1.0f;
    BattleManager* m = BattleManager::Current();
    if (!f || !m || !m->startInfo || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount) return;
    const BattleStartInfo& info = *m->startInfo;
    const StartFighter& r = info.fighters[f->slot];
    const int model = f->code / 100;
    if (f->slot == 0 && (model == 1 || model == 35) && !(m->flags & kBattleOwnHealthOff)) {
        maximum = float(GetMaxHealth(PlayerDataPtr));
        current = r.health;
    } else if (m->adhoc && info.adhocMode == 3 && !r.enemy) {
        maximum = r.health;
        current = maximum * info.adhocValue;
    } else {
        maximum = current = r.health;
    }
    // A maximum of 0 or less (no health given) counts as the current health,
    // so the ratio stays defined; the current never exceeds the maximum.
    if (maximum <= 0.0f) maximum = current;
    if (current > maximum) current = maximum;
    ratio = maximum > 0.0f ? current / maximum : 1.0f;
}
