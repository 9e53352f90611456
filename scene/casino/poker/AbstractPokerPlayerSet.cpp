#include "scene/casino/poker/AbstractPokerPlayerSet.h"

#include "scene/casino/poker/PokerRank.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

AbstractPokerPlayerSet::AbstractPokerPlayerSet() { hand.Init(nullptr); }

AbstractPokerPlayerSet::~AbstractPokerPlayerSet() { hand.Release(); }

void AbstractPokerPlayerSet::Reset() {
    hand.Reset();
    action[0] = action[1] = 0;
    for (uint8_t& h : holds) h = 0;
    allInCap = 0;
    OnReset();
}

// The cards are dealt where they lie; moving them is the display's, not built yet.
void AbstractPokerPlayerSet::DealCard(TrumpCard* card) { hand.DealCard(card, 1, false, 0.0f, 0.0f, 0.0f, 0.0f); }

void AbstractPokerPlayerSet::Evaluate() { PokerRank::ScoreHand(&hand, score, nullptr); }

int AbstractPokerPlayerSet::GetScore() const { return IsFolded() ? 0 : score[1]; }

void AbstractPokerPlayerSet::KeepHeldCards() {
    TrumpCard* kept[5];
    int n = 0;
    for (int i = 0; i < hand.GetCount() && i < 5; ++i)
        if (holds[i]) kept[n++] = hand.GetCard(i);
    hand.Reset();
    for (int i = 0; i < n; ++i) DealCard(kept[i]);
}
