// The screens of a running fight on node layouts: resources, prompts, the
// quick-time event, conditions, time, choice, caption and continue screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/Layout.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/GameMenu.h"
#include "host/TextPanel.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "host/ScreenFader.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/screen/BattleCaption.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "scene/battle/screen/BattleLessonPanel.h"
#include "scene/battle/screen/BattleMenu.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "scene/common/battle/BattleQte.h"
#include "tests/scene/battle/battle_test_env.h"

namespace {

// Animation keys as a node's Animation() reports them. A prompt in state 2 plays the second; the
// caption tests use the first to tell whether PlayOut changed anything.
constexpr uint32_t kFsAnimIn = 0xF4BCB5A3;
constexpr uint32_t kFsAnimLoop = 0xD5E8EE20;

// A layout entry naming `textures` the way our layouts do ("NAME;TEX;TEX"
// leading text), padded to `size` bytes so that the entry can be told apart
// by its size.
std::vector<uint8_t> FsLayoutEntry(const std::vector<std::string>& textures, size_t size) {
    std::string text = "layout";
    for (const std::string& t : textures) text += ";" + t;
    std::vector<uint8_t> out(text.begin(), text.end());
    // The zero byte ends the name list. {"shared.tex", "hud.tex"} gives
    // "layout;shared.tex;hud.tex", 25 characters, so 26 bytes before padding.
    out.push_back(0);
    // Padding lengthens the entry but never cuts it: a `size` below the text's own length is
    // ignored, and DataSize() would then not match the number a test passed in.
    if (out.size() < size) out.resize(size, 0);
    return out;
}

// One frame with `held` down (presses are what was not held before).
void FsFrame(uint32_t held) {
    // The pad is set before the clock moves on. Running the object under test is left to the
    // caller, which does so right after this call and then sees this frame's pad.
    PadControl::SetHeld(held);
    FrameClockControl::Advance();
}

// The result goes to AttachPacks as a bare pointer and size, so the tests keep it in a named local
// rather than passing a temporary.
std::vector<uint8_t> FsPack(std::vector<PackWriter::Entry> entries) { return PackWriter::Build(std::move(entries)); }

// Common ground of the screen tests: a fresh environment, a new battle manager and a resource
// object with no packs. A test that needs pack data attaches its own before it creates the screen.
class FightScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        // Instance() hands out a shared object, so the old one is destroyed first; otherwise the
        // clock, pad input or ad hoc flag set by an earlier test would still be in it.
        BattleManager::DestroyInstance();
        manager = BattleManager::Instance();
        // One tick a frame lets the tests below reason in whole frames.
        manager->frameTicks = 1.0f;
        // With no pack behind it a layout gets no data, yet the screens can still be created and
        // their nodes asked for by index or id. That is why most tests need no layout bytes at
        // all.
        resources.AttachPacks(nullptr, 0, nullptr, 0);
    }
    void TearDown() override {
        // Runs after the locals of the test body are gone. A test that lent the manager a clock or
        // pad input from its own stack must therefore take the pointer back before it ends.
        BattleManager::DestroyInstance();
        LayoutControl::Reset();
    }

    BattleManager* manager = nullptr;
    BattleResource2D resources;
};

// --- resources ---

TEST_F(FightScreenTest, LayoutsComeFromTheHudPackFirstAndTexturesLoadOnce) {
    // `inBoth` is stored with 100 bytes in the HUD pack and 300 in the lesson pack, so its
    // DataSize() tells which pack was asked first.
    const uint32_t onlyLesson = 0x1001, inBoth = 0x1002, second = 0x1003;
    const std::vector<uint8_t> hudLayouts =
        FsPack({{inBoth, FsLayoutEntry({"shared.tex", "hud.tex"}, 100)}, {second, FsLayoutEntry({"shared.tex"}, 60)}});
    // The image sizes 16, 8, 12 and 4 all differ, so ImageSize() identifies a texture. No layout
    // names bonus.tex, which leaves it unloaded until GetTexture asks for it.
    const std::vector<uint8_t> hudTextures =
        FsPack({{HashName("shared.tex"), std::vector<uint8_t>(16, 1)}, {HashName("hud.tex"), std::vector<uint8_t>(8, 2)},
                {HashName("bonus.tex"), std::vector<uint8_t>(12, 4)}});
    // nowhere.tex is named by this layout but stored in neither texture pack; it stands for the
    // lost image further down.
    const std::vector<uint8_t> lessonLayouts =
        FsPack({{onlyLesson, FsLayoutEntry({"lesson.tex", "nowhere.tex"}, 200)}, {inBoth, FsLayoutEntry({}, 300)}});
    const std::vector<uint8_t> lessonTextures = FsPack({{HashName("lesson.tex"), std::vector<uint8_t>(4, 3)}});
    resources.AttachPacks(hudLayouts.data(), uint32_t(hudLayouts.size()), hudTextures.data(),
                          uint32_t(hudTextures.size()));
    resources.AttachLessonPacks(lessonLayouts.data(), uint32_t(lessonLayouts.size()), lessonTextures.data(),
                                uint32_t(lessonTextures.size()));

    // The console text is compared as a whole below, so anything written earlier has to go.
    Console::Clear();
    CSE fromLesson, fromHud, again, missing;
    resources.LoadLayout(&fromLesson, onlyLesson);
    resources.LoadLayout(&fromHud, inBoth);
    // This layout names shared.tex, which `inBoth` has already brought in. Loading it a second
    // time would make four image loads instead of three.
    resources.LoadLayout(&again, second);
    resources.LoadLayout(&missing, 0xDEAD);
    EXPECT_EQ(fromLesson.DataSize(), 200u);
    EXPECT_EQ(fromHud.DataSize(), 100u);
    EXPECT_EQ(missing.DataSize(), 0u);
    // Only the layout in neither pack is told of, as a gap of the disc (a
    // line the runner reports); it is no error.
    EXPECT_EQ(Console::Text(), "layout 0x0000DEAD is in neither 2D pack: loaded incomplete\n");
    EXPECT_TRUE(Console::Errors().empty());

    // Four names, one of them in no pack: each loaded once, the lost one
    // keeps no image and the pending list is drained.
    EXPECT_EQ(HostTrace::Count("TextureEntry::LoadImage"), 3u);
    const TextureManagerRef& textures = resources.Textures();
    for (const char* name : {"shared.tex", "hud.tex", "lesson.tex", "nowhere.tex"})
        EXPECT_NE(textures->FindEntry(HashName(name)), nullptr) << name;
    EXPECT_EQ(textures->FindEntry(HashName("shared.tex"))->ImageSize(), 16u);
    EXPECT_EQ(textures->FindEntry(HashName("lesson.tex"))->ImageSize(), 4u);
    EXPECT_FALSE(textures->FindEntry(HashName("nowhere.tex"))->HasImage());
    EXPECT_EQ(textures->NextPending(), nullptr);
    // A known name is given back without touching the packs.
    EXPECT_EQ(resources.GetTexture("hud.tex"), textures->FindEntry(HashName("hud.tex")));
    EXPECT_EQ(HostTrace::Count("TextureEntry::LoadImage"), 3u);
    // A new name is added by name and key and loaded from the HUD textures.
    const TextureEntry* bonus = resources.GetTexture("bonus.tex");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->ImageSize(), 12u);
    // A count of one means that only bonus.tex went through AddByName: neither the names found in
    // layouts nor the lookup of the known hud.tex did.
    EXPECT_EQ(HostTrace::Count("LayoutTextureManager::AddByName"), 1u);
}

