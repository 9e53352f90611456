// Knock-into hits of a flung fighter: while a reaction or a throw flings it,
// it hits the fighters it is flung into, who take the blow, react and may be
// flung in turn; a chain's hit list keeps any fighter from being hit twice.
#pragma once
#include <cstdint>

#include "scene/battle/fighter/AttackData.h"

class Fighter;

class FighterTargeting {
public:
    static constexpr uint32_t kChainHit = 0x1;  // already hit by a chain; also hides its hit effects
    static constexpr uint32_t kWide = 0x2;      // body-point spheres instead of the push contact
    static constexpr int kListSize = 4;

    void SetUp(Fighter* f);
    void Clear() { flags = 0; }  // every change of action
    void Begin();
    void BeginWide();
    void MarkHit() { flags |= kChainHit; }
    bool IsHit() const { return (flags & kChainHit) != 0; }
    bool InHitList(const Fighter* f) const;
    // One step of knock-into hits.
    void Update();

    Fighter* fighter = nullptr;
    uint32_t flags = 0;
    Fighter* knocker = nullptr;
    Fighter* hitList[kListSize] = {};

private:
    bool Touches(Fighter* victim) const;
    void Hit(Fighter* victim, const AttackHit& record);
};
