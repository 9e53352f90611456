// The three windows: the difficulty choice, the pay-out with its lines, and
// a rank attempt counted towards the next rank.
#include <string>

#include "host/PlayerMoney.h"
#include "hostcore/control/JobWindowControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "scene/arbeit/gelato/GelatoWindowStates.h"
#include "tests/scene/arbeit/gelato/gelato_test_env.h"

namespace gelato_test {
namespace {

// Opens the windows without playing a shift: Result writes a finished shift's figures straight
// into the resource and switches to the result state. Its name hides the one-argument Result the
// play tests use, so that one can't be called plainly from here.
class GelatoWindowTest : public GelatoTest {
protected:
    void Result(int tips, int normal, int special, int misses, bool cleared) {
        Enter();
        Res()->SetTips(tips);
        Res()->SetServedCount(normal, false);
        Res()->SetServedCount(special, true);
        Res()->SetMisses(misses);
        Res()->cleared = cleared ? 1 : 0;
        // The figures are set before the switch, so the result state finds them complete whenever
        // it reads them; the frame after it lets the change take effect.
        Res()->SetStateId(GelatoResource::kResult);
        Frames(1);
    }
    // Gives a window 40 frames to come up before a test answers it with Decide or Notify.
    void Run(int frames = 40) { Frames(frames); }
};

TEST_F(GelatoWindowTest, ChoosingADifficultySetsTheShiftUpAndGoesToPlay) {
    Enter();
    ASSERT_TRUE(JobWindowControl::OpenWindow(0));
    Run();
    ASSERT_TRUE(JobWindowControl::Decide(0, 1));
    EXPECT_TRUE(Res()->GetRankAttempt());
    // The choice is kept twice, in the resource for this shift and in the job records.
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kGelatoRankAttempt), 1);
    EXPECT_EQ(CuePlays(137), 1u);
    Run();
    EXPECT_EQ(Res()->GetStateId(), GelatoResource::kPlay);
    EXPECT_EQ(Res()->previousStateId, GelatoResource::kSelect);
}

// The stage behind the windows and under the play advances and runs its
// own update every frame.
TEST_F(GelatoWindowTest, TheStageRunsItsOwnUpdateEveryFrame) {
    Enter();
    // The trace count keeps growing, so the test compares differences: exactly one update for each
    // frame, neither skipped nor doubled.
    size_t before = HostTrace::Count("StageObject::Update");
    Run(10);
    EXPECT_EQ(HostTrace::Count("StageObject::Update") - before, 10u);
    Res()->SetStateId(GelatoResource::kPlay);
    Frames(1);
    before = HostTrace::Count("StageObject::Update");
    Run(5);
    EXPECT_EQ(HostTrace::Count("StageObject::Update") - before, 5u);
}

struct PayCase {
    int tips;
    int cue;  // 0: none
};

class GelatoPayCue : public GelatoWindowTest, public ::testing::WithParamInterface<PayCase> {};

// Difficulty 0's target wage is 500; a wage of 0 plays nothing but is still
// paid and recorded.
TEST_P(GelatoPayCue, ThePayOutPlaysItsCueAndIsRecorded) {
    // A wage already on record shows that the pay is added to it: 7 + 500 gives 507, not 500.
    JobRecordsPtr->SetS32(JobRecords::kGelatoWage, 7);
    // With no cones and no clear bonus the wage equals the tips, so each case sets the wage
    // directly.
    Result(GetParam().tips, 0, 0, 0, false);
    Run();
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));
    EXPECT_EQ(CuePlays(138), GetParam().cue == 138 ? 1u : 0u);
    EXPECT_EQ(CuePlays(139), GetParam().cue == 139 ? 1u : 0u);
    EXPECT_EQ(HostTrace::Last("AddMoney")->args[0].i, GetParam().tips);
    EXPECT_EQ(GetMoney(PlayerDataPtr), GetParam().tips);
    EXPECT_EQ(JobRecordsPtr->S32(JobRecords::kGelatoWage), 7 + GetParam().tips);
    EXPECT_EQ(HostTrace::Count("JobRecords::AddGelatoWage"), 1u);
}

// 500 just reaches the target and 499 just falls short, so the two cues are told apart at the
// boundary.
INSTANTIATE_TEST_SUITE_P(Pays, GelatoPayCue,
                         ::testing::Values(PayCase{500, 138}, PayCase{499, 139}, PayCase{0, 0}));

TEST_F(GelatoWindowTest, AtTheTopRankTheResultLeavesTheScene) {
    // Key 2 is the top of the ladder, so there is no next rank to count towards.
    JobRecords::SetGelatoRank(JobRecordsPtr, 2);
    Result(50, 1, 0, 0, true);
    Run();
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));
    // The first notice pays the wage; this second one closes the result and, at the top rank, asks
    // for the scene to end. The state stays kResult instead of moving to another window.
    ASSERT_TRUE(JobWindowControl::Notify(1, 1));
    Frames(3);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(Res()->GetStateId(), GelatoResource::kResult);
}

