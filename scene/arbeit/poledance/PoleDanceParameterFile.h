// The pole dance's tuning: one 1,616-byte record of the job package (entry
// 216) with six tables: levels, button rates, customer types, type mixes,
// difficulties and the rank ladder. A look-up by key takes the first record
// whose key matches, else the table's first record; a record of any other
// size leaves the whole block zero.
#pragma once
#include <cstddef>
#include <cstdint>

class ArbeitResource;

class PoleDanceParameterFile {
public:
    static constexpr int kEntry = 216;
    static constexpr uint32_t kSize = 1616;
    static constexpr size_t kLevelTable = 0x000, kLevelSize = 32;
    static constexpr int kLevelCount = 32;
    static constexpr size_t kButtonTable = 0x400, kButtonSize = 2;
    static constexpr size_t kTypeTable = 0x418, kTypeSize = 8;
    static constexpr size_t kMixTable = 0x478, kMixSize = 12;
    static constexpr int kSmallCount = 12;
    static constexpr size_t kDifficultyTable = 0x50C, kDifficultySize = 48;
    static constexpr int kDifficultyCount = 6;
    static constexpr size_t kRankTable = 0x62C, kRankSize = 6;
    static constexpr int kRankCount = 6;

    PoleDanceParameterFile();
    void Load(ArbeitResource* res);
    // The block from `size` bytes: copied when exactly kSize, else all zero.
    void Assign(const void* data, uint32_t size);
    void Unload();

    // Levels.
    uint8_t GetMaxCustomers(uint8_t level) const;
    float GetSpawnInterval(uint8_t level) const;
    int GetTip(uint8_t level, int grade) const;
    uint8_t GetTypeMix(uint8_t level) const;
    uint8_t GetLevelUpCount(uint8_t level) const;
    float GetShowStart(uint8_t level) const;
    float GetShowTime(uint8_t level) const;
    // Button rates, customer types and mixes.
    uint8_t GetCircleRate(uint8_t key, int i) const;
    uint8_t GetButtonRate(uint8_t type) const;
    float GetPatience(uint8_t type) const;
    uint8_t GetTypeRate(uint8_t key, int i) const;
    // Difficulties.
    uint8_t GetStartLevel(uint8_t difficulty) const;
    uint8_t GetMaxLevel(uint8_t difficulty) const;
    // 0 for 7 misses or more.
    int GetClearBonus(uint8_t difficulty, int misses) const;
    int GetLifeMoney(uint8_t difficulty) const;
    int GetLevelPay(uint8_t difficulty, int count) const;
    float GetTimeLimit(uint8_t difficulty) const;
    int GetTargetPay(uint8_t difficulty) const;
    // Ranks: the record of the rank (searched by its rank byte up to the
    // first id 0) and the one its next id names.
    uint8_t GetRankValue(uint8_t rank) const;
    uint8_t GetComboGoal(uint8_t rank) const;
    uint8_t GetCountGoal(uint8_t rank) const;
    uint8_t GetNextRank(uint8_t rank) const;

    const uint8_t* FindLevel(uint8_t key) const;
    const uint8_t* FindRankByRank(uint8_t rank) const;
    const uint8_t* FindRankById(uint8_t id) const;
    const uint8_t* FindDifficulty(uint8_t key) const;

    uint8_t block[kSize];

private:
    const uint8_t* Find(size_t table, size_t size, int count, size_t keyAt, uint8_t key) const;
};
