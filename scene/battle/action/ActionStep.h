// A quick step aside or back.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionStep : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
