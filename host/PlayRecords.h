// hostcore's play records (PlayRecordsPtr): running totals, counters, the club's
// bill and the mini-games' records. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

// The play records (PlayRecordsPtr): Refresh brings the derived values up to
// date (the stand-in keeps none); SetValue writes word `slot` of the table at
// byte `offset`.
void PlayRecords_Refresh(GameRecord* records);
void PlayRecords_SetValue(GameRecord* records, size_t offset, int slot, int32_t value);
// The play records' running totals: word `id` of the totals table.
namespace PlayRecordTotals {
constexpr size_t kTotals = 4096;  // 64 words in the play records
constexpr int kCount = 64;
}  // namespace PlayRecordTotals
// Adds `amount` to total `id` (0..63; another id is reported and ignored);
// the total stays within 0..2,147,483,647.
void PlayRecords_AddValue(GameRecord* records, int id, int amount);
int PlayRecords_GetValue(GameRecord* records, int id);
// The play counters: word `id` (0..63) of the counters table; another id is
// reported and ignored. A counter stays within 0..2,147,483,647.
namespace PlayRecordCounters {
constexpr size_t kCounters = 4352;  // 64 words, after the running totals
constexpr int kCount = 64;
}  // namespace PlayRecordCounters
void PlayRecords_AddCount(GameRecord* records, int id, int count);
int PlayRecords_GetCount(GameRecord* records, int id);
// A passer-by bumped by the player, and one staggered by the bump: each
// counts one (the stand-in keeps them as counters 3 and 4). Recorded.
void PlayRecords_CountBump(GameRecord* records);
void PlayRecords_CountStagger(GameRecord* records);
// The distance walked in the town (a float after the counters).
constexpr size_t kWalkedDistance = 4608;
void PlayRecords_AddDistance(GameRecord* records, float distance);
// The play time: whole seconds played (word) and of them the seconds in free
// roam, no script running (word after it). AdvancePlayTime counts one
// second of both (of the first only when `idle` is 0); each holds at
// INT32_MAX.
constexpr size_t kPlaySeconds = 4612;
constexpr size_t kFreeRoamSeconds = 4616;
void PlayRecords_AdvancePlayTime(GameRecord* records, int idle);
// The mail hold: while set no mail is delivered (a byte after the play time;
// the stand-in's ranking block holds byte 772).
constexpr size_t kMailHold = 4620;
void PlayRecords_SetMailHold(GameRecord* records, bool hold);
// The club's bill total, the word at `block` + kClubBillTotal: the bill is
// added, the total held at INT32_MAX.
constexpr size_t kClubBillTotal = 28;
void PlayRecords_AddClubBill(GameRecord* records, size_t block, uint32_t bill);
// The mini-game record block, one table for everything in it (byte
// offsets; no record overlaps another). The mahjong network area is
// NetExchange::kMahjongAreaOffset (host/NetExchange.h), after these.
namespace MiniGameRecords {
constexpr size_t kShootingGallery = 0;        // word
constexpr size_t kMahjongStats = 8;           // the mahjong statistics record
constexpr size_t kMahjongStatsSize = 1096;    //   274 words
// The club floor-staff game's block (words): rank 1..5, the two promotion
// counters, the best pay, one new mark per difficulty row, the total of
// served dishes and the first-play flag (a new game holds rank 1 and the flag).
constexpr size_t kFloorstaffRank = 1104;
constexpr size_t kFloorstaffCondition1 = 1108;
constexpr size_t kFloorstaffCondition2 = 1112;
constexpr size_t kFloorstaffBestPay = 1116;
constexpr size_t kFloorstaffNewMarks = 1120;  // 5 words, rows 0..4
constexpr size_t kFloorstaffTotalDishes = 1140;
constexpr size_t kFloorstaffFirstPlay = 1144;
// The shooting gallery's block: best score, best time, the two top-nine
// tables (names 4 bytes: up to three characters and a NUL) and the kills.
constexpr size_t kShootingBestScore = 1148;
constexpr size_t kShootingBestMinutes = 1152;
constexpr size_t kShootingBestSeconds = 1156;
constexpr size_t kShootingScores = 1160;      // 9 words, rank 1 first
constexpr size_t kShootingScoreNames = 1196;  // 9 x 4 bytes
constexpr size_t kShootingTimeMinutes = 1232; // 9 words
constexpr size_t kShootingTimeSeconds = 1268; // 9 words
constexpr size_t kShootingTimeNames = 1304;   // 9 x 4 bytes
constexpr size_t kShootingKills = 1340;       // word, capped at 99,999
// word: the shooting gallery shows its manual before the next game while
// set; a new game starts with it set (the gallery's block ends here).
constexpr size_t kShootingShowManual = 1344;
constexpr size_t kMahjongLeague = 1348;       // the ranking league's next match
constexpr size_t kMahjongLeagueSize = 16;     //   3 opponent ids and the rule pattern
constexpr size_t kMahjongEventMatch = 1364;   // word: a story event asks for a game
constexpr size_t kMahjongEventPlace = 1368;   // word: that game's final placing 1..4
constexpr size_t kMahjongNameSlots = 1392;    // 4 x 32 bytes: the seats' names
constexpr size_t kMahjongNameSlotSize = 32;
constexpr size_t kMahjongDisplaySeat = 1520;  // word: the seat drawn at the bottom
constexpr size_t kMahjongMenuCursor = 1524;   // word: the parlour menu's cursor
constexpr size_t kMahjongRuleSet = 1528;      // the active mahjong rule set
constexpr size_t kMahjongRuleSetSize = 72;    //   18 words
constexpr size_t kMahjongEnd = 1600;
// A script's set-up of the next mahjong game: four words after the mode
// word (the mode is kMahjongEventMatch, the word the table reads).
constexpr size_t kMahjongScriptSetup = 1600;  // 4 words
constexpr int kMahjongScriptWords = 4;
// The script's game: mode (non-zero: the next game is the script's) and its
// four set-up words; `words` null reads nothing.
void SetScriptedMahjong(GameRecord* records, int32_t mode, const int32_t* words);
int32_t GetScriptedMahjongWord(GameRecord* records, int index);
bool IsScriptedMahjong(GameRecord* records);
}  // namespace MiniGameRecords

