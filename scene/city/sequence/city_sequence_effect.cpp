#include "scene/city/sequence/city_sequence_effect.h"

namespace city {
const uint32_t CitySequenceEffect::kKeys[1] = {
    0x0F2A011F};

CitySequenceEffect::CitySequenceEffect() : CitySequencePendingTask("scene/city/sequence/city_sequence_effect", kKeys, 1) {}
}  // namespace city
