// The three windows: the difficulty choice, the pay-out with its lines, and
// a rank attempt counted towards the next rank.
#include <string>

#include "host/PlayerMoney.h"
#include "hostcore/control/JobWindowControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "scene/arbeit/ramen/RamenWindowStates.h"
#include "tests/scene/arbeit/ramen/ramen_test_env.h"

namespace ramen_test {
namespace {

// Lets each test start at the window it needs: the difficulty window is simply what Enter leads
// to, while the pay-out and rank windows are reached by writing a shift's figures into the
// resource and setting the state id, without playing a bowl. The windows are then answered through
// JobWindowControl.
class RamenWindowTest : public RamenTest {
protected:
    // The figures go in before the state id is set, so the result state finds them in place when
    // the single frame at the end runs.
    void Result(int earned, int specials, int misses, bool served) {
        Enter();
        Res()->SetEarned(earned);
        Res()->specialsDone = specials;
        Res()->SetMisses(misses);
        Res()->allServed = served ? 1 : 0;
        Res()->SetStateId(RamenResource::kResult);
        Frames(1);
    }
    // The default of 40 frames brings a window to the point where it takes an answer; the callers
    // assert that Decide or Notify returned true.
    void Run(int frames = 40) { Frames(frames); }
};

TEST_F(RamenWindowTest, ChoosingADifficultySetsTheStartLevelAndGoesToPlay) {
    Enter();
    Run();
    ASSERT_TRUE(JobWindowControl::Decide(0, 1));
    // The flag, level, record and cue are checked before another frame runs, so the choice has to
    // take effect within Decide itself. Only the move to play is given frames.
    EXPECT_TRUE(Res()->IsRankAttempt());
    EXPECT_EQ(Res()->level, 2);
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kRamenRankAttempt), 1);
    EXPECT_EQ(CuePlays(84), 1u);
    Run();
    EXPECT_EQ(Res()->GetStateId(), RamenResource::kPlay);
}

// Behind the difficulty window the stage runs (advance and its own update)
// while the camera keeps its motion's first pose.
TEST_F(RamenWindowTest, BehindTheDifficultyWindowTheStageRunsAndTheCameraHolds) {
    Enter();
    // Counted after Enter, so updates made while entering don't add to the ten expected.
    const size_t before = HostTrace::Count("StageObject::Update");
    Run(10);
    EXPECT_EQ(HostTrace::Count("StageObject::Update") - before, 10u);
    // Playing with a time of 0 means the motion has started but is handed no frame time.
    EXPECT_TRUE(Res()->camera.playing);
    EXPECT_EQ(Res()->camera.time, 0.0f);
}

struct PayCase {
    int earned;
    int cue;  // 0: none
};

// The cases sit on the edge of the target: 300 reaches it and plays cue 85, 299 falls one short
// and plays 86.
class RamenPayCue : public RamenWindowTest, public ::testing::WithParamInterface<PayCase> {};

// Difficulty 0's target pay is 300; a pay of 0 plays nothing but is still
// paid and recorded.
TEST_P(RamenPayCue, ThePayOutPlaysItsCueAndIsRecorded) {
    Result(GetParam().earned, 0, 0, false);
    Run();
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));
    // Both cues are checked in every case, so the one not expected is shown to stay silent; for a
    // pay of 0 that is both.
    EXPECT_EQ(CuePlays(85), GetParam().cue == 85 ? 1u : 0u);
    EXPECT_EQ(CuePlays(86), GetParam().cue == 86 ? 1u : 0u);
    EXPECT_EQ(HostTrace::Last("AddMoney")->args[0].i, GetParam().earned);
    EXPECT_EQ(JobRecordsPtr->S32(JobRecords::kRamenWage), GetParam().earned);
    EXPECT_EQ(HostTrace::Count("JobRecords::AddRamenWage"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pays, RamenPayCue, ::testing::Values(PayCase{300, 85}, PayCase{299, 86}, PayCase{0, 0}));

TEST_F(RamenWindowTest, AtTheTopRankTheResultLeavesTheScene) {
    // Rank key 2 is its own next rank, so there is nothing left to attempt. It is set before
    // Result enters the scene.
    JobRecords::SetRamenRank(JobRecordsPtr, 2);
    Result(50, 0, 0, true);
    Run();
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));
    ASSERT_TRUE(JobWindowControl::Notify(1, 1));
    Frames(3);
    // Still one request after three frames, so it isn't repeated each frame, and the state has not
    // moved on to the rank window.
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(Res()->GetStateId(), RamenResource::kResult);
}

