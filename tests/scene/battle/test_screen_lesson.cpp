// The lesson window: its main states, the score reveal, the value list, the
// points popups and the step digits, on a lesson pack with its timings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/BackdropBox.h"
#include "host/Layout.h"
#include "host/Pad.h"
#include "host/IconDisplay.h"
#include "host/TextPanel.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleLessonPanel.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "tests/scene/battle/battle_test_env.h"

namespace {

// Drives a BattleLessonPanel frame by frame on a small built lesson pack and checks its states,
// the texts and visibility of its layout nodes, and its timed waits. The fixture attaches the pack
// before it creates the panel, so the timings are there at creation. A step sets the pad, advances
// the frame clock and updates the panel by 0.05 s, and elapsed time is counted in such steps.
// Measured waits may therefore miss their timing by up to two steps.
constexpr float kStep = 0.05f;
// Timings: score 0.5, first row 0.3, rows 0.2, points 0.4, kind 3 1.0,
// prompt wait 0.25, after close 0.15.
const float kTimings[12] = {0.5f, 0.3f, 0.2f, 0.4f, 1.0f, 0, 0, 0, 0, 0, 0.25f, 0.15f};

// Builds the timing entry: an eight-byte header whose first word is the count 1, then twelve
// floats. Float i lies at byte 8 + 4 * i, so the prompt wait, number 10, starts at byte 48 and the
// entry is 56 bytes long.
std::vector<uint8_t> TimingEntry() {
    std::vector<uint8_t> out(8 + 48, 0);
    WriteU32LE(out.data(), 1);
    for (int i = 0; i < 12; ++i) std::memcpy(out.data() + 8 + 4 * i, &kTimings[i], 4);
    return out;
}

class LessonPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        BattleManager::DestroyInstance();
        BattleManager::Instance();
        // Short animations let the opening and closing states end within a few steps, well inside
        // the 200 steps that StepUntil allows.
        LayoutControl::SetCseDefaultAnimationLength(3.0f);  // 0.1 s
        MessageWindowControl::SetKeyText(0x30A0F379, "Round %d");
        MessageWindowControl::SetKeyText(0x6FA8D25A, "Last round");
        MessageWindowControl::SetKeyText(0x30A0F37A, "%d points");
        lesson = PackWriter::Build({{BattleLessonPanel::kTimingKey, TimingEntry()}});
        resources.AttachPacks(nullptr, 0, nullptr, 0);
        resources.AttachLessonPacks(lesson.data(), uint32_t(lesson.size()), nullptr, 0);
        panel.Create(resources);
    }
    void TearDown() override {
        BattleManager::DestroyInstance();
        LayoutControl::Reset();
    }

    // The pad is set before the update so that the panel sees the button in this same frame.
    // Calling it without an argument releases all buttons.
    void Step(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
        panel.Update(kStep);
    }
    // Frames until the main state is `state`; the seconds it took, or -1.
    float StepUntil(int state, int limit = 200) {
        // The state is tested before each step, so a panel already there gives 0 and one reached
        // after five steps gives 0.25. The default limit is 200 steps, or 10 s; a state first
        // reached by the last step still gives -1.
        for (int i = 0; i < limit; ++i) {
            if (panel.MainState() == state) return float(i) * kStep;
            Step();
        }
        return -1.0f;
    }
    CSENode* Node(int id) { return panel.layout->GetNodeById(id); }
    bool Shown(int id) { return Node(id)->IsVisible(); }
    std::string Text(int id) { return std::string(Node(id)->Text()); }

    // Declared before the resources and the panel, and so destroyed after them, because the pack
    // is handed over as a bare pointer and size.
    std::vector<uint8_t> lesson;
    BattleResource2D resources;
    BattleLessonPanel panel;
};

TEST_F(LessonPanelTest, MessageWaitsForCircleThenClosesAndPauses) {
    panel.ShowMessage("Guard", "Hold R");
    EXPECT_TRUE(panel.active);
    EXPECT_EQ(panel.MainState(), BattleLessonPanel::kOpening);
    EXPECT_EQ(Text(637), "Guard");
    EXPECT_TRUE(Shown(638));
    EXPECT_TRUE(panel.backdrop->IsOpen());
    // The box: default width, 240 high, centred.
    EXPECT_EQ(panel.backdrop->Rect().top, (272 - 240) / 2);
    EXPECT_EQ(panel.backdrop->Rect().right - panel.backdrop->Rect().left, TextPanelWidth());

    ASSERT_GE(StepUntil(BattleLessonPanel::kShown), 0.0f);
    // Counting starts once the window is fully shown, so the opening animation is not part of the
    // measured wait.
    const float waited = StepUntil(BattleLessonPanel::kWaitCircle);
    EXPECT_NEAR(waited, kTimings[10], 2 * kStep);
    EXPECT_TRUE(panel.textPanel->IsOpen());
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(panel.MainState(), BattleLessonPanel::kWaitCircle);  // only CIRCLE goes on
    PadControl::SetEnabled(~uint32_t(kPadCircle));  // a CIRCLE the input state lets not through
    Step(kPadCircle);
    EXPECT_EQ(panel.MainState(), BattleLessonPanel::kWaitCircle);
    PadControl::SetEnabled(0xFFFFFFFFu);
    // One frame with CIRCLE released, so that the next step is a new press and not the masked one
    // still held.
    Step();

    Step(kPadCircle);
    EXPECT_EQ(panel.MainState(), BattleLessonPanel::kClosingText);
    ASSERT_GE(StepUntil(BattleLessonPanel::kClosing), 0.0f);
    EXPECT_FALSE(panel.backdrop->IsOpen());
    ASSERT_GE(StepUntil(BattleLessonPanel::kPause), 0.0f);
    EXPECT_TRUE(panel.active);  // the lesson still waits through the pause
    EXPECT_FALSE(Shown(637));
    ASSERT_GE(StepUntil(BattleLessonPanel::kNone), 0.0f);
    EXPECT_FALSE(panel.active);
}

