// Kneeling after a blow.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionKneel : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
