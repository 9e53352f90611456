// The thirteen difficulty factors of the current difficulty level, read from
// the parameter table's difficulty rows. Factors 0..10 scale the enemy side
// only and never in ad hoc battles; money and experience apply always.
#pragma once

class Fighter;

class BattleDifficulty {
public:
    static constexpr int kFactorCount = 13;

    BattleDifficulty() {}
    void Initialize() {}
    void Reset() {}

    // 2 in an ad hoc battle of mode 0..2; otherwise the start information's
    // difficulty clamped to 0..3.
    int GetLevel() const;
    int GetLevelRaw() const;
    // Factor k of the current level's row (0 when the table is not loaded).
    float GetFactor(int k) const;

    float GetEnemyLevelFactor0(const Fighter* f) const { return EnemyFactor(f, 0); }
    float GetEnemyLevelFactor1(const Fighter* f) const { return EnemyFactor(f, 1); }
    float GetEnemyLevelFactor2(const Fighter* f) const { return EnemyFactor(f, 2); }
    float GetEnemyLevelFactor3(const Fighter* f) const { return EnemyFactor(f, 3); }
    float GetEnemyLevelFactor4(const Fighter* f) const { return EnemyFactor(f, 4); }
    float GetEnemyLevelFactor5(const Fighter* f) const { return EnemyFactor(f, 5); }
    float GetEnemyLevelFactor6(const Fighter* f) const { return EnemyFactor(f, 6); }
    float GetEnemyLevelFactor7(const Fighter* f) const { return EnemyFactor(f, 7); }
    float GetEnemyLevelFactor8(const Fighter* f) const { return EnemyFactor(f, 8); }
    float GetEnemyLevelFactor9(const Fighter* f) const { return EnemyFactor(f, 9); }
    float GetEnemyLevelFactor10(const Fighter* f) const { return EnemyFactor(f, 10); }
    float GetMoneyLevelFactor() const { return GetFactor(11); }
    float GetExperienceLevelFactor() const { return GetFactor(12); }

private:
    float EnemyFactor(const Fighter* f, int k) const;
};

// Heading in degrees of quarter 0..3 (180, 90, 0, -90); other indexes read quarter 0.
float GetQuarterHeading(int index);
// Heading in degrees of stick direction 0..7 (180, 135, ... -135); other indexes read 0.
float StickDirectionHeading(int index);