TEST_F(LessonPanelTest, ScoreRevealDoublesTheValueUnlessScoresAreHidden) {
    panel.ShowScore("Combo", 150);
    EXPECT_TRUE(panel.scoreMode);
    EXPECT_EQ(Text(738), "150");
    ASSERT_GE(StepUntil(BattleLessonPanel::kRevealing), 0.0f);
    Step();
    EXPECT_EQ(Text(738), "150");  // not before the delay
    // One step has already passed since the reveal began, so about 0.45 s is left of the 0.5 s;
    // the tolerance of 0.1 s takes that in.
    const float delay = StepUntil(BattleLessonPanel::kWaitCircle);
    EXPECT_NEAR(delay, kTimings[0], 2 * kStep);
    EXPECT_EQ(Text(738), "300");
    EXPECT_TRUE(Shown(651));
    EXPECT_FALSE(panel.scoreMode);

    // Hidden scores: no caption, no value, straight to the timed wait.
    panel.hideScores = true;
    // The panel is still waiting for CIRCLE from the first score; showing another one starts it
    // over without a close in between.
    panel.ShowScore("Combo", 150);
    EXPECT_FALSE(panel.scoreMode);
    EXPECT_FALSE(Shown(651));
    EXPECT_FALSE(Shown(738));
    ASSERT_GE(StepUntil(BattleLessonPanel::kShown), 0.0f);
    ASSERT_GE(StepUntil(BattleLessonPanel::kWaitCircle), 0.0f);
    EXPECT_FALSE(Shown(738));
}

