#include "scene/casino/poker/PokerRank.h"

#include <cstdint>

#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpDeck.h"
#include "scene/casino/common/TrumpPlayer.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace PokerRank {
namespace {

void Mark(unsigned char* const markOf[5], int from, int to) {
    if (!markOf[0]) return;
    for (int i = from; i <= to; ++i) *markOf[i] = 1;
}

void ClearMarks(unsigned char* const markOf[5]) {
    if (!markOf[0]) return;
    for (int i = 0; i < 5; ++i) *markOf[i] = 0;
}

bool IsFlushSorted(TrumpCard* const c[5]) {
    for (int i = 1; i < 5; ++i)
        if (c[i]->GetSuit() != c[0]->GetSuit()) return false;
    return true;
}

// Sorted numbers: four single steps, or ace, ten..king (the ace above the
// king); a run never wraps from king to two.
bool IsStraightSorted(const int r[5]) {
    int steps = 0;
    for (int j = 0; j < 4; ++j)
        if (r[j + 1] == r[j] + 1) ++steps;
    if (r[0] == 0 && r[4] == 12 && r[1] != 1) ++steps;
    return steps == 4;
}

}  // namespace

void SortCards(TrumpCard* sorted[5], TrumpPlayer* hand, unsigned char* markOf[5], unsigned char* marks) {
    for (int i = 0; i < 5; ++i) {
        sorted[i] = hand->GetCard(i);
        markOf[i] = marks ? marks + i : nullptr;
    }
    for (int j = 0; j < 4; ++j) {
        for (int k = j + 1; k < 5; ++k) {
            if (sorted[k]->GetNumber() < sorted[j]->GetNumber()) {
                TrumpCard* c = sorted[j];
                sorted[j] = sorted[k];
                sorted[k] = c;
                unsigned char* m = markOf[j];
                markOf[j] = markOf[k];
                markOf[k] = m;
            }
        }
    }
}

void ScoreHand(TrumpPlayer* hand, int score[2], unsigned char* marks) {
    score[0] = score[1] = 0;
    if (!hand || hand->GetCount() != 5) return;
    TrumpCard* c[5];
    unsigned char* markOf[5];
    SortCards(c, hand, markOf, marks);
    int r[5];
    for (int i = 0; i < 5; ++i) r[i] = c[i]->GetNumber();

    const auto set = [&](int cls) { score[0] = score[1] = cls * 100; };
    const bool flush = IsFlushSorted(c);
    const bool straight = IsStraightSorted(r);
    if (flush && straight) {
        set(r[0] == 0 && r[4] == 12 ? RoyalFlush : StraightFlush);
        Mark(markOf, 0, 4);
        return;
    }
    if (r[0] == r[3] || r[1] == r[4]) {
        set(FourOfAKind);
        if (r[0] == r[3])
            Mark(markOf, 0, 3);
        else
            Mark(markOf, 1, 4);
        return;
    }
    if ((r[0] == r[2] && r[3] == r[4]) || (r[0] == r[1] && r[2] == r[4])) {
        set(FullHouse);
        Mark(markOf, 0, 4);
        return;
    }
    if (flush || straight) {
        set(flush ? Flush : Straight);
        Mark(markOf, 0, 4);
        return;
    }
    for (int j = 0; j < 3; ++j) {
        if (r[j] == r[j + 2]) {
            set(ThreeOfAKind);
            Mark(markOf, j, j + 2);
            return;
        }
    }
    int pairs = 0;
    for (int j = 0; j < 4; ++j) {
        if (r[j] == r[j + 1]) {
            ++pairs;
            Mark(markOf, j, j + 1);
        }
    }
    if (pairs == 2)
        set(TwoPair);
    else if (pairs == 1)
        set(OnePair);
    else
        ClearMarks(markOf);
}

// The class by three facts of the five cards, as one index: the equal pairs
// among their ten pairs (0 none, 1 one pair, 2 two pair, 3 three of a kind,
// 4 full house, 6 four of a kind; more only for numbers held five times),
// whether they share a suit, and whether their numbers run (bit 0) or are
// ace and ten to king (bit 1). Pairs come first, then the run and the suit.
struct ClassTable {
    uint8_t of[11 * 8];
    constexpr ClassTable() : of() {
        for (int equal = 0; equal <= 10; ++equal)
            for (int flush = 0; flush < 2; ++flush)
                for (int run = 0; run < 4; ++run) {
                    int c = flush ? Flush : NoPair;
                    if (run & 2)
                        c = flush ? RoyalFlush : Straight;
                    else if (run & 1)
                        c = flush ? StraightFlush : Straight;
                    if (equal == 6) c = FourOfAKind;
                    if (equal == 4) c = FullHouse;
                    if (equal == 3) c = ThreeOfAKind;
                    if (equal == 2) c = TwoPair;
                    if (equal == 1) c = OnePair;
                    of[equal * 8 + flush * 4 + run] = uint8_t(c);
                }
    }
};
constexpr ClassTable kClasses;

// Without a branch on the cards: the lucky draw's search classifies some
// 200,000 completions a draw, of classes no predictor guesses.
int Classify(TrumpCard* const cards[5]) {
    uint64_t held = 0;  // four bits a number: the cards of it seen so far
    unsigned seen = 0, suits = 0, equal = 0;
    for (int i = 0; i < 5; ++i) {
        const int n = cards[i]->GetNumber();
        equal += unsigned(held >> (4 * n)) & 0xF;
        held += uint64_t(1) << (4 * n);
        seen |= 1u << n;
        suits |= 1u << cards[i]->GetSuit();
    }
    const unsigned flush = (suits & (suits - 1)) == 0;
    constexpr unsigned kTenToAce = 0x1E01;  // ace, ten, jack, queen, king
    const unsigned run = (seen >> __builtin_ctz(seen)) == 0x1F;  // shifted down to the lowest number
    const unsigned index = equal * 8 + flush * 4 + (seen == kTenToAce) * 2 + run;
    return kClasses.of[index];  // equal is at most 10
}

void FindBestCompletion(TrumpDeck* deck, int& best, int bestIndex[5], TrumpCard* slots[5], int index[5], int slot,
                        int from) {
    const int count = int(deck->GetCount());
    for (int p = from; p < count; ++p) {
        TrumpCard* card = deck->GetCard(unsigned(p));
        if (card->GetFlags() != 0) continue;
        index[slot] = p;
        card->SetFlags(1);
        slots[slot] = card;
        if (slot == 4) {
            const int c = Classify(slots);
            if (c > best) {
                best = c;
                for (int i = 0; i < 5; ++i) bestIndex[i] = index[i];
            }
        } else {
            FindBestCompletion(deck, best, bestIndex, slots, index, slot + 1, p + 1);
        }
        card->SetFlags(0);
    }
}

}  // namespace PokerRank