TEST_F(FightScreenTest, FormattedLayoutTextIsCutAt127Characters) {
    CSE layout;
    // 300 characters and the "!" make 301, so the cut at 127 also drops the "!" and leaves nothing
    // but x.
    const std::string longText(300, 'x');
    SetLayoutTextFormatted(&layout, 5, "%s!", longText.c_str());
    EXPECT_EQ(layout.GetNodeById(5)->Text(), std::string(127, 'x'));
    // Setting the text also shows the node.
    EXPECT_TRUE(layout.GetNodeById(5)->IsVisible());
}

// --- button prompts ---

TEST_F(FightScreenTest, PromptOneLoopsOnAndPromptTwoSwitchesTheSharedGlyph) {
    BattleButtonPrompt prompts;
    prompts.Create(&resources);
    prompts.Open(1);
    // The 60 frames are just a cap against a prompt that never starts looping; the assertion after
    // the loop reports that case.
    for (int i = 0; i < 60 && prompts.states[1] != 2; ++i) prompts.Update();
    ASSERT_EQ(prompts.states[1], 2);
    EXPECT_EQ(prompts.nodes[1]->Animation(), kFsAnimLoop);
    // Opening it again while it loops leaves it looping.
    prompts.Open(1);
    EXPECT_EQ(prompts.states[1], 2);
    EXPECT_EQ(prompts.nodes[1]->Animation(), kFsAnimLoop);
    // The glyph hangs below node 4 and not below the prompt's own node 1, which is what lets
    // another prompt change it.
    EXPECT_TRUE(prompts.nodes[4]->FindChild(BattleButtonPrompt::kGlyphCross)->IsVisible());

    // Prompt 2 shares node 4: both now show SQUARE.
    prompts.Open(2);
    EXPECT_TRUE(prompts.nodes[4]->FindChild(BattleButtonPrompt::kGlyphSquare)->IsVisible());
    EXPECT_FALSE(prompts.nodes[4]->FindChild(BattleButtonPrompt::kGlyphCross)->IsVisible());
    EXPECT_TRUE(prompts.IsShown(1) && prompts.IsShown(2));
    EXPECT_TRUE(prompts.IsAnyShown());

    // The alert alone does not count as a shown prompt.
    prompts.Hide(1);
    prompts.Hide(2);
    prompts.Open(4);
    EXPECT_FALSE(prompts.IsAnyShown());
}

// --- quick-time event ---

// Runs the QTE into its grace state.
void FsOpenQte(BattleQte* qte, uint32_t button, bool judges) {
    // The ring gets 2 seconds. The steps that follow hold no button, so the first button a test
    // sets afterwards counts as a new press.
    qte->Start(button, judges, 2.0f);
    // Leaves silently after 200 steps if the grace never comes; the callers' own checks on the
    // state show it.
    for (int i = 0; i < 200 && qte->state != BattleQte::kGrace; ++i) {
        PadControl::SetHeld(0);
        qte->Step(1.0f / 60.0f);
    }
}

TEST_F(FightScreenTest, QteCountsARightPressInItsGrace) {
    BattleQte qte;
    qte.Create(&resources);
    FsOpenQte(&qte, 0x8000, true);
    ASSERT_EQ(qte.state, BattleQte::kGrace);
    // The wanted button goes down on the first step after the grace began, and one step is enough
    // to judge it.
    PadControl::SetHeld(0x8000);
    qte.Step(1.0f / 60.0f);
    EXPECT_EQ(qte.state, BattleQte::kSuccess);
    EXPECT_TRUE(qte.success);
}

