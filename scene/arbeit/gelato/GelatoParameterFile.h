// The gelato stand's tuning: one 11,976-byte record of the job package
// (entry 213) with the gauge patterns, position weights, tips, zone widths,
// difficulties and the rank ladder. Every look-up by key falls back to the
// first row of its table; an entry of any other size leaves the whole block
// zero, as the other jobs' records do.
#pragma once
#include <cstddef>
#include <cstdint>

class ArbeitResource;

class GelatoParameterFile {
public:
    static constexpr int kEntry = 213;
    static constexpr uint32_t kSize = 11976;
    static constexpr size_t kPatternTable = 52;
    static constexpr size_t kPatternSize = 24;
    static constexpr int kPatternCount = 100;
    static constexpr size_t kWeightTable = 2452;
    static constexpr size_t kWeightSize = 9;
    static constexpr int kWeightCount = 160;
    static constexpr size_t kTipTable = 3892;
    static constexpr size_t kTipSize = 76;
    static constexpr int kTipCount = 100;
    static constexpr size_t kZoneTable = 11492;
    static constexpr size_t kZoneSize = 5;
    static constexpr int kZoneCount = 32;
    static constexpr size_t kDifficultyTable = 11652;
    static constexpr size_t kDifficultySize = 48;
    static constexpr int kDifficultyCount = 6;
    static constexpr size_t kRankTable = 11940;
    static constexpr size_t kRankSize = 6;
    static constexpr int kRankCount = 6;
    enum Grade { kGood = 2, kGreat = 3, kPerfect = 4 };
    static constexpr uint8_t kMaxScoops = 20;

    GelatoParameterFile();
    virtual ~GelatoParameterFile();
    void Load(ArbeitResource* res);
    // The block from `size` bytes: copied when exactly kSize, else all zero.
    void Assign(const void* data, uint32_t size);
    void Unload();

    const uint8_t* FindPattern(uint8_t id) const;
    const uint8_t* FindPositionWeights(uint8_t id) const;
    const uint8_t* FindTipRow(uint8_t id) const;
    const uint8_t* FindZoneRow(uint8_t id) const;
    const uint8_t* FindDifficulty(uint8_t difficulty) const;
    // By rank index, scanning all six rows.
    const uint8_t* FindRankRow(uint8_t index) const;
    // By rank key, stopping at a row whose rank index is 0.
    const uint8_t* FindRank(uint8_t key) const;

    uint8_t GetCustomers() const { return block[1]; }
    // At most the cone's 20-scoop stack: a larger order could never be full.
    uint8_t GetScoops(bool special) const;
    uint16_t GetGaugeLength() const;
    uint16_t GetMarkerSpan() const;
    uint8_t GetNormalsBeforeSpecial() const { return block[8]; }
    float GetCursorSpeed(uint8_t pattern, int streak) const;
    uint8_t GetNextPattern(uint8_t pattern) const { return FindPattern(pattern)[1]; }
    uint8_t GetZoneRowId(uint8_t pattern) const { return FindPattern(pattern)[8]; }
    uint8_t GetTipRowId(uint8_t pattern) const { return FindPattern(pattern)[9]; }
    uint8_t GetBigCount(uint8_t pattern) const { return FindPattern(pattern)[10]; }
    // Slot i (clamped to 0..4): {big-marker weight, position-weight row id}.
    const uint8_t* GetMarkerSlot(uint8_t pattern, int i) const;
    uint8_t GetPositionWeight(uint8_t row, int i) const;
    void GetZoneWidths(uint8_t row, bool big, uint8_t* good, uint8_t* great) const;
    int GetTip(int grade, uint8_t tipRow, int pass, bool big, int streak) const;
    uint8_t GetFirstPattern(uint8_t difficulty, bool special) const;
    int GetConePay(uint8_t difficulty, int count, bool special) const;
    int GetClearBonus(uint8_t difficulty, int misses) const;
    int GetLifeThreshold(uint8_t difficulty) const;
    int GetTargetWage(uint8_t difficulty) const;
    uint8_t GetNextRankKey(uint8_t rankKey) const;
    uint8_t GetRankParam(uint8_t rankKey) const { return FindRank(rankKey)[3]; }
    uint8_t GetComboNeed(uint8_t rankKey) const { return FindRank(rankKey)[4]; }
    uint8_t GetClearNeed(uint8_t rankKey) const { return FindRank(rankKey)[5]; }

    uint8_t block[kSize];

private:
    const uint8_t* Find(size_t table, size_t rowSize, int rows, size_t field, uint8_t key) const;
};
