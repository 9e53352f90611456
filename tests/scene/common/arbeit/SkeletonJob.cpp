/*
 * Plays a small job from difficulty choice to rank through four states that answer their base
 * classes with fixed values. A state moves on by writing the next id into the shared
 * SkeletonResource, and NewState makes the object for an id. The states also write to one common
 * log, which shows the order in which they were entered and left, the frames worked and the money
 * paid. On entering, the base class runs before the log entry is made; on leaving, it runs after.
 */
#include "tests/scene/common/arbeit/SkeletonJob.h"

#include "host/Graphics.h"

namespace skeleton_job {

// The log is made at the first call and lasts until the program ends. Its counts carry over from
// one job to the next unless the caller resets them, and the 90-frame shift depends on starting
// from 0.
Log& TheLog() {
    static Log log;
    return log;
}

namespace {
const uint16_t kTitle[] = {'S', 'h', 'i', 'f', 't', 0};

// The cast is not checked, so these states may only be given a SkeletonResource.
SkeletonResource* Res(ArbeitResource* r) { return static_cast<SkeletonResource*>(r); }

class SelectState : public ArbeitDifficultSelectState {
public:
    using ArbeitDifficultSelectState::ArbeitDifficultSelectState;
    void Enter() override {
        ArbeitDifficultSelectState::Enter();
        // One number holds both the event and the state: the kEnter or kLeave base plus the
        // state's id.
        TheLog().calls.push_back(kEnter + kSelect);
    }
    void Leave() override {
        TheLog().calls.push_back(kLeave + kSelect);
        ArbeitDifficultSelectState::Leave();
    }
    // The flags return 1 to 5 and the values A to D differ from one another, so a caller that
    // mixes two of them up gets a visibly wrong number.
    uint8_t GetSelectFlag1() override { return 1; }
    uint8_t GetSelectFlag2() override { return 2; }
    uint8_t GetSelectFlag3() override { return 3; }
    uint8_t GetSelectFlag4() override { return 4; }
    int GetSelectValueA() override { return 0x1AA; }
    int GetSelectValueC() override { return 0xC; }
    int GetSelectValueB() override { return 0xB; }
    int GetSelectValueD() override { return 0xD; }
    const uint16_t* GetTitleLine(bool) override { return kTitle; }
    const uint16_t* GetDifficultyName(uint8_t) override { return kTitle; }
    void OnFadedOut() override {
        // Counted as well as acted on, because a second call would write the same id again and
        // leave no other sign.
        ++TheLog().fadedOutCalls;
        Res(resource)->stateId = kShift;
    }
    void UpdateBackground(float) override {}
    void DrawBackground() override {}
    // Only the first argument is kept as the difficulty; the second is ignored.
    void OnDecided(uint8_t first, uint8_t) override { TheLog().difficulty = first; }
    uint8_t GetSelectFlag5() override { return 5; }
    // A different value for each index, for example -3 for index 3.
    int GetDifficultyValue(uint8_t index) override { return -int(index); }
};

// The shift: fades in, plays the job's music, works 90 frames and ends with
// the screen covered.
class ShiftState : public ArbeitState {
public:
    using ArbeitState::ArbeitState;
    void Enter() override {
        ArbeitState::Enter();
        TheLog().calls.push_back(kEnter + kShift);
        resource->fader.StartFadeIn();
        resource->audio.PlayStream(4, 30);
    }
    void Leave() override {
        TheLog().calls.push_back(kLeave + kShift);
        ArbeitState::Leave();
    }
    // A frame with no time passing does nothing. Otherwise work frames count only once the fade-in
    // has finished, and the test for exactly 90 starts the fade-out a single time, since later
    // frames count past it. Reaching fader state 1 then moves on to the result.
    void UpdateMain(float dt) override {
        if (GetDeltaTime(dt) <= 0.0f) return;
        // 90 frames of work on a clear screen, then the fade-out.
        if (IsFadeFinished() && ++TheLog().shiftFrames == 90) resource->fader.StartFadeOut();
        if (resource->fader.state == 1) Res(resource)->stateId = kResult;
    }
    void Draw() override { resource->fader.Draw(); }
};

class ResultState : public ArbeitResultState {
public:
    using ArbeitResultState::ArbeitResultState;
    void Enter() override {
        ArbeitResultState::Enter();
        TheLog().calls.push_back(kEnter + kResult);
    }
    void Leave() override {
        TheLog().calls.push_back(kLeave + kResult);
        ArbeitResultState::Leave();
    }
    bool ShouldLeaveScene() override { return false; }
    uint8_t GetResultFlag1() override { return 1; }
    uint8_t GetResultFlag2() override { return 0; }
    int GetResultValue1() override { return 1200; }
    int GetResultValue2() override { return -1; }
    int GetResultValue3() override { return 3; }
    void GoToNextState() override { Res(resource)->stateId = kRank; }
    void UpdateBackground(float) override {}
    void DrawBackground() override {}
    // Adds the pay on each call without a guard. The log keeps its own total, so a second call
    // would show as 2400.
    void CommitResult() override {
        Res(resource)->money += 1200;
        TheLog().paid += 1200;
    }
    int GetTitleIndex() override { return 0; }
    const uint16_t* GetTitleText(uint8_t) override { return kTitle; }
};

// The last state of the job: unlike the other three, it sets no next id.
class RankState : public ArbeitRankResultState {
public:
    using ArbeitRankResultState::ArbeitRankResultState;
    void Enter() override {
        ArbeitRankResultState::Enter();
        TheLog().calls.push_back(kEnter + kRank);
    }
    void Leave() override {
        TheLog().calls.push_back(kLeave + kRank);
        ArbeitRankResultState::Leave();
    }
    uint8_t GetRankFlag1() override { return 1; }
    uint8_t GetRankFlag2() override { return 0; }
    uint8_t GetRankFlag3() override { return 0; }
    int GetRankValue() override { return 2; }
    int GetRankValueA() override { return 0x123; }
    uint8_t GetRankFlag4() override { return 0; }
    uint8_t GetRankFlag5() override { return 0; }
    int GetRankValueB() override { return 0; }
    int GetRankValueC() override { return 0; }
    int GetRankValueD() override { return 0; }
    int GetRankValueE() override { return 0; }
    void UpdateBackground(float) override {}
    void DrawBackground() override {}
    const uint16_t* GetRankText(uint8_t) override { return kTitle; }
    void OnWindowEvent() override { resource->audio.PlaySe(174, -1, 0.0f); }
};
}  // namespace

// A null pack leaves the archive unattached. Otherwise the archive is given the vector's own
// bytes, so the vector should stay alive and unchanged while the resource is in use.
SkeletonResource::SkeletonResource(SceneArbeit* scene, const std::vector<uint8_t>* pack) : ArbeitResource(scene) {
    if (pack) archive.Attach(pack->data(), uint32_t(pack->size()));
}

// Loads layout slots 0 to 3 and 6; 4 and 5 are not used by this job. The temporary heap is
// switched before the first load.
void SkeletonResource::Load() {
    GetTempHeap()->SetActive(1);
    for (int slot : {0, 1, 2, 3, 6}) LoadCse(slot);
    LoadAudio();
}

void SkeletonResource::Release() {
    ReleaseAllCse();
    ReleaseAudio();
}

void SkeletonResource::Update() { audio.Update(); }

// Makes a new object at each call, sharing the scene's resource, and hands it to the caller. An id
// outside the four gives null.
ArbeitState* SkeletonJobScene::NewState(int id) {
    switch (id) {
        case kSelect:
            return new SelectState(resource_);
        case kShift:
            return new ShiftState(resource_);
        case kResult:
            return new ResultState(resource_);
        case kRank:
            return new RankState(resource_);
        default:
            return nullptr;
    }
}

}  // namespace skeleton_job
