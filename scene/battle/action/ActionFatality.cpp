#include "scene/battle/action/ActionFatality.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// No fighter can perform a finishing move until the fighters' actions exist.
bool ActionFatality::IsAvailable() { return false; }
void ActionFatality::Prepare() {}
void ActionFatality::OpenChoice() {}
int ActionFatality::GetResult() { return 1; }
