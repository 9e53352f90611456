// The grapple struggle of two fighters.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionTukamiai : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
