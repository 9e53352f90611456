// Being held from behind by a bystander.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionPinion : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
