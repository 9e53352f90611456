// The club HUD: the heat-action prompt's judging and timer bar, the bill's
// panels, discount lines and money format, the vacillate pips, the layouts
// by hostess, and what the game object draws with a guide or the pause menu
// open.
#include <gtest/gtest.h>

#include <string>

#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PauseMenu.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/hud/NightclubHud.h"
#include "scene/nightclub/state/NightclubStateManager.h"
#include "tests/support/ParamName.h"

using namespace club_test;

namespace {

// ---- the heat-action prompt

class ClubHeatPromptTest : public ClubFixture {
protected:
    // The animation length is 15 frames at 30 a second and is set before the prompt loads. The
    // prompt gets no layout data at all, yet its bar and button nodes can still be read by the
    // tests.
    void SetUp() override {
        ClubFixture::SetUp();
        Start(Visit(), 1000);
        LayoutControl::SetCseDefaultAnimationLength(15.0f);  // half a second
        prompt = SceneNew<NightclubHudHeatButton>(&game);
        prompt->Load(nullptr, 0, textures);
    }
    // The prompt was built on the game object, so it goes before the base fixture takes the game
    // down.
    void TearDown() override {
        SceneDelete(prompt);
        ClubFixture::TearDown();
    }
    // Starts a prompt for `button` and steps it until it waits for the press.
    void StartWaiting(uint32_t button) {
        // The limit is one second. The steps that follow hold no button, so the first press a test
        // makes afterwards counts as new.
        prompt->Start(button, 1.0f);
        while (prompt->state() == NightclubHudHeatButton::kComingIn) Step(0);
    }
    // Sets the whole pad state and then runs one update. A button held over from the step before
    // is not a new press, so a test must step with 0 between two presses; a dt of 0 stands for
    // stopped time.
    void Step(uint32_t held, float dt = kDt) {
        PadControl::SetHeld(held);
        prompt->Update(dt);
    }
    NightclubHudHeatButton* prompt = nullptr;
    LayoutTexturesPtr textures;
};

struct PressCase {
    const char* name;
    // Both fields are button masks, and pressed may have more than one bit set.
    uint32_t wanted;
    uint32_t pressed;
    bool hit;
};

class ClubHeatPressTest : public ClubHeatPromptTest, public ::testing::WithParamInterface<PressCase> {};

// The press comes on the first frame that accepts one, so the judging owes nothing to the time
// limit and only the buttons decide.
TEST_P(ClubHeatPressTest, OnlyTheDrawnButtonAloneHits) {
    const PressCase& c = GetParam();
    StartWaiting(c.wanted);
    Step(c.pressed);  // the first waiting frame
    EXPECT_EQ(prompt->state(), NightclubHudHeatButton::kJudged);
    EXPECT_EQ(prompt->IsSuccess(), c.hit);
    Step(0);
    // Judged by a press, so the button-hit nodes flash either way.
    EXPECT_TRUE(prompt->buttonHit(0)->IsVisible());
    EXPECT_FALSE(prompt->timedOut());
}

// In the last row the wanted button is down together with another one and still misses: the
// pressed set has to equal the wanted button, and finding its bit in the set is not enough.
const PressCase kPresses[] = {
    {"circle for circle", kPadCircle, kPadCircle, true},
    {"cross for cross", kPadCross, kPadCross, true},
    {"triangle for triangle", kPadTriangle, kPadTriangle, true},
    {"square for square", kPadSquare, kPadSquare, true},
    {"cross for circle", kPadCircle, kPadCross, false},
    {"square for triangle", kPadTriangle, kPadSquare, false},
    {"circle with cross for circle", kPadCircle, kPadCircle | kPadCross, false},
};
INSTANTIATE_TEST_SUITE_P(Prompt, ClubHeatPressTest, ::testing::ValuesIn(kPresses),
                         test_names::By<PressCase>([](const PressCase& c) { return c.name; }));

TEST_F(ClubHeatPromptTest, APressOnTheLimitFrameTimesOutAndTheBarEndsAtATenth) {
    StartWaiting(kPadCircle);
    // 29 steps of 1/30 second leave the prompt just short of its one-second limit. The bar shrinks
    // from 2.0 to 0.1 over that time, so here it stands at 2.0 - 1.9 * 0.967 = 0.163.
    for (int i = 0; i < 29; ++i) Step(0);
    ASSERT_EQ(prompt->state(), NightclubHudHeatButton::kWaiting);
    EXPECT_NEAR(prompt->timerBar()->ScaleX(), 2.0f - 1.9f * 29 / 30, 1e-4f);
    // The extra 1e-4 carries the sum past 1 second whatever the rounding of the 29 steps before.
    // The right button goes down on this same frame and loses, since the time limit wins over a
    // press.
    Step(kPadCircle, 1.0f / 30 + 1e-4f);  // elapsed reaches the limit on this frame
    EXPECT_TRUE(prompt->timedOut());
    EXPECT_FALSE(prompt->IsSuccess());
    EXPECT_FLOAT_EQ(prompt->timerBar()->ScaleX(), 0.1f);
    Step(0);
    EXPECT_FALSE(prompt->buttonHit(0)->IsVisible()) << "no press to flash";
    // The loop is bounded, so a prompt that never goes out fails the check below and does not hang
    // the test.
    for (int i = 0; i < 30 && prompt->IsActive(); ++i) Step(0);
    EXPECT_FALSE(prompt->IsActive());
}

TEST_F(ClubHeatPromptTest, PressesWhileComingInOrWithTimeStoppedAreNotCounted) {
    prompt->Start(kPadCircle, 1.0f);
    Step(kPadCircle);
    EXPECT_EQ(prompt->state(), NightclubHudHeatButton::kComingIn);
    while (prompt->state() == NightclubHudHeatButton::kComingIn) Step(kPadCircle);  // held, never new
    // The button was held all the way through coming in and has to be let go before another press
    // can count.
    Step(0);
    Step(kPadCircle, 0.0f);  // a guide is open: no time, no judging
    EXPECT_EQ(prompt->state(), NightclubHudHeatButton::kWaiting);
    // The press made in stopped time is released first; the next one is then new, comes with time
    // running, and is judged.
    Step(0);
    Step(kPadCircle);
    EXPECT_TRUE(prompt->IsSuccess());
}

// ---- the bill

class ClubBillDisplayTest : public ClubFixture {
protected:
    // Every call makes a new bill, so a test that opens twice has to delete the bill and end the
    // visit in between, as the venue loop below does.
    void Open(int venue, uint32_t flags) {
        Visit v;
        v.venue = venue;
        v.flags = flags;
        Start(v, 100000);
        bill = SceneNew<NightclubHudCheck>(&game);
        bill->Load(nullptr, 0, textures);
        bill->Open();
    }
    void TearDown() override {
        SceneDelete(bill);
        ClubFixture::TearDown();
    }
    CSENode* Node(int id) { return bill->layout()->GetNodeById(id); }
    NightclubHudCheck* bill = nullptr;
    LayoutTexturesPtr textures;
};

TEST_F(ClubBillDisplayTest, WithoutADiscountTheVenuesPlainPanelShowsAndTheLinesAreBlank) {
    for (int venue : {0, 1}) {
        // On the first turn there is no bill yet and the pointer is null; on the second this
        // clears away venue 0's bill and visit.
        SceneDelete(bill);
        game.Terminate();
        Open(venue, 0);
        // Of the four panels exactly one may show: 63 for venue 0 and 176 for venue 1. Panel 95 is
        // the one venue 0 shows when there is a discount.
        const int panel = venue == 0 ? 63 : 176;
        for (int id : {63, 95, 176, 219}) EXPECT_EQ(Node(id)->IsVisible(), id == panel) << venue << " " << id;
        for (int id : {91, 94, 279, 280}) EXPECT_FALSE(Node(id)->IsVisible()) << id;
        // A blank line is one space, not an empty text.
        for (int id : {124, 257, 125, 258, 281, 286}) EXPECT_EQ(Node(id)->Text(), " ") << id;
        EXPECT_EQ(Node(74)->Text(), std::to_string(game.param->GetBill()));
        // Numbers and blanks go to the nodes as 16-bit text, the numbers
        // formatted by the host into 32 units.
        const TraceRecord* number = HostTrace::Last("FormatNumberText");
        ASSERT_TRUE(number);
        EXPECT_EQ(number->args[0].AsInt(), 32);
        size_t wide = 0;
        // The calls are told apart by their number of arguments; those with three are taken as the
        // 16-bit ones.
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "CSENode::SetText" && r.args.size() == 3) ++wide;
        EXPECT_GE(wide, 7u);  // the six blank lines and the bill
    }
}

