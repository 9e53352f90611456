#include "scene/battle/BattleItemUse.h"

#include <algorithm>

#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterDamageLog.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// hostcore's item system callbacks are registered here once its item module
// exists; until then items cannot be used in a battle.
void BattleItemUse::Register() { Clear(); }
void BattleItemUse::Unregister() {}

void BattleItemUse::Clear() {
    fighterSlot = -1;
    used = 0;
}

void BattleItemUse::RestorePart(int part, int percent) {
    BattleManager* m = BattleManager::Instance();
    Fighter* f = m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (!f || !f->damage || part < 0 || part >= FighterDamageLog::kRegions) return;
    FighterDamageLog::Region& r = f->damage->regions[part + 1];
    r.value = std::max(0.0f, r.value - r.value * float(percent) / 100.0f);
    r.ratio = r.value / 100.0f;
    r.stage = FighterDamageLog::StageOf(r.ratio);
}
