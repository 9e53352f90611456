// A job scene that exists only for the tests: the burger shop's id (103)
// and the framework's own states, with a one-state "shift" between the
// difficulty select and the result. It proves the framework end to end:
// enter, swap states, fade in, pick a difficulty, run, pay, rank.
#pragma once
#include <cstdint>
#include <vector>

#include "host/Archive.h"
#include "scene/common/arbeit/ArbeitDifficultSelectState.h"
#include "scene/common/arbeit/ArbeitRankResultState.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitResultState.h"
#include "scene/common/arbeit/SceneArbeit.h"

namespace skeleton_job {

enum StateId { kSelect = 0, kShift = 1, kResult = 2, kRank = 3 };

// What the job did, for the tests to read.
struct Log {
    std::vector<int> calls;  // state events below, in order
    int difficulty = -1;
    int paid = 0;
    int shiftFrames = 0;
    int fadedOutCalls = 0;
};
enum Event { kEnter = 100, kLeave = 200 };  // + state id
Log& TheLog();

class SkeletonResource : public ArbeitResource {
public:
    SkeletonResource(SceneArbeit* scene, const std::vector<uint8_t>* pack);
    void Load() override;
    void Release() override;
    void Update() override;
    JobArchive* GetArchive() override { return &archive; }

    JobArchive archive;
    int stateId = kSelect;
    int money = 0;
};

class SkeletonJobScene : public ArbeitJobScene {
public:
    // The pack must outlive the scene (the archive reads it in place).
    explicit SkeletonJobScene(const std::vector<uint8_t>* pack) : pack_(pack) {}
    int GetSceneId() override { return 103; }
    SkeletonResource* Resource() { return static_cast<SkeletonResource*>(resource_); }
    ArbeitState* State() { return state_; }
    int StateId() const { return stateId_; }

protected:
    ArbeitResource* NewResource() override { return new SkeletonResource(this, pack_); }
    int RequestedStateId() override { return Resource()->stateId; }
    ArbeitState* NewState(int id) override;

private:
    const std::vector<uint8_t>* pack_;
};

}  // namespace skeleton_job
