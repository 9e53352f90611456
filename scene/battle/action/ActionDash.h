// A run toward a direction.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionDash : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
