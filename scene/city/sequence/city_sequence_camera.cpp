#include "scene/city/sequence/city_sequence_camera.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t SequenceCamera::kKeys[4] = {0x9486A6C1, 0x8042C6CB, 0x8042C6C8, 0x8042C6C9};

SequenceCamera::SequenceCamera() : CitySequencePendingTask("scene/city/sequence/city_sequence_camera", kKeys, 4) {}
}  // namespace city
