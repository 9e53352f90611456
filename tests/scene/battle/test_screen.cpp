#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hostcore/control/SoundControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/LayoutControl.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/screen/BattleCaptionDisplay.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/screen/BattleCommandList.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleCounterDisplay.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "scene/battle/screen/BattleCseNetBase.h"
#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/battle/screen/BattleLessonPanel.h"
#include "scene/battle/screen/BattleMenuScreen.h"
#include "scene/battle/screen/BattleQte.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "scene/common/StaticInit.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/support/ParamName.h"

namespace {

// --- the stand-in's layouts ---

TEST(Layout, PartsStartHiddenAndKeepTheirTexts) {
    LayoutPtr l = Layout_Create(0x1234, nullptr, 0);
    EXPECT_EQ(l->DataSize(), 0u);
    EXPECT_FALSE(l->IsPartVisible(3));
    EXPECT_EQ(l->PartText(3), "");
    l->SetPartVisible(3, true);
    l->SetPartVisible(1, true);
    l->SetPartText(7, "nerr");
    EXPECT_EQ(l->VisibleParts(), (std::vector<int>{1, 3}));
    EXPECT_EQ(l->PartText(7), "nerr");
    l->HideAllParts();
    EXPECT_TRUE(l->VisibleParts().empty());
    EXPECT_EQ(l->PartText(7), "nerr");
}

TEST(Layout, AnimationEndsAfterItsLengthUnlessLooped) {
    LayoutControl::Reset();
    LayoutControl::SetAnimationLength(0x55, 2, 10.0f);
    LayoutPtr l = Layout_Create(0x55, nullptr, 0);
    l->PlayAnimation(2);
    for (int i = 0; i < 9; ++i) l->Update(1.0f);
    EXPECT_TRUE(l->IsAnimating());
    l->Update(1.0f);
    EXPECT_FALSE(l->IsAnimating());
    EXPECT_EQ(l->AnimationFrame(), 10.0f);
    // Other animations take the default length.
    EXPECT_EQ(l->AnimationLength(0), 30.0f);
    l->PlayAnimation(2, 0.0f, true);
    l->Update(25.0f);
    EXPECT_TRUE(l->IsAnimating());
    EXPECT_EQ(l->AnimationFrame(), 5.0f);
    // Starting past the end ends at once.
    l->PlayAnimation(2, 12.0f);
    EXPECT_FALSE(l->IsAnimating());
    LayoutControl::Reset();
}

TEST(Layout, TestsFindLiveLayoutsByKey) {
    size_t before = LayoutControl::LiveCount();
    {
        LayoutPtr a = Layout_Create(0x77, nullptr, 0);
        LayoutPtr b = Layout_Create(0x77, nullptr, 0);
        EXPECT_EQ(LayoutControl::Find(0x77).size(), 2u);
        EXPECT_EQ(LayoutControl::FindLast(0x77), b.get());
    }
    EXPECT_TRUE(LayoutControl::Find(0x77).empty());
    EXPECT_EQ(LayoutControl::FindLast(0x77), nullptr);
    EXPECT_EQ(LayoutControl::LiveCount(), before);
}

// --- screens ---

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        // No 2D packs: every layout is empty but usable.
        resources.Load(nullptr, 0, nullptr, 0);
    }
    void TearDown() override { LayoutControl::Reset(); }

    static std::vector<int> Cues() {
        std::vector<int> out;
        for (const auto& p : SoundControl::PlayedCues()) out.push_back(p.cue);
        return out;
    }

    BattleLayoutResources resources;
};

