// The motion commands: select a registered character, give it a base motion
// or a one-shot motion after which it goes back to its base motion.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CharacterBase;

class CCitySequenceMotion : public CCitySequenceTask {
public:
    static const uint32_t kKeys[12];
    // Index 4 of the standard motions: standing.
    static constexpr int kStandMotion = 4;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    // Puts back the base motion of every registered character whose one-shot
    // motion has ended; the selection lasts one frame.
    void Update(float dt) override;
    void Term() override {}

    int32_t selectedKey = 0;

private:
    static void Select(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static void Base(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static void OneShot(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    CharacterBase* Selected();
};
}  // namespace city
