// Getting up from the ground or from a knee.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionGetup : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
