#include "scene/city/sequence/city_sequence_charmove.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequenceCharMove::kKeys[20] = {0x24FC6038, 0x989130CF, 0x17D3DFBD, 0xD6F32017, 0xC0128CA1,
                                                   0x24FC603B, 0x989130CC, 0x17D3DFBE, 0xD6F32014, 0xC0128CA2,
                                                   0x24FC603A, 0x989130CD, 0x17D3DFBF, 0xD6F32015, 0xC0128CA3,
                                                   0x24FC603D, 0x989130CA, 0x17D3DFB8, 0xD6F32012, 0xC0128CA4};

CCitySequenceCharMove::CCitySequenceCharMove()
    : CitySequencePendingTask("scene/city/sequence/city_sequence_charmove", kKeys, 20) {}
}  // namespace city
