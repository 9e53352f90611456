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
// an open menu (the press is the menu's; the scene does not see it). The
// stand-in's pages offer nothing to choose: closing is all they answer to.
void FrameUpdate();
}  // namespace GameMenuControl
