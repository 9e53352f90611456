/*
 * Drives the bet menu, the grid cursor and the digit counter with simulated pad frames and checks
 * the bet, the chips and the cursor state that result. The menu tests call Start to build a scene
 * and a resource, open the menu, run it to a step that waits for input, press buttons and then let
 * it run until it closes. The cursor and counter tests need no scene and update their object
 * directly. Each simulated press begins with a released frame, so that the button counts as newly
 * pressed.
 */
#include <gtest/gtest.h>

#include "casino_test_env.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "hostcore/control/InputStateControl.h"
#include "hostcore/control/NodeCloneControl.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoDigitCounter.h"
#include "tests/support/ParamName.h"

namespace {
using casino_test::BareResource;
using casino_test::CleanHost;
using casino_test::Frame;
using casino_test::IdScene;

class BetMenuTest : public CleanHost {
protected:
    // Has to run before the other helpers, since `resource` and `menu` are null until then. The
    // bet numbers are written after Build and before a test opens the menu, which starts from
    // them. `menu` is borrowed from the resource and not deleted here.
    void Start(int sceneId, int bet, int minBet, int maxBet, int chips) {
        scene.reset(new IdScene(sceneId));
        resource.reset(new BareResource(scene.get()));
        resource->Build();
        resource->betInfo.bet = bet;
        resource->betInfo.minBet = minBet;
        resource->betInfo.maxBet = maxBet;
        resource->betInfo.SetPlayerChips(chips);
        menu = resource->menus.GetBetMenu();
    }
    void TearDown() override {
        // The resource was built with a raw pointer to the scene, so it goes first, and the host
        // is torn down after both.
        resource.reset();
        scene.reset();
        CleanHost::TearDown();
    }
    // Advances the pad and clock before the menus, so that Update sees this frame's buttons.
    // `held` is a mask of buttons, 0 for none.
    void Run(uint32_t held = 0) {
        Frame(held);
        resource->menus.Update();
    }
    // Takes two frames. The released one makes a second Press of the same button count again, as
    // the repeated kPadUp and kPadDown presses below need.
    void Press(uint32_t button) {
        Run(0);
        Run(button);
    }
    // Frames until the menu reaches `step` (or closes); false if it never does.
    bool RunTo(int step, int limit = 300) {
        // The limit keeps a menu that never arrives from hanging the run, and the final comparison
        // also gives false when the menu closed on another step.
        for (int i = 0; i < limit && menu->IsOpen() && menu->step != step; ++i) Run();
        return menu->step == step;
    }
    int Chips() { return resource->betInfo.GetPlayerChips(); }
    std::string Part(int object, int part) {
        // Neither the object nor the part is checked for null, so both ids must exist in the
        // common layout.
        return std::string(resource->commonFactory.GetObject(object)->FindChild(part)->Text());
    }

