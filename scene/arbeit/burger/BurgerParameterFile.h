// The burger shop's tuning: one 6,256-byte record of the job package (entry
// 212) with the level records, the rank ladder and the difficulty rows. Every
// look-up by key falls back to the first row of its table, and a record of
// any other size leaves the whole block zero.
#pragma once
#include <cstddef>
#include <cstdint>

class ArbeitResource;

class BurgerParameterFile {
public:
    static constexpr int kEntry = 212;
    static constexpr uint32_t kSize = 6256;
    static constexpr int kLevelCount = 100;
    static constexpr int kRankCount = 6;
    static constexpr int kDifficultyCount = 6;
    static constexpr size_t kLevelTable = 4;
    static constexpr size_t kLevelSize = 60;
    static constexpr size_t kRankTable = 6004;
    static constexpr size_t kRankSize = 6;
    static constexpr size_t kDifficultyTable = 6040;
    static constexpr size_t kDifficultySize = 36;

    BurgerParameterFile();
    virtual ~BurgerParameterFile();
    void Load(ArbeitResource* res);
    // The block from `size` bytes: copied when exactly kSize, else all zero.
    void Assign(const void* data, uint32_t size);
    void Unload();

    const uint8_t* FindLevel(uint8_t key) const;
    const uint8_t* FindRank(uint8_t key) const;
    const uint8_t* FindRankByIndex(uint8_t index) const;
    const uint8_t* FindDifficulty(uint8_t key) const;

    uint8_t GetOrderCount() const;
    uint8_t GetLevelDown(uint8_t level) const;
    uint8_t GetLevelUp(uint8_t level) const;
    float GetSpawnMin(uint8_t level) const;
    float GetSpawnMax(uint8_t level) const;
    float GetLaneTime(uint8_t level, int lane) const;
    uint8_t GetKindCount(uint8_t level) const;
    uint8_t GetCountMin(uint8_t level) const;
    uint8_t GetCountMax(uint8_t level) const;
    uint8_t GetLaneGapMin(uint8_t level) const;
    uint8_t GetLaneGapMax(uint8_t level) const;
    uint8_t GetDecoyMin(uint8_t level) const;
    uint8_t GetDecoyMax(uint8_t level) const;
    uint8_t GetWantedMin(uint8_t level) const;
    uint8_t GetWantedMax(uint8_t level) const;
    int GetWage1(uint8_t level) const;
    int GetWage2(uint8_t level) const;
    int GetWage3(uint8_t level) const;
    float GetLeadMargin(uint8_t level) const;
    uint8_t GetRankParam(uint8_t rank) const;
    uint8_t GetStreakNeed(uint8_t rank) const;
    uint8_t GetClearNeed(uint8_t rank) const;
    uint8_t GetStartLevel(uint8_t difficulty) const;
    uint8_t GetMinLevel(uint8_t difficulty) const;
    uint8_t GetMaxLevel(uint8_t difficulty) const;
    int GetLifeUpPoints(uint8_t difficulty) const;
    int GetTargetPay(uint8_t difficulty) const;
    uint8_t GetNextRankKey(uint8_t rank) const;
    int GetPay(uint8_t difficulty, int count) const;
    int GetClearBonus(uint8_t difficulty, int misses) const;

    uint8_t block[kSize];

private:
    const uint8_t* Find(size_t table, size_t rowSize, int rows, size_t field, uint8_t key) const;
};
