// Holds, hold strikes, slams, throws and wall attacks of a paired couple.
#pragma once
#include "host/Types.h"
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionGrappleWaza : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
    // The point and yaw the hold keeps (written by the pair alignment).
    Vector3 holdPoint{0, 0, 0};
    float holdYaw = 0.0f;
};
