/*
 * Checks poker betting in three layers: which commands a seat is offered, what an action does to
 * chips, level and pot, and how the menu turns pad input into a command. The bet record is shared
 * between the layers: Apply changes it, and SetCommands reads it together with the player's chips
 * to fill the menu. The menu's result is a command, which ActionOf turns into the action that the
 * betting code takes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/casino/poker/PokerMenu.h"
#include "tests/scene/casino/poker/poker_test_env.h"

namespace {

struct OfferCase {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    std::string name;
    int chips, level, raise, bets;
    std::vector<PokerCommand> commands;
};

class PokerOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(PokerOffer, CommandsFollowChipsLevelAndBets) {
    const OfferCase& c = GetParam();
    PokerCommand out[PokerMenu::kMaxCommands] = {};
    const int n = PokerMenu::ChooseCommands(c.chips, c.level, c.raise, c.bets, out);
    // Only the first n entries are filled, and their order counts as well, since it is the order
    // of the menu's rows.
    EXPECT_EQ(std::vector<PokerCommand>(out, out + n), c.commands);
}

// A raise needs the level plus the raise amount: 300 chips cover 100 + 100, while 150 cover only
// the call. Below the level, all-in takes the place of paying it. With no bets yet, check and bet
// stand where call and raise would.
INSTANTIATE_TEST_SUITE_P(
    Offers, PokerOffer,
    ::testing::Values(
        OfferCase{"BetStandsAndChipsCoverARaise", 300, 100, 100, 1, {CommandCall, CommandRaise, CommandFold}},
        OfferCase{"BetStandsChipsCoverOnlyTheCall", 150, 100, 100, 1, {CommandCall, CommandFold}},
        OfferCase{"BetStandsChipsBelowTheLevel", 50, 100, 100, 2, {CommandAllIn, CommandFold}},
        OfferCase{"NoBetChipsBelowTheLevelMayCheck", 50, 100, 100, 0, {CommandCheck, CommandAllIn, CommandFold}},
        OfferCase{"NoBetYet", 300, 100, 100, 0, {CommandCheck, CommandBet, CommandFold}}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

class PokerActions : public poker_test::PokerTable {};

// Every payment is the whole level: a bet the level, a call after a raise
// the raised level; a second-round raise adds the second-round amount.
TEST_F(PokerActions, PaymentsAreTheWholeLevelAndRaisesFollowTheRound) {
    PokerBetRecord record;
    record.resource = &resource;
    record.betLevel = 100;
    int code = 0, chips = 1000, paid = 0;
    // The stake holds pointers, so Apply writes the action code, chips and paid total straight
    // into these locals.
    const PokerSeatStake seat{&code, &chips, &paid};

    // From 1000 chips the payments are 100, 200 and 200, which leaves 500. The call adds to the
    // actions but not to the bets, hence 3 and 2.
    EXPECT_EQ(record.Apply(Bet, seat), 100);
    EXPECT_EQ(record.bets, 1);
    EXPECT_EQ(record.Apply(Raise, seat), 200);
    EXPECT_EQ(record.Apply(Call, seat), 200);
    EXPECT_EQ(record.bets, 2);
    EXPECT_EQ(record.actions, 3);
    EXPECT_EQ(code, Call);
    EXPECT_EQ(chips, 500);
    EXPECT_EQ(paid, 500);
    EXPECT_EQ(record.pot, 500);

    // The level goes from 200 to 400 by the second-round amount, and paying it leaves 100 chips.
    // The all-in spends those 100, and the pot ends at 500 + 400 + 100 = 1000.
    record.secondRound = 1;
    record.Apply(Raise, seat);
    EXPECT_EQ(record.betLevel, 400);  // not reset between rounds, raised by the second amount
    EXPECT_EQ(chips, 100);
    EXPECT_EQ(record.Apply(Check, seat), 0);
    EXPECT_EQ(record.Apply(AllIn, seat), 100);
    EXPECT_EQ(chips, 0);
    EXPECT_EQ(record.pot, 1000);
    EXPECT_EQ(record.lastAction, AllIn);
}

// The human seat's all-in cap is the pot right after its payment.
TEST_F(PokerActions, HumanAllInSpendsEveryChipAndCapsAtThePot) {
    Start({{"GZ5_0100", 1000, 4}, {"GZ5_0101", 1000, 4}, {"GZ5_0102", 1000, 4}});
    CollectAnte();
    // Set after the antes so that exactly 250 chips are left to spend. The pot is then 4 x 100 +
    // 250 = 650, and the human's own bet 100 + 250 = 350.
    resource.betInfo.SetPlayerChips(250);
    game.ApplyHumanAction(AllIn);
    EXPECT_EQ(Chips(), 0);
    EXPECT_EQ(resource.betInfo.bet, 350);
    EXPECT_EQ(game.betRecord->pot, 650);
    EXPECT_EQ(game.human->allInCap, 650);
    game.ApplyHumanAction(Fold);
    EXPECT_TRUE(game.human->IsFolded());
}

}  // namespace

namespace {

// The menu on the common objects of a bare table: it opens on the first
// command, moves with the pad, has no cancel and reports the chosen command.
class PokerMenuTest : public poker_test::PokerTable {
protected:
    void Run(uint32_t held = 0) {
        casino_test::Frame(held);
        menu.Update();
    }
    // The released frame comes first, so the same button can be pressed twice in a row and still
    // count as two presses.
    void Press(uint32_t button) {
        Run(0);
        Run(button);
    }
    // Stops early if the menu closes, and then reports whether the wanted step was the last one
    // reached.
    bool RunTo(int step) {
        for (int i = 0; i < 300 && menu.IsOpen() && menu.step != step; ++i) Run();
        return menu.step == step;
    }
    std::string Caption(int object, int part) {
        return std::string(resource.commonFactory.GetObject(object)->FindChild(part)->Text());
    }
    PokerMenu menu;
};

TEST_F(PokerMenuTest, ChoosesACommandWithoutACancel) {
    menu.Init(&resource, resource.GetGameCseFactory());
    PokerBetRecord record;
    record.resource = &resource;
    record.betLevel = 100;
    // One standing bet and 150 chips at level 100 give only call and fold, so the third row's
    // object 8 stays hidden.
    record.bets = 1;
    resource.betInfo.SetPlayerChips(150);
    menu.SetCommands(&record);
    ASSERT_EQ(menu.GetCommandCount(), 2);
    EXPECT_FALSE(resource.commonFactory.GetObject(2)->visible);
    EXPECT_FALSE(resource.commonFactory.GetObject(8)->visible);
    EXPECT_EQ(Caption(6, 104), MessageTable::GetText(HashName("GZ5_0003")));
    EXPECT_EQ(Caption(7, 284), MessageTable::GetText(HashName("GZ5_0005")));
    menu.Open();
    ASSERT_TRUE(RunTo(2));
    EXPECT_EQ(menu.GetRow(), 0);
    // Neither button may close the menu or set a result; 0 stands for nothing chosen yet.
    Press(kPadCross);
    Press(kPadStart);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.GetResult(), 0);
    Press(kPadDown);
    EXPECT_EQ(menu.GetRow(), 1);
    Press(kPadCircle);
    // The menu needs some frames to close after the choice, so the result is read once it has.
    for (int i = 0; i < 300 && menu.IsOpen(); ++i) Run();
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(menu.GetResult(), CommandFold);
    EXPECT_EQ(PokerMenu::ActionOf(menu.GetResult()), Fold);

    // 300 chips now cover a raise as well, so fold moves from the second row to the third, object
    // 8, which becomes visible.
    resource.betInfo.SetPlayerChips(300);
    menu.SetCommands(&record);
    EXPECT_EQ(menu.GetCommandCount(), 3);
    EXPECT_TRUE(resource.commonFactory.GetObject(8)->visible);
    EXPECT_EQ(Caption(8, 291), MessageTable::GetText(HashName("GZ5_0005")));
    menu.Release();
}

}  // namespace
