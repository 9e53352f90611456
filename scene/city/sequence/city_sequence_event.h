// The event commands: registered with the main engine; the commands do
// nothing yet (they let the script go on) until their own issue builds them.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CitySequenceEvent : public CitySequencePendingTask {
public:
    static const uint32_t kKeys[4];
    CitySequenceEvent();
};
}  // namespace city
