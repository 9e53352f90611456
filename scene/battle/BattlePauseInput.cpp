#include "scene/battle/BattlePauseInput.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattlePauseInput::Reset() {
    state = 0;
    menuOpen = 0;
}

// The menu check, the command list and the pause requests come with the
// in-battle menus.
void BattlePauseInput::Update() {}