    std::unique_ptr<IdScene> scene;
    std::unique_ptr<BareResource> resource;
    BetMenu* menu = nullptr;
};

// The last bet of 500 is more than the 300 chips in hand, so 300 is bet and 0 chips remain. Row 1
// is the rebet, and choosing it skips steps 5 and 6 of the amount entry.
TEST_F(BetMenuTest, RebetTakesTheLastBetCutToTheChipsWithoutTheAmountEntry) {
    Start(110, 500, 100, 1000, 300);
    menu->Open();
    EXPECT_EQ(1, menu->GetResult());
    EXPECT_EQ(2, menu->choiceCursor->rows);
    ASSERT_TRUE(RunTo(2));
    Press(kPadDown);
    EXPECT_EQ(1, menu->choiceCursor->row);
    Press(kPadCircle);
    EXPECT_EQ(3, menu->step);
    for (int i = 0; i < 300 && menu->IsOpen(); ++i) Run();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(0, menu->GetResult());
    EXPECT_EQ(300, resource->betInfo.bet);
    EXPECT_EQ(0, Chips());
    EXPECT_FALSE(resource->commonFactory.GetObject(8)->visible);  // no amount entry
}

// With no earlier bet there is nothing to repeat, so the choice has one row. The amount starts at
// 100, Up on the units gives 101, Up on the tens gives 111, and the commit leaves 5000 - 111 =
// 4889 chips.
TEST_F(BetMenuTest, FirstBetOffersOneGreyedRowAndEntersTheAmount) {
    Start(110, 0, 100, 1000, 5000);
    menu->Open();
    EXPECT_EQ(1, menu->choiceCursor->rows);
    EXPECT_FALSE(menu->rebetPossible);
    resource->menus.Draw();
    EXPECT_EQ(0x88888888u, NodeCloneControl::NodeColour(resource->commonFactory.GetObject(7)->FindChild(135)));
    ASSERT_TRUE(RunTo(2));
    Press(kPadUp);
    EXPECT_EQ(0, menu->choiceCursor->row);
    // With a single row Up has nowhere to go, and the cursor must not report a change either.
    EXPECT_FALSE(menu->choiceCursor->rowChanged);
    Press(kPadCircle);
    ASSERT_TRUE(RunTo(5));
    EXPECT_EQ(100, menu->amountSelector->value);  // raised to the minimum
    EXPECT_TRUE(resource->commonFactory.GetObject(8)->visible);
    Press(kPadUp);
    EXPECT_EQ(101, menu->amountSelector->value);
    Press(kPadLeft);  // the tens
    Press(kPadUp);
    EXPECT_EQ(111, menu->amountSelector->value);
    Press(kPadCircle);
    EXPECT_EQ(6, menu->step);
    // The commit waits 0.3 s: nine frames at 30 a second are not enough.
    for (int i = 0; i < 8; ++i) Run();
    EXPECT_EQ(6, menu->step);
    EXPECT_EQ(5000, Chips());
    // Two more frames carry the menu past the wait; only then are the bet written and the chips
    // taken.
    Run();
    Run();
    EXPECT_EQ(7, menu->step);
    EXPECT_EQ(111, resource->betInfo.bet);
    EXPECT_EQ(4889, Chips());
    // The guide stays off while the menu is closing and comes back once it has closed.
    EXPECT_FALSE(resource->IsGuideEnabled());
    for (int i = 0; i < 300 && menu->IsOpen(); ++i) Run();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(resource->IsGuideEnabled());
    EXPECT_EQ(4889, menu->chipCounter.shown);
}

// OpenAmount enters the amount directly, without the choice rows. The selector lets the value fall
// to 99, and the refusal comes on circle: the step stays 5, the message text changes and no bet is
// written.
TEST_F(BetMenuTest, AnAmountBelowTheMinimumIsRefused) {
    Start(110, 0, 100, 1000, 5000);
    menu->OpenAmount();
    ASSERT_TRUE(RunTo(5));
    EXPECT_EQ(100, menu->amountSelector->value);
    Press(kPadDown);  // the menu's own minimum is 0 until it is opened with Open
    EXPECT_EQ(99, menu->amountSelector->value);
    Press(kPadCircle);
    EXPECT_EQ(5, menu->step);
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM0_0003"))), Part(1, 3441));
    EXPECT_EQ(0, resource->betInfo.bet);
}

// Twenty-five steps up from 480 would give 505, so the last ones must be held at 500.
TEST_F(BetMenuTest, TheAmountStopsAtTheMaximum) {
    Start(110, 480, 100, 500, 10000);
    menu->OpenAmount();
    ASSERT_TRUE(RunTo(5));
    EXPECT_EQ(480, menu->amountSelector->value);
    for (int i = 0; i < 25; ++i) Press(kPadUp);
    EXPECT_EQ(500, menu->amountSelector->value);
}

// In scene 111 the bet already placed can be taken back, so the counter shows 1000 + 200 = 1200.
// Two steps down on the hundreds bring 200 to 0, which is accepted although minBet is 100, and the
// whole 1200 returns to the player.
TEST_F(BetMenuTest, BaccaratAmountEntryCountsTheBetAsInHandAndAcceptsZero) {
    Start(111, 200, 100, 5000, 1000);
    menu->OpenAmount();
    EXPECT_EQ(1200, menu->chipCounter.shown);
    ASSERT_TRUE(RunTo(5));
    EXPECT_EQ(200, menu->amountSelector->value);
    Press(kPadLeft);
    Press(kPadLeft);  // the hundreds
    Press(kPadDown);
    Press(kPadDown);
    EXPECT_EQ(0, menu->amountSelector->value);
    Press(kPadCircle);
    for (int i = 0; i < 300 && menu->IsOpen(); ++i) Run();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(0, resource->betInfo.bet);
    EXPECT_EQ(1200, Chips());
}

// The amount is changed before cross is pressed, so this shows that the edit is dropped and that
// the bet is not moved into the chips for good.
TEST_F(BetMenuTest, BaccaratCrossLeavesTheBetAlone) {
    Start(111, 200, 100, 5000, 1000);
    menu->OpenAmount();
    ASSERT_TRUE(RunTo(5));
    Press(kPadUp);
    Press(kPadCross);
    for (int i = 0; i < 300 && menu->IsOpen(); ++i) Run();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(200, resource->betInfo.bet);
    EXPECT_EQ(1000, Chips());
}

// Scene 114 shows the ante and raise in object 2, and circle goes from step 2 straight to step 8,
// leaving bet and chips untouched.
TEST_F(BetMenuTest, PokerShowsTheAnteAndClosesOnCircleWithoutABet) {
    Start(114, 0, 100, 1000, 5000);
    resource->betInfo.ante = 50;
    resource->betInfo.raise = 100;
    menu->Open();
    EXPECT_EQ("ANTE", Part(2, 111));
    EXPECT_EQ("50", Part(2, 3443));
    EXPECT_EQ("100", Part(2, 3444));
    EXPECT_TRUE(resource->commonFactory.GetObject(14)->visible);
    EXPECT_FALSE(resource->commonFactory.GetObject(3)->visible);
    ASSERT_TRUE(RunTo(2));
    Press(kPadCircle);
    EXPECT_EQ(8, menu->step);
    for (int i = 0; i < 300 && menu->IsOpen(); ++i) Run();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(0, resource->betInfo.bet);
    EXPECT_EQ(5000, Chips());
}

TEST_F(BetMenuTest, FreecellNeverShowsTheItemButton) {
    Start(113, 0, 100, 1000, 5000);
    menu->Open();
    EXPECT_FALSE(resource->commonFactory.GetObject(13)->visible);
    ASSERT_TRUE(RunTo(2));
    EXPECT_FALSE(menu->itemButtonActive);
}

// `digit` counts from the units, which are 0. `lead` is a single space when no digit stands before
// the selected one.
struct SplitCase {
    int amount;
    int digit;
    const char* lead;
    const char* selected;
    const char* rest;
};
class BetAmountDisplay : public ::testing::TestWithParam<SplitCase> {};
TEST_P(BetAmountDisplay, MarksTheSelectedDigit) {
    const BetMenu::AmountText t = BetMenu::SplitAmount(GetParam().amount, GetParam().digit);
    EXPECT_EQ(GetParam().lead, t.lead);
    EXPECT_EQ(GetParam().selected, t.selected);
    EXPECT_EQ(GetParam().rest, t.rest);
}
// Selecting digit 2 of 5 pads the number to 005, hence "0" and "05". For 1234 digit 1 is the 3,
// between "12" and "4".
INSTANTIATE_TEST_SUITE_P(Amounts, BetAmountDisplay,
                         ::testing::Values(SplitCase{5, 2, " ", "0", "05"}, SplitCase{1234, 1, "12", "3", "4"},
                                           SplitCase{7, 0, " ", "7", ""}, SplitCase{90, 0, "9", "0", ""},
                                           SplitCase{99999999, 7, " ", "9", "9999999"}),
                         test_names::By<SplitCase>([](const SplitCase& c) {
                             return "a" + std::to_string(c.amount) + "_d" + std::to_string(c.digit);
                         }));

// --- the grid cursor and digit counter

class CursorTest : public CleanHost {
protected:
    // The cursor is updated only once, after the second frame, so it sees the press but not the
    // released frame before it.
    void Press(CasinoCursor* cursor, uint32_t buttons) {
        Frame(0);
        Frame(buttons);
        cursor->Update();
    }
};

TEST_F(CursorTest, LeftAndRightTogetherOnOneColumnChangeNothing) {
    CasinoCursor cursor;
    Press(&cursor, kPadLeft | kPadRight);
    EXPECT_EQ(0, cursor.column);
    EXPECT_FALSE(cursor.columnChanged);
}

// Left from column 0 wraps to column 2 of three. With wrapX off, Right stays there, and
// columnChanged must fall back to false instead of keeping the earlier true.
TEST_F(CursorTest, EdgesWrapOrStop) {
    CasinoCursor cursor;
    cursor.columns = 3;
    cursor.rows = 2;
    Press(&cursor, kPadLeft);
    EXPECT_EQ(2, cursor.column);
    EXPECT_TRUE(cursor.columnChanged);
    cursor.wrapX = false;
    Press(&cursor, kPadRight);
    EXPECT_EQ(2, cursor.column);
    EXPECT_FALSE(cursor.columnChanged);
    cursor.mirrorY = true;
    Press(&cursor, kPadUp);
    EXPECT_EQ(1, cursor.row);
    EXPECT_TRUE(cursor.rowChanged);
    EXPECT_EQ(0, InputStateControl::CardInputMode());  // the mode is put back
}

class DigitCounterTest : public CursorTest {
protected:
    void SetUp() override {
        CursorTest::SetUp();
        counter.Init(nullptr);
    }
    void TearDown() override {
        counter.Term();
        CursorTest::TearDown();
    }
    // Hides the cursor version of Press: the buttons go to the counter, which moves its own
    // cursor.
    void Press(uint32_t buttons) {
        Frame(0);
        Frame(buttons);
        counter.Update();
    }
    CasinoDigitCounter counter;
};

// Row 1 is where the counter's cursor rests, and opposite buttons must leave it there.
TEST_F(DigitCounterTest, UpAndDownTogetherLeaveTheValue) {
    counter.SetMaximum(500);
    counter.value = 200;
    Press(kPadUp | kPadDown);
    EXPECT_EQ(200, counter.value);
    EXPECT_EQ(1, counter.cursor->row);
}

// SetMaximum returns the number of digits, 5 for 10000, and SetMinimum lifts the value to 100. On
// digit 4 a step is 10000: up from 100 would give 10100 and is capped, down from 10000 would give
// 0 and is raised to 100.
TEST_F(DigitCounterTest, TopDigitStepsAreCappedAndFloored) {
    EXPECT_EQ(5, counter.SetMaximum(10000));
    counter.SetMinimum(100);
    EXPECT_EQ(100, counter.value);
    Press(kPadRight);  // from the units the right button wraps to the highest digit
    EXPECT_EQ(4, counter.GetDigitIndex());
    EXPECT_EQ(10000, counter.DigitStep());
    Press(kPadUp);
    EXPECT_EQ(10000, counter.value);
    Press(kPadDown);
    EXPECT_EQ(100, counter.value);
}

// Even a negative maximum leaves one digit. A value written directly, such as 450 over a maximum
// of 300, is cut at the next step.
TEST_F(DigitCounterTest, OneDigitAndAMaximumBelowTheValue) {
    EXPECT_EQ(1, counter.SetMaximum(9));
    Press(kPadLeft);
    EXPECT_EQ(0, counter.GetDigitIndex());
    EXPECT_EQ(1, counter.SetMaximum(-5));
    counter.SetMaximum(300);
    counter.value = 450;
    Press(kPadUp);
    EXPECT_EQ(300, counter.value);
}

// Column 9 steps by 1000000000, so the plain sum of 3000000000 would overflow a 32-bit int. The
// counter must stop at the maximum instead.
TEST_F(DigitCounterTest, StepsNearTheTopOfTheRangeDoNotWrap) {
    counter.SetMaximum(2147483647);
    counter.cursor->column = 9;
    counter.value = 2000000000;
    Press(kPadUp);
    EXPECT_EQ(2147483647, counter.value);
}
}  // namespace
