#include "scene/city/sequence/city_sequence_player.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequencePlayer::kKeys[2] = {0x1916B697, 0x25FEED39};

CCitySequencePlayer::CCitySequencePlayer()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_player", kKeys, 2) {}
}  // namespace city
