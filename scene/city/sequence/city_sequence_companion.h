// The companion command: changes the player's companion, behind a fade to
// black and back when one walks with the player now, else at once.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

class ScreenFader;

namespace city {
class CCitySequenceCompanion : public CCitySequenceTask {
public:
    static constexpr uint32_t kKey = 0x3F63F90Bu;
    static constexpr int kChangeCounter = 4;
    static constexpr float kFadeSeconds = 0.5f;

    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float dt) override;
    void Term() override;
    // The sequence manager's draw calls it.
    void DrawFader();
    ~CCitySequenceCompanion() override { Term(); }

    ScreenFader* fader = nullptr;

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};

class SequenceCompanionWait : public QSEQSequenceWait {
public:
    SequenceCompanionWait(int id, ScreenFader* f) : companionId(id), fader(f) {}
    bool Update(float dt) override;
    const char* GetName() override { return "SequenceCompanionWait"; }

    int32_t companionId;
    int32_t step = 0;
    ScreenFader* fader;
};
}  // namespace city