// Buttons going down in the same frame, and the one of them the event must pick.
struct FsQtePress {
    uint32_t held;
    uint32_t judged;
};

class QteSameFramePressTest : public FightScreenTest, public ::testing::WithParamInterface<FsQtePress> {};

TEST_P(QteSameFramePressTest, JudgesTheFirstInCircleTriangleSquareCrossOrder) {
    BattleQte qte;
    qte.Create(&resources);
    // The wanted button is 0x4000, the last in the order, so another button pressed with it is
    // judged in its place. With 0x8000 | 0x4000 the event takes 0x8000 and ends as wrong, although
    // the right button is down too.
    FsOpenQte(&qte, 0x4000, true);
    PadControl::SetHeld(GetParam().held);
    qte.Step(1.0f / 60.0f);
    EXPECT_EQ(qte.pressedButton, GetParam().judged);
    EXPECT_EQ(qte.state, GetParam().judged == 0x4000 ? uint32_t(BattleQte::kSuccess) : uint32_t(BattleQte::kWrong));
}

// The pairs put circle before cross, triangle before square and square before cross. The last case
// presses the wanted button alone and is the one that succeeds.
INSTANTIATE_TEST_SUITE_P(Presses, QteSameFramePressTest,
                         ::testing::Values(FsQtePress{0x2000 | 0x4000, 0x2000}, FsQtePress{0x1000 | 0x8000, 0x1000},
                                           FsQtePress{0x8000 | 0x4000, 0x8000}, FsQtePress{0x4000, 0x4000}));

TEST_F(FightScreenTest, QteWithoutJudgingIgnoresPressesUntilTheRingExpires) {
    BattleQte qte;
    qte.Create(&resources);
    FsOpenQte(&qte, 0x2000, false);
    int frames = 0;
    // Frames are counted from the start of the grace: 8 of grace and 2 * 60 - 8 = 112 of ring make
    // the 120 expected below.
    for (; frames < 400 && (qte.state == BattleQte::kGrace || qte.state == BattleQte::kCounting); ++frames) {
        // Letting go on even frames makes every odd frame a new press of the wanted button, so the
        // event gets many chances to take one wrongly.
        PadControl::SetHeld(frames % 2 ? 0x2000 : 0);
        qte.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(qte.state, BattleQte::kExpired);
    EXPECT_EQ(qte.pressedButton, 0u);
    EXPECT_FALSE(qte.success);
    // The ring ran its time less the grace (2 s - 8 frames), after the grace.
    EXPECT_NEAR(frames, 120, 2);
}

// --- special conditions ---

void FsSetCondition(int slot, int kind, int id, int value) {
    // A slot is three 32-bit words, 12 bytes: kind, id, value. Slot 1 thus has its kind at kLimits
    // + 12, its id at + 16 and its value at + 20.
    const size_t at = BattleSetup::kLimits + 12 * size_t(slot);
    BattleSetupPtr->SetS32(at, kind);
    BattleSetupPtr->SetS32(at + 4, id);
    BattleSetupPtr->SetS32(at + 8, value);
}

// Closes the open window with CIRCLE and runs it until it has gone.
void FsCloseWindow(BattleConditionDisplay* d) {
    // Even frames release the button and odd ones press it. Starting with a release matters, since
    // CIRCLE may still be held from before and would then give no press. The cap of 300 frames is
    // not reported here; callers check the window themselves.
    for (int i = 0; i < 300 && d->IsWindowOpen(); ++i) {
        FsFrame(i % 2 ? uint32_t(kPadCircle) : 0u);
        d->Update();
    }
}

TEST_F(FightScreenTest, NoConditionOpensNothing) {
    BattleConditionDisplay d;
    d.Create(&resources);
    d.Start();
    EXPECT_FALSE(d.IsWindowOpen());
    EXPECT_FALSE(d.active);
}

TEST_F(FightScreenTest, TwoConditionsShowTwoLinesTheTwoLineFooterAndTheirPanels) {
    FsSetCondition(0, 1, 12, 30);  // counted nowhere
    FsSetCondition(1, 5, 9, 999);
    BattleConditionDisplay d;
    d.Create(&resources);
    // Drops the calls made by Create, so that the order checked below is that of Start alone.
    HostTrace::Reset();
    d.Start();
    ASSERT_TRUE(d.IsWindowOpen());
    // The window opens its caption first, then places its frame.
    std::vector<std::string> order;
    // Other nodes may be positioned too. The first argument of a traced call is the id of its
    // object, and comparing it with the id of node 1 keeps just the frame's own placement.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TextPanel::Open" ||
            (r.op == "CSENode::SetPosition" && r.args[0].AsInt() == HostTrace::ObjectIdSlow(d.layout->GetNodeAt(1))))
            order.emplace_back(r.op);
    EXPECT_EQ(order, (std::vector<std::string>{"TextPanel::Open", "CSENode::SetPosition"}));
    CSENode* body = d.layout->GetNodeAt(0);
    // The label is built from kind and id, two digits each: kind 1 with id 12 gives CBT_0112, kind
    // 5 with id 9 gives CBT_0509. No text is set for them here, so the label itself appears.
    EXPECT_EQ(body->FindChild(655)->Text(), "CBT_0112");  // not formatted with the value
    EXPECT_EQ(body->FindChild(656)->Text(), "CBT_0509");
    // Circle held from before the window opened is not a press.
    for (int i = 0; i < 40; ++i) {
        FsFrame(kPadCircle);
        d.Update();
    }
    EXPECT_TRUE(d.IsWindowOpen());
    // The footer and panels checked from here on are those left after the window has closed.
    FsCloseWindow(&d);
    EXPECT_FALSE(d.IsWindowOpen());
    // Two conditions give footer 3 on node 7; a single one gives footer 2, as the next test shows.
    EXPECT_EQ(d.footer, 3);
    EXPECT_TRUE(d.layout->GetNodeAt(7)->IsVisible());
    EXPECT_FALSE(d.layout->GetNodeAt(6)->IsVisible());
    EXPECT_EQ(d.layout->GetNodeAt(7)->FindChild(847)->Text(), "CBT_0112");
    // Kind 1 id 12 has no counter; kind 5 at 999 none either.
    EXPECT_EQ(d.countState, 0);
    EXPECT_EQ(d.percentState, 0);
}

