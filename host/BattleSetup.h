// hostcore's battle set-up record (BattleSetupPtr): the battle request another
// scene leaves for the battle, its 32 fighter records of 236 bytes, and the
// battle sub-record hostcore keeps while a battle runs.
//
// The record is a byte buffer; the scenes reach its fields at these byte
// offsets through GameRecord's little-endian accessors. Offsets that the battle
// names by number (word 4, word 84, word 88, byte 93, word 140, word 148,
// bytes 208..211, word 212, the names at 224, word 368, word 372, the records
// at 380, bytes 10686..10688) keep their numbers (word 84 is the dojo's practice word); the rest are the stand-in's
// layout around them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace BattleSetup {
// --- the request ---
constexpr size_t kRequestValid = 0;      // byte: a scene left a battle request
constexpr size_t kModeWord = 4;          // word: the death match result (written by the judge)
constexpr size_t kBattleId = 184;        // word
constexpr size_t kSpecialId = 8;         // word (the boss id in boss battles)
constexpr size_t kSoundKey = 12;         // word
constexpr size_t kVsMode = 16;           // word, versus mode 0..6
constexpr size_t kStage = 20;            // word
constexpr size_t kSetupWords = 24;       // 3 words, copied through
constexpr size_t kTime = 36;             // word, time limit in seconds
constexpr size_t kExtSituation = 40;     // word
constexpr size_t kFighterCount = 44;     // word
constexpr size_t kIntro = 48;            // word
constexpr size_t kHappenIntro = 52;      // word
constexpr size_t kIntroPromptTime = 56;  // float
constexpr size_t kEndless = 60;          // byte
constexpr size_t kRanking = 61;          // byte
constexpr size_t kTarget = 62;           // byte (target battle; its value is the hitman value)
constexpr size_t kRanks = 68;            // 4 words
constexpr size_t kPracticeWord = 84;     // word: the dojo's practice (a lesson step kind)
constexpr size_t kWord88 = 88;           // word
constexpr size_t kByte93 = 93;           // byte
constexpr size_t kLimits = 96;           // 2 x 3 words (limit conditions)
constexpr size_t kAdhocSeed = 120;       // word
constexpr size_t kAdhocMode = 124;       // word
constexpr size_t kAdhocPlacement = 128;  // word
constexpr size_t kAdhocValue = 132;      // float
constexpr size_t kCostumeFighter = 140;  // word: player fighter id - 100 when above 0
constexpr size_t kEndlessMax = 148;      // word
constexpr size_t kRequestFlags = 160;    // word: BattleRequest::HasFlag bits
constexpr size_t kRequestOrigin = 164;   // word: the scene the request came from
constexpr size_t kRequestNoPause = 168;  // byte: the pause menu stays closed
constexpr size_t kCurrentBattle = 176;   // word: the battle sub-record's battle id
constexpr size_t kBattleRunning = 180;   // byte: between BeginBattle and EndBattle
constexpr size_t kAdhoc = 208;           // byte: an ad hoc battle
constexpr size_t kSharedEnemies = 209;   // byte: the peers share the request's enemies
constexpr size_t kNetworkEnd = 210;      // byte
constexpr size_t kSpecialEntry = 211;    // byte
constexpr size_t kAdhocEntry = 212;      // word: slots taken from the first records
constexpr size_t kAdhocNames = 224;      // 4 names of 22 bytes
constexpr size_t kAdhocNameSize = 22;
constexpr size_t kEntryOrder = 312;        // 4 words
constexpr size_t kWord368 = 368;           // word
constexpr size_t kRecordOffsetWord = 372;  // word: record offset of the later slots (ad hoc)
// --- the town's street-fight request (stand-in layout) ---
constexpr size_t kEnemyGroup = 188;    // word
constexpr size_t kRequestKind = 192;   // word
constexpr size_t kCameraAngle = 196;   // float
constexpr size_t kRequestValue = 200;  // word
constexpr size_t kOffline = 204;       // byte
constexpr size_t kNetArgument = 328;   // word
constexpr size_t kNetworkId = 332;     // word
constexpr size_t kEnemyIdA = 336;      // 16-bit
constexpr size_t kEnemyIdB = 338;      // 16-bit
constexpr size_t kApproachFlag = 340;  // word: 1 a new request, 2 one was pending
constexpr size_t kPromoted = 344;      // byte: the street enemy was promoted to a stronger one
// --- the result screen's set-up (stand-in layout) ---
constexpr size_t kDeathMatch = 348;       // byte: a death-match fight
constexpr size_t kDeathMatchLevel = 352;  // word: the player's level in it
constexpr size_t kDeathMatchStyle = 356;  // word: the style it is fought in
constexpr size_t kRewardItem = 360;       // word: item granted after a win (0 or -1 none)
constexpr size_t kCompanionWord = 364;    // word: the companion the roster record looks up
constexpr size_t kEnemyCount = 376;  // word: the town's enemies in the records
// --- the fighter records ---
// Fields of a record the town's enemy-information page reads.
constexpr size_t kRecordValid = 0;     // word
constexpr size_t kRecordFighter = 4;   // word
constexpr size_t kRecordHealth = 8;    // float
constexpr size_t kRecordAlive = 12;    // byte
constexpr size_t kRecordStyle = 88;    // word
constexpr size_t kRecordSubId = 92;    // word
constexpr size_t kRecordLevel = 156;   // word
constexpr size_t kRecords = 380;
constexpr size_t kRecordSize = 236;
constexpr int kRecordCount = 32;
// --- further bytes ---
constexpr size_t kContinue = 10686;   // byte: a lost battle offers the continue screen
constexpr size_t kByte10687 = 10687;  // byte: records fill the slots from slot 0
constexpr size_t kByte10688 = 10688;  // byte
// The battle request (from kRequest): byte +25's bit 0 asks for the enemy
// group the rest of the byte names.
constexpr size_t kRequest = 10696;
constexpr size_t kRequestGroupByte = kRequest + 25;
// --- saved edit characters: ten records of 68 part pairs (two 16-bit values) ---
constexpr size_t kEditCharacters = 10752;
constexpr size_t kEditCharacterSize = 272;
constexpr int kEditCharacterCount = 10;

