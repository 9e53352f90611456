/*
 * Deals chosen card numbers into BaccaratPlayer hands and checks their value, their card count and
 * the third-card decisions of both sides. Hand is the shared fixture, owning the cards together
 * with the hand that receives them. The named cases put both draw decisions to the same pair of
 * hands, while the table test walks one third-card point after another against a fixed Banker
 * value and checks the Banker's decision alone. Dealt numbers are one below the card, so expected
 * points and numbers differ by one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/casino/baccarat/BaccaratPlayer.h"
#include "scene/casino/common/TrumpCard.h"
#include "tests/scene/casino/common/card_ranks.h"
#include "tests/support/ParamName.h"

namespace {

// Card numbers: 0 ace .. 12 king; points: ace 1, two to nine, tens 0.
using card_ranks::A;
using card_ranks::K;

class Hand {
public:
    explicit Hand(const std::vector<int>& numbers) {
        hand.Init(nullptr);
        // Sized once before dealing: DealCard gets the address of an element, and growing the
        // vector between deals could move cards already dealt.
        cards.resize(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            cards[i].SetNumber(numbers[i]);
            hand.DealCard(&cards[i], 0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    ~Hand() { hand.Release(); }
    BaccaratPlayer* get() { return &hand; }
    // Declared before the hand, so the cards are destroyed after it and outlive it.
    std::vector<TrumpCard> cards;
    BaccaratPlayer hand;
};

TEST(BaccaratPlayer, ValueIsThePointsModuloTen) {
    EXPECT_EQ(Hand({K, 8}).get()->GetValue(), 9);
    EXPECT_EQ(Hand({6, 7}).get()->GetValue(), 5);     // 7 + 8
    EXPECT_EQ(Hand({A, 9, 8}).get()->GetValue(), 0);  // 1 + 0 + 9
    Hand full({A, A, A});
    TrumpCard fourth;
    fourth.SetNumber(A);
    // A hand holds three cards. The fourth is an ace worth 1, so a point of 0 at index 3 shows
    // that it was not taken.
    full.get()->DealCard(&fourth, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(full.get()->GetCount(), 3);
    EXPECT_EQ(full.get()->GetCardPoint(3), 0);
}

struct DrawCase {
    const char* name;
    std::vector<int> player;
    std::vector<int> banker;
    bool playerDraws;
    bool bankerDraws;
};

class BaccaratDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(BaccaratDrawTest, ThirdCardRules) {
    const DrawCase& c = GetParam();
    Hand player(c.player);
    Hand banker(c.banker);
    // Each decision takes the deciding side's hand first, so the arguments swap places between the
    // two calls.
    EXPECT_EQ(BaccaratPlayer::PlayerDraws(player.get(), banker.get()), c.playerDraws);
    EXPECT_EQ(BaccaratPlayer::BankerDraws(banker.get(), player.get()), c.bankerDraws);
}

// Numbers are one below the card: {4, 1} is a five and a two.
INSTANTIATE_TEST_SUITE_P(
    Rules, BaccaratDrawTest,
    ::testing::Values(DrawCase{"player natural eight", {K, 7}, {K, 2}, false, false},
                      DrawCase{"banker natural nine", {K, 2}, {K, 8}, false, false},
                      DrawCase{"player stands on six banker five draws", {K, 5}, {K, 4}, false, true},
                      DrawCase{"player stands on seven banker six stands", {K, 6}, {K, 5}, false, false},
                      DrawCase{"player third card eight banker three stands", {A, A, 7}, {K, 2}, false, false},
                      DrawCase{"player third card nine banker three draws", {A, A, 8}, {K, 2}, false, true},
                      DrawCase{"player third card six banker six draws", {A, A, 5}, {K, 5}, false, true},
                      DrawCase{"player third card seven banker six draws", {A, A, 6}, {K, 5}, false, true},
                      DrawCase{"player third card five banker six stands", {A, A, 4}, {K, 5}, false, false},
                      DrawCase{"player third card nine banker six stands", {A, A, 8}, {K, 5}, false, false},
                      DrawCase{"player third card two banker four draws", {A, A, 1}, {K, 3}, false, true},
                      DrawCase{"player third card one banker four stands", {A, A, A}, {K, 3}, false, false},
                      DrawCase{"player five draws", {K, 4}, {K, 6}, true, false}),
    test_names::By<DrawCase>([](const DrawCase& c) { return std::string(c.name); }));

// Every cell of the Banker's third-card table: one row per two-card Banker
// value, the Player's third card of every point. The Banker draws when the
// point lies in from..to and is not `except`.
struct BankerRow {
    int value;
    int from, to;  // from above to: never
    // -1 matches no point and so excludes nothing.
    int except;
};

class BankerDrawTableTest : public ::testing::TestWithParam<BankerRow> {};

TEST_P(BankerDrawTableTest, TheBankerDrawsOnThePointsOfItsRow) {
    const BankerRow& r = GetParam();
    // A king adds 0, so the second card alone sets the value: 6 needs number 5, a six. Value 0
    // would need number -1, hence a second king.
    const int bankerSecond = r.value == 0 ? K : r.value - 1;
    for (int point = 0; point < 10; ++point) {
        // Two kings leave the third card as the whole Player hand; point 8 is dealt as number 7.
        Hand player({K, K, point == 0 ? K : point - 1});
        Hand banker({K, bankerSecond});
        // Confirms that the hands really stand for this cell before the decision is judged.
        ASSERT_EQ(banker.get()->GetValue(), r.value);
        ASSERT_EQ(player.get()->GetCardPoint(2), point);
        const bool draws = point >= r.from && point <= r.to && point != r.except;
        EXPECT_EQ(BaccaratPlayer::BankerDraws(banker.get(), player.get()), draws)
            << "Banker " << r.value << ", Player's third card " << point;
    }
}

// Row 3 draws on 0 to 9 except 8; row 7 has from 1 above to 0, so its range is empty and the
// Banker stands on all ten points.
INSTANTIATE_TEST_SUITE_P(Rows, BankerDrawTableTest,
                         ::testing::Values(BankerRow{0, 0, 9, -1}, BankerRow{1, 0, 9, -1}, BankerRow{2, 0, 9, -1},
                                           BankerRow{3, 0, 9, 8}, BankerRow{4, 2, 7, -1}, BankerRow{5, 4, 7, -1},
                                           BankerRow{6, 6, 7, -1}, BankerRow{7, 1, 0, -1}),
                         test_names::By<BankerRow>([](const BankerRow& r) {
                             // The value names the test, and parameter names must be unique, so
                             // two rows cannot share a value.
                             return "Banker" + std::to_string(r.value);
                         }));

}  // namespace
