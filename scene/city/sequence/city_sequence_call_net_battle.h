// The network battle command: queues the network battle and the return to
// the town on hostcore's scene manager; leaving the town is the script's.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CitySequenceCallNetBattle : public CCitySequenceTask {
public:
    static constexpr uint32_t kKey = 0xF4A5997Bu;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};
}  // namespace city
