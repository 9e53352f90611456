#include "scene/battle/action/ActionDogeza.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// The sequence has nothing to play until the fighters' actions exist.
void ActionDogeza::StartSequence() {}
bool ActionDogeza::IsSequenceDone() { return true; }
