// hostcore's player record (PlayerDataPtr): health, fighting style, technique
// sets, free skills and body-region damage. The scenes read and write it only
// through these accessors; the offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

class StreamReader;

namespace PlayerData {
constexpr size_t kHealth = 0;        // word
constexpr size_t kMaxHealth = 4;     // word
constexpr size_t kStyle = 8;         // word, current style
constexpr size_t kStyleLevels = 16;  // word per style 0..7
constexpr int kStyleCount = 8;
constexpr size_t kStyleParts = 48;     // 5 words
constexpr size_t kVanish = 68;         // 2 words
constexpr size_t kFreeSkills = 76;     // 7 words
constexpr size_t kGauges = 104;        // 4 words
constexpr size_t kFreeSkillIds = 120;  // 7 words
constexpr size_t kPlayMode = 148;      // byte: a special play mode is on

int GetGauge(GameRecord* player, int region);       // region 0..3, else 0
int GetVanish(GameRecord* player, int which);       // 0 punch, 1 kick
int GetFreeSkillId(GameRecord* player, int index);  // 0..6
void SetFreeSkill(GameRecord* player, int index, int value);
bool IsSpecialPlayMode(GameRecord* player);
constexpr size_t kRegionDamage = 400;   // 4 words, body regions 1..4
constexpr size_t kHealthBonus = 416;    // word
constexpr size_t kStatusUpdates = 420;  // word: status updates asked
constexpr size_t kBasePlayMode = 149;  // byte
constexpr size_t kSkillSlots = 152;    // 7 words
constexpr int kSkillSlotCount = 7;
constexpr size_t kStyleValues = 180;  // 43 words
constexpr int kStyleValueCount = 43;
constexpr size_t kSessionWord = 352;  // word: the running session's state
constexpr size_t kTownPosition = 432;  // 3 floats: the player's last position in the town
constexpr size_t kTownAngle = 444;     // float
constexpr size_t kInTown = 448;        // byte: between EnterCity and LeaveCity
constexpr size_t kGrantedExp = 512;      // bit per town experience record: granted
constexpr size_t kGrantedExpBytes = 64;
constexpr size_t kChapterCondition = 452;  // word: the condition a new chapter starts the player in (percent)
// The level track (free skill 6 holds the level it reaches), growth and the
// first-time flags.
constexpr size_t kTrackExp = 480;      // word: experience total of the level track
constexpr size_t kGrowthPoints = 484;  // word
constexpr size_t kFirstTime = 488;     // byte: bit 0 the growth explanation was shown
constexpr size_t kStyleExp = 576;      // word per style 0..7
constexpr int kLevelTrack = 6;
constexpr int kMaxLevel = 50;
constexpr size_t kExperience = 456;        // word: experience points (ExpSystem)
void ResetSession(GameRecord* player);
void PrepareSpecialMode(GameRecord* player);
int GetSkillSlot(GameRecord* player, int index);
int GetStyleValue(GameRecord* player, int index);
// Whether the player runs in play mode `mode` (0 the normal game).
int TestMode(GameRecord* player, int mode);
// The town is entered and left (the stand-in notes it in kInTown).
void EnterCity(GameRecord* player);
// The play clock is held (byte kClockHeld non-zero): play time does not run.
constexpr size_t kClockHeld = 449;
int IsClockHeld(GameRecord* player);
// The town's camera is asked to zoom on the player when a script changes the
// camera area (byte kZoomRequest non-zero); the town clears it.
constexpr size_t kZoomRequest = 450;
int IsZoomRequested(GameRecord* player);
void ClearZoomRequest(GameRecord* player);
void LeaveCity(GameRecord* player);
// Brings the derived values up to date (the stand-in keeps none).
void Refresh(GameRecord* player);
}  // namespace PlayerData

int GetHealth(GameRecord* player);
int GetMaxHealth(GameRecord* player);
void SetHealth(GameRecord* player, int health);
void SetChapterCondition(GameRecord* player, int percent);
int GetStyle(GameRecord* player);
void SetStyle(GameRecord* player, int style);
// Puts `style`'s moves and values on the player (the stand-in records it).
void ApplyStyle(GameRecord* player, int style);
// Level of `style`; -1 asks for the current style. 0 for a style outside the table.
int GetStyleLevel(GameRecord* player, int style);
int GetStylePart(GameRecord* player, int index);  // 0..4
void SetStylePart(GameRecord* player, int index, int value);  // 0..4 (another index is ignored)
int GetFreeSkill(GameRecord* player, int index);  // 0..6
// The player may not grow (no styles or skills to change): the stand-in says
// no unless a test sets the result.
bool IsGrowthLocked(GameRecord* player);