// The list values the town's scripts quote (word `index` of a small table;
// CityState::PrepareCounters brings them up to date). Another index is
// reported and reads 0.
namespace PlayRecordLists {
constexpr size_t kValues = 5600;  // after the completion records
constexpr int kCount = 8;
}  // namespace PlayRecordLists
int PlayRecords_GetListValue(GameRecord* records, int index);

// The completion records: seven lists (0 hostesses, 1 card sets, 2 dishes,
// 3 heat actions, 4 honour titles, 5 mini-games, 6 crimes), each a bit per
// entry done and a bit per entry seen. An entry done and not yet seen is
// new. The stand-in's catalogue sizes are kListSizes; heat action i
// belongs to tab 1 + i % 5, crime i to category i / kCrimesPerCategory.
namespace PlayRecordCompletion {
constexpr int kLists = 7;
constexpr int kListBytes = 32;                         // 256 entries a list
constexpr size_t kDone = 5120;                         // kLists x kListBytes
constexpr size_t kSeen = kDone + kLists * kListBytes;  // kLists x kListBytes
constexpr int kListSizes[kLists] = {7, 24, 30, 40, 100, 12, 20};
constexpr int kActionTabs = 5;
constexpr int kCrimeCategories = 2;
constexpr int kCrimesPerCategory = 10;
constexpr int kGameTabs = 3;
// Card j of set s is entry s x kCardSetSize + j of list 1 (item
// kFirstCardItem + the entry in the item store).
constexpr int kCardSets = 4;
constexpr int kCardSetSize = 6;
constexpr int kFirstCardItem = 800;
// Dishes are named by item id: item kFirstDishItem + i is entry i of list 2,
// eaten in shop i / kDishesPerShop.
constexpr int kFirstDishItem = 600;
constexpr int kDishShops = 5;
constexpr int kDishesPerShop = 6;
// Honour title i belongs to category i / kTitlesPerCategory (the honour
// record's entries say the same, host/HonourRecord.h).
constexpr int kTitleCategories = 4;
constexpr int kTitlesPerCategory = 25;
}  // namespace PlayRecordCompletion
// Entry `entry` of list `list`; entries outside the list read as not done
// and are ignored when written.
bool PlayRecords_IsDone(GameRecord* records, int list, int entry);
void PlayRecords_SetDone(GameRecord* records, int list, int entry, bool done);
bool PlayRecords_IsNew(GameRecord* records, int list, int entry);
void PlayRecords_ClearNew(GameRecord* records, int list, int entry);
int PlayRecords_ListDone(GameRecord* records, int list);
int PlayRecords_ListTotal(GameRecord* records, int list);
int PlayRecords_ListIsNew(GameRecord* records, int list);
int PlayRecords_CompletionDone(GameRecord* records);
int PlayRecords_CompletionTotal(GameRecord* records);
// Heat actions (list 3); tab 0 is every tab.
bool PlayRecords_IsActionDone(GameRecord* records, int action);
int PlayRecords_ActionIsNew(GameRecord* records, int action);
void PlayRecords_ClearActionNew(GameRecord* records, int action);
int PlayRecords_ActionsDone(GameRecord* records);
int PlayRecords_ActionsTotal(GameRecord* records);
int PlayRecords_ActionsDoneInTab(GameRecord* records, int tab);
int PlayRecords_ActionsInTab(GameRecord* records, int tab);
// Mini-games (list 5): tab t of game i is 1 + i % kGameTabs.
int PlayRecords_GameIsNew(GameRecord* records, int game);
void PlayRecords_ClearGameNew(GameRecord* records, int game);
int PlayRecords_GamesCleared(GameRecord* records);
int PlayRecords_GamesTotal(GameRecord* records);
int PlayRecords_GamesClearedInTab(GameRecord* records, int tab);
int PlayRecords_GamesInTab(GameRecord* records, int tab);
// Crimes (list 6) by category and crime; cleared counts 1 once done.
int PlayRecords_CrimeCategories(GameRecord* records);
int PlayRecords_CrimesInCategory(GameRecord* records, int category);
int PlayRecords_CrimesDoneInCategory(GameRecord* records, int category);
int PlayRecords_CrimeCleared(GameRecord* records, int category, int crime);
int PlayRecords_CrimeTarget(GameRecord* records, int category, int crime);
int PlayRecords_CrimeIsNew(GameRecord* records, int category, int crime);
void PlayRecords_ClearCrimeNew(GameRecord* records, int category, int crime);
int PlayRecords_CrimesDone(GameRecord* records);
// Hostesses (list 0) by hostess id.
int PlayRecords_HostessIsNew(GameRecord* records, int hostess);
void PlayRecords_ClearHostessNew(GameRecord* records, int hostess);
// Card sets (list 1); a set outside 0..kCardSets-1 holds no card and is not new.
int PlayRecords_CardsInSet(GameRecord* records, int set);
int PlayRecords_CardSetSize(GameRecord* records);
int PlayRecords_CardsOwned(GameRecord* records);
int PlayRecords_CardsTotal(GameRecord* records);
int PlayRecords_CardSetIsNew(GameRecord* records, int set);
void PlayRecords_ClearCardSetNew(GameRecord* records, int set);
// Dishes (list 2) by shop index and by item id; another shop has no dish.
int PlayRecords_DishesEatenInShop(GameRecord* records, int shop);
int PlayRecords_DishesInShop(GameRecord* records, int shop);
int PlayRecords_DishesEaten(GameRecord* records);
int PlayRecords_DishesTotal(GameRecord* records);
int PlayRecords_DishIsNew(GameRecord* records, int item);
void PlayRecords_ClearDishNew(GameRecord* records, int item);
// Honour titles (list 4) by category 0..3 and by title id.
int PlayRecords_TitlesHeldInCategory(GameRecord* records, int category);
int PlayRecords_TitlesInCategory(GameRecord* records, int category);
int PlayRecords_TitlesHeld(GameRecord* records);
int PlayRecords_TitlesTotal(GameRecord* records);
int PlayRecords_TitleIsNew(GameRecord* records, int title);
void PlayRecords_ClearTitleNew(GameRecord* records, int title);
// A crime's name and description: the message texts numbered by
// category x 100 + crime after the keys of "CRIME_NAME" and "CRIME_INFO".
const char* PlayRecords_CrimeName(GameRecord* records, int category, int crime);
const char* PlayRecords_CrimeDescription(GameRecord* records, int category, int crime);
int PlayRecords_CrimesTotal(GameRecord* records);
// The results' story records: total `id` (the running totals) and stat
// `id` (the counters); the alternative stat is the same word in the stand-in.
int PlayRecords_GetTotal(GameRecord* records);
int PlayRecords_GetStat(GameRecord* records, int id);
int PlayRecords_GetStatAlt(GameRecord* records, int id);
// Heat actions performed per fight (running total 1 over counter 0).
float PlayRecords_GetRatio(GameRecord* records);
// The records hold bonus `id` of the battle bonus list as achieved before
// (the stand-in: no, unless a test sets the result).
bool PlayRecords_TestBonus(GameRecord* records, int id);
// The network record: three triples of 32-bit counters (wins, losses,
// count), the series first, then team battles, then single battles.
namespace PlayRecordsNet {
constexpr size_t kNetRecord = 720;
constexpr int kTriples = 3;
}  // namespace PlayRecordsNet
// The record's bytes (`which` 0: the only one); null without records.
const uint8_t* PlayRecords_GetNetRecord(GameRecord* records, int which);

