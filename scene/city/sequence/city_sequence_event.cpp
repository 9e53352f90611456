#include "scene/city/sequence/city_sequence_event.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CitySequenceEvent::kKeys[4] = {0x588602B9, 0x23AAD9A1, 0x4F72C074, 0x91864997};

CitySequenceEvent::CitySequenceEvent() : CitySequencePendingTask("scene/city/sequence/city_sequence_event", kKeys, 4) {}
}  // namespace city
