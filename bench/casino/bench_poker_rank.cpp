// Poker hand classification over every five-card hand of one deck (goal: 26 M
// hands/s or more), and the lucky draw's search when the player holds
// nothing: every completion from the 32 cards left after a deal of 20.
#include <benchmark/benchmark.h>

#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpDeck.h"
#include "scene/casino/poker/PokerRank.h"

namespace {

// Five nested loops with rising indices visit each set of five cards once, whatever the dealing
// order. The slots of `five` are filled from outside in, so the innermost loop changes only the
// last pointer before classifying.
void BM_ClassifyEveryHand(benchmark::State& state) {
    TrumpDeck deck;
    deck.AddDeck();
    TrumpCard* c[52];
    for (unsigned i = 0; i < 52; ++i) c[i] = deck.GetCard(i);
    long long hands = 0;
    for (auto _ : state) {
        int sum = 0;
        TrumpCard* five[5];
        for (int a = 0; a < 52; ++a) {
            five[0] = c[a];
            for (int b = a + 1; b < 52; ++b) {
                five[1] = c[b];
                for (int d = b + 1; d < 52; ++d) {
                    five[2] = c[d];
                    for (int e = d + 1; e < 52; ++e) {
                        five[3] = c[e];
                        for (int f = e + 1; f < 52; ++f) {
                            five[4] = c[f];
                            sum += PokerRank::Classify(five);
                        }
                    }
                }
            }
        }
        // The sum of the classes is used only here; without it the compiler could drop the
        // classification.
        benchmark::DoNotOptimize(sum);
        // 52 * 51 * 50 * 49 * 48 / 120 = 2,598,960 hands in one pass.
        hands += 2598960;
    }
    state.counters["hands/s"] = benchmark::Counter(double(hands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClassifyEveryHand)->Unit(benchmark::kMillisecond);

void BM_LuckyDrawSearchHoldingNothing(benchmark::State& state) {
    TrumpDeck deck;
    deck.AddDeck();
    // A fixed sequence of swaps mixes the deck the same way in each run and keeps all 52 cards.
    for (int i = 0; i < 52; ++i) deck.SwapCards(i, (i * 29 + 11) % 52);
    // Flagging the first 20 cards marks them as dealt, leaving 32 to draw from.
    for (unsigned i = 0; i < 20; ++i) deck.GetCard(i)->SetFlags(1);
    for (auto _ : state) {
        TrumpCard* slots[5];
        // `best` starts again at -1 in each iteration, so no search inherits an earlier result.
        int index[5], bestIndex[5], best = -1;
        PokerRank::FindBestCompletion(&deck, best, bestIndex, slots, index, 0, 0);
        benchmark::DoNotOptimize(best);
    }
    // A fixed figure, not a rate: 32 * 31 * 30 * 29 * 28 / 120 = 201,376.
    state.counters["completions"] = 201376;
}
BENCHMARK(BM_LuckyDrawSearchHoldingNothing)->Unit(benchmark::kMillisecond);

}  // namespace