TEST_F(LessonPanelTest, ValueListGrowsRowByRowAndCircleCompletesIt) {
    const int32_t values[3] = {10, 20, 30};
    panel.ShowValueList(values, 3);
    // Rows are numbered from 1, except that the last one takes its own text instead of a number.
    EXPECT_EQ(Text(641), "Round 1");
    EXPECT_EQ(Text(642), "Round 2");
    EXPECT_EQ(Text(643), "Last round");
    EXPECT_FALSE(Shown(641));
    EXPECT_EQ(Text(718), "0");
    EXPECT_TRUE(Shown(742));
    ASSERT_GE(StepUntil(BattleLessonPanel::kRevealing), 0.0f);
    for (int i = 0; i < 200 && panel.valueShown == 0; ++i) Step();
    EXPECT_TRUE(Shown(641));
    EXPECT_TRUE(Shown(711));
    EXPECT_FALSE(Shown(642));
    EXPECT_EQ(Text(718), "10");
    // Node 718 holds the running total: 10 after the first row, then 10 + 20 = 30.
    for (int i = 0; i < 200 && panel.valueShown == 1; ++i) Step();
    EXPECT_EQ(Text(718), "30");
    // CIRCLE during the reveal shows the remaining rows at once and brings the total to 10 + 20 +
    // 30 = 60, with no wait for the row timing.
    Step(kPadCircle);
    EXPECT_TRUE(Shown(643));
    EXPECT_EQ(Text(718), "60");
    EXPECT_EQ(panel.MainState(), BattleLessonPanel::kWaitCircle);

    // More rows than the layout has are cut at eight.
    const int32_t many[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    panel.ShowValueList(many, 12);
    EXPECT_EQ(panel.valueCount, 8);
    EXPECT_EQ(Text(804), "1");
}

TEST_F(LessonPanelTest, PointsCloseOnTheirOwnAndLeaveTheMessageAlone) {
    panel.ShowMessage("t", "b");
    ASSERT_GE(StepUntil(BattleLessonPanel::kShown), 0.0f);
    // The popups run on part states of their own, part 3 for false and part 4 for true, so the
    // main state must stay where the message left it.
    panel.ShowPoints(25, false);
    EXPECT_EQ(Text(749), "25 points");
    EXPECT_TRUE(panel.layout->GetNodeAt(3)->IsVisible());
    EXPECT_FALSE(panel.layout->GetNodeAt(4)->IsVisible());
    EXPECT_EQ(panel.MainState(), BattleLessonPanel::kShown);
    EXPECT_EQ(panel.partStates[3], BattleLessonPanel::kOpening);
    float t = 0.0f;
    // The time is counted from ShowPoints, opening included; the 5 s bound ends the loop if the
    // part never starts to close.
    while (panel.partStates[3] != BattleLessonPanel::kClosing && t < 5.0f) {
        Step();
        t += kStep;
    }
    EXPECT_NEAR(t, kTimings[3], 2 * kStep);

    panel.hideScores = true;
    panel.ShowPoints(50, true);
    EXPECT_EQ(panel.partStates[4], BattleLessonPanel::kOpening);
    EXPECT_FALSE(Shown(753));
}

struct StepCase {
    const char* name;
    int index;
    bool single;
    int arriving;  // digit child of part 10 shown, 0 none
    int leaving;   // digit child of part 11 shown, 0 none
    int state10, state11;
};

class LessonStepTest : public LessonPanelTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(LessonStepTest, StepDigitsArriveAndLeave) {
    const StepCase& c = GetParam();
    panel.ShowStep(c.index, c.single);
    CSENode* tens = panel.layout->GetNodeAt(10);
    CSENode* units = panel.layout->GetNodeAt(11);
    // Each result is 0 when no digit child is visible, the child's id when exactly one is, and -1
    // when there are several, so a stale digit left visible fails the comparison.
    int shown10 = 0, shown11 = 0;
    for (int id = 491; id <= 501; ++id)
        if (tens->FindChild(id)->IsVisible()) shown10 = shown10 ? -1 : id;
    for (int id = 508; id <= 518; ++id)
        if (units->FindChild(id)->IsVisible()) shown11 = shown11 ? -1 : id;
    if (c.arriving == 0) {
        // Outside the table nothing is touched.
        EXPECT_EQ(panel.partStates[10], 0);
        return;
    }
    EXPECT_EQ(shown10, c.arriving);
    EXPECT_EQ(shown11, c.leaving);
    EXPECT_EQ(panel.partStates[10], c.state10);
    EXPECT_EQ(panel.partStates[11], c.state11);
}

// The two-digit children follow the index: 492 + 9 = 501 arrives and 509 + 9 = 518 leaves, while
// index 0 gives 492 and 509. A single 10 uses child 491 and leaves part 11 idle; the same 10
// without the single form is out of range.
INSTANTIATE_TEST_SUITE_P(Steps, LessonStepTest,
                         ::testing::Values(StepCase{"NineOfTwoDigits", 9, false, 501, 518, 1, 6},
                                           StepCase{"ZeroOfTwoDigits", 0, false, 492, 509, 1, 6},
                                           StepCase{"TenSingle", 10, true, 491, 0, 3, 0},
                                           StepCase{"TenOfTwoDigits", 10, false, 0, 0, 0, 0},
                                           StepCase{"ElevenSingle", 11, true, 0, 0, 0, 0},
                                           StepCase{"Negative", -1, true, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(LessonPanelTest, LegendTakesThePanelsAlphaAndTheLevelColours) {
    ASSERT_NE(panel.damageIcons, nullptr);
    EXPECT_EQ(panel.damageIcons->SlotValue(0), 5);
    // The legend starts with alpha 0, the top byte of its colour, and must stay invisible until it
    // is switched on.
    for (int i = 0; i < BattleLessonPanel::kLegendLevels; ++i) {
        ASSERT_TRUE(panel.legend[i].node);
        EXPECT_EQ(panel.legend[i].colour.argb >> 24, 0u) << i;
    }
    panel.legendShown = true;
    panel.ShowNote("note");
    Step();
    for (int i = 0; i < BattleLessonPanel::kLegendLevels - 1; ++i)
        EXPECT_EQ(panel.legend[i].colour.argb, SlotIcons::GetLevelColor(i).argb) << i;  // the node is opaque
    EXPECT_EQ(panel.legend[5].colour.argb, panel.damageIcons->HighlightColor().argb);
}

TEST_F(LessonPanelTest, WithoutTimingsRevealsAndPausesPassAtOnce) {
    BattleResource2D bare;
    bare.AttachPacks(nullptr, 0, nullptr, 0);
    BattleLessonPanel quick;
    // No lesson pack was attached, so each timing is 0 and only the animations take frames; the
    // score still doubles, from 7 to 14.
    quick.Create(bare);
    for (float t : quick.timing) EXPECT_EQ(t, 0.0f);
    quick.ShowScore("c", 7);
    int frames = 0;
    while (quick.MainState() != BattleLessonPanel::kWaitCircle && frames < 50) {
        FrameClockControl::Advance();
        quick.Update(kStep);
        ++frames;
    }
    EXPECT_LE(frames, 5);
    EXPECT_EQ(quick.layout->GetNodeById(738)->Text(), "14");
}

}  // namespace