// The player's play mode, skill slots and style values.
void SetPlayMode(GameRecord* player, int mode);
int GetPlayMode(GameRecord* player);
int GetBasePlayMode(GameRecord* player);
void SetSkillSlot(GameRecord* player, int index, int value);
void SetStyleValue(GameRecord* player, int index, int value);
// The name of the player's current style (a label of the message table).
const char* GetStyleName(GameRecord* player);
// The name label of style `style`, "STY_%04d" (styles outside 0..63 have the name of 0).
const char* GetStyleNameOf(int style);
// The name and the description of technique `number` of the punches
// (kick false) or the kicks (messages of the technique's numbered labels).
const char* GetTechniqueName(bool kick, int number);
const char* GetTechniqueDescription(bool kick, int number);
// The message key of the name of style `style`'s upgrade (label "SUP_%04d";
// styles outside 0..63 have the key of 0).
uint32_t GetStyleUpgradeNameKey(int style);
// The player has learnt style `style` (its level is above 0).
bool HasStyle(GameRecord* player, int style);

// Body-region damage and status (the battle writes them back); region 0..3
// (another index is ignored).
void PlayerData_SetRegionDamage(GameRecord* player, int index, int value);
int PlayerData_GetRegionDamage(GameRecord* player, int index);
void PlayerData_UpdateStatus(GameRecord* player);
// The fighter's gauges the game menu shows during a fight: health, maximum
// health and region k's damage percent (k 0..3). The battle sets them at its
// start; they are dropped with the overlay. Null callbacks clear them.
typedef int (*PlayerGaugeCallback)();
typedef int (*PlayerRegionGaugeCallback)(int region);
void PlayerData_SetGaugeCallbacks(GameRecord* player, PlayerGaugeCallback health, PlayerGaugeCallback maxHealth,
                                  PlayerRegionGaugeCallback regionPercent);
// What the menu shows: the battle's gauges when all three are set (true),
// else the record's own health, maximum and region damage (false).
bool PlayerData_ReadGauges(GameRecord* player, int* health, int* maxHealth, int percents[4]);
void PlayerData_SetHealthBonus(GameRecord* player, int bonus);

// The level track. Only track 6 has one (other tracks read 0). Setting its
// experience total also sets the level it reaches (GetFreeSkill(player, 6)),
// never above the maximum level; the stand-in's curve starts level L at
// 50 L (L - 1) experience.
int GetTrackExp(GameRecord* player, int track);
void SetTrackExp(GameRecord* player, int track, int experience);
// Experience at which `level` starts.
int GetTrackLevelExp(GameRecord* player, int track, int level);
int GetMaxLevel(GameRecord* player, int which);
// Growth points a level gives when reached.
int GetLevelUpPoints(GameRecord* player, int level);
void AddGrowthPoints(GameRecord* player, int points);
int GetGrowthPoints(GameRecord* player);
// Experience of the current style, of style `style`; setting it raises the
// current style's level to the level the style table gives the experience.
int GetStyleExp(GameRecord* player);
int GetStyleExpOf(GameRecord* player, int style);
void SetStyleExp(GameRecord* player, int experience);
// The style has reached the table's last level.
bool IsStyleMaxed(GameRecord* player, int style);
// The style becomes the player's (level at least 1).
void MarkStyleOwned(GameRecord* player, int style);
// The player's style record (current style, style levels, experience and
// parts) in its serialised form: the same state gives the same bytes; Read
// changes nothing unless the form is whole.
namespace PlayerData {
constexpr uint32_t kStyleRecordSize = 88;
bool WriteStyleRecord(GameRecord* player, StreamWriter* writer);
bool ReadStyleRecord(GameRecord* player, StreamReader* reader);
}  // namespace PlayerData

