// The strikes: combos, charge, down, dash, get-up, step and vanish strikes, weapon and boss strikes.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionK1 : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
