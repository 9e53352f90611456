#include "scene/city/sequence/city_sequence_call_net_battle.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CitySequenceCallNetBattle::kKeys[1] = {0xF4A5997B};

CitySequenceCallNetBattle::CitySequenceCallNetBattle()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_call_net_battle", kKeys, 1) {}
}  // namespace city