TEST_F(FightScreenTest, CountersAnimateOnlyOnANewValue) {
    FsSetCondition(0, 1, 1, 3);
    BattleConditionDisplay d;
    d.Create(&resources);
    d.Start();
    FsCloseWindow(&d);
    // As the checks here use it, countState is 0 without a counter, 1 while the digits change and
    // 2 when they rest.
    ASSERT_EQ(d.countState, 2);
    // The counter starts at the condition's value, the 3 written into the slot above.
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(d.footer, 2);
    d.SetCount(2);
    EXPECT_EQ(d.countState, 1);
    // Stops the test here if there are no leaving digits, because the next line dereferences them.
    ASSERT_TRUE(d.oldCountDigits);
    EXPECT_EQ(d.oldCountDigits->Animation(), 0x007A8562u) << "the leaving digits play out";
    for (int i = 0; i < 60 && d.countState == 1; ++i) d.Update();
    EXPECT_EQ(d.countState, 2);
    d.SetCount(2);  // the same value: no animation
    EXPECT_EQ(d.countState, 2);
    // A negative count is ignored: the panel keeps the 2 it had.
    d.SetCount(-1);
    EXPECT_EQ(d.count, 2);
    // A closed percentage panel opens with its first value, shown at once.
    d.SetPercent(40);
    EXPECT_EQ(d.percentState, 2);
    EXPECT_EQ(d.percent, 40);
    // A count above three digits shows 999.
    d.SetCount(1500);
    for (int i = 0; i < 60 && d.countState == 1; ++i) d.Update();
    d.Update();
    // Node 4 carries the digits, and the child for a digit is 492 plus that digit, so 501 is the
    // nine.
    CSENode* digits = d.layout->GetNodeAt(4);
    EXPECT_TRUE(digits->FindChild(492 + 9)->IsVisible());
    EXPECT_EQ(digits->X(), 13.0f);  // the units of three digits
}

// A counted condition's text is a format for its value (read safely: "%%"
// is a percent sign); in an ad hoc battle the window's text shows only on
// frames whose input came through the exchange.
TEST_F(FightScreenTest, ACountedConditionsTextTakesItsValueAndShowsOnExchangedFrames) {
    MessageWindowControl::SetLabelText("CBT_0101", "Land %d blows (100%%)");
    FsSetCondition(0, 1, 1, 3);
    BattleConditionDisplay d;
    d.Create(&resources);
    d.Start();
    EXPECT_EQ(d.layout->GetNodeAt(0)->FindChild(655)->Text(), "Land 3 blows (100%)");
    BattlePadInput pads;
    // The pad input lives on this test's stack and is lent to the manager; the last line of the
    // test takes it back.
    manager->padInput = &pads;
    manager->adhoc = 1;
    // The loop value doubles as the expected number of new draws: one with an exchange, none
    // without.
    for (int exchanged : {1, 0}) {
        pads.exchanged = uint8_t(exchanged);
        const size_t drawn = HostTrace::Count("TextPanel::Draw");
        d.Update();
        EXPECT_EQ(HostTrace::Count("TextPanel::Draw"), drawn + size_t(exchanged)) << exchanged;
    }
    // `exchanged` is still 0 from the last round, so the draw that follows can only come from the
    // ad hoc flag being off.
    manager->adhoc = 0;
    const size_t drawn = HostTrace::Count("TextPanel::Draw");
    d.Update();
    EXPECT_EQ(HostTrace::Count("TextPanel::Draw"), drawn + 1) << "outside ad hoc battles always";
    manager->padInput = nullptr;
}

TEST_F(FightScreenTest, AnAdhocTimedWindowClosesItselfAfterTenSeconds) {
    FsSetCondition(0, 2, 1, 0);
    // Both the running ad hoc session and the timed-close byte are in place before Start opens the
    // window.
    AdhocControl::SetActive(true);
    GetNetGameState()->SetU8(NetGameState::kTimedCloseByte, 1);
    BattleConditionDisplay d;
    d.Create(&resources);
    d.Start();
    int frames = 0;
    for (; frames < 1200 && d.IsWindowOpen(); ++frames) {
        FsFrame(frames % 2 ? uint32_t(kPadCircle) : 0u);  // the local pad does not close it
        d.Update();
    }
    // Ten seconds at 60 frames are 600. Had the presses of the local pad closed the window, the
    // loop would have ended long before that.
    EXPECT_GE(frames, 600);
    EXPECT_LT(frames, 700);
    EXPECT_EQ(d.percentState, 2);
    // This switch belongs to no object of the test, so it is put back by hand.
    AdhocControl::SetActive(false);
}

