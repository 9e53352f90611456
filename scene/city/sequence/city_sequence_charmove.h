// The character move commands: four channels, each moving, turning, placing
// or posing one character while a script may wait on it; two kinds swap the
// player and a character into a pose from the town's pose table and back.
#pragma once
#include "host/Types.h"
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CharacterBase;

struct CharMoveChannel {
    CharacterBase* character;
    uint8_t active;
    int32_t characterKey;
    int32_t reserved;
    int32_t kind;
    int32_t targetKey;
    float speed;
    float reservedF[3];
    Vector3 position;
    float angle;
    float time;
    int32_t stuckCount;
    float netTimer;
};

class CCitySequenceCharMove : public CCitySequenceTask {
public:
    static const uint32_t kKeys[20];
    static constexpr uint32_t kPoseTable = 0xEC2BF1E9u;
    static constexpr uint32_t kBasePointFlag = 0x776B7FC6u;
    static constexpr int kPoseEntrySize = 48;
    // Consecutive blocked updates that stop a walk.
    static constexpr int kStuckLimit = 4;

    CCitySequenceCharMove();
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float dt) override;
    void Term() override {}

    CharMoveChannel channels[4];
    void* poseStore = nullptr;
    struct SavedPose {
        int32_t key;
        Vector3 position;
        Vector3 rotation;
        uint32_t motion;
    } saved[2];

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    void Start(CharMoveChannel* ch);
    void SwapPose(CharMoveChannel* ch);
    void RestorePose();
    static void Stop(CharacterBase* c);
    static bool NetTimeout(CharMoveChannel* ch, float dt, float limit);
};

class CCitySequenceCharMoveWait : public QSEQSequenceWait {
public:
    explicit CCitySequenceCharMoveWait(const CharMoveChannel* c) : channel(c) {}
    bool Update(float) override { return channel->active != 0; }
    const char* GetName() override { return "CCitySequenceCharMoveWait"; }

    const CharMoveChannel* channel;
};
}  // namespace city
