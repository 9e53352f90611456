// Guarding, a guarded hit and the counter.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionGuard : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