// The list the game menu's fighting-style page shows over the player's
// style record (the styles held and the one in use).
class StyleList {
public:
    explicit StyleList(GameRecord* player) : player_(player) {}
    GameRecord* Player() const { return player_; }

private:
    GameRecord* player_;
};
// The maximum health follows the current style's health factor (stand-in:
// 300 times the factor).
void RecalcPlayerStats(GameRecord* player);
// The seven values the style table's health factor is computed from.
const int* GetHealthInputs(GameRecord* player);
// The maximum health a fighter of `style` at `level` has with the level
// track's value `skill` and `count` health inputs (stand-in: 300 times the
// style table's health factor, as RecalcPlayerStats; recorded with the
// skill, style, level, count and the first seven inputs as a text "a,b,...").
int ComputeFighterHealth(GameRecord* player, int skill, int style, int level, const int* inputs, int count);
// The health of a fighter's health level (the raw bonus level of its health
// ability), for a fighter whose start record gives none (stand-in: 300 plus
// 15 a level above 0; recorded with the level).
int HealthForLevel(int level);
// Health as a percentage of the maximum (truncated; 0 without a maximum).
int GetHealthPercent(GameRecord* player);
// The four body parts' damage together as a percentage, capped at 100.
int GetDamagePercent(GameRecord* player);
// The record is written through to the save (the stand-in records the call).
void PlayerDataSync(GameRecord* player);
uint8_t GetFirstTimeFlags(GameRecord* player);
void SetFirstTimeFlags(GameRecord* player, uint8_t flags);
// hostcore's hook run around each look at the player's flags (recorded only).
void PlayerFlagsHook();

// The dojo's part of the player record: techniques (set 0 punch, 1 kick),
// dojo skills, free skills and style upgrades, each a bit array of 64 ids
// (learnt, available, new), the tutorial-cleared bits and the first-visit
// explanation bits. Ids outside 0..63 read as not set and are not written.
namespace DojoRecord {
constexpr size_t kBase = 1536;
constexpr int kIds = 64;
constexpr int kBytes = kIds / 8;
enum Kind { kPunch, kKick, kSkill, kFreeSkill, kStyleUpgrade, kKinds };
enum Field { kLearnt, kAvailable, kNew, kFields };
constexpr size_t kTutorialCleared = kBase + kKinds * kFields * kBytes;  // bit per tutorial list row
constexpr size_t kExplained = kTutorialCleared + kBytes;                // byte: first-visit explanation bits
constexpr size_t kEnd = kExplained + 1;
size_t BitsAt(int kind, int field);
bool Test(GameRecord* player, int kind, int field, int id);
void Set(GameRecord* player, int kind, int field, int id, bool on);
}  // namespace DojoRecord
bool HasTechnique(GameRecord* player, int set, int id);
bool IsTechniqueAvailable(GameRecord* player, int set, int id);
bool IsTechniqueNew(GameRecord* player, int set, int id);
void SetTechniqueNew(GameRecord* player, int set, int id, int on);
void SetTechniqueAvailable(GameRecord* player, int set, int id, int on);
void LearnTechnique(GameRecord* player, int set, int id, int on);
bool HasSkill(GameRecord* player, int index);
bool IsSkillAvailable(GameRecord* player, int index);
bool IsSkillNew(GameRecord* player, int index);
void SetSkillNew(GameRecord* player, int index, int on);
void SetSkillLearned(GameRecord* player, int index, int on);
bool HasFreeSkill(GameRecord* player, int index);
bool IsFreeSkillAvailable(GameRecord* player, int index);
bool IsFreeSkillNew(GameRecord* player, int index);
void SetFreeSkillNew(GameRecord* player, int index, int on);
void SetFreeSkillLearned(GameRecord* player, int index, int on);
bool HasStyleUpgrade(GameRecord* player, int style);
bool IsStyleUpgradeNew(GameRecord* player, int style);
void ClearStyleUpgradeNew(GameRecord* player, int style);
void SetStyleUpgrade(GameRecord* player, int style, int on);
// The first-visit explanation bits and the tutorial-cleared bit of a row.
uint8_t GetDojoExplained(GameRecord* player);
void SetDojoExplained(GameRecord* player, uint8_t bits);
bool IsTutorialCleared(GameRecord* player, int row);
void SetTutorialCleared(GameRecord* player, int row);