TEST_F(ScreenTest, MissingPacksGiveNoEntriesAndEmptyLayouts) {
    uint32_t size = 99;
    EXPECT_EQ(resources.GetEntry(0x212EA7C5, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(resources.GetLessonEntry(0x212EA7C5, &size), nullptr);
    LayoutPtr l = resources.CreateLayout(0x212EA7C5);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->DataSize(), 0u);
    // Garbage is not a pack: the reader stays unbound.
    const char junk[] = "not a pack at all";
    resources.Load(junk, sizeof junk, nullptr, 0);
    EXPECT_EQ(resources.GetEntry(1, &size), nullptr);
}

TEST_F(ScreenTest, CaptionShowsOneKindAndPlaysOut) {
    BattleCaptionDisplay caption;
    caption.Load(&resources);
    for (int kind = 0; kind < 4; ++kind) {
        caption.Show(true, kind);
        EXPECT_EQ(caption.layout->VisibleParts(), std::vector<int>{kind});
        EXPECT_EQ(caption.layout->CurrentAnimation(), BattleCaptionDisplay::kOpenAnimation);
    }
    caption.PlayOut();
    EXPECT_EQ(caption.layout->CurrentAnimation(), BattleCaptionDisplay::kCloseAnimation);
    caption.Show(false, 3);
    EXPECT_EQ(caption.shown, 0);
    EXPECT_TRUE(caption.layout->VisibleParts().empty());
    size_t draws = HostTrace::Count("LayoutObject::Draw");
    caption.Update();
    EXPECT_EQ(HostTrace::Count("LayoutObject::Draw"), draws);  // hidden: not drawn
}

struct ScreenChoiceCase {
    const char* name;
    int kind;
    uint32_t pressed;
    uint32_t taken;  // 0: still waiting
};

class ChoicePromptTest : public ScreenTest, public ::testing::WithParamInterface<ScreenChoiceCase> {};

TEST_P(ChoicePromptTest, TakesOnlyTheButtonsOfItsKind) {
    const ScreenChoiceCase& c = GetParam();
    LayoutControl::SetAnimationLength(BattleChoicePrompt::kLayoutKey, -1, 4.0f);
    BattleChoicePrompt prompt;
    prompt.Load(&resources);
    prompt.Start(1);
    prompt.SetKind(c.kind);
    PadControl::SetHeld(c.pressed);
    EXPECT_EQ(prompt.Update(), 1);
    EXPECT_EQ(prompt.chosenButton, c.taken);
    EXPECT_EQ(prompt.waiting, c.taken ? 0 : 1);
    PadControl::SetHeld(0);
    if (!c.taken) return;
    int frames = 0;
    while (prompt.Update() != 0 && frames < 100) ++frames;
    EXPECT_EQ(frames, 3);  // the taking animation plays out first
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChoicePromptTest,
    ::testing::Values(ScreenChoiceCase{"CircleOnly", 0, kPadCircle, kPadCircle},
                      ScreenChoiceCase{"SquareRefused", 0, kPadSquare, 0},
                      ScreenChoiceCase{"TriangleRefused", 0, kPadTriangle, 0},
                      ScreenChoiceCase{"Triangle", 1, kPadTriangle, kPadTriangle},
                      ScreenChoiceCase{"SquareBeforeCircle", 2, kPadSquare | kPadCircle, kPadSquare},
                      ScreenChoiceCase{"TriangleRefusedByKind2", 2, kPadTriangle, 0},
                      ScreenChoiceCase{"CircleBeforeTriangle", 3, kPadCircle | kPadTriangle, kPadCircle},
                      ScreenChoiceCase{"CrossIgnored", 3, kPadCross, 0}),
    [](const ::testing::TestParamInfo<ScreenChoiceCase>& i) { return std::string(i.param.name); });

TEST_F(ScreenTest, ChoicePromptNotOpenReportsRunning) {
    BattleChoicePrompt prompt;
    prompt.Load(&resources);
    PadControl::SetHeld(kPadCircle);
    EXPECT_EQ(prompt.Update(), 1);
    EXPECT_EQ(prompt.chosenButton, 0u);
    prompt.Start(1);
    prompt.SetKind(1);
    EXPECT_TRUE(prompt.layout->IsPartVisible(BattleChoicePrompt::kTrianglePanelPart));
    prompt.Start(0);
    EXPECT_EQ(prompt.active, 0);
}

TEST_F(ScreenTest, ButtonPromptStates) {
    LayoutControl::SetAnimationLength(BattleButtonPrompt::kLayoutKey, -1, 3.0f);
    BattleButtonPrompt p;
    p.Load(&resources);
    EXPECT_EQ(p.Open(5), 0);
    EXPECT_EQ(p.Open(-1), 0);
    EXPECT_FALSE(p.IsShown(5));
    EXPECT_FALSE(p.IsShown(-1));

    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.Open(i), 1);
    EXPECT_EQ(p.states[0], 1);
    for (int i = 0; i < 3; ++i) p.Update();
    EXPECT_EQ(p.states[0], 2);
    EXPECT_TRUE(p.IsShown(0));

    EXPECT_TRUE(p.Hide(0));  // closing animation first
    EXPECT_EQ(p.states[0], 4);
    EXPECT_TRUE(p.Hide(1));  // at once
    EXPECT_EQ(p.states[1], 0);
    EXPECT_FALSE(p.Hide(3));
    EXPECT_FALSE(p.Hide(7));
    for (int i = 0; i < 3; ++i) p.Update();
    EXPECT_EQ(p.states[0], 0);

    p.PlayOut();
    EXPECT_EQ(p.states[3], 4);
    EXPECT_EQ(p.prompts[3]->AnimationFrame(), 3.0f);  // frame 24 is past this short animation
    p.StopBlink();                                    // no longer shown: nothing
    EXPECT_EQ(p.states[3], 4);
    p.CloseTaken();
    EXPECT_EQ(p.states[4], 3);
    EXPECT_EQ(p.prompts[4]->CurrentAnimation(), BattleButtonPrompt::kTakenAnimation);
    p.Close();  // already taken
    EXPECT_EQ(p.states[4], 3);

    p.Show(true, true);
    EXPECT_EQ(p.showLayout->VisibleParts(), std::vector<int>{1});
    p.Reset();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.states[i], 0);
    EXPECT_EQ(p.shown, 0);
}