// --- time, choice, caption ---

std::vector<int> FsDigits(const BattleTimeDisplay& t) { return std::vector<int>(t.digits, t.digits + 5); }

TEST_F(FightScreenTest, SixtySecondLimitStartsFullAndTicksFromTen) {
    BattleTimeDisplay t;
    t.Create(&resources);
    t.Set(true, 60, true, false);
    // Digits 1 and 2 hold the seconds, digits 3 and 4 the tenths and hundredths: 60 reads 0 6 0
    // and then 0 0.
    EXPECT_EQ(FsDigits(t), (std::vector<int>{0, 6, 0, 0, 0}));
    // The true last digit of 59.50 is 0, but the display shows 9, and 8 after the next value.
    // While the time runs, this digit steps down by one per change instead of following the value.
    t.SetValue(59.5f);
    EXPECT_EQ(FsDigits(t), (std::vector<int>{0, 5, 9, 5, 9}));  // the hundredths roll down
    t.SetValue(59.49f);
    EXPECT_EQ(t.digits[4], 8);
    // Replaces the rolled digit by the real one: the value is 59.49, so the 8 becomes 9.
    t.ShowTrueHundredths();
    EXPECT_EQ(t.digits[4], 9);
    const size_t before = HostTrace::Count("SePlayer::PlayByKey");
    // Steps of 0.25 are exact in binary, so the loop meets every whole second and ends on exactly
    // 0. It passes several values within each second, yet a second may sound once; 12 and 11 are
    // above the range that ticks.
    for (float s = 12.0f; s >= 0.0f; s -= 0.25f) t.SetValue(s);
    t.SetValue(-3.0f);  // negative shows zero, without another tick
    // 10, 9, ... 1 and 0: eleven ticks.
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayByKey") - before, 11u);
    EXPECT_EQ(FsDigits(t), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(FightScreenTest, WithoutDecimalsTheStartedSecondCounts) {
    BattleTimeDisplay t;
    t.Create(&resources);
    // The limit is set while the manager has no clock; the clock comes in afterwards and is read
    // by Draw.
    manager->clock = nullptr;
    t.Set(true, 60, false, true);
    BattleClock clock;
    manager->clock = &clock;
    // Less than a second has gone, so a little under 60 is left and still counts as 60. With 1
    // second and 1 tick gone, just under 59 is left and shows as 59.
    clock.ticks = 30.0f;
    t.Draw();
    EXPECT_EQ(FsDigits(t), (std::vector<int>{0, 6, 0, 0, 0}));
    clock.seconds = 1;
    clock.ticks = 1.0f;
    t.Draw();
    EXPECT_EQ(FsDigits(t), (std::vector<int>{0, 5, 9, 0, 0}));
    manager->clock = nullptr;
}

// `mode` goes to SetKind and decides which buttons are offered; `held` may contain others as well.
struct FsChoiceCase {
    int mode;
    uint32_t held;
    uint32_t chosen;  // 0: nothing taken
};

class ChoiceModeTest : public FightScreenTest, public ::testing::WithParamInterface<FsChoiceCase> {};

TEST_P(ChoiceModeTest, TakesOnlyOfferedButtonsSquareFirst) {
    BattleChoicePrompt c;
    c.Create(&resources);
    c.Start(true);
    c.SetKind(GetParam().mode);
    PadControl::SetHeld(GetParam().held);
    // Update answers true even on the frame that takes a button, because the prompt still has its
    // closing animation to play.
    EXPECT_TRUE(c.Update());
    EXPECT_EQ(c.chosenButton, GetParam().chosen);
    // The prompt waits until something is taken: an unoffered button neither chooses nor ends the
    // waiting.
    EXPECT_EQ(c.waiting, GetParam().chosen == 0);
}

// Kind 0 takes 0x2000 but neither 0x8000 nor 0x1000. Kind 3 offers both 0x8000 and 0x2000 and
// prefers the first; kind 1 refuses 0x8000.
INSTANTIATE_TEST_SUITE_P(Modes, ChoiceModeTest,
                         ::testing::Values(FsChoiceCase{0, 0x8000, 0}, FsChoiceCase{0, 0x1000, 0},
                                           FsChoiceCase{0, 0x2000, 0x2000}, FsChoiceCase{3, 0x8000 | 0x2000, 0x8000},
                                           FsChoiceCase{1, 0x1000 | 0x2000, 0x2000}, FsChoiceCase{1, 0x8000, 0}));

TEST_F(FightScreenTest, ChoiceEndsOnceTheChosenAnimationHasPlayed) {
    BattleChoicePrompt c;
    c.Create(&resources);
    c.Start(true);
    c.SetKind(2);
    c.SetSuspended(true);
    PadControl::SetHeld(kPadCircle);
    EXPECT_TRUE(c.Update());  // suspended: nothing taken
    EXPECT_EQ(c.chosenButton, 0u);
    c.SetSuspended(false);
    // CIRCLE was already down while the prompt was suspended. It has to be released and set again,
    // or the next Update would see a held button and no press.
    PadControl::SetHeld(0);
    PadControl::SetHeld(kPadCircle);
    int frames = 0;
    while (c.Update() && frames < 200) ++frames;
    EXPECT_EQ(c.chosenButton, uint32_t(kPadCircle));
    // More than 0 frames shows that the prompt outlives the choice; fewer than 200 shows that it
    // ended by itself and not at the cap.
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 200);
}

TEST_F(FightScreenTest, CaptionZeroStaysAfterPlayOutUntilHidden) {
    BattleCaption caption;
    caption.Create(&resources);
    caption.Show(true, 0);
    caption.PlayOut();
    EXPECT_EQ(caption.current->Animation(), kFsAnimIn);
    EXPECT_TRUE(caption.shown);
    caption.Hide();
    EXPECT_FALSE(caption.shown);
    caption.Show(true, 2);
    caption.PlayOut();
    // Any other animation will do here: unlike caption 0, caption 2 leaves its opening animation
    // on PlayOut.
    EXPECT_NE(caption.current->Animation(), kFsAnimIn);
    caption.Show(true, 7);  // outside the table: nothing changes
    EXPECT_EQ(caption.index, 2);
}

// --- continue screen ---

class ContinueScreenTest : public FightScreenTest {
protected:
    void SetUp() override {
        // The base SetUp resets the environment, so the bag is filled after it. Later tests rely
        // on this content: three of item 12 in slot 0 and one of item 40 in slot 1.
        FightScreenTest::SetUp();
        GetItemBag(ItemStorePtr, 0).SetSlot(0, 12, 3);
        GetItemBag(ItemStorePtr, 0).SetSlot(1, 40, 1);
    }
    // Runs frames until the screen finishes or `limit` frames pass; answers a
    // waiting question with the next of `answers`, presses CIRCLE on the list.
    bool RunUntilDone(BattleCseContinue* c, std::vector<int> answers, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            // CIRCLE is pressed only on a settled list. In every other state the pad stays
            // released, so a question is settled by `answers` and never by a button.
            const bool list = c->state == BattleCseContinue::kList && !c->IsChanging();
            FsFrame(list && i % 2 ? uint32_t(kPadCircle) : 0u);
            if (MessageWindowControl::IsOpen() && GetMessageWindow()->IsBusy()) {
                // A question with no answer left ends the run as failed. Passing an empty list is
                // thus how a test demands that nothing is asked.
                if (answers.empty()) return false;
                // Notes the state that asked before the answer can change it.
                questions.push_back(c->state);
                MessageWindowControl::Answer(answers.front());
                answers.erase(answers.begin());
            }
            // Comes after the answer, so the screen can act on it in the same frame.
            if (c->Update()) return true;
        }
        return false;
    }
    // States in which a question was answered, in order. RunUntilDone adds to the list and does
    // not clear it.
    std::vector<int> questions;
};

