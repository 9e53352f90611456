// The three window states: the difficulty choice, the pay-out with its
// lines, and the rank attempt counted towards the next rank.
#include <string>

#include "host/PlayerMoney.h"
#include "hostcore/control/JobWindowControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "scene/arbeit/burger/BurgerRankResultState.h"
#include "scene/arbeit/burger/BurgerResultState.h"
#include "tests/scene/arbeit/burger/burger_test_env.h"

namespace burger_test {
namespace {

// Shared by the tests of the three window states. Result drives a shift straight to the pay-out
// without playing it, by writing the totals into the resource and then asking for the state.
class BurgerWindowTest : public BurgerTest {
protected:
    // The result window of a shift that earned `earned` with `catches`
    // catches and `misses` misses.
    void Result(int earned, int catches, int misses, bool cleared, uint8_t difficulty = 0) {
        // The scene must be entered before the totals are written: each entry starts a fresh shift
        // with nothing earned or caught, so values set earlier would be lost.
        Enter();
        Res()->SetEarned(earned);
        Res()->SetCatches(catches);
        Res()->SetMisses(misses);
        Res()->cleared = cleared ? 1 : 0;
        Res()->difficulty = difficulty;
        // A state asked for here is built during a later frame, so the one frame below puts the
        // result state in place before the test goes on.
        Res()->SetNextState(BurgerResource::kResult);
        Frames(1);
    }
    // The window runs once the screen has faded in.
    void Run(int frames = 40) { Frames(frames); }
};

TEST_F(BurgerWindowTest, ChoosingADifficultySetsTheShiftUpAndGoesToPlay) {
    Enter();
    ASSERT_TRUE(JobWindowControl::OpenWindow(0));
    const std::vector<uint8_t>& record = JobWindowControl::Record(JobWindowControl::OpenWindow(0));
    EXPECT_EQ(record[0x0A], 1);                 // the next rank
    EXPECT_EQ(ReadU16LE(&record[0x0C]), 5);     // its best streak needed
    EXPECT_EQ(ReadS32LE(&record[0x1E4]), 100);  // target pay of difficulty 0
    EXPECT_EQ(ReadS32LE(&record[0x1E8]), 400);
    Run();
    // Deciding fills in the resource at once: difficulty and rank attempt are checked before
    // another frame runs. The attempt is also written to the job records.
    ASSERT_TRUE(JobWindowControl::Decide(1, 1));
    EXPECT_EQ(Res()->difficulty, 1);
    EXPECT_TRUE(Res()->IsRankAttempt());
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kBurgerRankAttempt), 1);
    EXPECT_EQ(CuePlays(174), 1u);
    Run();
    EXPECT_EQ(Res()->GetStateId(), BurgerResource::kPlay);
    // One more frame before the cast, which gives null if a window state is still the scene's
    // current one.
    Frames(1);
    EXPECT_NE(dynamic_cast<BurgerGameState*>(scene->State()), nullptr);
}

struct PayCase {
    int earned;
    int cue;  // 0: none
};

class BurgerPayCue : public BurgerWindowTest, public ::testing::WithParamInterface<PayCase> {};

// Difficulty 0's target pay is 100; a pay of 0 plays nothing but is still
// paid and recorded.
TEST_P(BurgerPayCue, ThePayOutPlaysItsCueAndIsRecorded) {
    // A wage already on record shows that the pay is added, not written over: a pay of 100 must
    // leave 107.
    JobRecordsPtr->SetS32(JobRecords::kBurgerWage, 7);
    // Uncleared and without catches, the total is the earned sum alone, with no clear bonus or
    // catch pay, so the case's number is exactly what is paid.
    Result(GetParam().earned, 0, 0, false);
    Run();
    // Taken just before the notice, so that the count below proves this notice pays once.
    const size_t moneyCalls = HostTrace::Count("AddMoney");
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));
    EXPECT_EQ(CuePlays(175), GetParam().cue == 175 ? 1u : 0u);
    EXPECT_EQ(CuePlays(176), GetParam().cue == 176 ? 1u : 0u);
    EXPECT_EQ(HostTrace::Count("AddMoney"), moneyCalls + 1);
    EXPECT_EQ(HostTrace::Last("AddMoney")->args[0].i, GetParam().earned);
    EXPECT_EQ(GetMoney(PlayerDataPtr), GetParam().earned);
    EXPECT_EQ(JobRecordsPtr->S32(JobRecords::kBurgerWage), 7 + GetParam().earned);
    EXPECT_EQ(HostTrace::Count("JobRecords::AddBurgerWage"), 1u);
}

