// The fist-fight exchange of blows.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionNaguriai : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
