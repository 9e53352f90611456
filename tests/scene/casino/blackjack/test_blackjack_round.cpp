/*
 * Plays blackjack rounds through BlackJackGame and checks the deal, the dealer's play, insurance,
 * surrender, split, double and the stacked shoes. SetUp builds a table resource and a game whose
 * Init starts the first round; Stack then overwrites the next card numbers of the shoe, and the
 * helpers run frames and press buttons until a wanted phase comes. Stack has to run before the
 * cards are dealt. Shoe cards 0 and 2 go to the player, 1 and 3 to the dealer, and further draws
 * follow from 4. Results are read from the hands and from betInfo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "hostcore/control/MessageWindowControl.h"
#include "scene/casino/blackjack/BlackJackGame.h"
#include "scene/casino/blackjack/BlackJackMenu.h"
#include "scene/casino/blackjack/BlackJackSeat.h"
#include "scene/casino/blackjack/BlackjackResource.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/MessageMenu.h"
#include "scene/casino/common/TrumpDeck.h"
#include "table_test_env.h"
#include "tests/scene/casino/common/card_ranks.h"

namespace {
using table_test::BareTable;
using table_test::CleanHost;
using table_test::Frame;
using table_test::IdScene;

// Card numbers: 0 ace .. 12 king.
using card_ranks::A;
using card_ranks::J;
using card_ranks::K;
using card_ranks::Q;
using card_ranks::T;
// An odd bet makes truncation visible: 7.5 becomes 7, 22.5 becomes 22 and 37.5 becomes 37.
constexpr int kBet = 15;

const char kRoundPositions[] =
    "shoe_x,400\nshoe_y,40\ndealer_x,250\ndealer_y,72\nplayer_x,250\nplayer_y,176\n"
    "step_x,-18\nstep_y,0\nspeed,600\nturn_rate,0.1\nsplit1_x,70\nsplit0_x,-70\n";

class BlackJackRound : public CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        HostTrace::SetResult("RandomGenerator::Next", 99);  // no lucky rounds
        resource.reset(new BareTable<BlackjackResource>(&scene, "blackjack_pos.csv", kRoundPositions));
        resource->betInfo.minBet = 10;
        resource->betInfo.maxBet = 1000;
        resource->betInfo.SetPlayerChips(1000);
        game.reset(new BlackJackGame());
        game->Init(resource.get());
        resource->betInfo.bet = kBet;  // the bet menu has placed it
    }
    void TearDown() override {
        // The game was given the resource in Init, so it is ended and destroyed first.
        game->Term();
        game.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    // The next cards of the shoe, from its current position.
    void Stack(const std::vector<int>& numbers) {
        for (size_t i = 0; i < numbers.size(); ++i) game->deck->GetCard(unsigned(i))->SetNumber(numbers[i]);
    }
    // One frame as the table state runs it.
    void Run(uint32_t held = 0) {
        // The clock and the pad move first, so the updates below see this frame's time and
        // buttons.
        Frame(held);
        resource->Update();
        resource->commonCse.Update();
        resource->menus.Update();
        game->Update();
        game->Draw();
        resource->menus.Draw();
        resource->commonCse.Draw();
    }
    void Press(uint32_t button) {
        // A frame with nothing held comes first so that the button counts as newly pressed, even
        // when the same one was pressed just before.
        Run(0);
        Run(button);
    }
    bool RunTo(BlackJackPhase phase, int limit = 2000) {
        // The phase is tested before each frame, so a phase already reached costs no frame, and
        // the limit turns a stuck round into a false result.
        for (int i = 0; i < limit && game->GetPhase() != phase; ++i) Run();
        return game->GetPhase() == phase;
    }
    // The next decision after the one being made.
    bool NextChoice() {
        // The current choice has to end first; RunTo alone would succeed at once on the phase it
        // is still in.
        for (int i = 0; i < 300 && game->GetPhase() == BlackJackPhase::PlayerChoice; ++i) Run();
        return RunTo(BlackJackPhase::PlayerChoice);
    }
    // Row `row` of the command menu, once it takes input.
    void Choose(int row) {
        for (int i = 0; i < 300 && game->menu->step != 2; ++i) Run();
        // The cursor is taken to start at row 0, so row 3 needs three Down presses before Circle.
        for (int i = 0; i < row; ++i) Press(kPadDown);
        Press(kPadCircle);
    }
    // The player stands at the command menu (row 1).
    void StandAtTheMenu() {
        // A failed ASSERT leaves only this helper; the caller carries on to its own RunTo check.
        ASSERT_TRUE(RunTo(BlackJackPhase::PlayerChoice));
        Choose(1);
    }
    BlackJackHand* Player() { return game->seats[BlackJackGame::kPlayer].hands[0]; }
    BlackJackHand* Dealer() { return game->seats[BlackJackGame::kDealer].hands[0]; }
    std::vector<int> Numbers(BlackJackHand* hand) {
        std::vector<int> out;
        for (int i = 0; i < hand->GetCount(); ++i) out.push_back(hand->GetCard(i)->GetNumber());
        return out;
    }
    std::string MessageLine() {
        return std::string(resource->commonFactory.GetObject(MessageMenu::kBox)->FindChild(3441)->Text());
    }

    IdScene scene{110};
    std::unique_ptr<BareTable<BlackjackResource>> resource;
    std::unique_ptr<BlackJackGame> game;
};

TEST_F(BlackJackRound, TheDealGoesPlayerDealerUpPlayerDealerHole) {
    Stack({K, 4, 6, 8});
    ASSERT_TRUE(RunTo(BlackJackPhase::PlayerChoice));
    // Deck indices still count from the start of the round after dealing, so 0 to 3 are the cards
    // just dealt.
    EXPECT_EQ(Player()->GetCard(0), game->deck->GetCard(0));
    EXPECT_EQ(Dealer()->GetCard(0), game->deck->GetCard(1));
    EXPECT_EQ(Player()->GetCard(1), game->deck->GetCard(2));
    EXPECT_EQ(Dealer()->GetCard(1), game->deck->GetCard(3));
    EXPECT_EQ(0, Dealer()->sprites[0]->face);
    EXPECT_EQ(1, Dealer()->sprites[1]->face);  // the hole card stays down
    EXPECT_EQ(5, Dealer()->GetValue(true));
    EXPECT_EQ(17, Player()->GetValue(true));
    EXPECT_EQ(kBet, Player()->bet);
    EXPECT_EQ(4, game->menu->GetRowCount());  // hit, stand, double, surrender: no pair to split
}

// A six and an ace are 7, or 17 with the ace at 11; the dealer stops there and takes no third
// card.
TEST_F(BlackJackRound, TheDealerStandsOnASoft17) {
    Stack({K, 5, 8, A});
    StandAtTheMenu();
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    EXPECT_EQ((std::vector<int>{5, A}), Numbers(Dealer()));
    EXPECT_EQ(17, Dealer()->GetValue(true));
    EXPECT_EQ(2 * kBet, resource->betInfo.payoutAmount);  // 19 against 17
    Run();
    EXPECT_EQ(0, game->roundActive);
}

// The dealer's fifth card is never ace to eight and its sixth never below
// ten while the shoe holds such cards further down.
TEST_F(BlackJackRound, TheDealersLowFifthAndSixthCardsAreExchanged) {
    Stack({K, 1, 7, 1, A, A, 2, 3, 8, 4, K});
    StandAtTheMenu();
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    // 2, 2, A, A is a soft 16; the 3 drawn fifth gives way to the nine and the
    // 4 drawn sixth to the king.
    EXPECT_EQ((std::vector<int>{1, 1, A, A, 8, K}), Numbers(Dealer()));
    // The cards are swapped, not removed: the rejected three takes the nine's place at 8 and the
    // rejected four takes the king's at 10. The five at 9 is passed over for the sixth card
    // because it is below ten.
    EXPECT_EQ(2, game->deck->GetNumberAt(8));
    EXPECT_EQ(3, game->deck->GetNumberAt(10));
    EXPECT_EQ(BlackJackHandStatus::Bust, Dealer()->GetStatus());
    EXPECT_EQ(2 * kBet, resource->betInfo.payoutAmount);
}

// The limits of the exchange: a fifth card of eight gives way and a nine
// stays; a sixth card of nine gives way and a ten stays. The dealer holds
// 2, 2, A, A (a soft 16); the three and the jack lie further down.
struct ExchangeCase {
    const char* name;
    int fifth, sixth;            // the cards on top of the shoe when they are drawn
    int dealtFifth, dealtSixth;  // what the dealer receives
};

class BlackJackExchangeTest : public BlackJackRound, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(BlackJackExchangeTest, TheBoundaryCardsOfTheFifthAndSixthDraw) {
    const ExchangeCase& c = GetParam();
    // The player stands on 20. A nine or ten as fifth card forces both aces to one and leaves the
    // dealer at 15 or 16, so a sixth card is drawn in each case.
    Stack({K, 1, Q, 1, A, A, c.fifth, c.sixth, 2, J, K, K});
    StandAtTheMenu();
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    const std::vector<int> dealt = Numbers(Dealer());
    ASSERT_EQ(6u, dealt.size());
    EXPECT_EQ(c.dealtFifth, dealt[4]);
    EXPECT_EQ(c.dealtSixth, dealt[5]);
}

// In the first case one swap affects the next: the eight trades places with the ten right behind
// it, so the dealer gets the ten, and the eight, now drawn sixth, gives way to the jack, past the
// three. In the third case the nine also skips the three for the jack.
INSTANTIATE_TEST_SUITE_P(Cards, BlackJackExchangeTest,
                         ::testing::Values(ExchangeCase{"FifthEightGivesWay", 7, T, T, J},
                                           ExchangeCase{"FifthNineStays", 8, T, 8, T},
                                           ExchangeCase{"SixthNineGivesWay", T, 8, T, J},
                                           ExchangeCase{"SixthTenStays", T, T, T, T}),
                         [](const ::testing::TestParamInfo<ExchangeCase>& i) { return std::string(i.param.name); });

// The player holds 17 and the dealer an ace over a king. Answer 0 takes the insurance, which pays
// 15 * 1.5, and no stake is booked as lost.
TEST_F(BlackJackRound, InsuranceAgainstADealerBlackjackPaysOneAndAHalfBets) {
    Stack({T, A, 6, K});
    ASSERT_TRUE(RunTo(BlackJackPhase::AskInsurance));
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(RunTo(BlackJackPhase::InsuranceResult));
    EXPECT_TRUE(game->insured);
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM1_0004"))), MessageLine());
    for (int i = 0; i < 100 && Dealer()->sprites[1]->face != 0; ++i) Run();
    EXPECT_EQ(0, Dealer()->sprites[1]->face);  // turned at once
    for (int i = 0; i < 100 && resource->menus.GetMessageMenu()->step != 2; ++i) Run();
    Press(kPadCircle);
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    EXPECT_EQ(22, resource->betInfo.payoutAmount);  // 22.5 truncated
    EXPECT_EQ(0, resource->betInfo.lostAmount);
}

// An ace and a five make 16, no blackjack, so the round goes on with the bet cut from 15 to 7.
TEST_F(BlackJackRound, InsuranceWithoutADealerBlackjackHalvesTheBet) {
    Stack({T, A, 6, 4});
    ASSERT_TRUE(RunTo(BlackJackPhase::AskInsurance));
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(RunTo(BlackJackPhase::InsuranceResult));
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM1_0003"))), MessageLine());
    for (int i = 0; i < 100 && resource->menus.GetMessageMenu()->step != 2; ++i) Run();
    Press(kPadCircle);
    ASSERT_TRUE(RunTo(BlackJackPhase::PlayerChoice));
    EXPECT_EQ(7, Player()->bet);
    EXPECT_EQ(1, Dealer()->sprites[1]->face);             // the hole card stays down
    EXPECT_EQ(1000, resource->betInfo.GetPlayerChips());  // insurance takes no chips
}

// The dealer's 13 would normally call for a card, yet the ten at shoe index 4 stays undrawn.
// lostAmount holds the stake although the hand wins, so the net gain is 37 - 15 = 22.
TEST_F(BlackJackRound, APlayerBlackjackOn15Pays37AndTheDealerDrawsNothing) {
    Stack({A, 5, K, 6, 9});
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    EXPECT_EQ((std::vector<int>{5, 6}), Numbers(Dealer()));
    EXPECT_EQ(37, resource->betInfo.payoutAmount);
    EXPECT_EQ(kBet, resource->betInfo.lostAmount);
}

// The player's 16 and a queen make 26, which settles the round, so the dealer neither draws to its
// 13 nor turns the hole card.
TEST_F(BlackJackRound, ABustHandLosesWithoutTheDealerRevealing) {
    Stack({K, 5, 5, 6, Q});
    ASSERT_TRUE(RunTo(BlackJackPhase::PlayerChoice));
    for (int i = 0; i < 300 && game->menu->step != 2; ++i) Run();
    Press(kPadCircle);  // hit
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    EXPECT_EQ(BlackJackHandStatus::Bust, Player()->GetStatus());
    EXPECT_EQ(2, Dealer()->GetCount());
    EXPECT_EQ(1, Dealer()->sprites[1]->face);
    EXPECT_EQ(0, resource->betInfo.payoutAmount);
    EXPECT_EQ(kBet, resource->betInfo.lostAmount);
}

TEST_F(BlackJackRound, SurrenderGivesHalfTheBetBackAndTheDealerDoesNotPlay) {
    Stack({K, 4, 5, 8});  // 16 against a 5 showing
    ASSERT_TRUE(RunTo(BlackJackPhase::PlayerChoice));
    // Without a pair, surrender sits on row 3; with one, as in the split test, that row is Split.
    ASSERT_EQ(BlackJackCommand::Surrender, game->menu->GetCommand(3));
    Choose(3);
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    EXPECT_EQ(7, resource->betInfo.returnedAmount);
    EXPECT_EQ(0, resource->betInfo.payoutAmount);
    EXPECT_EQ(1, Dealer()->sprites[1]->face);
    EXPECT_EQ(2, Dealer()->GetCount());
}

TEST_F(BlackJackRound, ASplitTakesASecondStakeAndPlaysBothHands) {
    Stack({7, 4, 7, 9, K, Q, 7});  // eights against 5 and 10; the dealer busts
    ASSERT_TRUE(RunTo(BlackJackPhase::PlayerChoice));
    ASSERT_EQ(5, game->menu->GetRowCount());
    ASSERT_EQ(BlackJackCommand::Split, game->menu->GetCommand(3));
    Choose(3);
    ASSERT_TRUE(NextChoice());
    // The fixture set the first bet without touching the chips, so only the second stake of 15 is
    // missing here.
    EXPECT_EQ(1000 - kBet, resource->betInfo.GetPlayerChips());
    EXPECT_EQ(3, game->menu->GetRowCount());  // hit, stand, double: no second split, no surrender
    Choose(1);
    ASSERT_TRUE(NextChoice());
    EXPECT_EQ(1, game->seats[BlackJackGame::kPlayer].inPlay);
    Choose(1);
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    BlackJackSeat& p = game->seats[BlackJackGame::kPlayer];
    EXPECT_EQ((std::vector<int>{7, K}), Numbers(p.hands[0]));
    EXPECT_EQ((std::vector<int>{7, Q}), Numbers(p.hands[1]));
    EXPECT_EQ(3, Dealer()->GetCount());
    // Each hand has 18 and pays 2 * 15, which makes 60 for the two stakes of 15; the dealer's 5,
    // 10 and 8 come to 23.
    EXPECT_EQ(4 * kBet, resource->betInfo.payoutAmount);
    EXPECT_EQ(2 * kBet, resource->betInfo.lostAmount);
}

TEST_F(BlackJackRound, ADoubleTakesOneCardForTwiceTheBet) {
    Stack({5, 4, 4, 9, K, 7});  // 11, doubled into 21; the dealer draws to 23
    ASSERT_TRUE(RunTo(BlackJackPhase::PlayerChoice));
    ASSERT_EQ(BlackJackCommand::Double, game->menu->GetCommand(2));
    Choose(2);
    // No further choice is made: the doubled hand ends after its one extra card.
    ASSERT_TRUE(RunTo(BlackJackPhase::Done));
    EXPECT_EQ(3, Player()->GetCount());
    EXPECT_EQ(2 * kBet, Player()->bet);
    EXPECT_EQ(1000 - kBet, resource->betInfo.GetPlayerChips());
    EXPECT_EQ(4 * kBet, resource->betInfo.payoutAmount);
}

// Stacking, over a range of shuffles: the chosen cards land where the deal
// order gives them to the player and the dealer.
int ValueAt(TrumpDeck* deck, int i) {
    // Point value with the ace at one, as BlackJackCardTotal expects; court cards are capped at
    // ten.
    const int v = deck->GetNumberAt(i) + 1;
    return v < 10 ? v : 10;
}

TEST_F(BlackJackRound, TheTwentyOneItemBringsExactly21WithTheThirdToFifthCard) {
    // Where the player's cards lie in the shoe: 1 and 3 go to the dealer, and those from 4 on are
    // hits.
    const int targets[5] = {0, 2, 4, 5, 6};
    int stacked = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        GetRandomGenerator()->Seed(seed);
        const int n = game->StackTwentyOne();
        // A negative result means nothing was stacked for this shuffle; the final count keeps such
        // skips to five of the 40 at most.
        if (n < 0) continue;
        ++stacked;
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 5);
        std::vector<int> values;
        for (int k = 0; k < n; ++k) {
            values.push_back(ValueAt(game->deck, targets[k]));
            const int total = BlackJackCardTotal(values.data(), int(values.size()));
            if (k + 1 < n) {
                EXPECT_LT(total, 21) << "seed " << seed << " card " << k;
            } else {
                EXPECT_EQ(21, total) << "seed " << seed;
            }
        }
        EXPECT_NE(values[0], values[1]) << "seed " << seed;  // never a pair
    }
    EXPECT_GE(stacked, 35);
}

TEST_F(BlackJackRound, TheDealerBustItemGivesTheDealerAHard12To16AndABustingCard) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        GetRandomGenerator()->Seed(seed);
        game->StackDealerBust();
        const int up = ValueAt(game->deck, 1);
        const int hole = ValueAt(game->deck, 3);
        // With no ace in either place the dealer's total is hard, so the bounds below hold without
        // a second reading of it.
        EXPECT_NE(0, game->deck->GetNumberAt(1)) << "seed " << seed;
        EXPECT_NE(0, game->deck->GetNumberAt(3)) << "seed " << seed;
        EXPECT_GE(up, 6) << "seed " << seed;
        EXPECT_GE(up + hole, 12) << "seed " << seed;
        EXPECT_LE(up + hole, 16) << "seed " << seed;
        // Index 5 reaches the dealer when the player takes exactly one card, the one at index 4.
        EXPECT_GE(up + hole + ValueAt(game->deck, 5), 22) << "seed " << seed;
    }
}

TEST_F(BlackJackRound, TheSixCardStackNeverRepeatsAValueAndStaysWithinItsLimits) {
    const int targets[6] = {0, 2, 4, 5, 6, 7};
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        GetRandomGenerator()->Seed(seed);
        game->StackSixCards();
        std::vector<int> values;
        for (int k = 0; k < 6; ++k) {
            values.push_back(ValueAt(game->deck, targets[k]));
            if (k > 0) {
                EXPECT_NE(values[k - 1], values[k]) << "seed " << seed;
            }
            // The limit runs from 10 in steps of two up to 20. A lone ace counts 11 and so cannot
            // come first, and the six cards end below 21, which would rank as twenty-one and not
            // as six cards.
            EXPECT_LE(BlackJackCardTotal(values.data(), k + 1), 10 + 2 * k) << "seed " << seed;
        }
    }
}

// Every eighth round or so is lucky; an item in use rules luck out.
TEST_F(BlackJackRound, ALuckyRollStacksTheShoeUnlessAnItemIsInUse) {
    HostTrace::SetResult("RandomGenerator::Next", 5);  // lucky, and for a 21
    resource->usedItemKind = 256;
    game->RollLuck();
    EXPECT_FALSE(game->lucky);
    // The same roll without an item is lucky, so it was the item that held luck back.
    resource->usedItemKind = 0;
    game->RollLuck();
    EXPECT_TRUE(game->lucky);
    EXPECT_GE(game->luckyCount, 2);
}

// Each round counts one blackjack play.
TEST_F(BlackJackRound, EveryRoundCountsAPlay) {
    // The round that Init started in SetUp has been counted already.
    EXPECT_EQ(1, PlayRecords_GetCount(PlayRecordsPtr, 17));
    game->StartRound();
    EXPECT_EQ(2, PlayRecords_GetCount(PlayRecordsPtr, 17));
}

}  // namespace
