#include "scene/city/sequence/city_sequence_objectcall.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequenceObjectCall::kKeys[2] = {0xF0410440, 0x08ABEBBC};

CCitySequenceObjectCall::CCitySequenceObjectCall()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_objectcall", kKeys, 2) {}
}  // namespace city
