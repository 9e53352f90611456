#include "scene/city/sequence/city_sequence_mail.h"

namespace city {
const uint32_t CCitySequenceMail::kKeys[1] = {
    0xDD38DD46};

CCitySequenceMail::CCitySequenceMail() : CitySequencePendingTask("scene/city/sequence/city_sequence_mail", kKeys, 1) {}
}  // namespace city
