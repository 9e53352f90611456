// The four fighter records of a battle and the per-frame fighter loop.
#pragma once
#include <cstdint>

class Fighter;

class BattleFighterManager {
public:
    static constexpr int kCount = 4;

    BattleFighterManager();
    ~BattleFighterManager();

    void BuildFighters();
    void ResetForRetry();
    void DestroyFighters();
    Fighter* FighterGet(int objNo);
    Fighter* AliveFighterGet(int objNo);
    Fighter* PlayerFighterGet();
    void Update(float frameStep);

    Fighter* fighters;  // kCount records
    uint8_t orderToggle;
};
