// A poker seat's five cards.
#pragma once
#include "scene/casino/common/TrumpPlayer.h"

class PokerHand : public TrumpPlayer {
public:
    int GetCapacity() override { return 5; }
    // Turns over the cards lying face down; face-up cards stay as they are.
    void StartFlipAll(float rate) override;
    // Every card moves to its place in the row at height `y`.
    void LayOut(float y, float speed);
};
