// The name card's slide, the bill (money, records, closing) and the heat
// action's hit and miss.
#include <gtest/gtest.h>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/EffectsControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/nightclub/state/event/NightclubEventHeatAction.h"
#include "scene/nightclub/state/event/NightclubEventNameCard.h"
#include "tests/scene/nightclub/event/club_event_env.h"
#include "tests/support/ParamName.h"

namespace {
using club_event_test::EventFixture;

// Drives three kinds of club event frame by frame through short scripts and checks what they leave
// behind in the HUD, the player's money, the play records and the visit parameters. Each test
// begins a visit, plays a script whose last line is "after", and steps frames with or without a
// button. Frame() returning true means the script has got past the event to "after", so that
// return value shows when an event lets go.
bool CuePlayed(uint32_t key) {
    for (uint32_t k : SoundControl::MenuCues())
        if (k == key) return true;
    return false;
}

TEST_F(EventFixture, TheNameCardSlidesInWaitsForCircleOnlyOnceInPlaceAndSlidesOut) {
    Begin(club_test::Visit{}, 10000);
    Play("nightclubevent NAMECARD\nafter\n");
    Frame();
    auto* card = static_cast<NightclubEventPicture*>(events->Running());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(game.hud->nameCard->IsShown());
    // Node 0 of the card at the whole pixel (truncated toward zero).
    CSENode* node = game.hud->nameCard->layout()->GetNodeById(0);
    // After one frame the card has moved 272 / 30, about 9.07, from -272 to -262.93; the cast cuts
    // that to -262, where rounding down would give -263.
    EXPECT_FLOAT_EQ(node->Y(), float(int(-272.0f + 272.0f / 30)));
    Press(kPadCircle);
    EXPECT_EQ(card->state(), NightclubEventPicture::kSlideIn) << "a press while sliding in does nothing";
    // The frame limit makes a card that never arrives fail the checks below instead of hanging the
    // test.
    int frames = 0;
    while (card->state() == NightclubEventPicture::kSlideIn && frames++ < 60) Frame();
    EXPECT_FLOAT_EQ(node->Y(), 0.0f);
    Press(kPadCircle);
    EXPECT_EQ(card->state(), NightclubEventPicture::kSlideOut);
    EXPECT_TRUE(CuePlayed(0x97338E1Cu));
    frames = 0;
    while (card->IsRunning() && frames++ < 60) Frame();
    EXPECT_FALSE(game.hud->nameCard->IsShown());
    // The card leaves on the side opposite to where it came in: Y runs from -272 through 0 to 272.
    EXPECT_FLOAT_EQ(node->Y(), 272.0f);
}

struct BillCase {
    const char* name;
    int money;
    uint32_t flags;
};

class AccountTest : public EventFixture, public ::testing::WithParamInterface<BillCase> {};

// Runs once per row of kBills. The expected amounts come from GetBill() after the order is added,
// so they follow the visit's flags and the price tables instead of fixed sums.
TEST_P(AccountTest, TakesTheMoneyOnceAfterASecondAndRecordsTheWholeBill) {
    club_test::Visit visit;
    visit.flags = GetParam().flags;
    Begin(visit, GetParam().money);
    game.param->AddOrder(100);
    const uint32_t bill = game.param->GetBill();
    // Money never goes below zero: a bill equal to or above the purse leaves 0, while the record
    // checked further down still gets the full bill.
    const int left = GetParam().money > int(bill) ? GetParam().money - int(bill) : 0;
    Play("nightclubevent ACCOUNT\nafter\n");
    Frame();
    ASSERT_NE(events->Running(), nullptr);
    // With the frame above this makes 26 frames, about 0.87 seconds, so the money must be
    // untouched. The ten frames after the check bring it to 36, or 1.2 seconds, past the moment of
    // payment.
    for (int i = 0; i < 25; ++i) Frame();
    EXPECT_EQ(GetMoney(PlayerDataPtr), GetParam().money) << "not before a second";
    EXPECT_TRUE(game.hud->check->IsShown());
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(GetMoney(PlayerDataPtr), left);
    EXPECT_EQ(PlayRecordsPtr->S32(NightclubEventAccount::kPlayRecordsClub + kClubBillTotal), int32_t(bill));
    // An arbitrary amount put in after the payment; if the event wrote the money again on a later
    // frame, this value would be lost.
    SetMoney(PlayerDataPtr, 12345);
    Frame();
    EXPECT_EQ(GetMoney(PlayerDataPtr), 12345) << "the money is set once";
    Press(kPadCircle);
    int frames = 0;
    bool after = false;
    while (!after && frames++ < 10) after = Frame();
    EXPECT_TRUE(after);
    EXPECT_FALSE(game.hud->check->IsShown());
    EXPECT_TRUE(CuePlayed(0xBCC3DE48u));
}

const BillCase kBills[] = {
    {"money covers the bill", 100000, 0},
    {"money short of the bill", 1000, 0},
    {"a free visit", 500, 0x10000},
};
// The last argument names each case after its `name` field, so two rows must not share a name.
INSTANTIATE_TEST_SUITE_P(Bills, AccountTest, ::testing::ValuesIn(kBills),
                         test_names::By<BillCase>([](const BillCase& c) { return c.name; }));

class HeatActionTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        Begin(club_test::Visit{}, 10000);
    }
    // Frames until the script hands out "after" or ends; whether "after" came.
    bool RunScript(uint32_t held) {
        // False covers both a finished script and 200 frames without "after", so a caller that
        // cares which it was must also ask IsFinished().
        for (int i = 0; i < 200 && !engine()->IsFinished(); ++i)
            if (Frame(held)) return true;
        return false;
    }
    // Frames until the running prompt waits for its button; the button.
    uint32_t WaitForPrompt() {
        NightclubHudHeatButton* prompt = game.hud->heatButton;
        for (int i = 0; i < 60 && prompt->state() != NightclubHudHeatButton::kWaiting; ++i) Frame();
        // The cast is right only while a heat action event is the one running. With no event the
        // result is 0, which a caller can tell from a real button.
        auto* heat = static_cast<NightclubEventHeatAction*>(events->Running());
        return heat ? heat->button() : 0;
    }
};

