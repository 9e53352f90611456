// The move-place commands: take the player to another place of the town, or
// put the current place's townspeople back after a script replaced them.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class PlaceLoader;

class CCitySequenceMovePlace : public CCitySequenceTask {
public:
    static const uint32_t kKeys[3];
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}

    PlaceLoader* placeLoader = nullptr;

private:
    static void Move(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static void Restore(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};
}  // namespace city
