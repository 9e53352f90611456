// Guarding (3), a guarded hit (4) and the counter stance ATEMI (5).
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionGuard : public FighterActionBase {
public:
    static constexpr float kMinimumTicks = 24.0f;  // a guard lasts at least this long

    void Update(float step) override;
    const char* GetName() override;
    void SetOwner(Fighter* f);
    bool IsCounterOpen() const { return counterOpen; }
    // The guarded strike, written by the hit checks before the change to 4.
    void SetGuardedStrike(uint32_t kinds, uint32_t hits, const AttackHit& struck);

    float guardTime = 0.0f;
    bool counterOpen = false;
    bool guardUsed = false;
    int32_t guardedHits = 0;
    int32_t guardBreaksDealt = 0;
    uint32_t kindFlags = 0;
    uint32_t hitFlags = 0;
    AttackHit entry{};

private:
    void UpdateGuard(float tick);
    void UpdateGuardHit();
    void UpdateAtemi();
    void PlayGuard();
    bool GuardBreaks();
    bool WeaponSwitch();
};
