// A baccarat hand, the Player's or the Banker's: two or three cards whose
// points (ace 1, two to nine their face, tens and court cards 0) sum to a
// value modulo 10; with the fixed third-card rules of both sides.
#pragma once
#include "scene/casino/common/TrumpPlayer.h"

class BaccaratPlayer : public TrumpPlayer {
public:
    static constexpr int kMaxCards = 3;

    ~BaccaratPlayer() override;
    // The hand value 0..9; the argument is not used.
    int GetValue(int hand = 0) override;
    int GetCapacity() override;

    // Point of card `index`, 0 past the end.
    int GetCardPoint(unsigned index);
    // Deals `card` face down from (fromX, fromY); it turns over where it
    // lands. The third card re-centres the hand. A full hand takes nothing.
    void DealCard(TrumpCard* card, float fromX, float fromY, float speed, float turnRate);

    static bool PlayerDraws(BaccaratPlayer* player, BaccaratPlayer* banker);
    static bool BankerDraws(BaccaratPlayer* banker, BaccaratPlayer* player);
};

// The baccarat point of a card number 0..12.
int BaccaratCardPoint(int number);
