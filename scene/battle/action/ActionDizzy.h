// Dizziness.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionDizzy : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
