// The hit reactions; also the fighter's reaction record that the hitting side writes.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"

class ActionOuch : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    // The reaction record as the hitting side writes it; nothing writes it
    // until the hit checks exist, so it keeps its zeros.
    uint32_t kindFlags = 0;
    uint32_t hitFlags = 0;
    int32_t window[11] = {};  // the hit entry that struck; word 6 its mode
    float damageDealt = 0.0f;
    Vector3 hitPoint{0, 0, 0};
    float wallYaw = 0.0f;
    uint8_t wallFacing = 0;  // 1: back to the wall
    Vector3 wallPoint{0, 0, 0};
};