struct LineCase {
    bool served;
    int misses;
    int line;
    const char* text;
};

class RamenResultLine : public RamenWindowTest, public ::testing::WithParamInterface<LineCase> {};

// Two special moves at 100.
TEST_P(RamenResultLine, LinesShowThePayParts) {
    // Set before Result opens the window, whose lines are put together from these labels: "Moves
    // %d" with 2, then " at ", then the 100 paid for each move.
    MessageWindowControl::SetLabelText("MR0_0008", "Moves %d");
    MessageWindowControl::SetLabelText("MR0_0011", " at ");
    MessageWindowControl::SetLabelText("MR0_0010", "Served, %d missed");
    MessageWindowControl::SetLabelText("MR0_0012", "Not served");
    Result(120, 2, GetParam().misses, GetParam().served);
    Run();
    EXPECT_EQ(ResultLine(GetParam().line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Lines, RamenResultLine,
                         ::testing::Values(LineCase{true, 2, 6, "Moves 2 at 100"}, LineCase{true, 2, 7, "200"},
                                           LineCase{true, 2, 9, "Served, 2 missed"}, LineCase{true, 2, 10, "100"},
                                           LineCase{true, 5, 10, "0"}, LineCase{false, 0, 9, "Not served"},
                                           LineCase{false, 0, 10, "0"}));

struct RankCase {
    bool attempt;
    bool served;
    uint8_t bestCombo;
    uint8_t clears;  // after
    uint8_t passes;  // after
};

class RamenRankCount : public RamenWindowTest, public ::testing::WithParamInterface<RankCase> {};

// From rank key 0 the next rank (key 1) needs a best combo of 6; the counts
// start at 250 and 255 (8-bit counts that wrap).
TEST_P(RamenRankCount, ARankAttemptCountsTowardsTheNextRank) {
    JobRecords::SetRamenClears(JobRecordsPtr, 250);
    JobRecords::SetRamenStreakPasses(JobRecordsPtr, 255);
    Enter();
    // Set directly on the resource, in place of a choice in the difficulty window.
    Res()->SetRankAttempt(GetParam().attempt);
    Res()->allServed = GetParam().served ? 1 : 0;
    Res()->bestCombo = GetParam().bestCombo;
    Res()->SetStateId(RamenResource::kRank);
    Frames(1);
    EXPECT_EQ(JobRecords::GetRamenClears(JobRecordsPtr), GetParam().clears);
    EXPECT_EQ(JobRecords::GetRamenStreakPasses(JobRecordsPtr), GetParam().passes);
}

// A best combo of 6 meets the need, so 255 wraps to 0, while 5 leaves it. The third case shows the
// two counts are independent: the unserved shift adds no clear, yet its combo of 9 still passes.
// Without an attempt neither count moves.
INSTANTIATE_TEST_SUITE_P(Counts, RamenRankCount,
                         ::testing::Values(RankCase{true, true, 6, 251, 0}, RankCase{true, true, 5, 251, 255},
                                           RankCase{true, false, 9, 250, 0}, RankCase{false, true, 9, 250, 255}));

TEST_F(RamenWindowTest, APromotionSetsTheNextRankAndStartsTheCountsAgain) {
    JobRecords::SetRamenRank(JobRecordsPtr, 1);
    JobRecords::SetRamenClears(JobRecordsPtr, 2);
    JobRecords::SetRamenRankAttempt(JobRecordsPtr, 1);
    Enter();
    Res()->SetRankAttempt(true);
    Res()->SetStateId(RamenResource::kRank);
    Frames(1);
    Run();
    // The verdict is supplied here, before Notify asks for it, so the test covers what follows a
    // promotion and not how one is earned.
    HostTrace::SetResult("RankResultWindow::IsPromoted", true);
    ASSERT_TRUE(JobWindowControl::Notify(2, 1));
    EXPECT_EQ(CuePlays(87), 1u);
    Leave();
    EXPECT_EQ(JobRecords::GetRamenRank(JobRecordsPtr), 2);
    EXPECT_EQ(JobRecords::GetRamenClears(JobRecordsPtr), 0);
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kRamenRankAttempt), 0);
}

}  // namespace
}  // namespace ramen_test
