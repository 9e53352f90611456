// The in-game menu seen from tests and the runner.
#pragma once
#include <vector>

#include "host/GameMenu.h"

namespace GameMenuControl {
struct Opened {
    int page;
    int a, b;
    const void* extra;
};
// Every page opened since the reset, oldest first.
const std::vector<Opened>& Pages();
// The menu's frame, before the scene's: START or CROSS newly pressed closes
// an open menu (the press is the menu's; the scene does not see it).
// CIRCLE uses the bag's first item through the item hooks, when a scene set
// them (ItemSystem_UseFromMenu), and spends it when taken.
void FrameUpdate();
}  // namespace GameMenuControl