// The cue turns on the target of 100: reaching it exactly already gives 175, one less gives 176.
INSTANTIATE_TEST_SUITE_P(Pays, BurgerPayCue,
                         ::testing::Values(PayCase{100, 175}, PayCase{250, 175}, PayCase{99, 176}, PayCase{0, 0}));

TEST_F(BurgerWindowTest, AtTheTopRankTheResultLeavesTheScene) {
    // Rank 2 is the top because its ladder row names itself as the next rank.
    JobRecords::SetBurgerRank(JobRecordsPtr, 2);
    Result(50, 1, 0, true);
    Run();
    // Notice 0 pays out, as in the pay test; notice 1 follows it, and only then are frames run to
    // see where the scene goes.
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));
    ASSERT_TRUE(JobWindowControl::Notify(1, 1));
    Frames(3);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(Res()->GetStateId(), BurgerResource::kResult);
    EXPECT_EQ(HostTrace::EventCount("Arbeit::State"), 2u);  // select and result only
}

// The records start at rank 0, whose next rank is 1, so there is still a rank to work towards and
// the scene must not ask to end.
TEST_F(BurgerWindowTest, BelowTheTopRankTheRankResultFollows) {
    Result(50, 1, 0, true);
    Run();
    JobWindowControl::Notify(1, 0);
    JobWindowControl::Notify(1, 1);
    Frames(2);
    EXPECT_NE(dynamic_cast<BurgerRankResultState*>(scene->State()), nullptr);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);
}

struct LineCase {
    bool cleared;
    int misses;
    int line;
    const char* text;
};

class BurgerResultLine : public BurgerWindowTest, public ::testing::WithParamInterface<LineCase> {};