TEST_F(ScreenTest, NetResultScreenRunsUntilItsAnimationEnds) {
    LayoutControl::SetAnimationLength(BattleCseNetResult::kLayoutKey, -1, 5.0f);
    BattleCounterDisplay counter;
    BattleCseNetResult screen(&counter);
    screen.Load(&resources);
    EXPECT_EQ(screen.Update(), 1);  // not shown
    screen.Show(true);
    int frames = 1;
    while (screen.Update() != 0 && frames < 100) ++frames;
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(screen.Update(), 0);
    screen.Show(false);
    EXPECT_EQ(screen.Update(), 1);
    // Not loaded (outside ad hoc battles): a shown screen finishes at once.
    BattleCseNetResult unloaded(&counter);
    unloaded.Show(true);
    EXPECT_EQ(unloaded.Update(), 0);
}

TEST_F(ScreenTest, TeamProgressShowsItsMode) {
    BattleCounterDisplay counter;
    BattleCseNetTeamProgress screen(&counter);
    screen.Load(&resources);
    screen.mode = 2;
    screen.Show(true);
    EXPECT_EQ(screen.layout->VisibleParts(), std::vector<int>{2});
    EXPECT_TRUE(screen.layout->IsAnimating());
}

struct DifficultyCase {
    int given, shown;
};

