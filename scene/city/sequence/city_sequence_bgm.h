// The BGM command: selects a sound bank of the town's ambience player by
// name, plays the selected one ("play") or goes back to what played before
// ("reset").
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

class CityAmbiencePlayer;

namespace city {
class CCitySequenceBgm : public CCitySequenceTask {
public:
    static constexpr uint32_t kKey = 0x67FD6F04u;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}
    // Runs the command's action for `name` (what the script passed).
    void Apply(const char* name);

    CityAmbiencePlayer* ambience = nullptr;

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};
}  // namespace city
