// Held from behind or in front by a bystander of the crowd until the
// fighter mashes itself free.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class CrowdMember;

class ActionPinion : public FighterActionBase {
public:
    static constexpr float kPullTicks = 30.0f;
    static constexpr float kHoldTicks = 300.0f;

    void Update(float step) override;
    const char* GetName() override { return "CROWD_PINION"; }
    bool IsHeld() const;
    bool IsSideZero() const { return side == 0; }
    // After a blow while held: the hold plays again at the holder's hold point.
    void ResumeHold();

    CrowdMember* holder = nullptr;
    float pullTimer = 0.0f;
    int32_t timesHeld = 0;
    int32_t opponentsHeld = 0;
    int32_t side = 0;

private:
    void PlaceAtHolder();
};
