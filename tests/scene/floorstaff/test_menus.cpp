// The difficulty menu's rows and cursor, the raised variant, the result
// screen's skip and where the windows may open.
#include <gtest/gtest.h>

#include "hostcore/control/TraceControl.h"
#include "tests/scene/floorstaff/FloorstaffFixture.h"

namespace {
using namespace ckpad;
namespace M = MiniGameRecords;

// The menu open on a new game (rank 1: row 0 open).
struct MenuFixture : FloorstaffFixture {
    MenuFixture() {
        Frame();  // 0 -> 4
        Frame();  // the menu opens
        Frame();
    }
    void Hold(uint32_t button, int frames) {
        for (int i = 0; i < frames; ++i) Frame(button);
    }
};

TEST(DifficultyMenu, CircleOnAClosedRowOnlySoundsTheRefusal) {
    MenuFixture f;
    ASSERT_EQ(5, f.State());
    f.Press(kDown);
    f.Press(kDown);
    ASSERT_EQ(2, f.G()->cursor);
    f.SetRecord(M::kFloorstaffNewMarks + 8, 1);
    const size_t cues = HostTrace::Count("SePlayer::PlayByKey");
    f.Press(kCircle);
    EXPECT_EQ(cues + 1, HostTrace::Count("SePlayer::PlayByKey"));
    EXPECT_EQ(5, f.State());
    EXPECT_EQ(0, f.Step());
    EXPECT_EQ(0, f.G()->difficulty);
    EXPECT_EQ(1, f.Record(M::kFloorstaffNewMarks + 8));
}

TEST(DifficultyMenu, ChoosingAnOpenRowClearsItsMarkAndGoesOnAfterThePush) {
    MenuFixture f;
    f.SetRecord(M::kFloorstaffNewMarks, 1);
    f.Press(kCircle);
    EXPECT_EQ(0, f.Record(M::kFloorstaffNewMarks));
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 6; }, 200));
    EXPECT_EQ(0, f.G()->difficulty);
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 24; }, 20));  // the first play reads the manual
    EXPECT_EQ(0, f.Record(M::kFloorstaffFirstPlay));
}

TEST(DifficultyMenu, HeldUpStopsAtRowZeroAndWrapsOnlyOnAFreshHoldsRepeat) {
    MenuFixture f;
    f.Press(kDown);
    ASSERT_EQ(1, f.G()->cursor);
    f.Hold(kUp, 60);  // runs to row 0 and stays there
    EXPECT_EQ(0, f.G()->cursor);
    f.Frame();
    f.Press(kUp);  // a tap on row 0 does nothing
    EXPECT_EQ(0, f.G()->cursor);
    f.Hold(kUp, 15);
    EXPECT_EQ(0, f.G()->cursor);  // before the repeat delay
    f.Hold(kUp, 10);
    EXPECT_EQ(4, f.G()->cursor);  // the first repeat pulse wraps
    f.Hold(kUp, 30);
    EXPECT_EQ(4, f.G()->cursor);  // and the hold stays there
    f.Frame();
    f.Hold(kDown, 25);
    EXPECT_EQ(0, f.G()->cursor);  // DOWN mirrors it from row 4
}

// The cursor follows the buttons' auto-repeat; the analogue stick moves nothing.
TEST(DifficultyMenu, TheStickLeavesTheCursorWhereItIs) {
    MenuFixture f;
    for (int i = 0; i < 40; ++i) f.Frame(0, 0, 127);  // the stick held down
    EXPECT_EQ(0, f.G()->cursor);
    f.Press(kDown);
    EXPECT_EQ(1, f.G()->cursor);
}

TEST(DifficultyMenu, TheRaisedVariantWaitsForItsBannerAndPlaysOneDifficultyHigher) {
    FloorstaffFixture f;
    f.G()->raised = 1;
    f.SetRecord(M::kFloorstaffRank, 2);
    f.G()->openRows = 2;
    f.Frame();
    f.Frame();
    f.Frame();  // the banner starts
    ASSERT_EQ(5, f.State());
    f.Press(kCircle);
    EXPECT_EQ(5, f.State());
    EXPECT_EQ(0, f.Step());  // nothing taken
    ASSERT_TRUE(f.RunUntil([&] { return f.G()->rowsAnimated != 0; }, 300));
    f.Press(kDown);
    f.Press(kCircle);
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 6; }, 200));
    EXPECT_EQ(2, f.G()->difficulty);
}

TEST(ResultScreen, SkippingShowsEveryRowAndTheNewBestMark) {
    FloorstaffFixture f;
    f.G()->newBestPay = 1;
    f.G()->resultShown = 1;
    f.Enter(68);
    ASSERT_TRUE(f.RunUntil([&] { return f.Step() == 2; }, 200));
    f.Press(kCircle);
    EXPECT_GE(f.G()->rowCount, 14);
    EXPECT_TRUE(f.PartShown(CK_L_RESULT, 81));
    EXPECT_TRUE(f.PartShown(CK_L_RESULT, 82));
    ASSERT_TRUE(f.RunUntil([&] { return f.Step() == 4; }, 5));
    f.Press(kCircle);
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 69; }, 200));
    EXPECT_EQ(0, f.G()->resultShown);
}

// Skipping the rank screen's rows shows what the count would have shown: on
// a difficulty below the highest open one, parts 109 and 118 with the stars.
TEST(RankScreen, SkippingTheShortScreenShowsItsTwoParts) {
    FloorstaffFixture f;
    f.SetRecord(M::kFloorstaffRank, 3);
    f.G()->openRows = 3;
    f.G()->startRank = 3;
    f.G()->difficulty = 0;
    f.G()->resultShown = 1;
    f.Enter(74);
    ASSERT_TRUE(f.RunUntil([&] { return f.Step() == 2; }, 200));
    f.Press(kCircle);
    EXPECT_EQ(14, f.G()->rowCount);
    EXPECT_TRUE(f.PartShown(CK_L_RESULT, 82));
    EXPECT_TRUE(f.PartShown(CK_L_RESULT, 109));
    EXPECT_TRUE(f.PartShown(CK_L_RESULT, 118));
}

class WindowStateTest : public ::testing::TestWithParam<int> {};

// START opens the suspend window only in top states 27 to 50.
TEST_P(WindowStateTest, StartOpensTheSuspendWindowOnlyDuringTheShift) {
    FloorstaffFixture f;
    const int state = GetParam();
    f.Enter(state, 200);  // a step no state uses: the state waits
    f.Frame(kStart);
    const bool inShift = state >= 27 && state <= 50;
    EXPECT_EQ(inShift ? 1 : 0, f.G()->suspend.open) << state;
    EXPECT_EQ(inShift ? 1 : 0, f.G()->windowOpen) << state;
}
INSTANTIATE_TEST_SUITE_P(States, WindowStateTest, ::testing::Values(5, 24, 26, 27, 34, 50, 51, 68, 74));

// "Yes" in the suspend window ends the shift with its result: it is settled.
TEST(SuspendWindow, LeavingTheShiftStillSettlesIt) {
    FloorstaffFixture f;
    f.G()->quota = 3;
    f.G()->progress = 3;
    f.G()->points = 100;
    f.Enter(34, 200);
    f.Frame(kStart);
    ASSERT_TRUE(f.RunUntil([&] { return f.G()->suspend.buttonsShown != 0; }, 200));
    f.Press(0x80);  // LEFT: "yes"
    f.Press(kCircle);
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 68; }, 200));
    EXPECT_EQ(2, f.Record(M::kFloorstaffRank));
    EXPECT_EQ(100 + 500, f.Record(M::kFloorstaffBestPay));
}

}  // namespace
