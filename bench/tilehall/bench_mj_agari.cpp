// Throughput of win detection and ready-hand decomposition on fixed sets of
// hands drawn with the engine's own generator, so every run sees the same hands.
// The sets are large (200,000 distinct hands, about 65 MB of seat records) so
// that they do not stay in cache: a small set overstates the speed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_decomp.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_random.h"

namespace {

constexpr int kHands = 200000;

MahjongPlayer Concealed(const int32_t* tiles, int n) {
    MahjongPlayer p;
    std::memset(&p, 0, sizeof p);
    for (int i = 0; i < n; ++i) p.hand[i] = tiles[i];
    p.hand_count = n;
    p.richi_index = -1;
    mahjongSortTiles(p.hand, n);
    return p;
}

// 14 tiles off a shuffled wall: the 14th is the drawn tile.
std::vector<MahjongPlayer> RandomHands(int32_t seed) {
    std::vector<MahjongPlayer> out;
    mahjong_srand(seed);
    int32_t wall[136];
    for (int h = 0; h < kHands; ++h) {
        for (int i = 0; i < 136; ++i) wall[i] = mahjong_kinds[i / 4];
        mahjong_shuffle(wall, 136);
        MahjongPlayer p = Concealed(wall, 13);
        p.drawn = wall[13];
        out.push_back(p);
    }
    return out;
}

// Complete hands: a pair and four random triplets or runs, at most four of a kind.
std::vector<MahjongPlayer> WinningHands(int32_t seed) {
    std::vector<MahjongPlayer> out;
    mahjong_srand(seed);
    while (static_cast<int>(out.size()) < kHands) {
        int used[64] = {};
        int32_t t[14];
        int n = 0;
        const int pair = mahjong_kinds[mahjong_rand_range(MJ_KIND_COUNT)];
        t[n++] = pair;
        t[n++] = pair;
        used[pair] += 2;
        bool ok = true;
        for (int s = 0; s < 4 && ok; ++s) {
            const int k = mahjong_kinds[mahjong_rand_range(MJ_KIND_COUNT)];
            if (mahjong_rand_range(2) && mjSuit(k) < 3 && mjNumber(k) <= 7) {
                for (int d = 0; d < 3; ++d) {
                    t[n++] = k + d;
                    ok = ok && ++used[k + d] <= 4;
                }
            } else {
                for (int d = 0; d < 3; ++d) t[n++] = k;
                used[k] += 3;
                ok = ok && used[k] <= 4;
            }
        }
        if (!ok) continue;
        // The winning tile is a random one of the fourteen.
        const int w = mahjong_rand_range(14);
        const int32_t win = t[w];
        t[w] = t[13];
        MahjongPlayer p = Concealed(t, 13);
        p.drawn = win;
        out.push_back(p);
    }
    return out;
}

void SetUpEngine() {
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    g_mahjong.dora_ind[0] = 0x11;
    mahjongSetValueTables(1, 1);
}

void EvaluateAll(benchmark::State& state, const std::vector<MahjongPlayer>& hands) {
    SetUpEngine();
    int wins = 0;
    for (auto _ : state) {
        for (const MahjongPlayer& p : hands) {
            const AgariInfo* a = mahjongEvaluateHand(&p);
            wins += a != nullptr;
            benchmark::DoNotOptimize(a);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hands.size()));
    state.counters["wins"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
}

void BM_EvaluateRandomHands(benchmark::State& state) {
    static const std::vector<MahjongPlayer> hands = RandomHands(0x5EED);
    EvaluateAll(state, hands);
}
BENCHMARK(BM_EvaluateRandomHands);

void BM_EvaluateWinningHands(benchmark::State& state) {
    static const std::vector<MahjongPlayer> hands = WinningHands(0x5EED);
    EvaluateAll(state, hands);
}
BENCHMARK(BM_EvaluateWinningHands);

// Scoring a win as the table asks for it: mahjong_calc of the seat's 13
// tiles and the winning tile (value tables, red count, evaluation, score).
// One iteration scores the same 200,000 hands every run, so instructions a
// win are counted under callgrind (--toggle-collect='mahjong_calc*',
// --benchmark_filter=BM_ScoreWinningHands --benchmark_min_time=0.0001: one
// iteration) as the total over 200,000.
void BM_ScoreWinningHands(benchmark::State& state) {
    static const std::vector<MahjongPlayer> hands = WinningHands(0x5EED);
    SetUpEngine();
    int64_t points = 0;
    for (auto _ : state) {
        for (const MahjongPlayer& p : hands) {
            g_mahjong.player[1] = p;
            g_mahjong.player[1].drawn = 0;
            const AgariInfo* a = mahjong_calc(1, p.drawn);
            if (a) points += a->tensu;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hands.size()));
    state.counters["points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScoreWinningHands);

// The tenpai test of the 13 tiles before the win: 34 evaluations each.
void BM_TenpaiCheckReadyHands(benchmark::State& state) {
    static const std::vector<MahjongPlayer> hands = WinningHands(0x7E4);
    SetUpEngine();
    for (auto _ : state) {
        for (const MahjongPlayer& p : hands) {
            g_mahjong.player[1] = p;
            g_mahjong.player[1].drawn = 0;
            benchmark::DoNotOptimize(mahjongTenpaiCheck(1));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hands.size()));
}
BENCHMARK(BM_TenpaiCheckReadyHands);

void DecomposeAll(benchmark::State& state, const std::vector<MahjongPlayer>& hands) {
    SetUpEngine();
    int64_t shapes = 0;
    for (auto _ : state) {
        for (const MahjongPlayer& p : hands) shapes += mahjong_decompose_hand(&p);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hands.size()));
    state.counters["shapes"] = static_cast<double>(shapes) / static_cast<double>(state.iterations());
}

void BM_DecomposeRandomHands(benchmark::State& state) {
    static const std::vector<MahjongPlayer> hands = RandomHands(0x5EED);
    DecomposeAll(state, hands);
}
BENCHMARK(BM_DecomposeRandomHands);

void BM_DecomposeReadyHands(benchmark::State& state) {
    static const std::vector<MahjongPlayer> hands = WinningHands(0x5EED);
    DecomposeAll(state, hands);
}
BENCHMARK(BM_DecomposeReadyHands);

}  // namespace
