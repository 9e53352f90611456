// The poker table judges five-card hands by class alone: no kickers, so two
// hands of one class are equal. ScoreHand scores a seat's hand (and marks the
// cards a computer seat holds); Classify serves the lucky draw's search.
#pragma once

class TrumpCard;
class TrumpDeck;
class TrumpPlayer;

enum PokerHandClass {
    NoPair = 0,
    OnePair = 1,
    TwoPair = 2,
    ThreeOfAKind = 3,
    Straight = 4,
    Flush = 5,
    FullHouse = 6,
    FourOfAKind = 7,
    StraightFlush = 8,
    RoyalFlush = 9,
};

namespace PokerRank {

// score[0] (class word) and score[1] (compare word) = class x 100; {0, 0}
// unless the hand holds exactly five cards. With `marks` (five bytes in hand
// order, cleared by the caller) the combination's cards are marked.
void ScoreHand(TrumpPlayer* hand, int score[2], unsigned char* marks);
// The hand's five cards ascending by number (ace first); with marks, markOf
// follows the same swaps so that each card keeps its own mark.
void SortCards(TrumpCard* sorted[5], TrumpPlayer* hand, unsigned char* markOf[5], unsigned char* marks);
// The class of five cards in any order; reorders nothing, allocates nothing.
int Classify(TrumpCard* const cards[5]);
// Tries every completion of slots[slot..4] from the unflagged cards of the
// deck, in deck order, and keeps the first of the highest class in
// bestIndex; the caller holds slots[0..slot-1], sets best to -1 and starts
// with from = 0. Flags are restored on return.
void FindBestCompletion(TrumpDeck* deck, int& best, int bestIndex[5], TrumpCard* slots[5], int index[5], int slot,
                        int from);

}  // namespace PokerRank
