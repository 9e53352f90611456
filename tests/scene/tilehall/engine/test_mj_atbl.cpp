// The complete-pattern bitmaps the generator writes, cross-checked against
// the engine's own win search over every signature, and the win search's
// count filter against a reference built on those bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "hostcore/tools/mjtables/CompletePatterns.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"

namespace {

const std::vector<uint8_t>& Suits() {
    static const std::vector<uint8_t> t = CompletePatterns::BuildSuitTable();
    return t;
}
const std::vector<uint8_t>& Honours() {
    static const std::vector<uint8_t> t = CompletePatterns::BuildHonourTable();
    return t;
}

bool Bit(const std::vector<uint8_t>& t, int s) { return (t[s >> 3] >> (s & 7)) & 1; }

// Evaluates 14 tiles (the last one drawn) with no melds and plain flags, and
// says whether some reading is four sets and a pair (not seven pairs, thirteen
// orphans or the thirteen-unconnected hand).
bool StandardWin(const std::vector<int32_t>& tiles) {
    MahjongPlayer p;
    std::memset(&p, 0, sizeof p);
    p.richi_index = -1;
    for (int i = 0; i < 13; ++i) p.hand[i] = tiles[i];
    p.hand_count = 13;
    p.drawn = tiles[13];
    if (!mahjongEvaluateHand(&p)) return false;
    const int other = AGARI_FLAG_CHITOI | AGARI_FLAG_KOKUSHI | AGARI_FLAG_SHISANPUTA;
    for (int i = 0; i < g_mahjong.agari_cand_count; ++i)
        if (!(g_mahjong.agari_cand[i].flags & other)) return true;
    return false;
}

// The number of tiles in a group signature (digits base 5): the two million
// signatures are sized before any is spelt out, and only those that can make
// a hand are.
int SignatureTiles(int sig, int digits) {
    int n = 0;
    for (int d = 0; d < digits; ++d, sig /= 5) n += sig % 5;
    return n;
}

// Tiles of a group signature (digits base 5, lowest kind first).
int GroupTiles(int sig, int digits, const int32_t* kinds, std::vector<int32_t>* out) {
    int n = 0;
    for (int d = 0; d < digits; ++d, sig /= 5)
        for (int c = 0; c < sig % 5; ++c, ++n) out->push_back(kinds[d]);
    return n;
}

class CompletePatternTables : public ::testing::Test {
protected:
    void SetUp() override { std::memset(&g_mahjong, 0, sizeof g_mahjong); }
};

TEST_F(CompletePatternTables, HaveTheirFileSizes) {
    EXPECT_EQ(248000u, Suits().size());
    EXPECT_EQ(10000u, Honours().size());
    EXPECT_EQ(static_cast<size_t>(MJ_ATBL1_SIZE), Suits().size());
    EXPECT_EQ(static_cast<size_t>(MJ_ATBL2_SIZE), Honours().size());
}

// Every suit signature: the bit is set exactly when the engine finds four sets
// and a pair in those tiles completed by honour sets (and an honour pair when
// the suit has none). So every complete signature is marked, and the bits the
// definition leaves free (incomplete signatures, the padding) are all 0.
TEST_F(CompletePatternTables, SuitBitIsSetExactlyForTheSignaturesTheWinSearchCompletes) {
    const int32_t man[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int32_t triplets[4] = {MJ_TON, MJ_NAN, MJ_SHA, MJ_PEI};
    int complete = 0;
    std::vector<int32_t> tiles;
    for (int s = 0; s < CompletePatterns::kSuitSignatures; ++s) {
        const int t = SignatureTiles(s, 9);
        bool expected = false;
        if (t <= 14 && t % 3 != 1) {
            tiles.clear();
            GroupTiles(s, 9, man, &tiles);
            int fill = 14 - t;
            if (t % 3 == 0) {
                tiles.insert(tiles.end(), 2, MJ_CHUN);
                fill -= 2;
            }
            for (int k = 0; k < fill / 3; ++k) tiles.insert(tiles.end(), 3, triplets[k]);
            expected = StandardWin(tiles);
        }
        complete += expected;
        ASSERT_EQ(expected, Bit(Suits(), s)) << "signature " << s;
    }
    EXPECT_GT(complete, 0);
    for (size_t i = (CompletePatterns::kSuitSignatures + 7) / 8; i < Suits().size(); ++i)
        ASSERT_EQ(0, Suits()[i]) << "padding byte " << i;
}

TEST_F(CompletePatternTables, HonourBitIsSetExactlyForTheSignaturesTheWinSearchCompletes) {
    const int32_t honours[7] = {MJ_TON, MJ_NAN, MJ_SHA, MJ_PEI, MJ_HAKU, MJ_HATSU, MJ_CHUN};
    const int32_t runs[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0x11, 0x12, 0x13}};
    int complete = 0;
    std::vector<int32_t> tiles;
    for (int s = 0; s < CompletePatterns::kHonourSignatures; ++s) {
        const int t = SignatureTiles(s, 7);
        bool expected = false;
        if (t <= 14 && t % 3 != 1) {
            tiles.clear();
            GroupTiles(s, 7, honours, &tiles);
            int fill = 14 - t;
            if (t % 3 == 0) {
                tiles.insert(tiles.end(), 2, 0x25);
                fill -= 2;
            }
            for (int k = 0; k < fill / 3; ++k) tiles.insert(tiles.end(), runs[k], runs[k] + 3);
            expected = StandardWin(tiles);
        }
        complete += expected;
        ASSERT_EQ(expected, Bit(Honours(), s)) << "signature " << s;
    }
    EXPECT_GT(complete, 0);
    for (size_t i = (CompletePatterns::kHonourSignatures + 7) / 8; i < Honours().size(); ++i)
        ASSERT_EQ(0, Honours()[i]) << "padding byte " << i;
}

// The count filter in front of the win search changes no answer: hands one
// tile away from a win, and random hands, are judged as the bitmaps (four sets
// and a pair), seven pairs and thirteen orphans say.
TEST_F(CompletePatternTables, WinSearchAgreesWithTheBitmapReferenceOnNearWinsAndRandomHands) {
    mahjong_set_atbl(Suits().data(), Honours().data());
    std::mt19937 rng(20261213);
    auto kind = [&]() { return mahjong_kinds[rng() % MJ_KIND_COUNT]; };
    int wins = 0;
    for (int round = 0; round < 60000; ++round) {
        int32_t count[64] = {};
        std::vector<int32_t> tiles;
        auto add = [&](int k, int n) {
            for (int i = 0; i < n; ++i) tiles.push_back(k), ++count[k];
        };
        if (round % 3 == 2) {
            while (tiles.size() < 14) {
                const int k = kind();
                if (count[k] < 4) add(k, 1);
            }
        } else {
            add(kind(), 2);
            for (int s = 0; s < 4; ++s) {
                const int k = kind();
                if (mjSuit(k) < 3 && mjNumber(k) <= 7 && rng() % 2)
                    add(k, 1), add(k + 1, 1), add(k + 2, 1);
                else
                    add(k, 3);
            }
            if (round % 3 == 1) {
                const int i = static_cast<int>(rng() % 14);
                --count[tiles[i]];
                tiles[i] = kind();
                ++count[tiles[i]];
            }
        }
        bool legal = true;
        for (int c : count) legal = legal && c <= 4;
        if (!legal) continue;

        int sig[4] = {0, 0, 0, 0}, pair_groups = 0, pairs = 0, kinds = 0, yaochu = 0;
        for (int k = 0; k < 64; ++k) {
            if (!count[k]) continue;
            sig[mjSuit(k)] += count[k] * mahjongSignatureWeight(k);
            ++kinds;
            pairs += count[k] == 2;
            yaochu += mjIsYaochu(k);
        }
        int group_tiles[4] = {0, 0, 0, 0};
        for (int32_t k : tiles) ++group_tiles[mjSuit(k)];
        for (int n : group_tiles) pair_groups += n % 3 == 2;
        const bool standard = is_complete_hand(sig[0], sig[1], sig[2], sig[3]) && pair_groups == 1;
        const bool chitoi = kinds == 7 && pairs == 7;
        const bool kokushi = kinds == 13 && yaochu == 13;
        const bool expected = standard || chitoi || kokushi;

        MahjongPlayer p;
        std::memset(&p, 0, sizeof p);
        for (int i = 0; i < 13; ++i) p.hand[i] = tiles[i];
        p.hand_count = 13;
        p.drawn = tiles[13];
        const bool found = mahjongEvaluateHand(&p) != nullptr;
        wins += found;
        ASSERT_EQ(expected, found) << "round " << round;
    }
    EXPECT_GT(wins, 10000);
    mahjong_set_atbl(nullptr, nullptr);
}

}  // namespace
