// The camera target commands: point the town camera at the player or a
// registered character, or give it back.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CharacterBase;

class SequenceCamera : public CCitySequenceTask {
public:
    static const uint32_t kKeys[4];
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    // Keeps the camera on the target, or lets it go.
    void Update(float dt) override;
    void Term() override {}
    // No target; the camera's own character is the player again.
    void ResetTarget();

    CharacterBase* target = nullptr;

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};
}  // namespace city
