#include "scene/city/sequence/city_sequence_companion.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequenceCompanion::kKeys[1] = {0x3F63F90B};

CCitySequenceCompanion::CCitySequenceCompanion()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_companion", kKeys, 1) {}
}  // namespace city
