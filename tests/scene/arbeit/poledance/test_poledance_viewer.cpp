// The pole-dance viewer: camera choice, cheers, and the capture that stops
// the dance's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Camera.h"
#include "host/Trace.h"
#include "host/UtilityService.h"
#include "hostcore/control/DisplayControlControl.h"
#include "hostcore/control/UtilityServiceControl.h"
#include "scene/arbeit/poledance/PoleDanceParameterFile.h"
#include "scene/arbeit/poledanceviewer/PoleDanceViewerStates.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace viewer_test {

// Pad masks that Press puts into a PadState, so a test can hand a button straight to
// IsInputEnabled.
constexpr uint32_t kLeft = 0x80, kRight = 0x20, kSquare = 0x8000;

class PoleDanceViewerTest : public arbeit_test::ArbeitJobTest<ScenePoleDanceViewer> {
protected:
    // The order matters: the job pack has to be mapped before Enter loads the viewer, and one
    // frame has to run before State() is cast to the dance state. The cast is unchecked, so the
    // dance must be the running state after that frame.
    void SetUp() override {
        ArbeitJobTest::SetUp();
        UtilityServiceControl::Reset();
        std::vector<int> entries;
        // The motion and parameter entries are held back here because JobPack takes them as
        // separate arguments below.
        for (int n : arbeit_test::AllJobEntries())
            if (n != PoleDanceViewerResource::kMotionEntry && n != PoleDanceParameterFile::kEntry) entries.push_back(n);
        MapJobPack(arbeit_test::JobPack(entries, PoleDanceViewerResource::kMotionEntry,
                                        {"FB_Y2101", "CA_Y2101", "CB_Y2101"}, PoleDanceParameterFile::kEntry, {}));
        Enter();
        viewer = scene->Resource();
        Frames(1);
        dance = static_cast<PoleDanceViewerDanceState*>(scene->State());
        // The test pack's motions are short: 18 s of dance left.
        dance->timeLeft = 18.0f;
        // The fader and sub-state are written directly, so every test begins in kWatching without
        // running frames to get there.
        viewer->fader.state = 3;
        dance->subState = PoleDanceViewerDanceState::kWatching;
    }
    void TearDown() override {
        // Clears a refusal or a capture a test left behind, which would otherwise carry over into
        // the next one. It also runs when an ASSERT has ended the test early.
        UtilityServiceControl::Reset();
        ArbeitJobTest::TearDown();
    }
    static PadState Press(uint32_t pressed) { return PadState{pressed, pressed, 0, 0, 0}; }

    PoleDanceViewerResource* viewer = nullptr;
    PoleDanceViewerDanceState* dance = nullptr;
};

TEST_F(PoleDanceViewerTest, LeftAndRightWrapAroundTheFourCameras) {
    PoleDanceViewerCamera* camera = viewer->GetCamera();
    struct Step {
        int from;
        uint32_t key;
        int to;
    };
    // The first two steps cross the ends, 0 left to 3 and 3 right to 0; the other two are plain
    // moves by one. SetCurrent places the camera before each press, so no step depends on the one
    // before.
    for (const Step& s : {Step{0, kLeft, 3}, Step{3, kRight, 0}, Step{1, kLeft, 0}, Step{2, kRight, 3}}) {
        camera->SetCurrent(s.from);
        const PadState pad = Press(s.key);
        dance->IsInputEnabled(&pad, 1.0f / 30);
        EXPECT_EQ(camera->GetCurrent(), s.to) << s.from;
    }
}

// Each frame both stages advance and run their own update, and the four
// cameras are handed the frame's game time.
TEST_F(PoleDanceViewerTest, StagesRunTheirUpdateAndTheCamerasGetTheFrameTime) {
    // The count covers the whole trace, setup included, so the test compares differences: two
    // stages over three frames give 6.
    const size_t before = HostTrace::Count("StageObject::Update");
    Frames(3);
    EXPECT_EQ(HostTrace::Count("StageObject::Update") - before, 6u);
    // Without this check a clock standing at zero would let the comparison below pass with 0 on
    // both sides.
    EXPECT_GT(FrameClockPtr->frameSeconds, 0.0f);
    EXPECT_NEAR(LastCameraDt(), FrameClockPtr->frameSeconds, 1e-6);
}

// The first dance sets up its four cameras before it gives the dancer her
// motion, then poses her.
TEST_F(PoleDanceViewerTest, TheFirstDanceSetsItsCamerasUpBeforeTheDancer) {
    // SetUp has already entered the dance once. The trace is emptied so that the order below comes
    // from this Enter alone.
    HostTrace::Reset();
    dance->Enter();
    std::vector<std::string> order;
    for (const TraceRecord& r : HostTrace::Calls()) {
        const char* step = r.op == "Camera::SetMotion"   ? "cameras"
                           : r.op == "Figure::SetMotion" ? "dancer's motion"
                           : r.op == "Figure::SetFrame"  ? "dancer posed"
                                                         : nullptr;
        // Repeats in a row collapse into one entry, so several camera calls read as a single
        // "cameras". A step that comes back after another one is added again and breaks the
        // expected three.
        if (step && (order.empty() || order.back() != step)) order.push_back(step);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"cameras", "dancer's motion", "dancer posed"}));
}

