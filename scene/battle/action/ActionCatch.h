// Catching a punch, a kick or a weapon blow.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionCatch : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
