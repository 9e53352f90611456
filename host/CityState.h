// hostcore's city state record (CityStatePtr): what the battle reads of the
// town (the player's costume), the town's preparation for a return after a
// lost street fight, and the fields the town keeps between visits (place,
// district, area state, pending script, return position). Offsets are the
// stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"
#include "host/Types.h"

namespace CityState {
constexpr size_t kCostume = 16;             // word
constexpr size_t kReturnPending = 20;       // byte: set by PrepareReturn
constexpr size_t kPlace = 24;               // word: 0 the street, else a building
constexpr size_t kDistrict = 28;            // word: 0 or 1
constexpr size_t kAreaState = 32;           // word: the state of a pending area move
constexpr size_t kAreaMove = 36;            // byte: an area move is pending (else the state reads 3)
constexpr size_t kCameraArea = 40;          // word
constexpr size_t kPendingScript = 44;       // word: script key, 0 none
constexpr size_t kPendingLabel = 48;        // word
constexpr size_t kReturnPosition = 52;      // byte: the player goes back to the stored position
constexpr size_t kNetworkStart = 53;        // byte
constexpr size_t kLeaveWord = 56;           // word: cleared when the town is left
constexpr size_t kRequestedCompanion = 60;  // word
constexpr size_t kOpeningScriptTaken = 64;  // byte: see GetPendingScript
// The crime-event record's share the town's event hub keeps between visits.
constexpr size_t kEventBits = 68;         // word
constexpr size_t kEventValue = 72;        // word
constexpr size_t kCrimeInfoPending = 76;  // byte: the crime information is to be shown

int GetCostume(GameRecord* city);
void SetCostume(GameRecord* city, int costume);
// The town gets ready to be entered again after a lost battle.
void PrepareReturn(GameRecord* city);

int GetPlace(GameRecord* city);
void SetPlace(GameRecord* city, int place);
int GetDistrict(GameRecord* city);
// 3 while no area move is pending; otherwise the state the move is in.
int GetAreaState(GameRecord* city);
void SetAreaState(GameRecord* city, int state);
void SetCameraArea(GameRecord* city, int id);
int GetRequestedCompanion(GameRecord* city);
void SetRequestedCompanion(GameRecord* city, int id);
// The script hostcore left pending for the town (*id 0: none). While the
// record holds none, the request that opened the town stands in for the
// scenes that would leave one: {1, script key, label} gives its script once
// per visit (CitySubRecord::OnLeave makes the next visit's request new).
void GetPendingScript(GameRecord* city, uint32_t* id, uint32_t* label);
void SetPendingScript(GameRecord* city, uint32_t id, uint32_t label);
constexpr size_t kUseStoredPosition = 20372;  // byte
constexpr size_t kTalkByte = 20374;           // byte: cleared by talk results 2 and 3
constexpr size_t kTalkResult = 20384;         // word: the last talk result a script gave (20376 is the battle's)
constexpr size_t kTalkFlag = 20388;           // byte
void SetTalkResult(GameRecord* city, int result);
void SetTalkFlag(GameRecord* city, int flag);
constexpr size_t kPlaceVariant = 20392;  // byte: the street's variant (1: the ambience of the drug streets)
// The variant of the current place (`which` 0: the street); 0 unless set.
int GetPlaceVariant(GameRecord* city, int which);
// The passers-by bumped in the town (word; recorded); it holds at INT32_MAX.
constexpr size_t kBumpCount = 20396;
void CountBump(GameRecord* city);
int GetBumpCount(GameRecord* city);
// Brings the counters the town's scripts quote up to date (the play
// records' list values, PlayRecords_GetListValue). The stand-in derives
// none: they read as stored.
void PrepareCounters(GameRecord* city);
void ResetForTitle(GameRecord* city);
// The variant of the map set shown for map angle `angle` (the stand-in's
// towns have one, 1).
int GetMapVariant(GameRecord* city, int angle);
}  // namespace CityState

