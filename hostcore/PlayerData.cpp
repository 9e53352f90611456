#include "host/PlayerData.h"

#include <cstdio>
#include "host/Trace.h"

namespace PlayerData {
int GetGauge(GameRecord* player, int region) {
    return region >= 0 && region < 4 ? player->S32(kGauges + 4 * size_t(region)) : 0;
}

int GetVanish(GameRecord* player, int which) {
    return which >= 0 && which < 2 ? player->S32(kVanish + 4 * size_t(which)) : 0;
}

int GetFreeSkillId(GameRecord* player, int index) {
    return index >= 0 && index < 7 ? player->S32(kFreeSkillIds + 4 * size_t(index)) : 0;
}

void SetFreeSkill(GameRecord* player, int index, int value) {
    if (index >= 0 && index < 7) player->SetS32(kFreeSkills + 4 * size_t(index), value);
}

bool IsSpecialPlayMode(GameRecord* player) { return player->U8(kPlayMode) != 0; }
}  // namespace PlayerData

int GetHealth(GameRecord* player) { return player->S32(PlayerData::kHealth); }
int GetMaxHealth(GameRecord* player) { return player->S32(PlayerData::kMaxHealth); }
void SetHealth(GameRecord* player, int health) { player->SetS32(PlayerData::kHealth, health); }
void SetChapterCondition(GameRecord* player, int percent) {
    HOST_CALL(percent);
    player->SetS32(PlayerData::kChapterCondition, percent);
}
bool IsGrowthLocked(GameRecord*) { return HOST_RETURN(false); }

int GetStyle(GameRecord* player) { return player->S32(PlayerData::kStyle); }
void SetStyle(GameRecord* player, int style) { player->SetS32(PlayerData::kStyle, style); }

int GetStyleLevel(GameRecord* player, int style) {
    if (style == -1) style = GetStyle(player);
    if (style < 0 || style >= PlayerData::kStyleCount) return 0;
    return player->S32(PlayerData::kStyleLevels + 4 * size_t(style));
}

int GetStylePart(GameRecord* player, int index) {
    return index >= 0 && index < 5 ? player->S32(PlayerData::kStyleParts + 4 * size_t(index)) : 0;
}

int GetFreeSkill(GameRecord* player, int index) {
    return index >= 0 && index < 7 ? player->S32(PlayerData::kFreeSkills + 4 * size_t(index)) : 0;
}

namespace PlayerData {
int TestMode(GameRecord* player, int mode) { return HOST_RETURN(player && player->U8(kPlayMode) == mode ? 1 : 0, mode); }
void EnterCity(GameRecord* player) {
    HOST_CALL();
    if (player) player->SetU8(kInTown, 1);
}
void LeaveCity(GameRecord* player) {
    HOST_CALL();
    if (player) player->SetU8(kInTown, 0);
}
void Refresh(GameRecord* player) {
    (void)player;
    HOST_CALL();
}
void ResetSession(GameRecord* player) {
    HOST_CALL();
    player->SetS32(kSessionWord, 0);
}
void PrepareSpecialMode(GameRecord* player) {
    HOST_CALL();
    player->SetU8(kPlayMode, 1);
}
int GetSkillSlot(GameRecord* player, int index) {
    return index >= 0 && index < kSkillSlotCount ? player->S32(kSkillSlots + 4 * size_t(index)) : 0;
}
int GetStyleValue(GameRecord* player, int index) {
    return index >= 0 && index < kStyleValueCount ? player->S32(kStyleValues + 4 * size_t(index)) : 0;
}
}  // namespace PlayerData

void SetPlayMode(GameRecord* player, int mode) { player->SetU8(PlayerData::kPlayMode, uint8_t(mode)); }
int GetPlayMode(GameRecord* player) { return player->U8(PlayerData::kPlayMode); }
int GetBasePlayMode(GameRecord* player) { return player->U8(PlayerData::kBasePlayMode); }
void SetSkillSlot(GameRecord* player, int index, int value) {
    if (index >= 0 && index < PlayerData::kSkillSlotCount)
        player->SetS32(PlayerData::kSkillSlots + 4 * size_t(index), value);
}
void SetStyleValue(GameRecord* player, int index, int value) {
    if (index >= 0 && index < PlayerData::kStyleValueCount)
        player->SetS32(PlayerData::kStyleValues + 4 * size_t(index), value);
}
namespace {
constexpr int kStyleNameCount = 64;
}

const char* GetStyleNameOf(int style) {
    // Style ids beyond the player's eight name the network styles.
    static char names[kStyleNameCount][12];
    if (style < 0 || style >= kStyleNameCount) style = 0;
    if (!names[style][0]) std::snprintf(names[style], sizeof names[style], "STY_%04d", style);
    return names[style];
}
const char* GetStyleName(GameRecord* player) { return GetStyleNameOf(GetStyle(player)); }
bool HasStyle(GameRecord* player, int style) {
    return player && style >= 0 && style < PlayerData::kStyleCount && GetStyleLevel(player, style) > 0;
}

void PlayerFlagsHook() { HOST_CALL(); }
