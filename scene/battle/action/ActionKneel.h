// Down on one knee after a blow, until the recovery timer runs out.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionKneel : public FighterActionBase {
public:
    static constexpr float kLongKneelTicks = 180.0f;

    void Update(float step) override;
    const char* GetName() override;
    void Start() override;
    bool IsAboutToRise() const;

    uint8_t pendingFollowUp = 0;
    int32_t kneelCount = 0;
    uint32_t buttons = 0;
    int32_t kneelsInflicted = 0;
    int32_t longKneel = 0;
};
