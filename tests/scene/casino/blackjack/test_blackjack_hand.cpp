/*
 * Checks how a blackjack hand is scored, compared, paid and split, without running a game. The
 * Hand helper deals listed card numbers into a BlackJackHand, and the tests then ask it for its
 * value, status, pair or payout, or pass two such hands to Compare. Card numbers run one below the
 * face value, so 8 is a nine, while BlackJackCardTotal takes point values from 1 to 10. Hands hold
 * their cards by address, so the cards have to stay alive and in place until Release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcore/control/StandIn.h"
#include "scene/casino/blackjack/BlackJackHand.h"
#include "scene/casino/blackjack/BlackJackSeat.h"
#include "scene/casino/blackjack/BlackjackPosCsv.h"
#include "scene/casino/common/TrumpCard.h"
#include "tests/scene/casino/common/card_ranks.h"
#include "tests/support/ParamName.h"

namespace {

// Card numbers: 0 ace .. 12 king.
using card_ranks::A;
using card_ranks::J;
using card_ranks::K;
using card_ranks::Q;
using card_ranks::T;

// A hand dealt face up (or with the given faces) from cards it owns; the
// position table is empty, so the cards fly nowhere.
class Hand {
public:
    explicit Hand(const std::vector<int>& numbers, bool split = false, int bet = 0) {
        hand.Init(nullptr);
        hand.table = &table;
        // Sized once before dealing, because the hand keeps the address of each card and a growing
        // vector would move them.
        cards.resize(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            cards[i].SetNumber(numbers[i]);
            hand.DealCard(&cards[i], false, 0, 0.0f, 0.0f);
        }
        hand.split = split;
        hand.bet = bet;
    }
    // Runs before the members are destroyed, so the hand is released while its cards and table
    // still exist.
    ~Hand() { hand.Release(); }
    BlackJackHand* operator->() { return &hand; }
    BlackJackHand* get() { return &hand; }

    BlackjackPosCsv table;
    std::vector<TrumpCard> cards;
    BlackJackHand hand;
};

struct StatusCase {
    const char* name;
    std::vector<int> cards;
    bool split;
    int total;
    BlackJackHandStatus status;
};

class BlackJackHandStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(BlackJackHandStatusTest, TotalAndStatus) {
    const StatusCase& c = GetParam();
    Hand hand(c.cards, c.split);
    EXPECT_EQ(hand->GetValue(true), c.total);
    EXPECT_EQ(hand->GetStatus(), c.status);
}

// Aces count one, and ten is added once if the total stays within 21: four aces and a seven make
// 11, then 21, while the six cards worth 18 would reach 28 and so stay at 18. Bust and twenty-one
// both take precedence over six cards.
INSTANTIATE_TEST_SUITE_P(
    Hands, BlackJackHandStatusTest,
    ::testing::Values(StatusCase{"ace king", {A, K}, false, 21, BlackJackHandStatus::Blackjack},
                      StatusCase{"split ace king", {A, K}, true, 21, BlackJackHandStatus::TwentyOne},
                      StatusCase{"ace ace nine", {A, A, 8}, false, 21, BlackJackHandStatus::TwentyOne},
                      StatusCase{"four aces seven", {A, A, A, A, 6}, false, 21, BlackJackHandStatus::TwentyOne},
                      StatusCase{"ace ace", {A, A}, false, 12, BlackJackHandStatus::Open},
                      StatusCase{"soft seventeen", {A, 5}, false, 17, BlackJackHandStatus::Open},
                      StatusCase{"six cards eighteen", {A, 1, 2, 3, 1, 5}, false, 18, BlackJackHandStatus::SixCards},
                      StatusCase{"six cards twenty one", {A, 1, 2, 3, 1, 8}, false, 21, BlackJackHandStatus::TwentyOne},
                      StatusCase{"court cards bust", {K, Q, 4}, false, 25, BlackJackHandStatus::Bust},
                      StatusCase{"six cards bust", {T, 1, 2, 3, 1, 5}, false, 27, BlackJackHandStatus::Bust}),
    test_names::By<StatusCase>([](const StatusCase& c) { return std::string(c.name); }));

// The six cards are worth 18 and a king would make 28, so both the count and the total show that
// it was refused.
TEST(BlackJackHand, ASeventhCardIsNeverTaken) {
    Hand hand({A, 1, 2, 3, 1, 5});
    TrumpCard extra;
    extra.SetNumber(K);
    hand->DealCard(&extra, false, 0, 0.0f, 0.0f);
    EXPECT_EQ(hand->GetCount(), 6);
    EXPECT_EQ(hand->GetValue(true), 18);
}

// The hole card is not counted until it shows its face.
TEST(BlackJackHand, ACardShowingItsBackIsNotCounted) {
    BlackjackPosCsv table;
    BlackJackHand dealer;
    dealer.Init(nullptr);
    dealer.table = &table;
    TrumpCard up, hole;
    up.SetNumber(A);
    hole.SetNumber(K);
    dealer.DealCard(&up, false, 0, 0.0f, 0.0f);
    // The third argument is the face: 1 deals the card with its back showing. The status goes by
    // visible cards too, so an ace with a hidden king is not yet a blackjack.
    dealer.DealCard(&hole, false, 1, 0.0f, 0.0f);
    EXPECT_EQ(dealer.GetValue(true), 11);
    EXPECT_EQ(dealer.GetValue(false), 21);
    EXPECT_EQ(dealer.GetStatus(), BlackJackHandStatus::Open);
    dealer.Release();
}

struct CompareCase {
    const char* name;
    std::vector<int> player;
    bool playerSplit;
    std::vector<int> dealer;
    BlackJackOutcome outcome;
};

class BlackJackCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(BlackJackCompareTest, FirstRuleThatAppliesDecides) {
    const CompareCase& c = GetParam();
    Hand player(c.player, c.playerSplit);
    Hand dealer(c.dealer);
    EXPECT_EQ(BlackJackHand::Compare(player.get(), dealer.get()), c.outcome);
}

// The player's six cards win before a dealer blackjack or the dealer's own six cards are
// considered. The dealer's six cards, worth 18, still beat 20, because that rule comes before the
// totals. A player bust is decided before a dealer bust, so 25 against 26 is lost.
INSTANTIATE_TEST_SUITE_P(
    Hands, BlackJackCompareTest,
    ::testing::Values(
        CompareCase{
            "six cards beat a dealer blackjack", {A, 1, 2, 3, 1, 5}, false, {A, K}, BlackJackOutcome::PlayerWins},
        CompareCase{"dealer six cards beat twenty", {K, Q}, false, {A, 1, 2, 3, 1, 5}, BlackJackOutcome::DealerWins},
        CompareCase{"both six cards: the player's rule comes first",
                    {A, 1, 2, 3, 1, 5},
                    false,
                    {A, A, 1, 1, 2, 2},
                    BlackJackOutcome::PlayerWins},
        CompareCase{"blackjack against blackjack", {A, J}, false, {A, K}, BlackJackOutcome::Push},
        CompareCase{"split twenty one loses to a blackjack", {A, K}, true, {A, Q}, BlackJackOutcome::DealerWins},
        CompareCase{
            "three card twenty one loses to a blackjack", {6, 6, 6}, false, {A, K}, BlackJackOutcome::DealerWins},
        CompareCase{"twenty one beats twenty", {6, 6, 6}, false, {K, Q}, BlackJackOutcome::PlayerWins},
        CompareCase{"both bust: the dealer wins", {K, Q, 4}, false, {K, 5, 9}, BlackJackOutcome::DealerWins},
        CompareCase{"dealer bust", {K, 5}, false, {K, 5, 9}, BlackJackOutcome::PlayerWins},
        CompareCase{"twenty against twenty", {K, Q}, false, {J, T}, BlackJackOutcome::Push},
        CompareCase{"higher total wins", {K, 7}, false, {K, 6}, BlackJackOutcome::PlayerWins}),
    test_names::By<CompareCase>([](const CompareCase& c) { return std::string(c.name); }));

// GetPayout judges the hand alone, with no dealer to compare against: a blackjack pays 2.5 times
// the bet, the other hands here pay twice, and a bust pays nothing. Each temporary Hand lives to
// the end of its statement, so the pointer from operator-> stays valid for the call.
TEST(BlackJackHand, PayoutIncludesTheStake) {
    EXPECT_EQ(Hand({A, K}, false, 15)->GetPayout(), 37);  // 37.5 truncated
    EXPECT_EQ(Hand({A, K}, false, 10)->GetPayout(), 25);
    EXPECT_EQ(Hand({A, K}, true, 15)->GetPayout(), 30);  // a split 21 pays even money
    EXPECT_EQ(Hand({K, 7}, false, 15)->GetPayout(), 30);
    EXPECT_EQ(Hand({A, 1, 2, 3, 1, 5}, false, 15)->GetPayout(), 30);
    EXPECT_EQ(Hand({K, Q, 4}, false, 15)->GetPayout(), 0);
}

// Pairs go by point value, not rank, and need exactly two cards in a hand that has not been split.
TEST(BlackJackHand, AnyTwoTenPointCardsArePairs) {
    EXPECT_TRUE(Hand({K, Q})->IsPair());
    EXPECT_TRUE(Hand({T, J})->IsPair());
    EXPECT_TRUE(Hand({7, 7})->IsPair());
    EXPECT_FALSE(Hand({8, T})->IsPair());  // nine and ten
    EXPECT_FALSE(Hand({7, 7}, true)->IsPair());
    EXPECT_FALSE(Hand({7, 7, 7})->IsPair());
}

// A, A and 9 sum to 11, and ten more gives 21; with a 10 instead the sum is 12 and ten more would
// be 22, so both aces stay at one.
TEST(BlackJackCardTotal, AcesCountTenMoreWhileTheTotalStaysAtMost21) {
    const int aceNine[2] = {1, 9};
    const int aceAceNine[3] = {1, 1, 9};
    const int aceAceTen[3] = {1, 1, 10};
    EXPECT_EQ(BlackJackCardTotal(aceNine, 2), 20);
    EXPECT_EQ(BlackJackCardTotal(aceAceNine, 3), 21);
    EXPECT_EQ(BlackJackCardTotal(aceAceTen, 3), 12);
}

// A seat split from a pair: each hand holds one card, the bet and the split
// mark; a blackjack on the first hand reads as twenty-one.
TEST(BlackJackSeat, SplitGivesEachHandOneCardAndTheBet) {
    BlackjackPosCsv table;
    BlackJackSeat seat;
    seat.Init(nullptr, &table);
    TrumpCard first, second, ten;
    first.SetNumber(A);
    second.SetNumber(A);
    ten.SetNumber(K);
    seat.hands[0]->DealCard(&first, false, 0, 0.0f, 0.0f);
    seat.hands[0]->DealCard(&second, false, 0, 0.0f, 0.0f);
    seat.hands[0]->bet = 40;
    ASSERT_TRUE(seat.CanSplit());
    seat.Split();
    EXPECT_EQ(seat.split, 1);
    EXPECT_FALSE(seat.CanSplit());
    for (BlackJackHand* h : seat.hands) {
        EXPECT_EQ(h->GetCount(), 1);
        EXPECT_EQ(h->bet, 40);
        EXPECT_TRUE(h->split);
    }
    EXPECT_EQ(seat.hands[0]->GetCard(0), &first);
    EXPECT_EQ(seat.hands[1]->GetCard(0), &second);
    // The king lands on the first hand, which the seat reports: 1 + 10 + 10 is 21, but the split
    // mark keeps it from being a blackjack.
    seat.hands[0]->DealCard(&ten, false, 0, 0.0f, 0.0f);
    EXPECT_EQ(seat.GetValue(), 21);
    EXPECT_EQ(seat.GetStatus(), BlackJackHandStatus::TwentyOne);
    // The cards were declared after the seat and are destroyed before it, so the seat is released
    // explicitly while they still exist.
    seat.Release();
}

}  // namespace
