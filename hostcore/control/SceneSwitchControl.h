// The scene switch seen from tests.
#pragma once
#include "host/SceneSwitch.h"

namespace SceneSwitchControl {
// Work waiting in queues A and B.
void SetPending(int a, int b);
}  // namespace SceneSwitchControl
