// The scorer's whole results over a seeded set of hands, folded into one
// digest: any change to a reading's fu, yaku, order or value changes it. The
// digest was taken from the scorer before its speed work; a deliberate rule
// change must update it (and say why).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_random.h"

namespace {

uint64_t Fold(uint64_t h, const void* data, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
    return h;
}

// Winning hands (a pair and four random sets, a third of them with one set
// called), near wins with one tile swapped, and seven pairs; situation flags,
// dora indicators and red fives vary from hand to hand.
uint64_t ScoreSeededHands(int hands, int* wins) {
    std::mt19937 rng(0x5C0E);
    auto kind = [&]() { return mahjong_kinds[rng() % MJ_KIND_COUNT]; };
    static const uint32_t kFlags[] = {0,
                                      MJ_FLAG_LON,
                                      MJ_FLAG_RICHI,
                                      MJ_FLAG_RICHI | MJ_FLAG_IPPATSU | MJ_FLAG_LON,
                                      MJ_FLAG_WRICHI | MJ_FLAG_HAITEI,
                                      MJ_FLAG_RINSHAN,
                                      MJ_FLAG_FIRST,
                                      MJ_FLAG_FIRST | MJ_FLAG_OYA,
                                      MJ_FLAG_FIRST | MJ_FLAG_LON,
                                      MJ_FLAG_CHANKAN | MJ_FLAG_LON};
    uint64_t h = 0xCBF29CE484222325ull;
    *wins = 0;
    for (int round = 0; round < hands; ++round) {
        std::memset(&g_mahjong, 0, sizeof g_mahjong);
        g_mahjong.bakaze = static_cast<int32_t>(rng() % 2);
        g_mahjong.dora_ind[0] = kind();
        g_mahjong.ura_ind[0] = kind();
        int count[64] = {};
        int32_t t[14];
        int n = 0;
        MahjongPlayer p;
        std::memset(&p, 0, sizeof p);
        p.richi_index = -1;
        p.flags = kFlags[rng() % (sizeof kFlags / sizeof kFlags[0])];
        const int shape = static_cast<int>(rng() % 8);
        if (shape == 7) {
            while (n < 14) {
                const int k = kind();
                if (count[k]) continue;
                count[k] = 2;
                t[n++] = k;
                t[n++] = k;
            }
        } else {
            const int pair = kind();
            t[n++] = pair;
            t[n++] = pair;
            count[pair] += 2;
            const bool called = shape % 3 == 0;
            for (int s = 0; s < 4; ++s) {
                const int k = kind();
                const bool run = mjSuit(k) < 3 && mjNumber(k) <= 7 && rng() % 2;
                for (int d = 0; d < 3; ++d) ++count[run ? k + d : k];
                if (called && s == 0) {
                    // One called set, taken out of the concealed tiles.
                    p.meld_type[0] = MJ_MELD_PON;  // a pon or a chi
                    for (int d = 0; d < 3; ++d) p.meld[0][d] = run ? k + d : k;
                    p.meld_count = 1;
                    continue;
                }
                for (int d = 0; d < 3; ++d) t[n++] = run ? k + d : k;
            }
            if (shape == 6) t[rng() % n] = kind();
        }
        bool legal = true;
        for (int c : count) legal = legal && c <= 4;
        if (!legal) continue;
        // The winning tile is a random one; a five may be red.
        const int w = static_cast<int>(rng() % n);
        std::swap(t[w], t[n - 1]);
        for (int i = 0; i < n - 1; ++i) p.hand[i] = t[i];
        p.hand_count = n - 1;
        mahjongSortTiles(p.hand, p.hand_count);
        g_mahjong.player[1] = p;
        int32_t win = t[n - 1];
        if (mjSuit(win) < 3 && mjNumber(win) == 5 && rng() % 2) win |= MJ_TILE_RED;
        const AgariInfo* a = mahjong_calc(1, win);
        const int found = a != nullptr;
        *wins += found;
        h = Fold(h, &found, sizeof found);
        if (a) h = Fold(h, a, sizeof *a);
    }
    return h;
}

TEST(MjReadings, SeededHandsScoreAsBefore) {
    int wins = 0;
    const uint64_t digest = ScoreSeededHands(200000, &wins);
    EXPECT_GT(wins, 100000);
    EXPECT_EQ(0xDEBC2C9D0C82BAC7ull, digest) << std::hex << digest;
}

}  // namespace
