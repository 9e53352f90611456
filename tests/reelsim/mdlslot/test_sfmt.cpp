// The machine's generator against a straightforward SFMT-19937 written here
// from the published algorithm and parameters: 128-bit words as 16 bytes,
// byte shifts done byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "reelsim/mdlslot/src/SfmtRandom.h"

namespace {

struct Word128 {
    uint8_t b[16];
    uint32_t U32(int i) const {
        return uint32_t(b[4 * i]) | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | uint32_t(b[4 * i + 3]) << 24;
    }
    void SetU32(int i, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[4 * i + k] = uint8_t(v >> (8 * k));
    }
};

Word128 ByteShiftLeft(const Word128& w, int n) {
    Word128 r{};
    for (int i = 15; i >= n; --i) r.b[i] = w.b[i - n];
    return r;
}
Word128 ByteShiftRight(const Word128& w, int n) {
    Word128 r{};
    for (int i = 0; i + n < 16; ++i) r.b[i] = w.b[i + n];
    return r;
}

class ReferenceSfmt {
public:
    explicit ReferenceSfmt(uint32_t seed) {
        uint32_t s[624];
        s[0] = seed;
        for (uint32_t i = 1; i < 624; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
        for (int i = 0; i < 156; ++i)
            for (int k = 0; k < 4; ++k) w_[i].SetU32(k, s[4 * i + k]);
        raw0_ = w_[0];
        // Period certification: parity of the state against the parity vector.
        const uint32_t parity[4] = {0x00000001u, 0, 0, 0x13C9E684u};
        uint32_t inner = 0;
        for (int k = 0; k < 4; ++k) inner ^= w_[0].U32(k) & parity[k];
        int ones = 0;
        for (int bit = 0; bit < 32; ++bit) ones += (inner >> bit) & 1;
        if (ones % 2 == 0) w_[0].SetU32(0, w_[0].U32(0) ^ 1u);  // the lowest parity bit is bit 0 of word 0
    }
    uint32_t Next() {
        if (index_ == 624) {
            Regenerate();
            index_ = 0;
        }
        int i = index_++;
        return w_[i / 4].U32(i % 4);
    }
    Word128 raw0_;

private:
    void Regenerate() {
        const uint32_t mask[4] = {0xDFFFFFEFu, 0xDDFECB7Fu, 0xBFFAFFFFu, 0xBFFFFFF6u};
        for (int i = 0; i < 156; ++i) {
            const Word128& a = w_[i];
            const Word128& b = w_[(i + 122) % 156];
            const Word128& c = w_[(i + 154) % 156];  // the word two before, already renewed
            const Word128& d = w_[(i + 155) % 156];
            Word128 x = ByteShiftLeft(a, 1);
            Word128 y = ByteShiftRight(c, 1);
            Word128 r;
            for (int k = 0; k < 4; ++k)
                r.SetU32(k, a.U32(k) ^ x.U32(k) ^ ((b.U32(k) >> 11) & mask[k]) ^ y.U32(k) ^ (d.U32(k) << 18));
            w_[i] = r;
        }
    }
    Word128 w_[156];
    int index_ = 624;
};

class SfmtAgainstReference : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SfmtAgainstReference, FirstThreeBlocksOfOutputsAgree) {
    SfmtRandom rng;
    rng.Init(GetParam());
    ReferenceSfmt ref(GetParam());
    for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(rng.Next(), ref.Next()) << "output " << i;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SfmtAgainstReference, ::testing::Values(0u, 1u, 1234u, 4357u, 0x7FFFFFFFu, 0xFFFFFFFFu),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

TEST(Sfmt, SeedOf1234GivesThePublishedFirstOutputs) {
    SfmtRandom rng;
    rng.Init(1234);
    const uint32_t published[5] = {3440181298u, 1564997079u, 1510669302u, 2930277156u, 1452439940u};
    for (uint32_t v : published) EXPECT_EQ(rng.Next(), v);
}

TEST(Sfmt, FirstNextAfterInitRegeneratesTheState) {
    SfmtRandom rng;
    rng.Init(42);
    EXPECT_EQ(rng.Index(), 624);
    uint32_t before = rng.State()[1];
    rng.Next();
    EXPECT_EQ(rng.Index(), 1);
    EXPECT_NE(rng.State()[1], before);
    EXPECT_TRUE(rng.Initialised());
}

TEST(Sfmt, PeriodCertificationFlipsBitZeroOnlyForEvenParity) {
    int flipped = 0, kept = 0;
    for (uint32_t seed = 0; seed < 400; ++seed) {
        SfmtRandom rng;
        rng.Init(seed);
        ReferenceSfmt ref(seed);
        uint32_t raw0 = ref.raw0_.U32(0);
        uint32_t raw3 = ref.raw0_.U32(3);
        uint32_t inner = (raw0 & 1u) ^ (raw3 & 0x13C9E684u);
        int ones = 0;
        for (int bit = 0; bit < 32; ++bit) ones += (inner >> bit) & 1;
        if (ones % 2 == 0) {
            EXPECT_EQ(rng.State()[0], raw0 ^ 1u) << seed;
            ++flipped;
        } else {
            EXPECT_EQ(rng.State()[0], raw0) << seed;
            ++kept;
        }
        EXPECT_EQ(rng.State()[3], raw3);
    }
    EXPECT_GT(flipped, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace

// The next state is made as its words are reached (one 128-bit element per
// four draws), not all at once in the draw that runs out; the outputs are
// the published generator's all the same (SfmtAgainstReference).
TEST(Sfmt, TheNextStateIsMadeAnElementAtATime) {
    SfmtRandom rng;
    rng.Init(42);
    for (int round = 0; round < 2; ++round) {
        const std::vector<uint32_t> before(rng.State(), rng.State() + SfmtRandom::kWords);
        for (int element = 0; element < SfmtRandom::kWords / 4; ++element) {
            rng.Next();
            int changed = 0;
            for (int w = 0; w < SfmtRandom::kWords; ++w) changed += rng.State()[w] != before[size_t(w)];
            // Elements made so far differ (all four words of one alike by chance: never seen).
            ASSERT_LE(changed, 4 * (element + 1)) << round << ", element " << element;
            ASSERT_GT(changed, 4 * element) << round << ", element " << element;
            for (int k = 0; k < 3; ++k) rng.Next();
        }
    }
}
