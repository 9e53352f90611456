// The job scene's calling contract, the base state's frame driver and the
// fader, and a whole job on the skeleton scene: enter, fade in, pick a
// difficulty, run, pay, rank and leave.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "host/Archive.h"
#include "host/FadeQuad.h"
#include "host/InputState.h"
#include "host/JobWindow.h"
#include "host/OperationGuide.h"
#include "host/SceneManager.h"
#include "hostcore/control/FadeQuadControl.h"
#include "hostcore/control/JobWindowControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/OperationGuideControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/common/arbeit/ArbeitScreenFader.h"
#include "tests/scene/common/arbeit/SkeletonJob.h"
#include "tests/scene/common/arbeit/arbeit_test_env.h"
#include "tests/support/ParamName.h"

using namespace arbeit_test;
using namespace skeleton_job;

namespace {

// Fader --------------------------------------------------------------------

TEST(ArbeitScreenFaderTest, StartsClearAndIdle) {
    ArbeitScreenFader f;
    EXPECT_EQ(f.state, 3);
    EXPECT_EQ(f.value, 0.0f);
    // Five seconds is far longer than a whole fade, so an unchanged value shows that state 3
    // ignores time instead of merely moving slowly.
    f.Update(5.0f);
    EXPECT_EQ(f.state, 3);
    EXPECT_EQ(f.value, 0.0f);
}

TEST(ArbeitScreenFaderTest, FadeInReachesClearAfterOneSecondOfFrames) {
    ArbeitScreenFader f;
    f.StartFadeIn();
    int frames = 0;
    // The bound of 200 turns a fader that fails to reach state 3 into a wrong frame count rather
    // than a test that hangs.
    while (f.state != 3 && frames < 200) {
        f.Update(1.0f / 60.0f);
        ++frames;
    }
    // One second of frame time: the sixtieth step of 255/60 ends it.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(f.value, 0.0f);
}

TEST(ArbeitScreenFaderTest, OvershootEndsExactlyAtTheLimitInTheSameStep) {
    ArbeitScreenFader f;
    f.StartFadeOut();
    // At 255 a second, half a second gives 127.5 and the fade-out stays in state 0. Three more
    // seconds would carry the value to 892.5, so the step has to cut it to 255 and switch to state
    // 1 together; an extra frame in state 0 would fail here.
    f.Update(0.5f);
    EXPECT_EQ(f.state, 0);
    EXPECT_FLOAT_EQ(f.value, 127.5f);
    f.Update(3.0f);
    EXPECT_EQ(f.state, 1);
    EXPECT_EQ(f.value, 255.0f);
    f.Update(1.0f);  // covered: rests
    EXPECT_EQ(f.value, 255.0f);
}

TEST(ArbeitScreenFaderTest, DrawWritesTheTruncatedValueAsAlpha) {
    StandIn::Reset();
    ArbeitScreenFader f;
    // 200.9 is cut to 200, which is 0xC8 in the colour's top byte; rounding would give 0xC9. The
    // lower three bytes stay zero, so the quad is black.
    f.value = 200.9f;
    f.Draw();
    EXPECT_EQ(FadeQuadControl::LastColour(), 0xC8000000u);
}

// Base state ---------------------------------------------------------------

class BareResource : public ArbeitResource {
public:
    // The resource holds no archive and its overrides do nothing, so what a state shows on top of
    // it comes from the base classes and the fields the test sets, above all the fader.
    BareResource() : ArbeitResource(nullptr) {}
    void Load() override {}
    void Release() override {}
    void Update() override {}
    JobArchive* GetArchive() override { return nullptr; }
};

// Counts the calls the base state makes and hands input and messages on to the base, so the real
// behaviour stays under test while it is being watched.
class ProbeState : public ArbeitState {
public:
    using ArbeitState::ArbeitState;
    bool IsInputEnabled(const InputState* input, float dt) override {
        ++inputCalls;
        return ArbeitState::IsInputEnabled(input, dt);
    }
    void UpdateMain(float dt) override {
        ++mainCalls;
        // Keeps the time after GetDeltaTime has filtered it, not the raw dt. This is how the tests
        // see a stopped clock: 0 while a message or the guide holds it, dt otherwise.
        lastClock = GetDeltaTime(dt);
    }
    void Draw() override {}
    void OnMessage(int id, const int* answer, MessageWindow* window) override {
        ++messages;
        lastId = id;
        // A null answer is stored as -1, the same value the field starts with, so read lastAnswer
        // together with the messages count.
        lastAnswer = answer ? *answer : -1;
        ArbeitState::OnMessage(id, answer, window);
    }
    int inputCalls = 0, mainCalls = 0, messages = 0, lastId = -1, lastAnswer = -1;
    float lastClock = -1.0f;
};

// A fader state and the number of IsInputEnabled calls that a single Update must make in it.
struct FaderCase {
    int state;
    int inputCalls;
};
std::string FaderCaseName(const FaderCase& c) { return "FaderState" + std::to_string(c.state); }

class ArbeitStateInputTest : public ArbeitTest, public ::testing::WithParamInterface<FaderCase> {};

// Input runs only on a clear screen; the main update runs every frame.
TEST_P(ArbeitStateInputTest, InputOnlyWhenTheFaderIsClear) {
    BareResource res;
    ProbeState state(&res);
    res.fader.state = GetParam().state;
    // 100 lies between the two ends of a fade and speed 0 holds it there, so the Update under test
    // cannot finish the fade and slip into state 3, which would turn the case into a different
    // one.
    res.fader.value = GetParam().state == 3 ? 0.0f : 100.0f;
    res.fader.speed = 0.0f;  // stays where it is
    state.Update(1.0f / 60.0f);
    EXPECT_EQ(state.inputCalls, GetParam().inputCalls);
    EXPECT_EQ(state.mainCalls, 1);
}
INSTANTIATE_TEST_SUITE_P(Fader, ArbeitStateInputTest,
                         ::testing::Values(FaderCase{0, 0}, FaderCase{1, 0}, FaderCase{2, 0}, FaderCase{3, 1}),
                         [](const ::testing::TestParamInfo<FaderCase>& i) { return FaderCaseName(i.param); });

TEST_F(ArbeitTest, MessageStopsTheClockAndItsAnswerReachesTheStateOnce) {
    BareResource res;
    ProbeState state(&res);
    state.ShowMessage(7, true, "MR0_0001");
    EXPECT_TRUE(state.IsBusy());
    EXPECT_FALSE(state.IsInputEnabled(GetInputState(), 0.1f));
    // The main update still runs while the message is up; what it gets is a time step of 0. A
    // job's UpdateMain must therefore cope with frames in which no time passes.
    state.Update(0.1f);
    EXPECT_EQ(state.lastClock, 0.0f);
    EXPECT_EQ(state.mainCalls, 1);
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    EXPECT_EQ(state.messages, 1);
    EXPECT_EQ(state.lastId, 7);
    EXPECT_EQ(state.lastAnswer, 1);
    // The answer has to drop the listener as well. The state is a local object, and a listener
    // left behind would let a later answer reach it again, even after its destruction.
    EXPECT_FALSE(MessageWindowControl::HasListener());
    EXPECT_FALSE(state.IsBusy());
    state.Update(0.1f);
    EXPECT_FLOAT_EQ(state.lastClock, 0.1f);
}

TEST_F(ArbeitTest, OpenGuideStopsTheClockAndTakesNoInputWhileAMessageIsBusy) {
    BareResource res;
    ProbeState state(&res);
    // The guide alone must stop the clock, so this is checked before the message opens. After that
    // both are up, and Circle is held so that the refused input is not just an idle pad.
    state.guide.Open();
    EXPECT_EQ(state.GetDeltaTime(0.5f), 0.0f);
    state.ShowMessage(1, false, "MR0_0002");
    PadControl::SetHeld(kPadCircle);
    EXPECT_FALSE(state.UpdateGuideInput(GetInputState(), 0.1f));
    EXPECT_TRUE(OperationGuideControl::IsOpen(&state.guide));  // the guide kept its page
}

// A result window that ends the job: sound stops at once, the scene is left
// only once the message window is idle.
class LeavingResult : public ArbeitResultState {
public:
    using ArbeitResultState::ArbeitResultState;
    // The test sets this to choose between the two ways out of the result window: leaving the
    // scene, or asking GoToNextState, whose calls are counted below.
    bool ShouldLeaveScene() override { return leave; }
    uint8_t GetResultFlag1() override { return 0; }
    uint8_t GetResultFlag2() override { return 0; }
    int GetResultValue1() override { return 0; }
    int GetResultValue2() override { return 0; }
    int GetResultValue3() override { return 0; }
    void GoToNextState() override { ++nextCalls; }
    void UpdateBackground(float) override {}
    void DrawBackground() override {}
    void CommitResult() override {}
    int GetTitleIndex() override { return 0; }
    const uint16_t* GetTitleText(uint8_t) override { return nullptr; }
    bool leave = true;
    int nextCalls = 0;
};

class ResultStateTest : public ArbeitTest {
protected:
    // The fader is set to clear before Enter. Seventy frames are a little over a second, ten more
    // than a full fade takes, and the assertion stops the test before its body if the window is
    // still not in sub-state 1.
    void SetUp() override {
        ArbeitTest::SetUp();
        pack = ArchivePack(AllJobEntries());
        res.reset(new PackResource(pack, &scene));
        res->fader.state = 3;
        state.reset(new LeavingResult(res.get()));
        state->Enter();
        for (int i = 0; i < 70; ++i) state->Update(1.0f / 60.0f);
        ASSERT_EQ(state->subState, 1);
    }
    void TearDown() override {
        // Leave comes before the state is destroyed, and the state goes before the resource it was
        // built on. The member order below keeps to the same rule: the resource is built from the
        // pack and the scene, so both are declared ahead of it.
        state->Leave();
        state.reset();
        ArbeitTest::TearDown();
    }
    IdScene scene{103};
    std::vector<uint8_t> pack;
    std::unique_ptr<PackResource> res;
    std::unique_ptr<LeavingResult> state;
};

TEST_F(ResultStateTest, LeavingStopsTheSoundFirstAndWaitsForTheMessageWindow) {
    state->ShowMessage(3, false, "MR0_0003");
    // Closing the window stops the sound inside this call and moves to sub-state 2. The five
    // frames that follow change nothing, since the wait depends on the open message and not on
    // time; the first update after the answer starts the scene change and enters sub-state 3.
    ASSERT_TRUE(JobWindowControl::Notify(1, 1));
    EXPECT_EQ(HostTrace::Count("SoundSystem::StopAll"), 1u);
    EXPECT_EQ(state->subState, 2);
    for (int i = 0; i < 5; ++i) state->Update(1.0f / 60.0f);
    EXPECT_FALSE(GetSceneManager()->IsChanging());
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    state->Update(1.0f / 60.0f);
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_EQ(state->subState, 3);
    EXPECT_FALSE(state->IsFadeFinished());  // no input any more
    EXPECT_EQ(state->nextCalls, 0);
}

TEST_F(ResultStateTest, StayingAsksTheJobForItsNextStateEveryFrameAndNeverLeaves) {
    state->leave = false;
    ASSERT_TRUE(JobWindowControl::Notify(1, 1));
    EXPECT_EQ(HostTrace::Count("SoundSystem::StopAll"), 0u);
    // Four updates give four GoToNextState calls, so an override has to stand being called again
    // until the state is really swapped.
    for (int i = 0; i < 4; ++i) state->Update(1.0f / 60.0f);
    EXPECT_EQ(state->nextCalls, 4);
    EXPECT_FALSE(GetSceneManager()->IsChanging());
}

TEST_F(ResultStateTest, LineTextFallsBackToTheWindowsOwn) {
    // LeavingResult supplies no text, its one text override returning null, so the window's own
    // formatter has to fill the buffer. The buffer starts zeroed so that leftovers cannot pass for
    // text.
    uint16_t text[8] = {0};
    ASSERT_TRUE(JobWindowControl::AskText(1, text, 8, 2));
    EXPECT_EQ(text[0], 'L');
    EXPECT_EQ(text[5], '2');
    EXPECT_EQ(HostTrace::Count("JobWindow::FormatDefaultText"), 1u);
}

// The job scene ------------------------------------------------------------

class SkeletonJobTest : public ArbeitTest {
protected:
    void SetUp() override {
        ArbeitTest::SetUp();
        // The log is global and Initialize already enters the select state and records it, so the
        // log must be emptied first. The scene keeps the address of the pack, which therefore has
        // to outlive it.
        TheLog() = Log();
        pack = ArchivePack(AllJobEntries());
        scene = new SkeletonJobScene(&pack);
        scene->Initialize();
    }
    void TearDown() override {
        // A test that finalizes and deletes the scene itself sets the pointer to null, which keeps
        // this from doing it a second time.
        if (scene) {
            scene->Finalize();
            delete scene;
        }
        ArbeitTest::TearDown();
    }
    // One host frame: the clock and the message window move on before the scene, so the scene's
    // update works with both as they stand in this frame.
    void Frame() {
        FrameClockControl::Advance();
        MessageWindowControl::FrameUpdate();
        scene->Update();
    }
    // Frames until `done` holds (at most `limit`); the frames run.
    template <class F>
    int RunUntil(F done, int limit = 600) {
        // The condition is tested before a frame runs, so one that already holds returns 0.
        // Running into the limit is not reported; callers that drop the count rely on the checks
        // after the call.
        int n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    std::vector<uint8_t> pack;
    SkeletonJobScene* scene = nullptr;
};

TEST_F(SkeletonJobTest, EntersTheSelectStateFadingInOverItsWindow) {
    EXPECT_EQ(scene->StateId(), kSelect);
    EXPECT_EQ(TheLog().calls, std::vector<int>{kEnter + kSelect});
    EXPECT_EQ(scene->Resource()->fader.state, 2);
    JobWindow* w = JobWindowControl::OpenWindow(0);
    ASSERT_NE(w, nullptr);
    // The window's parameter record is checked byte by byte at its offsets. Slot 5 of the table at
    // 0x1E4 starts at 0x1F8 and ends at 0x1FC, which is the full 508 bytes, so it is the last
    // value that fits.
    const std::vector<uint8_t>& r = JobWindowControl::Record(w);
    ASSERT_EQ(r.size(), 508u);
    EXPECT_EQ(r[0x008], 1);
    EXPECT_EQ(r[0x00B], 4);
    EXPECT_EQ(ReadU16LE(&r[0x00C]), 0xAA);  // an int for a 16-bit field keeps its low byte
    EXPECT_EQ(ReadU16LE(&r[0x00E]), 0xB);
    EXPECT_EQ(ReadU16LE(&r[0x010]), 0xC);
    EXPECT_EQ(r[0x1D4], 5);
    EXPECT_EQ(ReadS32LE(&r[0x1E4 + 4 * 5]), -5);
    EXPECT_EQ(ReadU16LE(&r[0x014]), 'S');
    EXPECT_EQ(JobWindowControl::Links(w).layout[0], scene->Resource()->cse[3].cse);
}

TEST_F(SkeletonJobTest, NoInputUntilTheFadeInHasEnded) {
    const size_t before = HostTrace::Count("OperationGuide::HandleInput");
    const int frames = RunUntil([&] { return scene->Resource()->fader.state == 3; });
    EXPECT_EQ(frames, 60);
    // The guide's input is asked for only on the frame the fade ended.
    EXPECT_EQ(HostTrace::Count("OperationGuide::HandleInput") - before, 1u);
    // The window is started once, when the fade ends.
    EXPECT_EQ(HostTrace::Count("JobWindow::GetState"), 1u);
    Frame();
    EXPECT_EQ(HostTrace::Count("JobWindow::GetState"), 1u);
}

TEST_F(SkeletonJobTest, StateSwapTakesEffectOnTheNextFrameWithLeaveBeforeEnter) {
    RunUntil([&] { return scene->Resource()->fader.state == 3; });
    ASSERT_TRUE(JobWindowControl::Decide(2, 1));
    EXPECT_EQ(TheLog().difficulty, 2);
    // Two ids matter here: the resource's stateId is what the job asked for, and scene->StateId()
    // is the state in charge. They differ for the rest of this frame and agree again after the
    // next one.
    RunUntil([&] { return TheLog().fadedOutCalls > 0; });
    // The job asked for the shift inside the state's update: the old state
    // runs to the end of this frame.
    EXPECT_EQ(scene->Resource()->stateId, kShift);
    EXPECT_EQ(scene->StateId(), kSelect);
    EXPECT_EQ(TheLog().fadedOutCalls, 1);
    Frame();
    EXPECT_EQ(scene->StateId(), kShift);
    const std::vector<int> expected = {kEnter + kSelect, kLeave + kSelect, kEnter + kShift};
    EXPECT_EQ(TheLog().calls, expected);
    Frame();
    EXPECT_EQ(TheLog().calls.size(), 3u);  // the same id rebuilds nothing
}

TEST_F(SkeletonJobTest, AWholeShiftPaysAndRanksAndLeavesTheScene) {
    RunUntil([&] { return scene->Resource()->fader.state == 3; });
    ASSERT_TRUE(JobWindowControl::Decide(1, 0));
    RunUntil([&] { return scene->StateId() == kShift; });
    // The burger shop's music is stream 4, archive entry 27.
    const TraceRecord* play = HostTrace::Last("StreamPlayer::PlayFrom");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(scene->Resource()->audio.currentStream, 4);
    EXPECT_EQ(*static_cast<const uint8_t*>(scene->Resource()->audio.streams[4]), 27);
    RunUntil([&] { return scene->StateId() == kResult; });
    EXPECT_EQ(TheLog().shiftFrames, 90);
    RunUntil([&] { return scene->Resource()->fader.state == 3; });
    ASSERT_NE(JobWindowControl::OpenWindow(1), nullptr);
    EXPECT_EQ(ReadS32LE(&JobWindowControl::Record(JobWindowControl::OpenWindow(1))[0x0C]), 1200);
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));  // the window pays
    EXPECT_EQ(scene->Resource()->money, 1200);
    ASSERT_TRUE(JobWindowControl::Notify(1, 1));  // and closes: the job goes on to its rank
    // The first frame lets the result state ask for the rank, the second carries out the swap,
    // because a request made during an update takes effect one frame later.
    Frame();
    Frame();
    EXPECT_EQ(scene->StateId(), kRank);
    EXPECT_FALSE(GetSceneManager()->IsChanging());
    RunUntil([&] { return scene->Resource()->fader.state == 3; });
    ASSERT_TRUE(JobWindowControl::Notify(2, 1));  // the window's event: the job's voice
    EXPECT_EQ(HostTrace::Last("SePlayer::PlayCueFade")->args[1].AsInt(), int64_t(ArbeitAudio::GetCue(174)->cueKey));
    // Sound may have been stopped earlier in the job, so the test looks for one more stop than
    // before. In this window event 0 leaves and event 1 plays the voice, whereas event 1 closed
    // the result window.
    const size_t stops = HostTrace::Count("SoundSystem::StopAll");
    ASSERT_TRUE(JobWindowControl::Notify(2, 0));
    EXPECT_EQ(HostTrace::Count("SoundSystem::StopAll"), stops + 1);
    EXPECT_EQ(scene->Resource()->audio.currentStream, -1);
    Frame();
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_EQ(HostTrace::Last("SceneManager::EndScene")->args[0].AsInt(), 3);
    // The rank state has an enter but no leave yet: the scene change has begun, but the state
    // stays until the scene is finalized in TearDown.
    const std::vector<int> expected = {kEnter + kSelect, kLeave + kSelect, kEnter + kShift, kLeave + kShift,
                                       kEnter + kResult, kLeave + kResult, kEnter + kRank};
    EXPECT_EQ(TheLog().calls, expected);
    EXPECT_EQ(TheLog().paid, 1200);
}

TEST_F(SkeletonJobTest, FinalizeLeavesTheStateAndGivesBackEveryLayoutAndBank) {
    // Some blocks must be in use first, or the zero below would also pass if nothing had ever been
    // loaded.
    EXPECT_GT(SecondHeapControl::Blocks(), 0u);
    scene->Finalize();
    delete scene;
    scene = nullptr;
    EXPECT_EQ(TheLog().calls.back(), kLeave + kSelect);
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
    EXPECT_TRUE(SoundControl::LoadedBanks().empty());
}

}  // namespace