TEST_F(ClubBillDisplayTest, TheSecondHostessDiscountShowsItsIconAndItsText) {
    Open(0, NightclubLocalParam::kHostessDiscountB);
    // The flag has to arrive as kind 64 in the first discount slot; the icon and the text checked
    // below both depend on it.
    ASSERT_EQ(game.param->GetDiscountKind(0), 64u);
    EXPECT_TRUE(Node(95)->IsVisible());
    EXPECT_TRUE(Node(267)->IsVisible()) << "the third icon of the set";
    EXPECT_FALSE(Node(172)->IsVisible());
    EXPECT_EQ(Node(124)->Text(), MessageTable::GetTextByLabel("FON_48395"));
}

TEST_F(ClubBillDisplayTest, TheMoneyFormatIsUsedOnlyWithOneIntegerConversion) {
    // A format that asks for more than the one integer passed, or for another type, would make
    // printf read something that is not there: "%d-%d" wants a second number and "%s" a pointer.
    // Those fall back to the bare number. "%%" is a literal sign and not a conversion, so "100%%
    // %d" is accepted, and "%5u" pads 1500 to five places.
    const struct {
        const char* format;
        const char* shown;
    } rows[] = {{"%d yen", "1500 yen"}, {"%5u", " 1500"}, {"%d-%d", "1500"}, {"%s", "1500"},
                {"100%% %d", "100% 1500"}, {"no number", "1500"}, {"%", "1500"}};
    for (const auto& r : rows) {
        char out[32];
        NightclubHudCheck::FormatMoney(out, sizeof out, r.format, 1500);
        EXPECT_STREQ(out, r.shown) << r.format;
    }
}

