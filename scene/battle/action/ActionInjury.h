// The pain of an injured body region.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionInjury : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
