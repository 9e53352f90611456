/*
 * Checks the scoring of poker hands and the search for the best way to complete held cards.
 * ScoreHand works on a player's hand and gives the class times 100, while Classify takes five card
 * pointers and gives the class itself, 0 to 9. The tests run the two against each other over every
 * possible hand and over picked examples. ScoreHand then serves as the yardstick for
 * FindBestCompletion, which shares the deck's card flags with the test: a flagged card is dealt
 * and may not be picked.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpDeck.h"
#include "scene/casino/common/TrumpPlayer.h"
#include "scene/casino/poker/PokerRank.h"
#include "tests/scene/casino/common/card_ranks.h"
#include "tests/scene/casino/poker/poker_cards.h"

namespace {

using card_ranks::A;
using card_ranks::J;
using card_ranks::K;
using card_ranks::Q;
using card_ranks::T;

using Hand = poker_test::Cards;

// Both entries start at -1, which is no valid score, so an entry left unwritten cannot pass for a
// hand worth 0.
int ScoreOf(TrumpPlayer& hand, unsigned char* marks = nullptr) {
    int score[2] = {-1, -1};
    PokerRank::ScoreHand(&hand, score, marks);
    EXPECT_EQ(score[0], score[1]);
    return score[0];
}

// Walks all 2,598,960 five-card hands, each once, since every index starts above the one before
// it.
TEST(PokerRank, EveryHandScoresAndClassifiesAlikeWithTheKnownCounts) {
    TrumpDeck deck;
    deck.AddDeck();
    long long counts[10] = {};
    TrumpPlayer hand;
    hand.cards.resize(5);
    TrumpCard* five[5];
    int mismatches = 0;
    for (unsigned a = 0; a < 52; ++a)
        for (unsigned b = a + 1; b < 52; ++b)
            for (unsigned c = b + 1; c < 52; ++c)
                for (unsigned d = c + 1; d < 52; ++d)
                    for (unsigned e = d + 1; e < 52; ++e) {
                        const unsigned idx[5] = {a, b, c, d, e};
                        // The same five cards go to both functions, one as pointers and one as a
                        // hand.
                        for (int i = 0; i < 5; ++i) five[i] = hand.cards[size_t(i)] = deck.GetCard(idx[i]);
                        const int cls = PokerRank::Classify(five);
                        int score[2];
                        PokerRank::ScoreHand(&hand, score, nullptr);
                        // Counted here and checked once after the loops, so a broken rule gives
                        // one failure and not millions.
                        mismatches += score[0] != cls * 100 || score[1] != score[0];
                        ++counts[cls];
                    }
    EXPECT_EQ(mismatches, 0);
    // Indexed by class, and each hand counts only in its highest one: of 10,240 straights the 36
    // straight flushes and 4 royals are taken out, which leaves 10,200.
    const long long known[10] = {1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 36, 4};
    for (int cls = 0; cls < 10; ++cls) EXPECT_EQ(counts[cls], known[cls]) << "class " << cls;
}

struct RankCase {
    std::string name;
    std::vector<std::array<int, 2>> cards;  // number, suit
    int score;
    // In the order of the cards above: 1 where the card belongs to the combination.
    std::array<int, 5> marks;
};

class PokerRankCases : public ::testing::TestWithParam<RankCase> {};

TEST_P(PokerRankCases, ScoreAndMarksLandOnTheCombinationsCards) {
    const RankCase& c = GetParam();
    Hand h(c.cards);
    unsigned char marks[5] = {};
    EXPECT_EQ(ScoreOf(h.hand, marks), c.score);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(marks[i], c.marks[size_t(i)]) << "card " << i;
    // Classify gives the same class in any order the cards arrive.
    TrumpCard* five[5];
    for (int i = 0; i < 5; ++i) five[i] = &h.cards[size_t(4 - i)];
    EXPECT_EQ(PokerRank::Classify(five) * 100, c.score);
}

// The ace is number 0 and counts low in A to 5 and high in 10 to A, but J, Q, K, A, 2 is no run.
// The marks follow the cards' places in the hand, so a pair at places 0 and 2 gives 1, 0, 1, 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Hands, PokerRankCases,
    ::testing::Values(
        RankCase{"AceToFiveOneSuitIsStraightFlush", {{3, 2}, {A, 2}, {4, 2}, {1, 2}, {2, 2}}, 800, {1, 1, 1, 1, 1}},
        RankCase{"TenToAceOneSuitIsRoyal", {{K, 1}, {A, 1}, {T, 1}, {Q, 1}, {J, 1}}, 900, {1, 1, 1, 1, 1}},
        RankCase{"TenToAceMixedIsStraight", {{K, 1}, {A, 0}, {T, 1}, {Q, 3}, {J, 1}}, 400, {1, 1, 1, 1, 1}},
        RankCase{"RunNeverWrapsPastKing", {{J, 0}, {Q, 1}, {K, 2}, {A, 3}, {1, 0}}, 0, {0, 0, 0, 0, 0}},
        RankCase{"PairOfNinesMarksTheNines", {{8, 0}, {2, 1}, {8, 2}, {K, 3}, {5, 0}}, 100, {1, 0, 1, 0, 0}},
        RankCase{"TwoPairMarksFourCards", {{4, 0}, {J, 1}, {4, 2}, {7, 3}, {J, 0}}, 200, {1, 1, 1, 0, 1}},
        RankCase{"ThreeInTheMiddle", {{2, 0}, {6, 1}, {6, 2}, {6, 3}, {Q, 0}}, 300, {0, 1, 1, 1, 0}},
        RankCase{"FullHouseMarksAll", {{6, 0}, {2, 1}, {6, 2}, {2, 3}, {2, 0}}, 600, {1, 1, 1, 1, 1}},
        RankCase{"FourMarksItsFour", {{K, 0}, {K, 1}, {3, 2}, {K, 3}, {K, 2}}, 700, {1, 1, 0, 1, 1}},
        RankCase{"FlushOutranksStraight", {{1, 3}, {5, 3}, {8, 3}, {J, 3}, {K, 3}}, 500, {1, 1, 1, 1, 1}},
        RankCase{"NothingMarksNone", {{1, 3}, {5, 2}, {8, 3}, {J, 0}, {K, 1}}, 0, {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<RankCase>& info) { return info.param.name; });

// Four equal cards would be class 7 with any fifth one; a hand that is not complete must score 0
// all the same.
TEST(PokerRank, FourCardsScoreNothingAndMarkNothing) {
    Hand h({{8, 0}, {8, 1}, {8, 2}, {8, 3}});
    unsigned char marks[5] = {};
    EXPECT_EQ(ScoreOf(h.hand, marks), 0);
    for (unsigned char m : marks) EXPECT_EQ(m, 0);
}

// The best class over every completion of the held cards, found the plain
// way (ScoreHand, not Classify), with the deck positions of the first combination of it.
struct Brute {
    // Below class 0, so that a completion worth nothing is still taken when there is no better
    // one.
    int best = -1;
    std::array<int, 5> index{};
};
// Picks deck positions in rising order until none are needed, then scores the held cards together
// with the picked ones.
void BruteForce(TrumpDeck& deck, std::vector<int>& picked, int from, int need, const std::vector<TrumpCard*>& held,
                Brute& out) {
    if (need == 0) {
        TrumpPlayer hand;
        hand.cards = held;
        for (int p : picked) hand.cards.push_back(deck.GetCard(unsigned(p)));
        int score[2];
        PokerRank::ScoreHand(&hand, score, nullptr);
        // Strictly greater, so among equals the first combination stays. The search under test
        // must settle ties the same way, as its positions are compared too.
        if (score[0] / 100 > out.best) {
            out.best = score[0] / 100;
            // Picked cards go in after the held ones; the held slots keep their 0 and are not
            // compared.
            for (size_t i = 0; i < picked.size(); ++i) out.index[held.size() + i] = picked[i];
        }
        return;
    }
    for (int p = from; p < int(deck.GetCount()); ++p) {
        if (deck.GetCard(unsigned(p))->GetFlags()) continue;
        picked.push_back(p);
        BruteForce(deck, picked, p + 1, need - 1, held, out);
        picked.pop_back();
    }
}

TEST(PokerRank, BestCompletionMatchesABruteForceSearchForEveryHeldCount) {
    // A shuffled-looking deck with the hand's first 22 cards dealt (flagged):
    // the search sees 30 free cards, as in a game's draw.
    TrumpDeck deck;
    deck.AddDeck();
    // A fixed pattern, not a random one, so a failure can be repeated: position 0 swaps with 5,
    // then 1 with 22.
    for (int i = 0; i < 52; ++i) deck.SwapCards(i, (i * 17 + 5) % 52);
    for (unsigned i = 0; i < 22; ++i) deck.GetCard(i)->SetFlags(1);
    // With nothing held there are 142,506 completions of the 30 free cards, with four held only
    // 30.
    for (int held = 0; held <= 4; ++held) {
        std::vector<TrumpCard*> heldCards;
        TrumpCard* slots[5] = {};
        int index[5] = {};
        // Positions 0, 3, 6 and 9 lie among the 22 flagged cards, so a held card can't be picked a
        // second time.
        for (int i = 0; i < held; ++i) heldCards.push_back(slots[i] = deck.GetCard(unsigned(3 * i)));
        int best = -1;
        int bestIndex[5] = {-1, -1, -1, -1, -1};
        PokerRank::FindBestCompletion(&deck, best, bestIndex, slots, index, held, 0);
        Brute brute;
        std::vector<int> picked;
        BruteForce(deck, picked, 0, 5 - held, heldCards, brute);
        EXPECT_EQ(best, brute.best) << held << " held";
        for (int i = held; i < 5; ++i) EXPECT_EQ(bestIndex[i], brute.index[size_t(i)]) << held << " held, slot " << i;
        // The search has to leave the free cards unflagged, or the next round would choose from
        // fewer than 30.
        for (unsigned p = 22; p < 52; ++p) EXPECT_EQ(deck.GetCard(p)->GetFlags(), 0) << "flag left at " << p;
    }
}

}  // namespace
