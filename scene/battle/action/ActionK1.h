// The strikes: combos, charge, down, dash, get-up, step and vanish strikes, weapon and boss strikes.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionK1 : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
    // The next strike starts as a vanish strike already charged.
    void SetPrecharged() { precharged = 1; }

    uint32_t commandButtons = 0;  // the buttons (with stick bits) that asked for the strike
    uint8_t precharged = 0;
};
