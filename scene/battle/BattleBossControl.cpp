#include "scene/battle/BattleBossControl.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

void BattleBossControl::Start() {
    active = 0;
    level = 0;
    exhausted = 0;
    specialPhase = 0;
}

// The boss's timers run once the boss's actions exist.
void BattleBossControl::Update(float frameTime) { (void)frameTime; }
