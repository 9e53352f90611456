// The hit reactions; also the fighter's reaction record that the hitting side writes.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionOuch : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    // The reaction record as the hitting side writes it: the attack's kind
    // and hit bits and the hit entry that struck.
    void TakeHit(uint32_t kinds, uint32_t hits, const AttackHit& struck);

    uint32_t kindFlags = 0;
    uint32_t hitFlags = 0;
    int32_t window[11] = {};   // the hit entry that struck; word 6 its mode
    float damageDealt = 0.0f;  // the hit's power
    int32_t attackMarker = 0;  // of this fighter's own strike; a new contact resets it
    Vector3 hitPoint{0, 0, 0};
    float wallYaw = 0.0f;
    uint8_t wallFacing = 0;  // 1: back to the wall
    Vector3 wallPoint{0, 0, 0};
};
