// The special conditions of a limit battle (two entries of the start
// information): what wins or loses the fight, and the rule changes the
// fighter parts ask about.
#pragma once
#include <cstdint>

class Fighter;

struct BattleSpecialCondition {
    int32_t kind;  // 0 none, 1..11
    int32_t subType;
    int32_t value;
    int32_t index;  // row of the condition flag table
};

class BattleSpecialConditions {
public:
    static constexpr int kEntryCount = 2;
    static constexpr int kRowCount = 41;
    // Flag table bits.
    static constexpr uint8_t kNeedsMark = 0x01;
    static constexpr uint8_t kPlayerSideOnly = 0x02;
    static constexpr uint8_t kGuardOnFailure = 0x04;
    static constexpr uint8_t kDecisive = 0x80;

    BattleSpecialConditions() { Load(); }
    void Load();
    // Copies the entries; a kind outside 1..11 or a subtype outside the
    // kind's range is no condition.
    void SetEntries(const int32_t triples[2][3]);
    bool IsSucceeded() const;
    bool IsFailed() const;
    bool IsDecisive(bool onSuccess) const;
    bool CanBeKnockedOut(const Fighter* fighter) const;
    bool CanBeWallCrashed(const Fighter* fighter) const;
    float ScaleStartHealth(const Fighter* fighter, float health) const;
    bool HasCondition7(const Fighter* fighter) const;
    float ScaleStaminaLoss(const Fighter* fighter, float loss) const;
    void Update(float frameTicks) { (void)frameTicks; }

    static uint8_t RowFlags(int index);
    // The row of kind and subtype, or 0 when they name no condition.
    static int RowIndex(int kind, int subType);

    BattleSpecialCondition entries[kEntryCount];

private:
    bool CountTest(const BattleSpecialCondition& e) const;
    bool BrokeTest(const BattleSpecialCondition& e) const;
    bool AppliesTo(const BattleSpecialCondition& e, const Fighter* fighter) const;
};
