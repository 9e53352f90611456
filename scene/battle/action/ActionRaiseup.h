// Being raised up by another fighter.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionRaiseup : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
