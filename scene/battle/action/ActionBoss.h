// The bosses' own moves.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionBoss : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
