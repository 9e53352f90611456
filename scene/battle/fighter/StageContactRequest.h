// A fighter's stage-contact request (armed by its actions each step) and
// what the stage's contact resolution found for it.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;
struct BgFace;
struct StageGroupSettings;

struct StageContactRequest {
    uint8_t active;
    float share;  // fraction of the correction applied to the fighter
    uint16_t probeMask;
    Fighter* partner;
    uint32_t partnerAction;
    uint8_t moveCamera;
    uint8_t checkPartner;
    uint8_t frontOnly;
    const Vector3* ignoredDirection;
};

struct StageContactResult {
    uint8_t hit;
    uint8_t wall;  // 1 face or pass-through, 0 a border
    const BgFace* face;
    StageGroupSettings* group;
    Vector3 contact[2];  // probe position after correction, of the previous frame
};
