// A poker seat's five cards.
#pragma once
#include "scene/casino/common/TrumpPlayer.h"

class PokerHand : public TrumpPlayer {
public:
    int GetCapacity() override { return 5; }
};
