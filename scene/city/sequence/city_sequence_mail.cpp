#include "scene/city/sequence/city_sequence_mail.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint32_t CCitySequenceMail::kKeys[1] = {0xDD38DD46};

CCitySequenceMail::CCitySequenceMail() : CitySequencePendingTask("scene/city/sequence/city_sequence_mail", kKeys, 1) {}
}  // namespace city
