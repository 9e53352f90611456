// The fighter's part of the battle intro.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionIntro : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
