#include "scene/city/sequence/city_sequence_effect.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CitySequenceEffect::kKeys[1] = {0x0F2A011F};

CitySequenceEffect::CitySequenceEffect()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_effect", kKeys, 1) {}
}  // namespace city
