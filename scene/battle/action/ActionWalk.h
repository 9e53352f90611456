// The neutral state: standing, walking, catching breath; commands are read here.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionWalk : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
