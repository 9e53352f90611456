// What tests and the runner set of the network mission object.
#pragma once

#include "host/NetMission.h"

namespace NetMissionControl {
// The own player's name (null: none; the text is copied, at most 31 bytes).
void SetPlayerName(const char* name);
void SetOwnCharacterId(int id);
// No name, no character.
void Reset();
}  // namespace NetMissionControl
