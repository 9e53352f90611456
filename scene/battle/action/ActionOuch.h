// The hit reactions; also the fighter's reaction record that the hitting side writes.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionOuch : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
