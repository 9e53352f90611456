// hostcore's cat-lounge record (CatLoungePtr): the cats the player has
// brought to the lounge and the stay timer the cat cafe pays by. Offsets are
// the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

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

// The stray-cat hunt, kept in the same record after the lounge's words:
// hunt state (0 not started, 1 the first cat, 2 the hunt, 3 over), the hunt
// level, the largest spot group, which cats are found (and which of them by
// the timing game, 64 cats each) and the spot each multi-spot cat hides at.
namespace CatRecord {
constexpr size_t kHuntState = 64;   // word
constexpr size_t kLevel = 68;       // word
constexpr size_t kGroupCount = 72;  // word
constexpr size_t kFound = 76;       // 8 bytes, bit per cat index
constexpr size_t kFoundByGame = 84; // 8 bytes, bit per cat index
constexpr size_t kSpotChoices = 92; // 10 bytes, one per multi-spot run
constexpr int kMaxCats = 64;
constexpr int kRuns = 10;
// The cat-level flags are this key with the level appended (2 digits).
constexpr uint32_t kLevelFlagKey = 0x21DF38D7u;

int GetHuntState(GameRecord* record);
// 0 -> 1; a hunt already started stays where it is.
void StartHunt(GameRecord* record);
int GetLevel(GameRecord* record);
void SetGroupCount(GameRecord* record, int groups);
// Cat indexes outside 0..63 read as not found and set nothing.
bool IsFound(GameRecord* record, int cat);
void SetFound(GameRecord* record, int cat, int found, bool viaGame);
int GetFoundCount(GameRecord* record);
// The prize the last won game brought: the number of cats found through
// the game (0 before any).
int GetPrizeNumber(GameRecord* record);
// Run numbers are 1-based; outside 1..10 read 0.
int GetSpotChoice(GameRecord* record, int run);
void SetSpotChoices(GameRecord* record, const uint8_t* choices);
// The hunt goes on from its first cat (1 -> 2) and the level follows the
// highest level flag the town has set.
void UpdateProgress(GameRecord* record);
}  // namespace CatRecord
