// hostcore's companion record (CompanionDataPtr): the companion the battle
// shows among the bystanders. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace CompanionData {
constexpr size_t kId = 0;     // word: the current companion's character id
constexpr size_t kState = 4;  // word: 1 while the companion walks with the player

int GetId(GameRecord* companion);
int GetState(GameRecord* companion);

constexpr size_t kFlags = 8;          // word: flag bits by number
constexpr size_t kPendingEvent = 12;  // byte: a companion event waits
constexpr size_t kChanges = 16;       // word: companion changes begun
// The current companion's id is the kId word (-1 or 0: none).
int GetCurrent(GameRecord* companion);
void SetCurrent(GameRecord* companion, int id);
// Walk with the player (on 1) or not; `target` -1 keeps the current companion.
void SetMode(GameRecord* companion, int on, int target);
void SetFlag(GameRecord* companion, int flag);
void ClearFlag(GameRecord* companion, int flag);
bool TestFlag(GameRecord* companion, int flag);
void BeginChange(GameRecord* companion);
bool HasPendingEvent(GameRecord* companion);
// The waiting companion event is over (taken or dropped).
void EndEvent(GameRecord* companion);
}  // namespace CompanionData
