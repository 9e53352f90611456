// Cards a test owns, given as number/suit pairs and held by a hand without
// sprites in the order given.
#pragma once
#include <array>
#include <vector>

#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpPlayer.h"

namespace poker_test {

struct Cards {
    explicit Cards(const std::vector<std::array<int, 2>>& numberSuit) : cards(numberSuit.size()) {
        for (size_t i = 0; i < numberSuit.size(); ++i) {
            cards[i].SetNumber(numberSuit[i][0]);
            cards[i].SetSuit(numberSuit[i][1]);
            hand.cards.push_back(&cards[i]);
        }
    }
    std::vector<TrumpCard> cards;
    TrumpPlayer hand;
};

}  // namespace poker_test