// Six catches at 5 each; the texts are the labels' (a label with no text
// shows as its key here).
TEST_P(BurgerResultLine, LinesShowThePayParts) {
    MessageWindowControl::SetLabelText("MR0_0008", "Served %d");
    MessageWindowControl::SetLabelText("MR0_0011", " at ");
    MessageWindowControl::SetLabelText("MR0_0010", "Cleared, %d missed");
    MessageWindowControl::SetLabelText("MR0_0012", "Not cleared");
    Result(120, 6, GetParam().misses, GetParam().cleared);
    Run();
    EXPECT_EQ(ResultLine(GetParam().line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Lines, BurgerResultLine,
                         ::testing::Values(LineCase{true, 1, 6, "Served 6 at 5"}, LineCase{true, 1, 7, "30"},
                                           LineCase{true, 1, 9, "Cleared, 1 missed"}, LineCase{true, 1, 10, "150"},
                                           LineCase{true, 4, 10, "0"}, LineCase{false, 0, 9, "Not cleared"},
                                           LineCase{false, 0, 10, "0"}, LineCase{false, 0, 2, "Line 2"}));

// A message text is never a format: one that asks for anything but its one
// number is shown as it stands.
TEST_F(BurgerWindowTest, AFormatInAMessageTextIsShownAsItStands) {
    // Neither %s nor %n takes a number, so the miss count has no place here and the text must come
    // through unchanged.
    MessageWindowControl::SetLabelText("MR0_0010", "%s%n");
    MessageWindowControl::SetLabelText("MR0_0008", "%d of %d");
    MessageWindowControl::SetLabelText("MR0_0011", "%x");
    Result(120, 6, 2, true);
    Run();
    EXPECT_EQ(ResultLine(9), "%s%n");
    // The second label asks for two numbers and the joining one for a hexadecimal, so both stay as
    // written; the catch pay of 5 is still appended after them.
    EXPECT_EQ(ResultLine(6), "%d of %d%x5");
}

TEST_F(BurgerWindowTest, TheLineIsCutToTheWindowsCapacity) {
    MessageWindowControl::SetLabelText("MR0_0012", "Not cleared this time");
    Result(0, 0, 0, false);
    Run();
    uint16_t text[8];
    // The capacity of 8 units includes the closing zero, so seven characters fit: "Not cle" ends
    // with the e at index 6.
    ASSERT_TRUE(JobWindowControl::AskText(1, text, 8, 9));
    EXPECT_EQ(text[6], uint16_t('e'));
    EXPECT_EQ(text[7], 0);
}

struct RankCase {
    bool attempt;
    bool cleared;
    uint8_t bestStreak;
    uint8_t clears;  // after
    uint8_t passes;  // after
};

class BurgerRankCount : public BurgerWindowTest, public ::testing::WithParamInterface<RankCase> {};

// From rank 0 the next rank (1) needs a best streak of 5; the counts start
// at 250 and 254 (8-bit counts).
TEST_P(BurgerRankCount, ARankAttemptCountsTowardsTheNextRank) {
    JobRecords::SetBurgerClears(JobRecordsPtr, 250);
    // The passes start at the top of an 8-bit count, so one more wraps to 0, while an untouched
    // count stays 255.
    JobRecords::SetBurgerStreakPasses(JobRecordsPtr, 255);
    Enter();
    Res()->SetRankAttempt(GetParam().attempt);
    Res()->cleared = GetParam().cleared ? 1 : 0;
    Res()->bestStreak = GetParam().bestStreak;
    Res()->SetNextState(BurgerResource::kRank);
    // Counting happens as the rank state starts: this single frame is enough, with no notice from
    // the window.
    Frames(1);
    EXPECT_EQ(JobRecords::GetBurgerClears(JobRecordsPtr), GetParam().clears);
    EXPECT_EQ(JobRecords::GetBurgerStreakPasses(JobRecordsPtr), GetParam().passes);
}

// The two counts are independent. A streak of 4 misses the needed 5 but the clear still counts,
// giving 251; an uncleared shift with a streak of 9 counts only the pass. Without an attempt
// neither moves.
INSTANTIATE_TEST_SUITE_P(Counts, BurgerRankCount,
                         ::testing::Values(RankCase{true, true, 5, 251, 0}, RankCase{true, true, 4, 251, 255},
                                           RankCase{true, false, 9, 250, 0}, RankCase{false, true, 9, 250, 255}));

TEST_F(BurgerWindowTest, APromotionSetsTheNextRankAndStartsTheCountsAgain) {
    JobRecords::SetBurgerRank(JobRecordsPtr, 1);
    // These three start at nonzero values so that the zeros checked at the end prove a reset.
    JobRecords::SetBurgerClears(JobRecordsPtr, 2);
    JobRecords::SetBurgerStreakPasses(JobRecordsPtr, 2);
    JobRecords::SetBurgerRankAttempt(JobRecordsPtr, 1);
    Enter();
    Res()->SetRankAttempt(true);
    Res()->SetNextState(BurgerResource::kRank);
    Frames(1);
    Run();
    // The verdict comes from this preset answer of the window, so the test does not depend on how
    // many clears or passes a promotion takes.
    HostTrace::SetResult("RankResultWindow::IsPromoted", true);
    // In this window notice 1 comes first and brings the promotion cue; notice 0 then leads to the
    // request to end the scene.
    ASSERT_TRUE(JobWindowControl::Notify(2, 1));
    EXPECT_EQ(CuePlays(177), 1u);
    ASSERT_TRUE(JobWindowControl::Notify(2, 0));
    Frames(3);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    // The records are read after leaving the scene, so the new rank and the cleared counts are
    // checked as a later visit would find them.
    Leave();
    EXPECT_EQ(JobRecords::GetBurgerRank(JobRecordsPtr), 2);
    EXPECT_EQ(JobRecords::GetBurgerClears(JobRecordsPtr), 0);
    EXPECT_EQ(JobRecords::GetBurgerStreakPasses(JobRecordsPtr), 0);
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kBurgerRankAttempt), 0);
}

// No promotion answer is preset and no notice is sent: passing through the rank state and leaving
// must not raise the rank by itself.
TEST_F(BurgerWindowTest, WithoutAPromotionTheRankStays) {
    Enter();
    Res()->SetNextState(BurgerResource::kRank);
    Frames(1);
    Leave();
    EXPECT_EQ(JobRecords::GetBurgerRank(JobRecordsPtr), 0);
}

}  // namespace
}  // namespace burger_test
