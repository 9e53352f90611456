// Lifting a downed opponent into a hold (58) and being lifted (59).
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionRaiseup : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    int32_t fromFront = 0;

private:
    void PlayScaledBy(uint32_t key, const Fighter* by);
};
