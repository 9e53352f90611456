// One place at the blackjack table, the dealer's or the player's: two hands,
// the second used only after a split, and the seat's place on screen.
#pragma once
#include "scene/casino/blackjack/BlackJackHand.h"

class BlackjackPosCsv;
class CasinoResource;

class BlackJackSeat {
public:
    BlackJackSeat();
    void Init(CasinoResource* res, BlackjackPosCsv* table);
    void Release();
    void Update();
    void Draw();
    bool IsMoving();
    // Both hands emptied and placed again, hand 0 in play.
    void Reset();
    void Layout();
    // Of the hand in play.
    int GetCardCount();
    int GetValue();
    // A blackjack reads as twenty-one once the seat has a second hand.
    BlackJackHandStatus GetStatus();
    bool CanSplit();
    // Moves the pair's second card onto hand 1; both hands keep the bet.
    void Split();

    BlackJackHand* hands[2];
    CasinoResource* resource;
    BlackjackPosCsv* table;
    int split;
    float x, y;
    int inPlay;
};
