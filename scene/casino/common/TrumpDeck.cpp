/*
 * Builds, shuffles and frees the cards a game deals from. Shuffling exchanges card contents and
 * never the pointers, so index i names the same object until Clear deletes it. The shuffle's place
 * is kept in a pass number and a next position, which lets it be spread over several calls.
 */
#include "scene/casino/common/TrumpDeck.h"

#include <climits>
#include <cstddef>

#include "host/Random.h"

TrumpDeck::TrumpDeck() {}

TrumpDeck::~TrumpDeck() { Clear(); }

void TrumpDeck::Init() {}

void TrumpDeck::AddDeck() {
    for (int suit = TrumpCard::kHearts; suit <= TrumpCard::kClubs; ++suit) {
        for (int number = 0; number < 13; ++number) {
            TrumpCard* card = new TrumpCard;
            card->SetSuit(suit);
            card->SetNumber(number);
            cards_.push_back(card);
        }
    }
}

void TrumpDeck::AddDecks(int n, int) {
    for (int i = 0; i < n; ++i) AddDeck();
}

void TrumpDeck::Shuffle() {
    StartShuffle();
    // INT_MAX lifts the limit on swaps, so both passes finish within this call.
    ShuffleSome(INT_MAX);
}

void TrumpDeck::StartShuffle() {
    shufflePass_ = 0;
    shuffleNext_ = 0;
}

// With 104 cards the two passes need 208 swaps. Calls of ShuffleSome(100) make 100, then 4 + 96
// across the pass boundary, then the last 8, and the third call answers true. An empty deck
// finishes at once without a draw, and without StartShuffle nothing is swapped and the answer is
// true.
bool TrumpDeck::ShuffleSome(int swaps) {
    const int count = int(cards_.size());
    for (; shufflePass_ < kShufflePasses && swaps > 0; ++shufflePass_, shuffleNext_ = 0) {
        for (; shuffleNext_ < count && swaps > 0; ++shuffleNext_, --swaps) {
            const int r = RandomInt(count);
            // The host draw is outside the deck: a value past the end swaps nothing.
            if (r >= 0 && r < count) TrumpCard::Swap(cards_[size_t(shuffleNext_)], cards_[size_t(r)]);
        }
        // Stopping inside a pass must skip the loop's own step, which would move on to the next
        // pass and lose the position.
        if (shuffleNext_ < count) break;
    }
    return !IsShuffling();
}

void TrumpDeck::ClearFlags() {
    for (TrumpCard* card : cards_) card->SetFlags(0);
}

// Pointers to these cards held by hands and sprites are dangling afterwards, so those must be
// reset before they use their cards again.
void TrumpDeck::Clear() {
    for (TrumpCard* card : cards_) delete card;
    cards_.clear();
}

void TrumpDeck::Term() { Clear(); }

TrumpCard* TrumpDeck::GetCard(unsigned index) const { return index < cards_.size() ? cards_[index] : nullptr; }

int TrumpDeck::GetNumberAt(int index) const {
    // A negative index turns into a very large unsigned one, so GetCard answers null and the
    // result is 0, the same as for an ace.
    const TrumpCard* card = GetCard(unsigned(index));
    return card ? card->GetNumber() : 0;
}

int TrumpDeck::GetSuitAt(int index) const {
    const TrumpCard* card = GetCard(unsigned(index));
    return card ? card->GetSuit() : 0;
}

// An index outside the deck gives a null card, and Swap then changes nothing.
void TrumpDeck::SwapCards(int i, int j) { TrumpCard::Swap(GetCard(unsigned(i)), GetCard(unsigned(j))); }