// The defence rankings of the fight-ranking board: three lists (0 the first
// district, 1 the second, 2 the bosses), one record of kRecordSize bytes each
// from byte kBlock of the play records. Entrant 0 is the player; the others
// are numbered 1 .. count - 1 in the stand-in's rosters.
namespace DefendRanking {
constexpr size_t kBlock = 772;
constexpr size_t kRecordSize = 48;
constexpr int kLists = 3;
constexpr int kMaxEntrants = 30;
// Record bytes.
constexpr size_t kEntrants = 0;     // entrant at rank r + 1, 30 bytes
constexpr size_t kWins = 30;        // modulo 100
constexpr size_t kLosses = 31;      // modulo 100
constexpr size_t kStreak = 32;      // defence streak, modulo 100
constexpr size_t kRank = 35;        // the player's rank
constexpr size_t kBestRank = 36;    // the player's best rank
constexpr size_t kChallenged = 37;  // the rank the player challenged (0 none)
constexpr size_t kPrizeGiven = 40;  // 64 bits: prize row i given
constexpr int kPrizeRows = 64;
constexpr uint32_t kNoFlag = 0x30;  // GetFlagKey: the rank sets no flag
// The stand-in's rosters: entrants per list, and the enemy ids that use the
// boss assets outside the fixed boss ids (kBossIdFirst .. kBossIdFirst + 9).
constexpr int kCounts[kLists] = {20, 20, 10};
constexpr int32_t kBossIdFirst = 10020;

// The record of `list` (null for another list). A record never set up (rank
// 0) gets the roster's order with the player last. `rowStep` and `rowY` are
// the board's row geometry, kept by hostcore for its own drawing.
uint8_t* GetRecord(GameRecord* records, int list, float rowStep, float rowY, int flags);
int GetCount(GameRecord* records, int list);
// Entrant `entrant`'s name and second text (empty for an unknown one).
const char* GetName(GameRecord* records, int list, int entrant);
const char* GetTitle(GameRecord* records, int list, int entrant);
// The prize money of `rank` (0 outside 1 .. count): the stand-in pays
// kPrizeStep[list] for every place below rank 1 plus one.
constexpr int32_t kPrizeStep[kLists] = {10000, 20000, 50000};
int32_t GetPrize(GameRecord* records, int list, int rank);
// The flag `rank` sets when the player first reaches it (kNoFlag: none), and
// its reward (id and flag; 0 when none): the stand-in's ranks 1 to 3 set
// flags and rank 1 carries a reward.
uint32_t GetFlagKey(GameRecord* records, int list, int rank);
int GetRewardId(GameRecord* records, int list, int rank);
int GetRewardFlag(GameRecord* records, int list, int rank);
// Prize row `row` of the list's prize file given (rows outside 0..63 are
// reported and read as not given).
void MarkPrize(GameRecord* records, int list, int row, int given);
bool IsPrizeGiven(GameRecord* records, int list, int row);
// The board closes on `list` (recorded).
void Leave(GameRecord* records, int list);
// Whether `enemyId` outside the fixed boss ids shows with the boss assets.
bool IsBoss(GameRecord* records, int32_t enemyId);
}  // namespace DefendRanking
