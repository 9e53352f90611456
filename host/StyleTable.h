// hostcore's style table: one entry per fighting style and style level.
#pragma once
#include <cstdint>

class StyleTable {
public:
    static constexpr int kStyleCount = 16;
    static constexpr int kLevelCount = 6;  // levels 0..5
    static constexpr uint32_t kEntrySize = 32;
    // Bytes 0..2: the style's three skill ids (0 = none).
    static constexpr uint32_t kEntrySkills = 0;
    // From byte 16: seven unsigned 16-bit ids (five style parts, two vanish sets).
    static constexpr uint32_t kEntryIds = 16;

    // The kEntrySize bytes of (style, level); null for a style or level
    // outside the table.
    const uint8_t* GetEntry(int style, int level);
    // The skill value table: one kSkillRowSize row per skill id, its first
    // 32-bit float the skill's value (read from the disc on first use).
    static constexpr int kSkillCount = 256;
    static constexpr uint32_t kSkillRowSize = 12;
    const uint8_t* GetSkillValues();
    // The base level of ability `index` (0..6: punch, kick, grapple,
    // stamina, heat, defence, health) of a style at a level, to which a
    // fighter's own bonus adds; 0 outside the table and for what the disc
    // leaves out (read from the disc on first use).
    static constexpr int kAbilityCount = 7;
    int GetAbilityBase(int style, int level, int index);
    // The display name of a style at a level; "" outside the table. The
    // stand-in holds no names: it answers "style S level L".
    const char* GetLevelName(int style, int level);
    // The display name of a style in one of its variants (-1: the style's
    // own); "" for a style outside the table. The stand-in answers "style S"
    // or "style S variant V".
    const char* GetName(int style, int variant);

    // Style levels by experience (the stand-in's thresholds are shared by
    // every style): level 1 from 0, then kLevelExp[level - 1].
    static constexpr int kMaxStyleLevel = 5;
    bool HasLevels(int style);
    int GetLevelOfExp(int experience);
    // Experience at which the level after the one `experience` reaches
    // starts; `experience` itself at the last level.
    int GetNextLevelExp(int experience);
    int GetLevelStartExp(int experience);
    // The health a style at a level multiplies (inputs: seven values, may be null).
    float GetHealthFactor(int style, int level, const int* inputs, int count);
    // Fills the unlock list with the styles unlocked since the last
    // collection (the stand-in's come from StyleTableControl); the network
    // call adds the network session's.
    void CollectUnlocks(int which);
    void CollectNetworkUnlocks();
    // The unlock list: a signed count and the entries (-1 an empty entry).
    static constexpr int kUnlockMax = 16;
    int8_t unlockCount = 0;
    int8_t unlocks[kUnlockMax] = {};

private:
    friend struct StyleTableAccess;
    uint8_t entries_[kStyleCount][kLevelCount][kEntrySize];
    uint8_t skillValues_[kSkillCount * kSkillRowSize];
    uint8_t abilityBases_[kStyleCount][kLevelCount][kAbilityCount];
};
StyleTable* GetStyleTable();
// Free-skill record `number` (byte 0 a free-skill number, byte 1 its group),
// null outside the table. The stand-in's free skills 1..18 come in chains of
// three (1-3 group 1, 4-6 group 2, ...), each record naming its own number.
constexpr int kFreeSkillRecords = 18;
const uint8_t* GetFreeSkillRecord(StyleTable* table, int number);
// The technique of slot 0..4 of a style (the style's level-0 entry's id
// bytes); 0 for a style or slot outside the table.
int GetStyleSlotTechnique(StyleTable* table, int style, int slot);