TEST_F(PoleDanceViewerTest, TheGuideBarIsDrawnUnlessThePlayerHidIt) {
    for (const bool hidden : {false, true}) {
        DisplayControlControl::SetGuideHidden(hidden);
        const size_t before = HostTrace::Calls().size();
        dance->Draw();
        const std::vector<TraceRecord>& calls = HostTrace::Calls();
        size_t draws = 0;
        // Starts at the old end of the trace, so the draws made by earlier frames and by the
        // previous pass are not counted.
        for (size_t k = before; k < calls.size(); ++k) draws += calls[k].op == "GuideOverlay::Draw" ? 1 : 0;
        EXPECT_EQ(draws, hidden ? 0u : 1u) << hidden;
    }
    // The setting lives outside the fixture, so it is put back for the tests that follow.
    DisplayControlControl::SetGuideHidden(false);
}

// The host draws against the camera the viewer shows, and forgets it with
// the viewer.
TEST_F(PoleDanceViewerTest, TheShownCameraIsTheHostsCurrentOneUntilTheViewerEnds) {
    PoleDanceViewerCamera* camera = viewer->GetCamera();
    for (int i : {2, 0, 3}) {
        camera->SetCurrent(i);
        Frames(1);
        // Compares with the camera that is current after the frame rather than with i, so a switch
        // made during that frame would not fail the test.
        EXPECT_EQ(ViewCamera::Get(), &camera->cameras[camera->GetCurrent()]) << i;
    }
    Leave();
    EXPECT_EQ(ViewCamera::Get(), nullptr);
}

// RunCheers is called directly, so timeLeft stays as set. At 3.05 s left, 7.99 + 0.02 takes the
// clock to 8.01, a cheer comes and the clock returns to 0. At 2.99 s the same step must leave it
// at 7.99: the clock is held, not merely kept from firing.
TEST_F(PoleDanceViewerTest, NoCheerStartsInTheDancesLast3s) {
    dance->timeLeft = 3.05f;
    dance->cheerClock = 7.99f;
    dance->RunCheers(0.02f);  // 3.05 left: the cheer comes
    EXPECT_EQ(dance->cheerClock, 0.0f);
    dance->timeLeft = 2.99f;
    dance->cheerClock = 7.99f;
    dance->RunCheers(0.02f);
    EXPECT_FLOAT_EQ(dance->cheerClock, 7.99f);
}

TEST_F(PoleDanceViewerTest, DuringACaptureTheDanceAndCamerasStandStill) {
    PoleDanceViewerCamera* camera = viewer->GetCamera();
    const PadState square = Press(kSquare);
    ASSERT_TRUE(dance->IsInputEnabled(&square, 1.0f / 30));
    EXPECT_EQ(dance->subState, PoleDanceViewerDanceState::kCapturing);
    const float left = dance->timeLeft, motion = camera->motionTime, switchClock = camera->switchClock;
    const float cheer = dance->cheerClock;
    // Stops one frame short of the capture's length, so it is still running when the clocks are
    // compared. The comparisons are exact: even one small step of any clock fails.
    Frames(UtilityServiceControl::kCaptureFrames - 1);
    EXPECT_EQ(dance->timeLeft, left);
    EXPECT_EQ(camera->motionTime, motion);
    EXPECT_EQ(camera->switchClock, switchClock);
    EXPECT_EQ(dance->cheerClock, cheer);
    // Enough frames for the capture to end, the state to return to watching and the dance's time
    // to run down again.
    Frames(3);
    EXPECT_EQ(dance->subState, PoleDanceViewerDanceState::kWatching);
    EXPECT_LT(dance->timeLeft, left);
}

// Covers two ways a capture can fail to start: the service refuses, or it is busy with another
// caller's. In the second case the count of 1 is that other capture, so the viewer's press added
// none.
TEST_F(PoleDanceViewerTest, ABusyOrRefusingCaptureChangesNothing) {
    const PadState square = Press(kSquare);
    UtilityServiceControl::SetRefuse(true);
    dance->IsInputEnabled(&square, 1.0f / 30);
    EXPECT_EQ(dance->subState, PoleDanceViewerDanceState::kWatching);
    EXPECT_EQ(UtilityServiceControl::CapturesStarted(), 0);
    // The refusal has to be lifted first, or the direct StartCapture below would not return 0, its
    // result for a started capture.
    UtilityServiceControl::SetRefuse(false);
    ASSERT_EQ(UtilityService::StartCapture(nullptr), 0);  // someone else's capture
    dance->IsInputEnabled(&square, 1.0f / 30);
    EXPECT_EQ(dance->subState, PoleDanceViewerDanceState::kWatching);
    EXPECT_EQ(UtilityServiceControl::CapturesStarted(), 1);
}

}  // namespace viewer_test
