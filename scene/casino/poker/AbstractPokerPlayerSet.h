// A seat at the poker table: its hand, action code and contribution, hold
// flags, score, all-in cap and winnings. Least form: the seat's rules only;
// its effects, dealer icon, card movement and draw machine are not built yet.
#pragma once
#include <cstdint>

#include "scene/casino/poker/PokerHand.h"

class PokerBetRecord;

class AbstractPokerPlayerSet {
public:
    AbstractPokerPlayerSet();
    virtual ~AbstractPokerPlayerSet();
    AbstractPokerPlayerSet(const AbstractPokerPlayerSet&) = delete;
    AbstractPokerPlayerSet& operator=(const AbstractPokerPlayerSet&) = delete;

    // Every new hand: no cards, no action, no holds, no cap.
    void Reset();
    void DealCard(TrumpCard* card);
    TrumpCard* GetCard(int index) { return hand.GetCard(index); }
    int GetCardCount() { return hand.GetCount(); }
    // The hand's score, without marks.
    void Evaluate();
    // 0 when folded, else the compare word.
    int GetScore() const;
    bool IsFolded() const { return action[0] == 4; }
    bool IsAllIn() const { return action[0] == 6; }
    // The hand keeps exactly its held cards, in their order.
    void KeepHeldCards();
    virtual void OnReset() {}

    PokerHand hand;
    int32_t score[2] = {0, 0};
    // The PokerAction code and what the seat put into the pot this hand.
    int32_t action[2] = {0, 0};
    uint8_t holds[5] = {0, 0, 0, 0, 0};
    // Won this hand and the running total.
    int32_t winnings[2] = {0, 0};
    bool done = true;
    int32_t allInCap = 0;
};
