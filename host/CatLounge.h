// hostcore's cat-lounge record (CatLoungePtr): the cats the player has
// brought to the lounge and the stay timer the cat cafe pays by. Offsets are
// the stand-in's layout.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace CatLounge {
constexpr size_t kCount = 0;      // word: cats in the lounge
constexpr size_t kRareCount = 4;  // word: how many of them are rare
constexpr size_t kRank = 8;       // word: the cafe's rank (cats that gather at the player)
constexpr size_t kStayStart = 12; // 2 words: system tick (microseconds) of the last reset

// Counts below 0 in a damaged record read as 0; a null record reads 0.
int GetCount(GameRecord* lounge);
int GetRareCount(GameRecord* lounge);
int GetCatCount(GameRecord* lounge);
int GetRank(GameRecord* lounge);
// Seconds of system time since the last ResetStayTime (the stand-in's
// timer runs on the system tick; a start after the current tick reads 0).
float GetStayTime(GameRecord* lounge);
void ResetStayTime(GameRecord* lounge);
}  // namespace CatLounge