class ContinueDifficultyTest : public ScreenTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(ContinueDifficultyTest, OpensWithTheDifficultyClamped) {
    BattleCseContinue screen;
    screen.Load(&resources);
    screen.Open(GetParam().given, 2);
    EXPECT_EQ(screen.difficulty, GetParam().shown);
    EXPECT_EQ(screen.retryCount, 2);
    EXPECT_EQ(screen.Update(), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, ContinueDifficultyTest,
                         ::testing::Values(DifficultyCase{-3, 0}, DifficultyCase{0, 0}, DifficultyCase{2, 2},
                                           DifficultyCase{3, 3}, DifficultyCase{9, 3}),
                         [](const auto& i) { return "Given" + NamePart(i.param.given); });

TEST_F(ScreenTest, ContinueIgnoresRetriesInADeathMatchAndWrapsItsCursor) {
    BattleSetupPtr->SetU8(BattleSetup::kByte10687, 1);
    BattleCseContinue screen;
    screen.Load(&resources);
    EXPECT_EQ(screen.Update(), 0);  // not open
    screen.Open(1, 4);
    EXPECT_EQ(screen.retryCount, 0);
    PadControl::SetHeld(kPadUp);
    EXPECT_EQ(screen.Update(), 0);
    EXPECT_EQ(screen.cursor, BattleCseContinue::kChoiceCount - 1);
    PadControl::SetHeld(kPadCircle);
    EXPECT_EQ(screen.Update(), 1);
    EXPECT_EQ(screen.choice, 4);
    PadControl::SetHeld(0);
    EXPECT_EQ(screen.Update(), 1);
    EXPECT_EQ(screen.GetReturnValue(2), 0);
    EXPECT_EQ(screen.GetReturnValue(-1), 0);
}

TEST_F(ScreenTest, TimeDisplayTicksEverySecondBelowTen) {
    BattleTimeDisplay display;
    display.Load(&resources);
    display.Set(true, 90, 1, 1);
    EXPECT_EQ(display.layout->PartText(0), "1:30");
    display.SetSeconds(12.0f);
    display.SetSeconds(9.9f);
    display.SetSeconds(9.5f);
    display.SetSeconds(8.99f);
    EXPECT_EQ(Cues().size(), 2u);
    display.SetSeconds(-4.0f);
    EXPECT_EQ(display.hundredths, 0);
    EXPECT_EQ(display.layout->PartText(0), "0.00");
    display.SetSeconds(3.47f);
    display.SettleDigit();
    EXPECT_EQ(display.lastDigit, display.hundredths % 10);
    display.Set(false, 300, 0, 1);
    EXPECT_FALSE(display.layout->IsVisible());
}

// The limit comes from the battle request (save data or a peer): any int shows.
struct TimeLimitCase {
    int limit;
    const char* text;
    int32_t hundredths;
};

class TimeLimitTest : public ScreenTest, public ::testing::WithParamInterface<TimeLimitCase> {};

TEST_P(TimeLimitTest, ShowsAnyLimitAsMinutesAndSeconds) {
    BattleTimeDisplay display;
    display.Load(&resources);
    display.Set(true, GetParam().limit, 1, 1);
    EXPECT_EQ(display.layout->PartText(0), GetParam().text);
    EXPECT_EQ(display.hundredths, GetParam().hundredths);
    EXPECT_EQ(display.value, GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(Limits, TimeLimitTest,
                         ::testing::Values(TimeLimitCase{90, "1:30", 9000}, TimeLimitCase{0, "0:00", 0},
                                           TimeLimitCase{-5, "0:00", 0},
                                           TimeLimitCase{21474836, "357913:56", 2147483600},
                                           TimeLimitCase{21474837, "357913:57", INT32_MAX},
                                           TimeLimitCase{INT32_MAX, "35791394:07", INT32_MAX}),
                         [](const auto& i) { return "Limit" + NamePart(i.param.limit); });

TEST_F(ScreenTest, TimeDisplayTakesAHugeRemainingTimeWithoutOverflow) {
    BattleTimeDisplay display;
    display.Load(&resources);
    // 21474836 s rounds to 2^31 hundredths in float.
    for (float seconds : {21474836.0f, 1e30f, std::numeric_limits<float>::infinity()}) {
        display.SetSeconds(seconds);
        EXPECT_EQ(display.hundredths, INT32_MAX) << seconds;
    }
    EXPECT_TRUE(Cues().empty());
}

TEST_F(ScreenTest, ConditionCountersChangeOnlyOnANewValue) {
    BattleConditionDisplay d;
    d.Load(&resources);
    d.SetCount(5);
    EXPECT_EQ(d.layout->PartText(BattleConditionDisplay::kCountPart), "5");
    d.layout->SetPartText(BattleConditionDisplay::kCountPart, "x");
    d.SetCount(5);
    EXPECT_EQ(d.layout->PartText(BattleConditionDisplay::kCountPart), "x");
    d.SetCount(-1);
    EXPECT_FALSE(d.layout->IsPartVisible(BattleConditionDisplay::kCountPart));
    d.SetPercent(40);
    EXPECT_TRUE(d.layout->IsPartVisible(BattleConditionDisplay::kPercentPart));
    d.SetNetWaiting(true);
    EXPECT_TRUE(d.layout->IsPartVisible(BattleConditionDisplay::kNetWaitingPart));
    d.Reset();
    EXPECT_TRUE(d.layout->VisibleParts().empty());
    EXPECT_EQ(d.count, -1);
}

TEST_F(ScreenTest, LimitConditionsPanelClosesOnCircle) {
    BattleManager::DestroyInstance();
    BattleManager* m = BattleManager::Instance();
    BattleStartInfo info;
    m->startInfo = &info;
    BattleConditionDisplay d;
    d.Load(&resources);
    d.ShowLimitConditions();
    EXPECT_FALSE(d.IsPanelOpen());  // no limits
    info.limits[1][0] = 3;
    info.limits[1][1] = 60;
    d.ShowLimitConditions();
    EXPECT_TRUE(d.IsPanelOpen());
    EXPECT_EQ(d.layout->PartText(BattleConditionDisplay::kConditionTextPart + 1), "3 60 0");
    d.Update();
    EXPECT_TRUE(d.IsPanelOpen());
    PadControl::SetHeld(kPadCircle);
    d.Update();
    EXPECT_FALSE(d.IsPanelOpen());
    m->startInfo = nullptr;
    BattleManager::DestroyInstance();
}

TEST_F(ScreenTest, QtePlaysItsCuesAndKeepsTheSuccessFlag) {
    BattleQte qte;
    qte.Load(&resources);
    qte.Start(0x4000, 1, 1.0f);
    EXPECT_EQ(qte.state, BattleQte::kRunning);
    EXPECT_NEAR(qte.seconds, 1.0f - 0.1333f, 1e-6);
    EXPECT_TRUE(qte.layout->IsPartVisible(2));
    qte.ShowSuccess();
    EXPECT_EQ(qte.success, 1);
    qte.SetResult(0x1000);
    EXPECT_EQ(qte.state, BattleQte::kResult);
    qte.ShowWrong();
    EXPECT_EQ(qte.success, 0);
    EXPECT_EQ(qte.state, BattleQte::kWrong);
    EXPECT_TRUE(qte.layout->IsPartVisible(0));  // the stored button
    qte.ShowMissed();
    EXPECT_EQ(Cues(), (std::vector<int>{27, 34, 31, 31}));
    EXPECT_EQ(SoundControl::PlayedCues()[0].bankKey, HashName("sound/se_battle.sgd"));
}

TEST_F(ScreenTest, MenuScreenOpensOverTwoFrames) {
    BattleMenuScreen menu;
    menu.Load(&resources);
    EXPECT_EQ(menu.Update(), 1);
    EXPECT_FALSE(menu.IsOpen());
    menu.Open();
    menu.Update();
    EXPECT_FALSE(menu.IsOpen());
    menu.Update();
    EXPECT_TRUE(menu.IsOpen());
    menu.Close();
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(ScreenTest, CommandListClosesOnlyOnceOpened) {
    BattleManager::DestroyInstance();
    BattleManager* m = BattleManager::Instance();
    BattleCommandList list;
    m->adhoc = 1;
    EXPECT_EQ(list.SetOpen(true), 0);
    m->adhoc = 0;
    EXPECT_EQ(list.SetOpen(true), 1);
    EXPECT_EQ(SoundControl::StreamVolume(), 25);
    EXPECT_EQ(list.SetOpen(false), 0);  // still opening
    list.Update();
    EXPECT_EQ(list.SetOpen(false), 1);
    EXPECT_EQ(list.shown, 0);
    BattleManager::DestroyInstance();
}

TEST_F(ScreenTest, LessonPanelSummaryIsBoundedAndTimingDefaultsToZero) {
    BattleLessonPanel panel;
    panel.Init(&resources);  // no timing record in the packs
    EXPECT_EQ(panel.FirstStepDelay(), 0.0f);
    EXPECT_EQ(panel.FailurePause(), 0.0f);
    int rewards[20];
    for (int i = 0; i < 20; ++i) rewards[i] = 10;
    panel.ShowSummary(rewards, 20, 1);
    EXPECT_EQ(panel.busy, 1);
    EXPECT_EQ(panel.layout->PartText(BattleLessonPanel::kTotalPart), "80");
    panel.ShowSummary(nullptr, -3, 0);
    EXPECT_EQ(panel.layout->PartText(BattleLessonPanel::kTotalPart), "0");
    const int large[3] = {INT32_MAX, INT32_MAX, 2};
    panel.ShowSummary(large, 3, 0);
    EXPECT_EQ(panel.layout->PartText(BattleLessonPanel::kTotalPart), "4294967296");
    panel.ClearParts(true, 0);
    EXPECT_EQ(panel.busy, 0);
    EXPECT_TRUE(panel.layout->VisibleParts().empty());
    panel.SetLayout(16);  // outside 0..15
    EXPECT_EQ(panel.layoutIndex, 0);
}
}  // namespace