TEST_F(ClubBillDisplayTest, ItIsShownOnlyOnceFullyInAndCloseGoesOut) {
    Open(0, 0);
    EXPECT_FALSE(bill->IsShown());
    // Twenty updates are two thirds of a second, enough for the bill to come in fully, and further
    // down for it to go out.
    for (int i = 0; i < 20; ++i) bill->Update(kDt);
    EXPECT_TRUE(bill->IsShown());
    // IsShown drops at once, while the state reaches kClosed only after the bill has gone out.
    bill->Close();
    EXPECT_FALSE(bill->IsShown());
    for (int i = 0; i < 20; ++i) bill->Update(kDt);
    EXPECT_EQ(bill->state(), NightclubHudCheck::kClosed);
}

// The bill draws with the shared text renderer switched off around it, and
// nothing at all while closed.
TEST_F(ClubBillDisplayTest, ItDrawsWithTheTextRendererOffAroundIt) {
    // The bill is drawn straight after Open, while it is still coming in and IsShown is false:
    // drawing does not wait for it to be fully in.
    Open(0, 0);
    HostTrace::Reset();
    bill->Draw();
    std::vector<std::string> order;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TextRenderer::SetEnabled")
            order.push_back(std::string(r.op) + "(" + std::to_string(r.args[0].i) + ")");
        else if (r.op == "CSE::Draw")
            order.emplace_back(r.op);
    EXPECT_EQ(order, (std::vector<std::string>{"TextRenderer::SetEnabled(0)", "CSE::Draw", "TextRenderer::SetEnabled(1)"}));
    bill->Close();
    // Close only begins the way out, so the bill is run until it is closed before the empty draw
    // is checked.
    for (int i = 0; i < 20; ++i) bill->Update(kDt);
    HostTrace::Reset();
    bill->Draw();
    EXPECT_EQ(HostTrace::Calls().size(), 0u);
}

// ---- the vacillate gauge

TEST_F(ClubFixture, TheVacillatePipsLightAsTheValueRises) {
    // The value is set before the gauge starts, so the pips below it begin lit, without the
    // lighting animation. Pips count from 0: a value of 2 lights pips 0 and 1 and leaves pip 2
    // off.
    SetHostessField(0, ClubHostess::kVacillate, 2);
    Start(Visit(), 1000);
    LayoutTexturesPtr textures;
    NightclubHudBattleGauge gauge(&game);
    gauge.Load(nullptr, 0, textures);
    gauge.Start();
    EXPECT_EQ(gauge.pipState(1), NightclubHudBattleGauge::kOn);
    EXPECT_EQ(gauge.pipState(2), NightclubHudBattleGauge::kOff);
    EXPECT_EQ(gauge.pip(2)->Animation(), HashName("off"));
    // Going from 2 to 4 lights pips 2 and 3 together in one update; pip 4 would need a value of 5.
    SetHostessField(0, ClubHostess::kVacillate, 4);
    gauge.Update(kDt);
    for (int i : {2, 3}) {
        EXPECT_EQ(gauge.pipState(i), NightclubHudBattleGauge::kLighting) << i;
        EXPECT_EQ(gauge.pip(i)->Animation(), HashName("efect")) << i;
    }
    EXPECT_EQ(gauge.pipState(4), NightclubHudBattleGauge::kOff);
    // One second of updates lets the lighting animation end, after which the pip rests in kOn.
    for (int n = 0; n < 30; ++n) gauge.Update(kDt);
    EXPECT_EQ(gauge.pipState(3), NightclubHudBattleGauge::kOn);
    SetHostessField(0, ClubHostess::kVacillate, 2);
    gauge.Update(kDt);
    EXPECT_EQ(gauge.pipState(3), NightclubHudBattleGauge::kOn) << "a fall leaves the pips lit";
}

