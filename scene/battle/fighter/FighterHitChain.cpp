/*
 * Counts connecting strikes until more than 120 ticks pass without one, then keeps the longest
 * count in best.
 */
#include "scene/battle/fighter/FighterHitChain.h"

#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void FighterHitChain::Tick(float step) {
    time += step;
    if (time > kChainTicks) Close();
}

void FighterHitChain::Hit() {
    time = 0.0f;
    // An exact match, so the fifth and later strikes of the same chain call nothing more.
    if (++count != 4) return;
    BattleManager* m = BattleManager::Current();
    if (m && m->announcer && fighter && fighter->opponent) m->announcer->SayCombo(fighter->opponent->IsPlayer());
}

void FighterHitChain::Close() {
    if (count > best) best = count;
    count = 0;
    time = 0.0f;
}
