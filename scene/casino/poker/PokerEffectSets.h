// The per-seat pieces of the poker table, each a set of copies of nodes of
// the effect layout: action effects, hand-class effects, a computer seat's
// name frame and card area, the dealer button and the hold marks.
#pragma once
#include "scene/casino/common/AbstractCloneCseSet.h"

// Eight effects: Call, Raise, Check, Bet, Fold, AllIn, the ante, a character
// taking the seat. Index 0 plays once, 1 loops (the last two have no loop).
class PokerActionEffectSet : public AbstractCloneCseSet {
public:
    static constexpr int kAnte = 6;
    static constexpr int kEnter = 7;
    void Init(AbstractCasinoCseObjFactory* factory) override;
    // The element that shows a PokerAction code (Call for any other).
    static int ElementOf(int action);
};

// Ten effects, one per hand class, highest first; element 9 no combination.
class PokerHandEffectSet : public AbstractCloneCseSet {
public:
    void Init(AbstractCasinoCseObjFactory* factory) override;
    // The element of a class word: 9 - score / 100, 9 for anything else.
    static int ElementOf(int score);
};

// Element 0 the name and bet frame, element 1 the card area; animations 0
// enter or open, 1 drawing, 2 leave or close, 3 at rest.
class PokerCpuFrameSet : public AbstractCloneCseSet {
public:
    void Init(AbstractCasinoCseObjFactory* factory) override;
    // 0..2 show one style's parts; anything else hides them all.
    void SetFrameStyle(int style);
    void SetName(const char* text);
    void SetBet(int value);
};

class PokerDealerIconSet : public AbstractCloneCseSet {
public:
    void Init(AbstractCasinoCseObjFactory* factory) override;
};

// Element i marks card i as held.
class PokerHoldIconSet : public AbstractCloneCseSet {
public:
    void Init(AbstractCasinoCseObjFactory* factory) override;
};
