#include "scene/city/sequence/city_sequence_motion.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequenceMotion::kKeys[12] = {0x5111DC8E, 0x2159573A, 0x52808757, 0x5111DC8D,
                                                 0x21595739, 0x52808754, 0x5111DC8C, 0x21595738,
                                                 0x52808755, 0x5111DC8B, 0x2159573F, 0x52808752};

CCitySequenceMotion::CCitySequenceMotion()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_motion", kKeys, 12) {}
}  // namespace city
