// The battle's start information: what battle, which stage, the four fighter
// slots and the special battle kinds, built from the battle request in the
// set-up record (or from the debug start file) when the battle starts and
// rebuilt with the continue screen's values for a retry. Every battle part
// reads this, never the set-up record.
#pragma once
#include <cstddef>
#include <cstdint>

// One fighter slot: the 236-byte layout of the set-up record's fighter
// records. Records are copied in and out field by field at their offsets
// (aiFile at 16, scaleBody at 76, styleId at 88, vanish at 124, gauges at 160,
// freeSkillIds at 176, editId at 228, voice at 232).
struct StartFighter {
    static constexpr size_t kSize = 236;

    int32_t fighterId;  // 0 = empty slot; 100..199 the player character
    int32_t recordId;
    float health;
    uint8_t enemy;
    uint8_t teamMark;
    uint8_t lastEntrant;
    uint8_t ai;
    int32_t aiFile;     // "AI_%03d"
    int32_t values[8];  // AI settings (values[3]: aggression in percent)
    int32_t startWeapon;
    int32_t expReward;
    int32_t moneyReward;
    int32_t entryWave;
    int32_t entryDelay;
    int32_t setupValueD;
    float scaleBody[3];  // whole body, node 1, nodes 9 and 13
    int32_t styleId;
    int32_t styleLevel;
    int32_t styleParts[5];  // base, punch, kick, grapple, heat
    uint32_t reservedA[2];
    int32_t vanish[2];  // punch and kick evasion sets
    int32_t freeSkills[7];
    int32_t gauges[4];
    int32_t freeSkillIds[7];
    uint8_t reservedB[2];
    int16_t heatShare;
    int8_t bonuses[13];
    uint8_t reservedC[3];
    int32_t setupValueE;
    int32_t editId;
    int8_t voice;     // -1 = none
    uint8_t tail[3];  // the record's last three bytes, copied through

    void Clear();
    // From / to a 236-byte little-endian record.
    void Read(const uint8_t* record);
    void Write(uint8_t* record) const;
};

// The values of the debug start file "config/start_info.xml" (95 words).
struct BattleDebugValues {
    int32_t battleId;
    int32_t specialId;
    int32_t stageId;
    int32_t fighterId[4];
    int32_t editId[4];
    int32_t hp[4];
    int32_t ai[4];
    int32_t aiType[4];
    int32_t enemy[4];
    float scaleBody[4];
    int32_t styleId[4];
    int32_t styleLevel[4];
    int32_t styleParts[4][5];
    int32_t vanish[4][2];
    int32_t freeSkill[7];
    int32_t bossBattle;
    int32_t time;
    int32_t extSituation;
    int32_t intro;
    int32_t happenIntro;
    int32_t endlessBattle;
    int32_t endlessBattleMax;
    int32_t limitBattle[3];
    int32_t rankingBattle;
    int32_t rank[4];
    int32_t hitmanBattle;
    int32_t adhoc;
    int32_t adhocEntry;
    int32_t adhocMode;
    int32_t supportChar;
    int32_t reserved;
};
static_assert(sizeof(BattleDebugValues) == 95 * 4, "the debug values are 95 words");

class BattleStartInfo {
public:
    static constexpr int kSlotCount = 4;
    static constexpr size_t kNameSize = 22;
    static constexpr const char* kDebugFile = "config/start_info.xml";
    // The most bytes the start file may hold (the sample's are some 2 KB).
    static constexpr size_t kMaxDebugFileSize = 16384;

    // --- cleared by every Build ---
    int32_t battleId;
    int32_t specialId;  // the boss id in boss battles
    int32_t soundKey;
    int32_t vsMode;  // 0..6
    StartFighter fighters[kSlotCount];
    int32_t stage;
    int32_t setupWords[3];
    int32_t time;
    int32_t extSituation;
    int32_t fighterCount;
    int32_t intro;
    int32_t happenIntro;
    float introPromptTime;
    int32_t endlessMax;
    int32_t limits[2][3];
    int32_t ranks[4];
    int32_t hitman;
    int32_t supportChar;
    int32_t adhocEntry;
    int32_t adhocSeed;
    int32_t adhocMode;
    char adhocNames[kSlotCount][kNameSize];  // each terminated within its 22 bytes
    int32_t adhocPlacement;
    float adhocValue;
    int32_t difficulty;
    int32_t endlessRemaining;
    int32_t nextRecord;
    uint8_t bossBattle;
    // --- kept across builds ---
    float playerHealthRatio;
    int32_t playerGauges[4];
    BattleDebugValues debugValues;

    BattleStartInfo();

    void Build(bool retry);
    void Rebuild() { Build(true); }
    // Parses the debug start file and writes its battle into the set-up
    // record; false (reported, nothing written) when the file is not right.
    bool ReadDebugFile();
    // Reads the debug start file into debugValues. False when the file is
    // missing or empty, is not XML, has no start_info element, holds a value
    // that is not a number (or more values than the slots, or one out of its
    // range) or names no fighter: each is reported with HostError, and the
    // values are then all 0.
    bool ParseDebugFile();
    // The same on the file's text.
    static bool ParseDebugText(const uint8_t* text, size_t size, BattleDebugValues* values);
    void MakeDebugRecord(StartFighter* out, int slot) const;
    void SetPlayerCostumeId();

    // Set-up record number of entrant n; may lie outside the 32 records
    // (callers check it).
    int EntrantRecord(int n) const;
    bool GetEntrantValues(int n, int* wave, int* delay) const;
    // Copies the entrant's set-up record into the slot; nothing when the slot
    // or the record number is out of range (returns false then).
    bool LoadEntrant(int slot, int n);

    // Versus-mode names ("1_vs_1" ...), "?" outside 0..6.
    static const char* VsModeName(int vsMode);
    // The boss ids a boss battle keeps (1..11, 21..32); others become 21.
    static bool IsBossId(int specialId);

private:
    void ClearBuildFields();
    void FillPlayerSlot(bool retry);
    void CopyRecords(int round);
    bool CopyRecordToSlot(int64_t record, int slot);
    void CopyRequest();
    void Report() const;
    void CheckVsMode();
    void WriteDebugSetup();
};
