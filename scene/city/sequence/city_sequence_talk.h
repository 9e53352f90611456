// The talk commands (the talk result, the speaker, the close flag) and the
// watch over the scene request a script leaves: when a script has ended the
// request is sorted into what the town does next (a battle, leaving for
// another scene, ending the town at once, or a notice to the network
// partners).
#pragma once
#include <cstdint>

#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CitySequenceManager;

class CCitySequenceTalk : public CCitySequenceTask {
public:
    static constexpr uint32_t kTalkResultKey = 0xEDE478FDu;
    static constexpr uint32_t kTalkValue2Key = 0x26B50D0Eu;
    static constexpr uint32_t kCloseKey = 0x2182220Fu;
    static constexpr uint32_t kSpeakerKey = 0xF26ED048u;

    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float dt) override;
    void Term() override {}
    void SetTalkResult(int value);

    int32_t talkResult = 0;
    int32_t talkValue2 = 0;
    int32_t closeRequested = 0;
    int32_t speakerId = 0;
    uint8_t sceneRequestPending = 0;
    uint8_t battlePending = 0;
    CitySequenceManager* manager = nullptr;
    uint8_t leavePending = 0;

private:
    static void ResultCommand(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static void CloseCommand(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static void SpeakerCommand(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    void SortRequest();
};
}  // namespace city