struct FsRetryCase {
    int level, defeats;
};

class ContinueRetryAtOnceTest : public ContinueScreenTest, public ::testing::WithParamInterface<FsRetryCase> {};

TEST_P(ContinueRetryAtOnceTest, RetriesWithoutAsking) {
    BattleCseContinue c;
    c.Create(&resources);
    c.Start(GetParam().level, GetParam().defeats);
    // Reset after Start, so that the fader calls counted below come from the run itself.
    HostTrace::Reset();
    ASSERT_TRUE(RunUntilDone(&c, {}));
    EXPECT_TRUE(questions.empty());
    // Every step updates the screen's own fader and hostcore's shared one.
    size_t shared = 0;
    // Both faders are traced under the same name; the object id in the first argument picks out
    // the shared one. Each match adds 1.
    for (const TraceRecord& r : HostTrace::Calls())
        shared += r.op == "ScreenFader::Update" && r.args[0].AsInt() == HostTrace::ObjectIdSlow(GetScreenFader());
    EXPECT_GT(shared, 0u);
    EXPECT_EQ(c.GetResult(), 1);
    EXPECT_EQ(c.GetLevel(), GetParam().level);
}

// Levels 0 and 3 do not ask even after 5 defeats, and levels 1 and 2 do not ask after one or none.
// The tests below get the question at levels 1 and 2 with 2 defeats.
INSTANTIATE_TEST_SUITE_P(Levels, ContinueRetryAtOnceTest,
                         ::testing::Values(FsRetryCase{0, 5}, FsRetryCase{3, 5}, FsRetryCase{1, 1},
                                           FsRetryCase{2, 0}));

// `answers` are used up in order and `questions` is how many must be asked, so a case fails when
// the screen stops asking early as well as when it asks too often.
struct FsLowerCase {
    std::vector<int> answers;  // 0 yes, 1 no
    int questions;
    int level;
};

class ContinueLowerTest : public ContinueScreenTest, public ::testing::WithParamInterface<FsLowerCase> {};

