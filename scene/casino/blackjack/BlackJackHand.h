// One blackjack hand: up to six cards with the house's rules: aces count 11
// or 1, a two-card 21 is a blackjack unless the hand came out of a split,
// six cards that have not busted win outright, and any two ten-point cards
// form a pair.
#pragma once
#include <cstdint>

#include "scene/casino/common/TrumpPlayer.h"

class BlackjackPosCsv;
class TrumpCursorObj;

enum class BlackJackHandStatus : int32_t {
    Open = 0,
    Blackjack = 1,
    TwentyOne = 2,
    Bust = 3,
    SixCards = 4,
};

enum class BlackJackOutcome : int32_t {
    PlayerWins = 0,
    DealerWins = 1,
    Push = 2,
};

// The best total of card values (aces given as 1): 10 more for each ace
// while the sum stays at most 21.
int BlackJackCardTotal(const int* values, int count);
// A card's value for the total: aces 1, court cards 10.
int BlackJackCardValue(const TrumpCard* card);

class BlackJackHand : public TrumpPlayer {
public:
    static constexpr int kMaxCards = 6;

    BlackJackHand();
    ~BlackJackHand() override;

    void Draw() override;
    // The total of the cards counted: with faceUpOnly, a card whose sprite
    // still shows its back is left out.
    int GetValue(int faceUpOnly) override;
    void OnInit() override;
    void OnRelease() override;
    void OnUpdate() override;
    void OnReset() override;
    int GetCapacity() override;

    // Appends `card` on the next sprite, flying from (fromX, fromY) to the
    // base position; the older cards step away from it. A full hand takes
    // nothing.
    void DealCard(TrumpCard* card, bool turnOnArrival, int faceState, float fromX, float fromY);
    BlackJackHandStatus GetStatus();
    // Chips handed back for a won hand, stake included.
    int GetPayout();
    bool IsPair();
    // Turns every card still showing its back.
    void RevealCards();
    void TakeFirstTwo(TrumpCard** first, float* firstPos, TrumpCard** second, float* secondPos);
    static BlackJackOutcome Compare(BlackJackHand* player, BlackJackHand* dealer);

    TrumpCursorObj* cursors[kMaxCards];
    BlackjackPosCsv* table;
    bool doubled;
    int bet;
    // The hand being played after a split: its cards sit on cursor sprites.
    bool activeHand;
    bool split;
};