struct LineCase {
    bool cleared;
    int misses;
    int line;
    const char* text;
};

class GelatoResultLine : public GelatoWindowTest, public ::testing::WithParamInterface<LineCase> {};

// Three normal cones at 50, two special ones at 100.
TEST_P(GelatoResultLine, LinesShowThePayParts) {
    // The labels get known texts before the result state is entered, so the expected lines don't
    // depend on the game's own wording. A cone line is joined from two of them and the price:
    // "Served 3", " at ", "50".
    MessageWindowControl::SetLabelText("MR0_0008", "Served %d");
    MessageWindowControl::SetLabelText("MR0_0011", " at ");
    MessageWindowControl::SetLabelText("MR0_0010", "Cleared, %d missed");
    MessageWindowControl::SetLabelText("MR0_0012", "Not cleared");
    Result(120, 3, 2, GetParam().misses, GetParam().cleared);
    Run();
    EXPECT_EQ(ResultLine(GetParam().line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GelatoResultLine,
    ::testing::Values(LineCase{true, 1, 6, "Served 3 at 50"}, LineCase{true, 1, 7, "150"},
                      LineCase{true, 1, 9, "Served 2 at 100"}, LineCase{true, 1, 10, "200"},
                      LineCase{true, 1, 12, "Cleared, 1 missed"}, LineCase{true, 1, 13, "250"},
                      LineCase{true, 7, 13, "0"}, LineCase{false, 0, 12, "Not cleared"},
                      LineCase{false, 0, 13, "0"}));

struct RankCase {
    bool attempt;
    bool cleared;
    uint8_t maxCombo;
    uint8_t clears;  // after
    uint8_t passes;  // after
};

class GelatoRankCount : public GelatoWindowTest, public ::testing::WithParamInterface<RankCase> {};

// From rank key 0 the next rank (key 1) needs a max combo of 5; the counts
// start at 250 and 255 (8-bit counts that wrap).
TEST_P(GelatoRankCount, ARankAttemptCountsTowardsTheNextRank) {
    // The counts are set before the scene is entered, and the state needs just one frame to change
    // them.
    JobRecords::SetGelatoClears(JobRecordsPtr, 250);
    JobRecords::SetGelatoComboPasses(JobRecordsPtr, 255);
    Enter();
    Res()->SetRankAttempt(GetParam().attempt);
    Res()->cleared = GetParam().cleared ? 1 : 0;
    Res()->maxCombo = GetParam().maxCombo;
    Res()->SetStateId(GelatoResource::kRank);
    Frames(1);
    EXPECT_EQ(JobRecords::GetGelatoClears(JobRecordsPtr), GetParam().clears);
    EXPECT_EQ(JobRecords::GetGelatoComboPasses(JobRecordsPtr), GetParam().passes);
}

// Clears and combo passes count separately. A clear with combo 5 raises both, 250 to 251 and 255
// round to 0; combo 4 raises the clears alone; combo 9 without a clear raises the passes alone.
// Outside a rank attempt neither moves.
INSTANTIATE_TEST_SUITE_P(Counts, GelatoRankCount,
                         ::testing::Values(RankCase{true, true, 5, 251, 0}, RankCase{true, true, 4, 251, 255},
                                           RankCase{true, false, 9, 250, 0}, RankCase{false, true, 9, 250, 255}));

TEST_F(GelatoWindowTest, APromotionSetsTheNextRankAndStartsTheCountsAgain) {
    JobRecords::SetGelatoRank(JobRecordsPtr, 1);
    JobRecords::SetGelatoClears(JobRecordsPtr, 2);
    JobRecords::SetGelatoComboPasses(JobRecordsPtr, 2);
    JobRecords::SetGelatoRankAttempt(JobRecordsPtr, 1);
    Enter();
    Res()->SetRankAttempt(true);
    Res()->SetStateId(GelatoResource::kRank);
    Frames(1);
    Run();
    // The promotion itself is decided by this scripted answer, so it has to be in place before the
    // notice below.
    HostTrace::SetResult("RankResultWindow::IsPromoted", true);
    ASSERT_TRUE(JobWindowControl::Notify(2, 1));
    EXPECT_EQ(CuePlays(140), 1u);
    // The records are read once the scene is gone, which shows what the promotion leaves behind:
    // the new rank, both counts at 0 and the attempt flag cleared.
    Leave();
    EXPECT_EQ(JobRecords::GetGelatoRank(JobRecordsPtr), 2);
    EXPECT_EQ(JobRecords::GetGelatoClears(JobRecordsPtr), 0);
    EXPECT_EQ(JobRecords::GetGelatoComboPasses(JobRecordsPtr), 0);
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kGelatoRankAttempt), 0);
}

}  // namespace
}  // namespace gelato_test
