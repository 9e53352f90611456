// What tests and the runner set of the network mission object.
#pragma once

#include "host/NetMission.h"

namespace NetMissionControl {
// The own player's name (null: none; the text is copied, at most 31 bytes).
void SetPlayerName(const char* name);
void SetOwnCharacterId(int id);
// The arranged battle (state -1: none) and whether the own player leads.
void SetBattle(int state, int id);
void SetLeader(bool leader);
void SetReady(bool ready);
// The people file `GetNetworkNpcFileName` gives for `kind` 0 or 1 (null:
// back to the stand-in's own choice; at most 63 bytes kept).
void SetNpcFileName(int kind, const char* name);
// No name, no character.
void Reset();
}  // namespace NetMissionControl
