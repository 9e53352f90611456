#include "scene/battle/BattleItemUse.h"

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
