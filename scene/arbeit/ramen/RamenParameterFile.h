// The ramen stall's tuning: one 1,664-byte record of the job package (entry
// 217) with 32 level records, the order count, 96 target-kind rows, the rank
// ladder and six difficulty rows. An entry of any other size leaves the block
// zero; a level or kind-row number outside the table reads a zero record.
#pragma once
#include <cstddef>
#include <cstdint>

class ArbeitResource;

class RamenParameterFile {
public:
    static constexpr int kEntry = 217;
    static constexpr uint32_t kSize = 1664;
    static constexpr size_t kLevelSize = 32;
    static constexpr int kLevelCount = 32;
    static constexpr size_t kKindTable = 1023;  // row n at 1023 + 3 n
    static constexpr int kKindCount = 96;
    static constexpr size_t kRankTable = 1314;
    static constexpr size_t kRankSize = 6;
    static constexpr int kRankCount = 6;
    static constexpr size_t kDifficultyTable = 1352;
    static constexpr size_t kDifficultySize = 52;
    static constexpr int kDifficultyCount = 6;

    RamenParameterFile();
    virtual ~RamenParameterFile();
    void Load(ArbeitResource* res);
    // The block from `size` bytes: copied when exactly kSize, else all zero.
    void Assign(const void* data, uint32_t size);
    void Unload();

    // Level n (1..32); a zero record for any other number.
    const uint8_t* GetLevel(uint8_t n) const;
    // Kind row n (1..96); a zero row for any other number.
    const uint8_t* GetKindRow(uint8_t n) const;
    // The n-th rank row (1-based); the first row for any other number.
    const uint8_t* GetRankRow(uint8_t n) const;
    const uint8_t* FindRank(uint8_t key) const;
    const uint8_t* FindDifficulty(uint8_t key) const;

    uint8_t GetOrderCount() const { return block[1025]; }
    uint8_t GetLevelDown(uint8_t level) const { return GetLevel(level)[1]; }
    uint8_t GetLevelUp(uint8_t level) const { return GetLevel(level)[2]; }
    float GetSweepTime(uint8_t level) const;
    float GetEffectSpeed(uint8_t level) const;
    uint8_t GetWindowMin(uint8_t level) const { return GetLevel(level)[12]; }
    uint8_t GetWindowMax(uint8_t level) const { return GetLevel(level)[13]; }
    uint8_t GetGoodMin(uint8_t level) const { return GetLevel(level)[14]; }
    uint8_t GetGoodMax(uint8_t level) const { return GetLevel(level)[15]; }
    uint8_t GetKindRowOf(uint8_t level, int target) const;
    int GetWage(uint8_t level, int grade) const;
    uint8_t GetKindPercent(uint8_t row, int i) const;
    uint8_t GetRankParam(uint8_t rankKey) const { return FindRank(rankKey)[3]; }
    uint8_t GetStreakNeed(uint8_t rankKey) const { return FindRank(rankKey)[4]; }
    uint8_t GetClearNeed(uint8_t rankKey) const { return FindRank(rankKey)[5]; }
    uint8_t GetNextRankKey(uint8_t rankKey) const;
    uint8_t GetStartLevel(uint8_t difficulty) const { return FindDifficulty(difficulty)[2]; }
    uint8_t GetMaxLevel(uint8_t difficulty) const { return FindDifficulty(difficulty)[4]; }
    int GetLifeUpPay(uint8_t difficulty) const;
    int GetClearBonus(uint8_t difficulty, int misses) const;
    int GetSpecialBonus(uint8_t difficulty, int count) const;
    float GetSpecialTime(uint8_t difficulty) const;
    int GetPressBase(uint8_t difficulty) const;
    int GetPressStep(uint8_t difficulty) const;
    int GetPressCap(uint8_t difficulty) const;
    uint32_t GetTargetPay(uint8_t difficulty) const;

    uint8_t block[kSize];

private:
    static const uint8_t kZero[kLevelSize];
};
