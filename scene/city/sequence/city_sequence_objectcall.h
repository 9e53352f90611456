// The object-call commands: registered with the main engine; the commands do
// nothing yet (they let the script go on) until their own issue builds them.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CCitySequenceObjectCall : public CitySequencePendingTask {
public:
    static const uint32_t kKeys[2];
    CCitySequenceObjectCall();
};
}  // namespace city
