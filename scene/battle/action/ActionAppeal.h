// The taunt.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionAppeal : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
