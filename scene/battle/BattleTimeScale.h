// Slow-motion effects of the fight (final blow, heat actions): scales the
// manager's frame time while one runs.
#pragma once
#include <cstdint>

class Fighter;

class BattleTimeScale {
public:
    BattleTimeScale() { Reset(); }
    void Reset();
    void Start(Fighter* fighter, int kind);
    float Apply(float frameTime);

    uint8_t active;  // first byte: an effect runs (the flow and the fighter model read it)
    int32_t kind;
    Fighter* fighter;
    float elapsed;
    int32_t actionId;
};
