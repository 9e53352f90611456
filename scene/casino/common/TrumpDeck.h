// The cards a game deals from, in deal order: whole 52-card decks, shuffled
// by swapping contents so that pointers held by sprites and hands keep their
// positions. The deck keeps no draw position; the game does.
#pragma once
#include <vector>

#include "scene/casino/common/TrumpCard.h"

class TrumpDeck {
public:
    TrumpDeck();
    ~TrumpDeck();
    TrumpDeck(const TrumpDeck&) = delete;
    TrumpDeck& operator=(const TrumpDeck&) = delete;

    void Init();
    // 52 new cards, suit-major: hearts ace..king, spades, diamonds, clubs.
    void AddDeck();
    // `n` decks (none for n <= 0); `extra` has no effect.
    void AddDecks(int n, int extra);
    // Two passes; in each, position j = 0..count-1 swaps contents with
    // position RandomInt(count).
    void Shuffle();
    // The same shuffle a share at a time, for a shoe too large to shuffle in
    // one frame: StartShuffle sets it going, ShuffleSome makes up to `swaps`
    // more of its swaps (the same draws in the same order) and answers
    // whether it is done.
    void StartShuffle();
    bool ShuffleSome(int swaps);
    bool IsShuffling() const { return shufflePass_ < kShufflePasses; }
    void ClearFlags();
    void Clear();
    void Term();
    unsigned GetCount() const { return unsigned(cards_.size()); }
    // Null at or past the count.
    TrumpCard* GetCard(unsigned index) const;
    // The index must be below the count.
    int GetNumberAt(int index) const;
    int GetSuitAt(int index) const;
    void SwapCards(int i, int j);

private:
    static constexpr int kShufflePasses = 2;
    std::vector<TrumpCard*> cards_;
    int shufflePass_ = kShufflePasses;  // none under way
    int shuffleNext_ = 0;
};
