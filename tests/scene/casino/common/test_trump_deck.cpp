/*
 * Checks the deck and card classes: the order in which cards are added, the random draws a shuffle
 * makes, what moves when cards are swapped, and which values a card can store. The shuffle tests
 * read the host trace for the number and bound of the draws, fix the draw's result, or seed two
 * decks alike and compare them. Card objects keep their place in the deck while suit, number and
 * flags move between them, which two tests check through saved pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "casino_test_env.h"
#include "hostcore/control/RandomControl.h"
#include "scene/casino/common/TrumpDeck.h"

namespace {
using casino_test::CleanHost;

class TrumpDeckTest : public CleanHost {};

TEST_F(TrumpDeckTest, EightDecksHoldEveryCardInPositionOrder) {
    TrumpDeck deck;
    deck.Init();
    deck.AddDecks(8, 0);
    ASSERT_EQ(416u, deck.GetCount());
    for (int k = 0; k < 8; ++k)
        for (int s = 0; s < 4; ++s)
            for (int n = 0; n < 13; ++n) {
                // A position is 52 per deck, plus 13 per suit, plus the number: deck 1, suit 2,
                // number 3 stands at 52 + 26 + 3 = 81.
                const int at = 52 * k + 13 * s + n;
                ASSERT_EQ(s, deck.GetSuitAt(at)) << at;
                ASSERT_EQ(n, deck.GetNumberAt(at)) << at;
                ASSERT_EQ(0, deck.GetCard(unsigned(at))->GetFlags());
            }
    EXPECT_EQ(deck.GetCard(415), deck.GetCard(deck.GetCount() - 1));
    // An index equal to the count is already outside and gives null.
    EXPECT_EQ(nullptr, deck.GetCard(deck.GetCount()));
    EXPECT_EQ(nullptr, deck.GetCard(100000));
}

TEST_F(TrumpDeckTest, NoDecksLeavesTheDeckEmptyAndItsShuffleDrawsNothing) {
    TrumpDeck deck;
    deck.AddDecks(0, 0);
    deck.AddDecks(-3, 0);
    EXPECT_EQ(0u, deck.GetCount());
    deck.Shuffle();
    EXPECT_EQ(0u, HostTrace::Count("RandomInt"));
    EXPECT_EQ(nullptr, deck.GetCard(0));
}

TEST_F(TrumpDeckTest, ShuffleDrawsTwiceTheCountWithThatBoundAndKeepsCardsAndObjects) {
    TrumpDeck deck;
    deck.AddDecks(2, 0);
    const unsigned count = deck.GetCount();
    std::vector<TrumpCard*> objects;
    for (unsigned i = 0; i < count; ++i) {
        objects.push_back(deck.GetCard(i));
        // Flagging the odd positions marks 52 of the 104 cards, so the sum taken after the shuffle
        // shows whether a flag was lost or doubled.
        deck.GetCard(i)->SetFlags(uint8_t(i & 1));
    }
    deck.Shuffle();
    EXPECT_EQ(2u * count, HostTrace::Count("RandomInt"));
    for (const auto& call : HostTrace::Calls()) {
        if (call.op == "RandomInt") {
            // The bound is the full count for each draw; it does not shrink as the shuffle
            // advances.
            ASSERT_EQ(int64_t(count), call.args[0].AsInt());
        }
    }
    std::map<std::pair<int, int>, int> seen;
    int flagged = 0;
    bool moved = false;
    for (unsigned i = 0; i < count; ++i) {
        ASSERT_EQ(objects[i], deck.GetCard(i));  // the objects stay where they are
        const TrumpCard* c = deck.GetCard(i);
        ++seen[{c->GetSuit(), c->GetNumber()}];
        flagged += c->GetFlags();
        // Before the shuffle position i holds suit (i % 52) / 13 and number i % 13, so 70 is suit
        // 1, number 5. One card away from its old place is enough to count as moved.
        moved = moved || c->GetSuit() != int(i % 52) / 13 || c->GetNumber() != int(i % 13);
    }
    EXPECT_EQ(52u, seen.size());
    for (const auto& s : seen) EXPECT_EQ(2, s.second);
    EXPECT_EQ(int(count) / 2, flagged);  // flags travel with their card
    EXPECT_TRUE(moved);
}

TEST_F(TrumpDeckTest, ShuffleSwapsEachPositionWithTheDrawInTwoPasses) {
    // Every draw 0: each pass swaps position j with position 0 in turn.
    HostTrace::SetResult("RandomInt", 0);
    TrumpDeck deck;
    deck.AddDeck();
    deck.Shuffle();
    // The model stores a card as suit x 13 + number. With each draw 0 a pass turns the deck by one
    // place: after the first, position 0 holds 51 and position 1 holds 0; after the second,
    // position 0 holds 50, which is suit 3, number 11.
    std::vector<int> model(52);
    for (int i = 0; i < 52; ++i) model[size_t(i)] = i;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t j = 0; j < model.size(); ++j) std::swap(model[j], model[0]);
    for (unsigned i = 0; i < 52; ++i) {
        ASSERT_EQ(model[i] / 13, deck.GetSuitAt(int(i))) << i;
        ASSERT_EQ(model[i] % 13, deck.GetNumberAt(int(i))) << i;
    }
    // A fixed draw past the end swaps nothing rather than reading past the deck.
    HostTrace::SetResult("RandomInt", 60);
    deck.Shuffle();
    EXPECT_EQ(model[0] / 13, deck.GetSuitAt(0));
    EXPECT_EQ(model[0] % 13, deck.GetNumberAt(0));
    HostTrace::ClearResults();
}

// A shuffle made a share at a time draws the same numbers in the same order
// as the whole one, so it leaves the same order, however the shares fall
// (inside a pass, at its end, across both passes).
TEST_F(TrumpDeckTest, AShuffleInSharesLeavesTheOrderOfTheWholeShuffle) {
    // A whole shuffle of 416 cards takes 832 draws, so 416 stops exactly between the passes, 417
    // crosses into the second, 831 leaves one draw over and 5000 asks for more than there are.
    const int shares[] = {1, 207, 208, 416, 417, 831, 832, 5000};
    auto order = [](const TrumpDeck& deck) {
        std::vector<int> cards;
        for (unsigned i = 0; i < deck.GetCount(); ++i) cards.push_back(deck.GetSuitAt(int(i)) * 13 + deck.GetNumberAt(int(i)));
        return cards;
    };
    for (int share : shares) {
        RandomControl::Seed(uint32_t(share));
        TrumpDeck whole;
        whole.AddDecks(8, 0);
        whole.Shuffle();
        EXPECT_FALSE(whole.IsShuffling());

        // Seeding again with the same value gives both decks the same draws, so a difference in
        // order can only come from the splitting.
        RandomControl::Seed(uint32_t(share));
        TrumpDeck spread;
        spread.AddDecks(8, 0);
        spread.StartShuffle();
        int calls = 0;
        bool done = false;
        // The cap on calls ends the loop if the shuffle never reports that it is done.
        while (!done && calls < 10000) {
            EXPECT_TRUE(spread.IsShuffling()) << share;
            done = spread.ShuffleSome(share);
            ++calls;
        }
        // This is a division rounded up: at 207 a call, (832 + 206) / 207 gives 5 calls, the last
        // of which has only 4 draws left to make.
        EXPECT_EQ((832 + share - 1) / share, calls) << share;
        EXPECT_FALSE(spread.IsShuffling()) << share;
        EXPECT_TRUE(spread.ShuffleSome(share)) << share;  // done: nothing more is drawn
        EXPECT_EQ(order(whole), order(spread)) << share;
    }
    // Eight shares, two decks for each and 832 draws a deck make 13312; the extra call after the
    // end must add none.
    EXPECT_EQ(2u * 8u * 2u * 416u, HostTrace::Count("RandomInt"));
}

TEST_F(TrumpDeckTest, ClearFlagsAndSwapCardsMoveContentsOnly) {
    TrumpDeck deck;
    deck.AddDeck();
    TrumpCard* a = deck.GetCard(0);
    TrumpCard* b = deck.GetCard(51);
    a->SetFlags(7);
    // Position 0 starts as hearts 0 and position 51 as clubs 12. After the swap the pointer a
    // still belongs to position 0 but shows the clubs card, and the flag 7 is found through b.
    deck.SwapCards(0, 51);
    EXPECT_EQ(a, deck.GetCard(0));
    EXPECT_EQ(TrumpCard::kClubs, a->GetSuit());
    EXPECT_EQ(12, a->GetNumber());
    EXPECT_EQ(0, a->GetFlags());
    EXPECT_EQ(7, b->GetFlags());
    EXPECT_EQ(TrumpCard::kHearts, b->GetSuit());
    deck.ClearFlags();
    EXPECT_EQ(0, b->GetFlags());
    deck.Clear();
    EXPECT_EQ(0u, deck.GetCount());
}

// A suit, a number and the colour expected. Suits 0 and 2 give 1, suits 1 and 3 give 0; of the
// values beyond the four suits, 4 gives 2 and 7 gives 0, whatever the number.
struct ColourCase {
    int suit;
    int number;
    int colour;
};
class TrumpCardColour : public ::testing::TestWithParam<ColourCase> {};
TEST_P(TrumpCardColour, FollowsTheSuit) {
    TrumpCard card;
    card.SetSuit(GetParam().suit);
    card.SetNumber(GetParam().number);
    EXPECT_EQ(GetParam().colour, card.GetColor());
    EXPECT_EQ(GetParam().suit & 0x0F, card.GetSuit());
    EXPECT_EQ(GetParam().number, card.GetNumber());
}
INSTANTIATE_TEST_SUITE_P(Suits, TrumpCardColour,
                         ::testing::Values(ColourCase{0, 0, 1}, ColourCase{1, 5, 0}, ColourCase{2, 9, 1},
                                           ColourCase{3, 12, 0}, ColourCase{4, 0, 2}, ColourCase{7, 3, 0}),
                         [](const ::testing::TestParamInfo<ColourCase>& i) {
                             return "suit" + std::to_string(i.param.suit) + "_number" + std::to_string(i.param.number);
                         });

TEST(TrumpCard, NewCardIsTheAceOfHeartsAndNumbersKeepOnlyTheLowNibble) {
    TrumpCard card;
    EXPECT_EQ(0, card.GetSuit());
    EXPECT_EQ(0, card.GetNumber());
    EXPECT_EQ(0, card.GetFlags());
    card.SetSuit(3);
    // 13 is past the numbers a deck uses but fits in four bits, so it is kept, while 16 is 0x10
    // and leaves 0. The suit must survive both writes.
    card.SetNumber(13);
    EXPECT_EQ(13, card.GetNumber());
    EXPECT_EQ(3, card.GetSuit());
    card.SetNumber(16);
    EXPECT_EQ(0, card.GetNumber());
    EXPECT_EQ(3, card.GetSuit());
    card.SetFlags(255);
    EXPECT_EQ(255, card.GetFlags());
}
}  // namespace
