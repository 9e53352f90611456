// A fighter's stage-contact request and its result. Least form: the stage
// does not answer it yet; the fighter keeps its contact positions here.
#pragma once
#include <cstdint>

#include "host/Types.h"

struct StageContactRequest {
    uint8_t active;
    uint32_t probeMask;
    uint32_t data;
    float scale;
    Vector3 contact[2];
};
