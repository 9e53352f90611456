// hostcore's player record (PlayerDataPtr): health, fighting style, technique
// sets, free skills and body-region damage. The scenes read and write it only
// through these accessors; the offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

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
constexpr size_t kChapterCondition = 452;  // word: the condition a new chapter starts the player in (percent)
constexpr size_t kExperience = 456;        // word: experience points (ExpSystem)
void ResetSession(GameRecord* player);
void PrepareSpecialMode(GameRecord* player);
int GetSkillSlot(GameRecord* player, int index);
int GetStyleValue(GameRecord* player, int index);
// Whether the player runs in play mode `mode` (0 the normal game).
int TestMode(GameRecord* player, int mode);
// The town is entered and left (the stand-in notes it in kInTown).
void EnterCity(GameRecord* player);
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
// Level of `style`; -1 asks for the current style. 0 for a style outside the table.
int GetStyleLevel(GameRecord* player, int style);
int GetStylePart(GameRecord* player, int index);  // 0..4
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
// The player has learnt style `style` (its level is above 0).
bool HasStyle(GameRecord* player, int style);

// Body-region damage and status (the battle writes them back); region 0..3
// (another index is ignored).
void PlayerData_SetRegionDamage(GameRecord* player, int index, int value);
int PlayerData_GetRegionDamage(GameRecord* player, int index);
void PlayerData_UpdateStatus(GameRecord* player);
void PlayerData_SetHealthBonus(GameRecord* player, int bonus);
