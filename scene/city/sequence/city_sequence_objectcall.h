// The object-call commands: a script calls up one of the town's call objects
// and waits until the player is done with it, or loads their files ahead.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

class CallObjectHolder;

namespace city {
class CCitySequenceObjectCall : public CCitySequenceTask {
public:
    static constexpr uint32_t kCall = 0xF0410440u, kPreload = 0x08ABEBBCu;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    // busy follows the holder; a finished object is ended and deleted.
    void Update(float dt) override;
    void Term() override {}

    CallObjectHolder* holder = nullptr;
    bool busy = false;

private:
    static void Call(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static void Preload(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};
}  // namespace city
