/*
 * Checks how BaccaratGame::Settle divides a round's three stakes into won, lost and returned
 * amounts, with the winning stake counted in the won amount.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/casino/baccarat/BaccaratGame.h"
#include "scene/casino/common/CasinoBetInfo.h"
#include "tests/support/ParamName.h"

namespace {

struct SettleCase {
    const char* name;
    int result;
    int32_t bets[3];  // Tie, Banker, Player
    int won, lost, returned;
};

class BaccaratSettleTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(BaccaratSettleTest, Amounts) {
    const SettleCase& c = GetParam();
    CasinoBetInfo bet;
    // Starts from a value no case expects, so an amount Settle fails to write, even a zero, is
    // caught.
    bet.payoutAmount = bet.lostAmount = bet.returnedAmount = 77;
    BaccaratGame::Settle(c.result, c.bets, &bet);
    EXPECT_EQ(bet.payoutAmount, c.won);
    EXPECT_EQ(bet.lostAmount, c.lost);
    EXPECT_EQ(bet.returnedAmount, c.returned);
}

// A winning Banker bet of 15 gives 15 * 1.95 = 29.25, paid as 29. On a tie, a Player bet comes
// back only without a Tie bet; beside one it is lost.
INSTANTIATE_TEST_SUITE_P(
    Rules, BaccaratSettleTest,
    ::testing::Values(SettleCase{"tie with tie and player bets", kBaccaratTie, {100, 0, 50}, 900, 50, 0},
                      SettleCase{"tie without a tie bet", kBaccaratTie, {0, 0, 50}, 0, 0, 50},
                      SettleCase{"banker 11", kBaccaratBanker, {0, 11, 0}, 21, 0, 0},
                      SettleCase{"banker 15", kBaccaratBanker, {0, 15, 0}, 29, 0, 0},
                      SettleCase{"banker 100 with a tie bet", kBaccaratBanker, {20, 100, 0}, 195, 20, 0},
                      SettleCase{"player even money", kBaccaratPlayer, {10, 0, 50}, 100, 10, 0},
                      SettleCase{"player bet loses to banker", kBaccaratBanker, {0, 0, 50}, 0, 50, 0}),
    test_names::By<SettleCase>([](const SettleCase& c) { return std::string(c.name); }));

}  // namespace