// ---- the HUD on the game object

class ClubHudGameTest : public ClubFixture {
protected:
    // Puts the layout packs and the visit in place before Initialize, which loads from them. The
    // entries are 3, 5 and 4 bytes long so that a layout's data size tells which entry a widget
    // was given.
    void Begin(int hostess) {
        ClubFiles().Install();
        std::vector<PackWriter::Entry> layouts;
        for (const char* name : {"20_01_caba_check", "20_04_caba_heat", "20_caba_operate00"})
            layouts.push_back({HashName(name), {1, 2, 3}});
        const std::vector<uint8_t> common = PackWriter::Build(layouts);
        ResourceControl::Add(HashName("CSE_CMN_DAT"), common.data(), uint32_t(common.size()));
        commonSize = common.size();
        char card[32];
        // The names count hostesses from 1 and the index from 0, so index 2 asks for the card
        // ending in 113.
        std::snprintf(card, sizeof card, "20_03_caba_nc11%d", hostess + 1);
        char banner[48];
        std::snprintf(banner, sizeof banner, "20_05_caba_battle_info_11%d", hostess + 1);
        const std::vector<uint8_t> own =
            PackWriter::Build({{HashName(card), {1, 2, 3, 4, 5}}, {HashName(banner), {1, 2, 3, 4}}});
        ResourceControl::Add(HashName("CSE_CHR_DAT"), own.data(), uint32_t(own.size()));
        hostessSize = own.size();
        Visit v;
        v.hostess = hostess;
        v.flags = NightclubLocalParam::kNoInterlude;
        v.Write();
        game.Initialize();
    }
    // The sizes of the packs as built, by which a test can pick their blocks out of all the heap
    // allocations.
    size_t commonSize = 0, hostessSize = 0;
};

TEST_F(ClubHudGameTest, TheHostessLayoutsFollowTheHostessIndex) {
    Begin(2);
    EXPECT_EQ(game.hud->nameCard->layout()->DataSize(), 5u) << "20_03_caba_nc113";
    EXPECT_EQ(game.hud->check->layout()->DataSize(), 3u);
    EXPECT_EQ(game.hud->battleInfo->layout()->DataSize(), 4u) << "20_05_caba_battle_info_113";
    // The common pack lacks most widgets' entries: they load empty, silently.
    EXPECT_EQ(Console::Text().find("no layout"), std::string::npos) << Console::Text();
}

// The two layout packs are unpacked into main-heap blocks and freed with the HUD.
TEST_F(ClubHudGameTest, TheLayoutPacksLiveInMainHeapBlocks) {
    Begin(0);
    size_t packs = 0;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "MainHeap::Alloc") continue;
        const int64_t size = r.args[0].AsInt();
        // The comparison adds 1 for a block as large as either pack and 0 for any other.
        packs += size == int64_t(commonSize) || size == int64_t(hostessSize);
    }
    EXPECT_EQ(packs, 2u);
    // Counted after the game is up, so the drop of two belongs to the HUD's Terminate alone; the
    // game's other blocks stay.
    const size_t live = MainHeapControl::Blocks();
    game.hud->Terminate();
    EXPECT_EQ(MainHeapControl::Blocks(), live - 2);
}

TEST_F(ClubHudGameTest, APauseMenuDrawsNoHudAndAnOpenGuideStopsTheWidgets) {
    Begin(0);
    // With the card up there is something to draw. The first Draw proves it, so the zero under the
    // pause menu means the HUD was held back and not merely empty.
    game.hud->nameCard->Show();
    HostTrace::Reset();
    game.Draw();
    EXPECT_GT(HostTrace::Count("CSE::Draw"), 0u);
    PauseMenu::Get()->Open();
    HostTrace::Reset();
    game.Draw();
    EXPECT_EQ(HostTrace::Count("CSE::Draw"), 0u);
    EXPECT_EQ(HostTrace::Count("OperationGuide::Draw"), 0u);
    PauseMenu::Get()->Close();
    // A guide open: the prompt's time stands still.
    game.hud->heatButton->Start(kPadCircle, 1.0f);
    // The prompt was started just before and is still coming in when the guide opens, so after
    // sixty game updates it must be in that same first state.
    game.hud->operationGuide->Open(1);
    for (int i = 0; i < 60; ++i) game.Update();
    EXPECT_EQ(game.hud->heatButton->state(), NightclubHudHeatButton::kComingIn);
}

}  // namespace
