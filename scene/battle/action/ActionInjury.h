// Doubled up by the pain of an injured body region.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionInjury : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    int32_t slot = 1;  // 1..4, written by the reaction's injury hand-over
};