namespace CrimeEventState {
// The crime-event record's share of the city record (stand-in offsets).
constexpr size_t kPendingPlace = 96;     // word: a crime requested for this place (0 none)
constexpr size_t kPendingPoint = 100;    // word
constexpr size_t kPendingKey = 104;      // word
constexpr size_t kPendingStartNow = 108; // byte: start at once, wherever the player is
constexpr size_t kPendingSize = 16;
constexpr size_t kLastCrimePoint = 112;  // word: the point of the last crime (-1 none)
constexpr size_t kSavedCrime = 116;      // the running crime's block, 9 words
constexpr size_t kSavedCrimeWords = 9;
constexpr size_t kSavedCrimeValid = 152; // byte
constexpr size_t kCrimeResultKey = 156;  // word: the crime whose result came last
constexpr size_t kCrimeResult = 160;     // word: 1 solved, 0 failed
constexpr size_t kSolvedCount = 164;     // word
constexpr size_t kClubTime = 168;        // float seconds
// Open repayments: a count, then entries of key, place, crime point, open
// byte (as a word), progress and the threshold the next payment waits for.
constexpr size_t kRepaymentCount = 176;
constexpr size_t kRepayments = 180;
constexpr size_t kRepaymentSize = 24;
constexpr int kRepaymentMax = 8;
uint32_t GetEventBits(GameRecord* city);
void SetEventBits(GameRecord* city, uint32_t bits);
int GetEventValue(GameRecord* city);
void SetEventValue(GameRecord* city, int value);
bool IsCrimeInfoPending(GameRecord* city);
void SetCrimeInfoPending(GameRecord* city, bool pending);
// The saved running crime: nine words; slot 0 is the only one.
void SaveCrime(GameRecord* city, int slot, const uint32_t* block);
// Null when nothing is saved.
const uint32_t* LoadSavedCrime(GameRecord* city, int slot, uint32_t* out);
void ClearSavedCrime(GameRecord* city);
void SetCrimeResult(GameRecord* city, uint32_t key, int result);
void RecordSolvedCrime(GameRecord* city, int place, int point, uint32_t key);
// Every crime solved: the stand-in keeps no list of crimes, so never.
bool TestCompletion(GameRecord* city);
int GetRepaymentCount(GameRecord* city);
// Key, place and crime point of entry i; false outside the count.
bool GetRepaymentEntry(GameRecord* city, int i, uint32_t* key, int* place, int* point);
bool IsRepaymentActive(GameRecord* city, uint32_t key);
int GetRepaymentThreshold(GameRecord* city, uint32_t key, int fallback);
int GetRepaymentProgress(GameRecord* city, uint32_t key);
void CloseRepayment(GameRecord* city, uint32_t key, int unused);
void SetRepaymentThreshold(GameRecord* city, uint32_t key, int threshold);
float GetClubTime(GameRecord* city);
void SetClubTime(GameRecord* city, float seconds);
}  // namespace CrimeEventState

// The player's position and facing in the town, kept between visits in
// the player record (PlayerData::kTownPosition, kTownAngle).
void SetPlayerPosition(GameRecord* player, const Vector3* position);
void GetPlayerPosition(GameRecord* player, Vector3* out);
void SetPlayerAngle(GameRecord* player, float angle);
float GetPlayerAngle(GameRecord* player);

// The town's saved move-script states, kept in the city record between
// visits: records of 56 bytes found by character id and script chunk key.
namespace CityRecord {
constexpr size_t kScriptStateCount = 24576;  // word
constexpr size_t kScriptStates = 24580;      // kScriptStateMax records
constexpr size_t kScriptStateSize = 56;
constexpr int kScriptStateMax = 64;
// id -1 clears every state, else the states of that character id.
void ClearScriptStates(GameRecord* city, int id);
// A state of the same id and chunk key is replaced; false when full.
bool StoreScriptState(GameRecord* city, const uint8_t* state);
// Null when none is stored (or the count word is damaged past the maximum).
const uint8_t* FindScriptState(GameRecord* city, int id, uint32_t chunkKey);
}  // namespace CityRecord

// The city record's sub-record: told when the town is entered and left.
namespace CitySubRecord {
void OnEnter(GameRecord* city);
void OnLeave(GameRecord* city);
}  // namespace CitySubRecord
// The base name of a map file: kind 0 the map pack, 1 the stage, 2 the
// collision, of `district`'s map angle `angle` in `variant` ("<kind>_<prefix>_
// <angle>_<variant>"); `flag` 1 names the normal set. Valid until the next call.
const char* GetMapFileName(int kind, int district, int variant, int angle, int flag);
// The same for an area outside the town's map (a place of its own, such as
// the cat cafe's rooms): district `a`, variant `b`, area number `c` (the
// stand-in names them as GetMapFileName does and records the call).
const char* GetAreaFileName(int kind, int a, int b, int c, int flag);
// The district's name prefix ("vesmor" or "trevask"; -1 = the current district).
const char* GetDistrictPrefix(int district);
// hostcore's own upkeep once a place's people are in (the stand-in records
// the call; nothing of the scene's depends on it).
void PlaceEntryHook();
// Queues the town's files for ResourceManager::StartLoad; an area move that
// was pending completes with this load.
void QueueCityFiles();