TEST_P(ContinueLowerTest, AnswersDecideTheLevel) {
    BattleCseContinue c;
    c.Create(&resources);
    c.Start(2, 2);
    ASSERT_TRUE(RunUntilDone(&c, GetParam().answers));
    EXPECT_EQ(int(questions.size()), GetParam().questions);
    EXPECT_EQ(c.GetResult(), 1);
    EXPECT_EQ(c.GetLevel(), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Answers, ContinueLowerTest,
                         ::testing::Values(FsLowerCase{{1}, 1, 2},           // no: same level
                                           FsLowerCase{{0, 1, 1}, 3, 2},     // yes, no: asked again, then no
                                           FsLowerCase{{0, 0}, 2, 1}));      // yes twice: one lower

// The lower-difficulty question names the level below (its format read
// safely), and the game menu is drawn while the screen waits on it.
TEST_F(ContinueScreenTest, TheQuestionNamesTheLevelBelowAndTheMenuIsDrawnUnderIt) {
    // Both texts are set before the screen runs. The fight starts at level 1, so the name put into
    // %s must be that of level 0, the second text.
    MessageWindowControl::SetKeyText(0xA25525A7, "Go down to %s? (100%%)");
    MessageWindowControl::SetKeyText(0x4129F89D, "Easy");
    BattleCseContinue c;
    c.Create(&resources);
    c.Start(1, 2);
    std::string asked;
    // Driven by hand instead of through RunUntilDone, which would answer the question; here it has
    // to stay open so that its text can be read.
    for (int i = 0; i < 400 && asked.empty(); ++i) {
        const bool list = c.state == BattleCseContinue::kList && !c.IsChanging();
        FsFrame(list && i % 2 ? uint32_t(kPadCircle) : 0u);
        c.Update();
        // The trace has no such call until the question opens, so the null check keeps the loop
        // going. Argument 4 is the finished text, with the name filled in and %% reduced to %.
        if (const TraceRecord* q = HostTrace::Last("MessageWindow::OpenQuestion")) asked = std::string(q->args[4].Text());
    }
    EXPECT_EQ(asked, "Go down to Easy? (100%)");
    GetMessageWindow()->Close();
    // Forces the screen straight into the menu's state; current and requested state are set
    // together so that they agree.
    c.state = c.requestedState = BattleCseContinue::kGameMenu;
    // The menu stays open for both draws below, so the differing counts come from the screen's
    // state alone.
    GetGameMenu()->Open(3);
    const size_t drawn = HostTrace::Count("GameMenu::Draw");
    c.Draw();
    EXPECT_EQ(HostTrace::Count("GameMenu::Draw"), drawn + 1);
    c.state = c.requestedState = BattleCseContinue::kGiveUpQuestion;
    c.Draw();
    EXPECT_EQ(HostTrace::Count("GameMenu::Draw"), drawn + 1) << "only while the menu's state is the screen's";
    GetGameMenu()->flags = 0;
}

TEST_F(ContinueScreenTest, AChangedStyleGivesResultTwoAndUsedItemsComeBack) {
    BattleCseContinue c;
    c.Create(&resources);  // the bag as the battle began
    // Plays the use of items during the fight: two of item 12 are gone and item 40 is used up.
    // Create has already kept the full bag.
    GetItemBag(ItemStorePtr, 0).SetSlot(0, 12, 1);
    GetItemBag(ItemStorePtr, 0).ClearSlot(1);
    c.Start(0, 0);
    // Changed after Start, while the screen is running; this is what turns the plain retry result
    // 1 into 2.
    SetStyle(PlayerDataPtr, GetStyle(PlayerDataPtr) + 1);
    ASSERT_TRUE(RunUntilDone(&c, {}));
    EXPECT_EQ(c.GetResult(), 2);
    // By the end the saved style has caught up with the player's new one.
    EXPECT_EQ(c.GetSavedStyle(), GetStyle(PlayerDataPtr));
    c.ResetForRetry();
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    EXPECT_EQ(bag.SlotCount(0), 3);
    EXPECT_EQ(bag.SlotItem(1), 40);
    EXPECT_EQ(bag.SlotCount(1), 1);
}

// The bag is kept as the bag's own slot states, read once at creation and
// written back as they were on every retry: a picked-up item goes again.
TEST_F(ContinueScreenTest, TheBagsSlotStatesAreKeptAndWrittenBackWhole) {
    HostTrace::Reset();
    BattleCseContinue c;
    c.Create(&resources);
    c.Create(&resources);  // saved once
    const size_t slots = size_t(GetItemBag(ItemStorePtr, 0).GetSlotCount());
    // Two calls of Create read each slot once. A second save would double the count, and would
    // also overwrite the kept bag with whatever is in it by then.
    EXPECT_EQ(HostTrace::Count("ItemBag::GetSlotState"), slots);
    // Slot 2 was empty when the bag was kept, so the retry must empty it again.
    GetItemBag(ItemStorePtr, 0).SetSlot(2, 7, 2);
    c.ResetForRetry();
    EXPECT_EQ(HostTrace::Count("ItemBag::SetSlotState"), slots);
    // The second argument counts back from the latest call. Of `slots` calls, going back slots - 1
    // reaches the first, which wrote slot 0.
    const TraceRecord* first = HostTrace::Last("ItemBag::SetSlotState", slots - 1);
    ASSERT_NE(first, nullptr);
    // A slot state has the item in its low 16 bits and the count above them: 12 | 3 << 16 is
    // 0x0003000C.
    EXPECT_EQ(first->args[2].AsInt(), 12 | 3 << 16) << "slot 0: three of item 12";
    EXPECT_EQ(GetItemBag(ItemStorePtr, 0).SlotCount(2), 0);
    // Whatever state word the bag gives is handed back untouched.
    HostTrace::SetResult("ItemBag::GetSlotState", 0x00050009);
    BattleCseContinue other;
    other.Create(&resources);
    // The forced state is needed just while Create saves the bag. It gives 5 of item 9 for every
    // slot, so the last checks can look at any slot, here 15.
    HostTrace::ClearResults();
    other.ResetForRetry();
    EXPECT_EQ(GetItemBag(ItemStorePtr, 0).SlotItem(15), 9);
    EXPECT_EQ(GetItemBag(ItemStorePtr, 0).SlotCount(15), 5);
}

TEST_F(ContinueScreenTest, LockedGrowthLeavesRetryAndGiveUp) {
    // Set before Create, because the list is already built when Create returns.
    HostTrace::SetResult("IsGrowthLocked", true);
    BattleCseContinue c;
    c.Create(&resources);
    ListBoxItems* items = c.list->GetItems();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->At(0)->GetValue(), 0);
    // The entry keeps its own value when the one before it is left out: position 1 holds value 2,
    // so code must go by GetValue() and not by position.
    EXPECT_EQ(items->At(1)->GetValue(), 2);
}

