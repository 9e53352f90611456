#include "scene/city/sequence/city_sequence_moveplace.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequenceMovePlace::kKeys[3] = {0x27034A93, 0x6B11FC59, 0xF3AAC47C};

CCitySequenceMovePlace::CCitySequenceMovePlace()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_moveplace", kKeys, 3) {}
}  // namespace city
