#include "scene/city/sequence/city_sequence_shop.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequenceShop::kKeys[1] = {0x1D0791F7};

CCitySequenceShop::CCitySequenceShop() : CitySequencePendingTask("scene/city/sequence/city_sequence_shop", kKeys, 1) {}
}  // namespace city
