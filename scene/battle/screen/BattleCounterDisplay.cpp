/*
 * Holds one layout for its users: Load creates it from the battle resources, and Unload or
 * destruction drops this object's reference.
 */
#include "scene/battle/screen/BattleCounterDisplay.h"

#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleCounterDisplay::BattleCounterDisplay() {}

BattleCounterDisplay::~BattleCounterDisplay() { Unload(); }

void BattleCounterDisplay::Load(const BattleResource2D* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
}

void BattleCounterDisplay::Reset() {}

void BattleCounterDisplay::Unload() { layout.reset(); }
