// Shoe stacking before a blackjack deal. The deal order fixes the places:
// shoe positions 0 and 2 are the player's first two cards, 1 and 3 the
// dealer's, and the player's hits come from 4 on while the dealer waits.
#include "host/Console.h"
#include "host/Random.h"
#include "scene/casino/blackjack/BlackJackGame.h"
#include "scene/casino/blackjack/BlackJackHand.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kItemTwentyOne = 256;
constexpr int kItemDealerBust = 257;
// Rounds in 100 that are stacked at random, and of those the share (in 100)
// stacked for a 21 rather than for six cards.
constexpr int kLuckyRounds = 8;
constexpr int kTwentyOneShare = 51;

const int kTwentyOneTargets[5] = {0, 2, 4, 5, 6};
const int kSixCardTargets[6] = {0, 2, 4, 5, 6, 7};

int ValueAt(const TrumpDeck* deck, int index) {
    const int v = deck->GetNumberAt(index) + 1;
    return v < 10 ? v : 10;
}

bool IsChosen(const int* chosen, int count, int index) {
    for (int i = 0; i < count; ++i)
        if (chosen[i] == index) return true;
    return false;
}

// The running total of the chosen cards' values with `extra` more values.
int TotalWith(const int* values, int count, int extra0, int extra1 = 0) {
    int all[8];
    for (int i = 0; i < count; ++i) all[i] = values[i];
    int n = count;
    all[n++] = extra0;
    if (extra1) all[n++] = extra1;
    return BlackJackCardTotal(all, n);
}
}  // namespace

void BlackJackGame::ApplyItem() {
    switch (resource->usedItemKind) {
        case kItemTwentyOne:
            StackTwentyOne();
            break;
        case kItemDealerBust:
            StackDealerBust();
            break;
        default:
            break;
    }
}

void BlackJackGame::RollLuck() {
    if (resource->usedItemKind != 0) return;
    RandomGenerator* random = GetRandom();
    if (random->Next(100) >= kLuckyRounds) return;
    lucky = true;
    if (random->Next(100) < kTwentyOneShare) {
        luckyCount = StackTwentyOne() - 1;
    } else {
        luckyCount = 5;
        StackSixCards();
    }
}

void BlackJackGame::PlaceChoices(int* chosen, const int* targets, int count) {
    for (int k = 0; k < count; ++k) {
        const int from = chosen[k];
        const int to = targets[k];
        if (from == to) continue;
        deck->SwapCards(from, to);
        for (int later = k + 1; later < count; ++later) {
            if (chosen[later] == to) {
                chosen[later] = from;
                break;
            }
        }
    }
}

int BlackJackGame::StackTwentyOne() {
    Reshuffle();
    const int count = int(deck->GetCount());
    int chosen[5];
    int values[5];
    int made = 0;
    for (int k = 0; k < 5; ++k) {
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i) {
            if (IsChosen(chosen, k, i)) continue;
            const int v = ValueAt(deck, i);
            const int total = TotalWith(values, k, v);
            bool ok = false;
            switch (k) {
                case 0:
                    ok = true;
                    break;
                case 1:  // never a pair, never a blackjack
                    ok = v != values[0] && total < 21;
                    break;
                case 2:
                    ok = total == 21 || (total < 21 && v != values[1]);
                    break;
                case 3:
                    ok = total == 21 ||
                         (total >= 10 && total <= 20 && v != values[2] && TotalWith(values, k, v, v) != 21);
                    break;
                default:
                    ok = total == 21;
                    break;
            }
            if (ok) found = i;
        }
        if (found < 0) return -1;
        chosen[k] = found;
        values[k] = ValueAt(deck, found);
        if (BlackJackCardTotal(values, k + 1) == 21) {
            made = k + 1;
            break;
        }
    }
    if (made == 0) return -1;
    PlaceChoices(chosen, kTwentyOneTargets, made);
    return made;
}

void BlackJackGame::StackSixCards() {
    Reshuffle();
    const int count = int(deck->GetCount());
    int chosen[6];
    int values[6];
    for (int k = 0; k < 6; ++k) {
        const int limit = 8 + 2 * (k + 1);
        int found = -1;
        int last = -1;
        for (int i = 0; i < count && found < 0; ++i) {
            if (IsChosen(chosen, k, i)) continue;
            last = i;
            const int v = ValueAt(deck, i);
            if (k > 0 && v == values[k - 1]) continue;
            const int total = TotalWith(values, k, v);
            HostPrintf("point %02d: %02d\n", k, total);
            if (total <= limit) found = i;
        }
        if (found < 0) found = last;
        chosen[k] = found;
        values[k] = ValueAt(deck, found);
    }
    PlaceChoices(chosen, kSixCardTargets, 6);
}

void BlackJackGame::StackDealerBust() {
    Reshuffle();
    const int count = int(deck->GetCount());
    // X, the dealer's up card: no ace, six or more.
    for (int i = 6; i < count; ++i) {
        if (deck->GetNumberAt(i) != 0 && ValueAt(deck, i) >= 6) {
            deck->SwapCards(i, 5);
            break;
        }
    }
    const int x = ValueAt(deck, 5);
    // Y, the hole card: no ace, a hard 12 to 16 with X.
    for (int i = 7; i < count; ++i) {
        const int sum = x + ValueAt(deck, i);
        if (deck->GetNumberAt(i) != 0 && sum >= 12 && sum <= 16) {
            deck->SwapCards(i, 6);
            break;
        }
    }
    const int xy = x + ValueAt(deck, 6);
    // Z, the dealer's first hit: busts the hand.
    for (int i = 8; i < count; ++i) {
        if (xy + ValueAt(deck, i) >= 22) {
            deck->SwapCards(i, 7);
            break;
        }
    }
    deck->SwapCards(1, 5);
    deck->SwapCards(3, 6);
    deck->SwapCards(5, 7);
}
