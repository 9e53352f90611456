// The grab and the dash grab.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionGrapple : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