TEST_F(ContinueScreenTest, ADeathMatchNeverAsksAboutTheLevel) {
    // Set before the screen is created and started, as both steps may depend on the kind of
    // battle.
    BattleSetupPtr->SetU8(BattleSetup::kByte10687, 1);
    BattleCseContinue c;
    c.Create(&resources);
    c.Start(2, 9);
    // The 9 defeats passed in are dropped. Level 2 with 2 or more defeats would otherwise bring up
    // the question.
    EXPECT_EQ(c.defeats, 0);
    ASSERT_TRUE(RunUntilDone(&c, {}));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(c.GetResult(), 1);
}

TEST_F(ContinueScreenTest, GivingUpQueuesTheTitleUnlessScenesAreChanging) {
    BattleCseContinue c;
    c.Create(&resources);
    c.Start(0, 0);
    // In the full list of three, position 2 is giving up. It asks once, and the single answer 0
    // confirms it.
    c.list->SetCursor(2);
    GetSceneManager()->EndScene(3);  // already changing
    ASSERT_TRUE(RunUntilDone(&c, {0}));
    EXPECT_EQ(c.GetResult(), 4);
    // The result still says given up, but no scene is queued behind the change already under way.
    EXPECT_EQ(GetSceneManager()->GetPendingScene(), nullptr);
}

}  // namespace

namespace {

// --- menu table and lesson timing, read from data ---

std::vector<uint8_t> FsWords(const std::vector<uint32_t>& words) {
    // Each word becomes four bytes, lowest first, whatever the byte order of the machine running
    // the test.
    std::vector<uint8_t> out(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) WriteU32LE(out.data() + 4 * i, words[i]);
    return out;
}

// `entry` is the raw table: the number of elements, the size of one element in bytes, then the
// elements' words.
struct FsMenuTableCase {
    const char* name;
    std::vector<uint32_t> entry;
    uint32_t count;  // elements taken
};

class MenuTableEntryTest : public FightScreenTest, public ::testing::WithParamInterface<FsMenuTableCase> {};

TEST_P(MenuTableEntryTest, TakesOnlyATableThatFitsItsEntry) {
    const std::vector<uint8_t> hud = FsPack({{BattleMenu::kTableKey, FsWords(GetParam().entry)}});
    resources.AttachPacks(hud.data(), uint32_t(hud.size()), nullptr, 0);
    BattleMenu menu;
    menu.Create(&resources);
    EXPECT_EQ(menu.tableCount, GetParam().count);
    if (GetParam().count == 2) {
        // Elements are two words long: 10, 11 and then 12, 48. Word 1 of element 1 is therefore
        // 48.
        EXPECT_EQ(menu.TableWord(1, 1), 48);
    }
    // For a refused table this asks for element 0, whose word 10 does stand in the entry; the 0
    // shows that nothing of it is used.
    EXPECT_EQ(menu.TableWord(GetParam().count, 0), 0);  // past the table
}

// "Fits" needs 8 + 2 * 8 = 24 bytes, exactly its six words. A count of 3 would need 32. 0x20000001
// * 8 wraps to 8 in 32 bits, and 8 + 8 would seem to fit the 16 bytes of that entry, so the size
// check must not be fooled by the wrap.
INSTANTIATE_TEST_SUITE_P(Entries, MenuTableEntryTest,
                         ::testing::Values(FsMenuTableCase{"Fits", {2, 8, 10, 11, 12, 48}, 2},
                                           FsMenuTableCase{"ElementOfTwelve", {2, 12, 10, 11, 12, 48}, 0},
                                           FsMenuTableCase{"CountBeyondEntry", {3, 8, 10, 11, 12, 48}, 0},
                                           FsMenuTableCase{"HugeCount", {0x20000001, 8, 10, 11}, 0}),
                         [](const ::testing::TestParamInfo<FsMenuTableCase>& i) { return std::string(i.param.name); });

TEST_F(FightScreenTest, LessonTimingIsReadFromByteEightAsFarAsItsEntryReaches) {
    // Count 1, a skipped word, then three timings of twelve.
    std::vector<uint8_t> timing = FsWords({1, 0});
    // Appends the raw bytes of the three floats. The entry ends at 8 + 3 * 4 = 20 bytes, where
    // twelve timings would need 56.
    for (float f : {0.5f, 1.5f, 2.5f}) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        timing.insert(timing.end(), b, b + 4);
    }
    const std::vector<uint8_t> lesson = FsPack({{BattleLessonPanel::kTimingKey, timing}});
    resources.AttachLessonPacks(lesson.data(), uint32_t(lesson.size()), nullptr, 0);
    BattleLessonPanel panel;
    panel.Create(resources);
    EXPECT_EQ(panel.timing[0], 0.5f);
    EXPECT_EQ(panel.timing[2], 2.5f);
    // Timing 3 would start at byte 20, just where the entry ends, so it and those after it stay 0
    // instead of being read from beyond the entry.
    EXPECT_EQ(panel.timing[3], 0.0f);
    EXPECT_EQ(panel.timing[11], 0.0f);
}

}  // namespace
