// Holds, hold strikes, slams, throws and wall attacks of a paired couple.
#pragma once
#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"

class ActionGrappleWaza : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    // The point and yaw the hold keeps (written by the pair alignment).
    Vector3 holdPoint{0, 0, 0};
    float holdYaw = 0.0f;
};
