#include "scene/battle/action/ActionDown.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionDown::Update(float step) { (void)step; }

const char* ActionDown::GetName() { return "DOWN"; }
