// Getting up from the ground (38, or rolling away with the stick held) or
// from a knee (39), and the get-up with a turn toward the opponent (40).
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionGetup : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
    bool IsRolling() const;
    // The strike out of a get-up or a kneel with the attack buttons held while rising.
    static void StartGetupStrike(Fighter* f, uint32_t buttons);
    float GetRollYaw() const { return rollYaw; }

    uint32_t buttons = 0;
    float rollYaw = 0.0f;
    float rollFacing = 0.0f;

private:
    void TurnToOpponent(float tick);
    void StartRoll();
};