// Offset of fighter record `index`; the index must be 0..kRecordCount-1.
inline size_t RecordOffset(int index) { return kRecords + size_t(index) * kRecordSize; }
inline bool IsRecordIndex(int index) { return index >= 0 && index < kRecordCount; }
// Offset of saved edit character `number`; the number must be 0..kEditCharacterCount-1.
inline size_t EditCharacterOffset(int number) { return kEditCharacters + size_t(number) * kEditCharacterSize; }
// The saved edit character of an edit id: the id modulo the ten records,
// a negative id brought into 0..9 (never a record before the first).
inline int EditCharacterNumber(int editIndex) {
    const int n = editIndex % kEditCharacterCount;
    return n < 0 ? n + kEditCharacterCount : n;
}

// The battle sub-record: hostcore notes the battle that runs (the battle
// scene calls these when it starts and ends).
void BeginBattle(GameRecord* setup, int battleId);
void EndBattle(GameRecord* setup);
// Whether the vanish move of vanish set `vanishSet` (the kick's when `kick`)
// is available: 1 yes. The stand-in keeps no vanish progress: 0 unless a
// test sets the result.
int GetVanishState(int vanishSet, int kick);
// The vanish technique kind (1..10) of vanish set `vanishSet` used with the
// punch (`kick` 0) or the kick button, as the game data gives it; 0 for a set
// without a kind. The stand-in keeps a small table of its own
// (hostcore/BattleSetup.cpp); a test may set the result.
int GetVanishKind(int vanishSet, int kick);
// The display name of character `characterId`. The stand-in holds no
// character names: it answers "character N".
const char* GetCharacterName(int characterId);
}  // namespace BattleSetup

namespace BattleRequest {
// Whether the request came from scene `origin` (1: the town) and is valid.
bool Test(GameRecord* setup, int origin);
// Request flag bits (8, 16: boss battle; 128: the companion watches).
bool HasFlag(GameRecord* setup, uint32_t flag);
// The request keeps the in-battle pause menu closed.
bool BlocksPause(GameRecord* setup);
// A street fight from the town (origin 1): the player against the enemy
// fighters `enemyA` and, when above 0, `enemyB`, of enemy group `group` (the
// battle id), met by approach kind 0..3 (kept in the first set-up word).
void Setup(GameRecord* setup, int group, int approach, int enemyA, int enemyB);
// A death-match fight: the player as fighter `fighter` (101.. by style)
// against the opponent of battle `battleId` in the battle table of the game
// parameters; no valid request when the table lacks the battle.
void SetupDeathMatch(GameRecord* setup, int fighter, int battleId, int flags);

// The town's street fight, as a roaming enemy's contact writes it: the group
// first, then the request, then the approach kind (the first set-up word)
// and the two enemy ids.
void SetEnemyGroup(GameRecord* setup, int group);
// Non-zero while a request is set.
int IsPending(GameRecord* setup);
void Setup(GameRecord* setup, int battleId, int requestKind, float cameraAngle, int requestValue, int approachFlag,
           int netArgument, int networkId);
void SetupShort(GameRecord* setup, int battleId, int approachFlag, int netArgument, int networkId);
// The fight the request is for: the set-up's battle id.
void SetBattle(GameRecord* setup, int battleId);
void SetOffline(GameRecord* setup, int flag);
// The fight's extra argument `value` (a ladder row's byte 2), kept in the
// set-up's word at `offset`.
void SetExtra(GameRecord* setup, size_t offset, int value);
// The stand-in's encounter type of a battle: its thousands (battle 2017 is
// type 2, 100 type 0).
int GetEncounterType(GameRecord* setup, int battleId);
void SetApproach(GameRecord* setup, int kind);
// Writes the two 16-bit enemy ids; the stand-in also fills the enemies'
// fighter records from them (the game resolves them when the battle loads).
void SetEnemyIds(GameRecord* setup, int enemyA, int enemyB);
// The enemy group of a battle value (the stand-in: its hundreds).
int GetGroupOf(GameRecord* setup, int battleValue);
void SetPromoted(GameRecord* setup, int promoted);
}  // namespace BattleRequest

// The battle set-up's enemy table: what a street enemy id is made of. The
// stand-in holds a table of its own (hostcore/control/EnemyTableControl.h).
namespace EnemyTable {
struct Record {
    int32_t enemyId;
    int16_t characterId;
    uint16_t valueLow;  // the battle value is drawn between the two, both included
    uint16_t valueHigh;
    int32_t words[2];  // passed through to the spawn description
    uint8_t bytes[3];
};
struct LookRecord {
    int16_t characterId;
    int16_t variant;
};
// Null when the id is not in the table.
const Record* Find(int enemyId);
const LookRecord* FindLook(int characterId);
}  // namespace EnemyTable