// No button is held, so the first prompt runs out. The script must then end without handing out
// "after", and result 2 marks the miss.
TEST_F(HeatActionTest, AMissFadesMarksFailureAndSkipsTheRestOfTheScript) {
    Play("nightclubevent HEATACTION\nnightclubevent HEATACTION_LAST\nafter\n");
    EXPECT_FALSE(RunScript(0));
    EXPECT_TRUE(engine()->IsFinished());
    EXPECT_EQ(game.param->heatActionResult, 2);
    EXPECT_FALSE(game.effects->heatEffectOn());
}

TEST_F(HeatActionTest, AHitOnTheLastPromptRewardsAndMarksSuccess) {
    game.param->heatActionKind = 2;
    // The effect's key is set before the script plays, so that the test can wait for the effect to
    // start and later end it by hand.
    EffectsControl::SetKeys({HashName("cce_112_a")});
    Play("nightclubevent HEATACTION_LAST\nafter\n");
    const uint32_t button = WaitForPrompt();
    ASSERT_NE(button, 0u);
    Press(button);
    // Waits for the effect to appear, as the ten frames below prove something only while it is
    // still playing.
    for (int i = 0; i < 60 && EffectsControl::Playing(HashName("cce_112_a")) == 0; ++i) Frame();
    EXPECT_EQ(game.param->heatActionResult, 1);
    EXPECT_NE(game.param->randomDiscount, 0u);
    // Kind 2 ends only once the spawned effect has played out.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Frame()) << i;
    EXPECT_TRUE(events->IsEventRunning());
    EffectsControl::End(HashName("cce_112_a"));
    EXPECT_TRUE(RunScript(0));
}

// Unlike the last prompt, a hit here leaves heatActionResult at 0, neither the 1 of success nor
// the 2 of a miss. Half a second is 15 frames, so the limit of 20 leaves little room for any extra
// wait.
TEST_F(HeatActionTest, AHitOnAPromptOfTheSeriesGoesOnWithoutAResult) {
    Play("nightclubevent HEATACTION\nafter\n");
    Press(WaitForPrompt());
    int frames = 0;
    bool after = false;
    // The prompt's result plays out (half a second), then the script goes on.
    while (!after && frames++ < 20) after = Frame();
    EXPECT_TRUE(after) << "no fade to wait for";
    EXPECT_EQ(game.param->heatActionResult, 0);
}
}  // namespace
