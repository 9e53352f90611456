// The effect command: start an effect at a position of the town, or relative
// to a registered character, and optionally wait until it has played out.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

struct EffectInstance;

namespace city {
class CitySequenceEffect : public CCitySequenceTask {
public:
    static constexpr uint32_t kKey = 0x0F2A011Fu;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};

class CitySequenceEffectWait : public QSEQSequenceWait {
public:
    explicit CitySequenceEffectWait(const EffectInstance* e) : effect(e) {}
    bool Update(float dt) override;
    const char* GetName() override { return "CitySequenceEffectWait"; }

    const EffectInstance* effect;
};
}  // namespace city
