// The player commands: load the current costume's files, then (a second
// step) wait for them and rebuild the player's figure; and set the camera
// area the player refers to.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class PlayerTypeBMale;

class CCitySequencePlayer : public CCitySequenceTask {
public:
    static constexpr uint32_t kCostume = 0x1916B697u, kCameraArea = 0x25FEED39u;
    static constexpr uint32_t kLoadStep = 0xE01332B2u, kApplyStep = 0x97F707BAu;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}
    // Queues the costume's model and texture from "city.cpk".
    void QueueCostume(int costume);
    // The two file names of a costume (64-byte buffers).
    static void CostumeNames(int costume, char* model, char* texture);

    PlayerTypeBMale* player = nullptr;
    // The costume whose files were last queued (-1: none).
    int queuedCostume = -1;

private:
    static void Costume(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static void CameraArea(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};

class CCitySequencePlayerWait : public QSEQSequenceWait {
public:
    explicit CCitySequencePlayerWait(PlayerTypeBMale* p) : player(p) {}
    // Waits for the load, then rebuilds the figure once.
    bool Update(float dt) override;
    const char* GetName() override { return "CCitySequencePlayerWait"; }

    PlayerTypeBMale* player;
};
}  // namespace city
