#include "SfmtRandom.h"

namespace {
constexpr int kN = 156;
constexpr int kPos1 = 122;
constexpr int kSl1 = 18;
constexpr int kSl2 = 1;
constexpr int kSr1 = 11;
constexpr int kSr2 = 1;
constexpr uint32_t kMask[4] = {0xDFFFFFEFu, 0xDDFECB7Fu, 0xBFFAFFFFu, 0xBFFFFFF6u};
constexpr uint32_t kParity[4] = {0x00000001u, 0x00000000u, 0x00000000u, 0x13C9E684u};

// 128-bit shifts by whole bytes over four little-endian 32-bit words.
void ShiftLeft128(uint32_t out[4], const uint32_t in[4], int bytes) {
    uint64_t th = (uint64_t(in[3]) << 32) | in[2];
    uint64_t tl = (uint64_t(in[1]) << 32) | in[0];
    uint64_t oh = th << (bytes * 8);
    uint64_t ol = tl << (bytes * 8);
    oh |= tl >> (64 - bytes * 8);
    out[0] = uint32_t(ol);
    out[1] = uint32_t(ol >> 32);
    out[2] = uint32_t(oh);
    out[3] = uint32_t(oh >> 32);
}

void ShiftRight128(uint32_t out[4], const uint32_t in[4], int bytes) {
    uint64_t th = (uint64_t(in[3]) << 32) | in[2];
    uint64_t tl = (uint64_t(in[1]) << 32) | in[0];
    uint64_t oh = th >> (bytes * 8);
    uint64_t ol = tl >> (bytes * 8);
    ol |= th << (64 - bytes * 8);
    out[0] = uint32_t(ol);
    out[1] = uint32_t(ol >> 32);
    out[2] = uint32_t(oh);
    out[3] = uint32_t(oh >> 32);
}

void Recursion(uint32_t r[4], const uint32_t a[4], const uint32_t b[4], const uint32_t c[4], const uint32_t d[4]) {
    uint32_t x[4];
    uint32_t y[4];
    ShiftLeft128(x, a, kSl2);
    ShiftRight128(y, c, kSr2);
    for (int i = 0; i < 4; ++i) r[i] = a[i] ^ x[i] ^ ((b[i] >> kSr1) & kMask[i]) ^ y[i] ^ (d[i] << kSl1);
}
}  // namespace

SfmtRandom::SfmtRandom() {
    for (uint32_t& w : state_) w = 0;
}

void SfmtRandom::Init(uint32_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kWords; ++i) state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + uint32_t(i);
    index_ = kWords;
    CertifyPeriod();
    initialised_ = true;
}

// The next state is made a 128-bit element at a time as its words are
// reached, not all 156 in the draw that runs out (one frame of the visit in
// about forty): the same words, as element i reads only its two
// predecessors, made already, and element i + 122 (mod 156), made already
// exactly when it is one of the first 122 + i - 156.
uint32_t SfmtRandom::Next() {
    if (index_ >= kWords) {
        index_ = 0;
        fresh_ = 0;
    }
    if (index_ >= fresh_ * 4) GenerateElement(fresh_++);
    return state_[index_++];
}

void SfmtRandom::GenerateElement(int i) {
    Recursion(&state_[i * 4], &state_[i * 4], &state_[((i + kPos1) % kN) * 4], &state_[((i + kN - 2) % kN) * 4],
              &state_[((i + kN - 1) % kN) * 4]);
}

void SfmtRandom::Generate() {
    for (int i = 0; i < kN; ++i) GenerateElement(i);
    fresh_ = kN;
}

void SfmtRandom::CertifyPeriod() {
    uint32_t inner = 0;
    for (int i = 0; i < 4; ++i) inner ^= state_[i] & kParity[i];
    for (int s = 16; s > 0; s >>= 1) inner ^= inner >> s;
    if (inner & 1) return;
    // Even parity: flip the lowest parity bit so the period is the full 2^19937 - 1.
    for (int i = 0; i < 4; ++i) {
        uint32_t work = 1;
        for (int j = 0; j < 32; ++j, work <<= 1) {
            if (work & kParity[i]) {
                state_[i] ^= work;
                return;
            }
        }
    }
}
