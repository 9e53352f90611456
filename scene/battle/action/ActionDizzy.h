// Dizzy after a blow: stands reeling until the recovery timer runs out, or,
// timerless, until another action takes over.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionDizzy : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
    void Start() override;

    // The dizzy chance after a blow of reaction level `level`.
    bool RollDizzy(int level) const;
    bool IsTimerless() const;
    void SetLong() { options |= 1; }
    // Ticks of a fresh dizziness (the count in a row before this entry).
    float Duration() const;

    int32_t timesDizzied = 0;
    int32_t dizziesInRow = 0;
    int32_t dizziesInflicted = 0;
    uint8_t timerless = 0;
};
