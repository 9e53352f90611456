// The betting of one poker hand, shared by the game, the computer seats, the
// command menu and the computer players' decisions, with the seats' action
// codes and the rule by which an action moves chips. House rule: every call,
// bet or raise pays the whole current level, not the difference.
#pragma once
#include <cstdint>

class CasinoResource;

enum PokerAction : int32_t {
    PokerActionNone = 0,
    Call = 1,
    Bet = 2,
    Raise = 3,
    Fold = 4,
    Check = 5,
    AllIn = 6,
};

// What an action changes of a seat: its action code, its chips and what it
// has put into the pot this hand.
struct PokerSeatStake {
    int32_t* action;
    int32_t* chips;
    int32_t* contribution;
};

class PokerBetRecord {
public:
    // The raise amount of the current round: the first round's until the
    // draw reaches the human seat, the second round's from then on.
    int RaiseAmount() const;
    // Steps 1-4 and 6-8 of an action (the seat plays its own effect): the
    // action code, the round's counts and level, and the chips moved into
    // the pot. Returns the chips paid.
    int Apply(int action, const PokerSeatStake& seat);

    CasinoResource* resource = nullptr;
    int32_t lastAction = 0;
    int32_t pot = 0;
    int32_t betLevel = 0;
    uint8_t secondRound = 0;
    int32_t actions = 0;
    int32_t bets = 0;
};
