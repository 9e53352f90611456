// The mail command: scripts may name a mail; the town sends none itself (the
// mail triggers do), so the command only checks its argument and goes on.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CCitySequenceMail : public CCitySequenceTask {
public:
    static constexpr uint32_t kKey = 0xDD38DD46u;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};
}  // namespace city
