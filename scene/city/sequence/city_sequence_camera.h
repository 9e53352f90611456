// The camera target commands: registered with the main engine; the commands do
// nothing yet (they let the script go on) until their own issue builds them.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class SequenceCamera : public CitySequencePendingTask {
public:
    static const uint32_t kKeys[4];
    SequenceCamera();
    // Gives the camera back its own target; nothing to give back until the
    // camera commands are built.
    void ResetTarget() {}
};
}  // namespace city
