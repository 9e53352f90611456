// The four fighter records of a battle and the per-frame fighter loop.
#pragma once
#include <cstdint>

class Fighter;

class BattleFighterManager {
public:
    static constexpr int kCount = 4;

    BattleFighterManager();
    ~BattleFighterManager();
    BattleFighterManager(const BattleFighterManager&) = delete;
    BattleFighterManager& operator=(const BattleFighterManager&) = delete;

    void BuildFighters();
    void ResetForRetry();
    void DestroyFighters();
    // The record of slot 0..3 (present or not); any other number is reported
    // and gives null.
    Fighter* FighterGet(int objNo);
    // The record when it is alive, else null; a number outside 0..3 is reported.
    Fighter* AliveFighterGet(int objNo);
    Fighter* PlayerFighterGet();
    void Update(float frameStep);

    Fighter* fighters;    // kCount records
    int32_t orderToggle;  // bit 0: this frame's action order outside ad hoc battles

private:
    void HandDepartedPeersToAi();
    void StepActions(float frameStep);
};
