/*
 * Computes SHA-256 and HMAC-SHA256, compares digests and draws random bytes from the system.
 * Sha256 runs Compress over the whole blocks and then over the padded tail; HmacSha256 hashes the
 * message behind one form of the key, then that digest behind another.
 */
#include "hostcore/LinkProof.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay within 1 to 31, as a shift by 32 is undefined; the callers here use 2 to 25.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// The state carries over from block to block, so blocks must come in message order.
void Compress(uint32_t state[8], const uint8_t block[64]) {
    uint32_t w[64];
    // Bytes are read high end first whatever the host's order: 01 02 03 04 becomes 0x01020304.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Runs from h down so that each variable takes its neighbour's old value; e needs d before
        // d is overwritten.
        h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    state[0] += a, state[1] += b, state[2] += c, state[3] += d;
    state[4] += e, state[5] += f, state[6] += g, state[7] += h;
}
}  // namespace

LinkDigest Sha256(const uint8_t* data, size_t size) {
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    size_t done = 0;
    for (; size - done >= 64; done += 64) Compress(state, data + done);
    // The tail, the 0x80 mark and the length in bits fill one or two last blocks.
    uint8_t last[128] = {};
    const size_t tail = size - done;
    // An empty message may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (tail) std::memcpy(last, data + done, tail);
    last[tail] = 0x80;
    // The mark and the length need 9 bytes: a tail of 55 just fills one block (55 + 9 = 64), while
    // 56 needs a second.
    const size_t blocks = tail < 56 ? 1 : 2;
    const uint64_t bits = uint64_t(size) * 8;
    // Written backwards from the end of the last block, low byte first: a size of 3 is 24 bits, so
    // the final byte is 0x18 and the seven before it are 0.
    for (int i = 0; i < 8; ++i) last[blocks * 64 - 1 - i] = uint8_t(bits >> (8 * i));
    for (size_t i = 0; i < blocks; ++i) Compress(state, last + 64 * i);
    LinkDigest out;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[size_t(4 * i + j)] = uint8_t(state[i] >> (24 - 8 * j));
    return out;
}

LinkDigest HmacSha256(const std::string& key, const uint8_t* message, size_t size) {
    uint8_t block[64] = {};
    // A key longer than a block is replaced by its 32-byte digest; a shorter one keeps the zeros
    // behind it, and one of exactly 64 bytes is used as it is.
    if (key.size() > sizeof block) {
        const LinkDigest k = Sha256(reinterpret_cast<const uint8_t*>(key.data()), key.size());
        std::memcpy(block, k.data(), k.size());
    } else if (!key.empty()) {
        std::memcpy(block, key.data(), key.size());
    }
    std::vector<uint8_t> inner(64 + size);
    for (size_t i = 0; i < 64; ++i) inner[i] = block[i] ^ 0x36;
    if (size) std::memcpy(inner.data() + 64, message, size);
    const LinkDigest innerDigest = Sha256(inner.data(), inner.size());
    uint8_t outer[64 + 32];
    for (size_t i = 0; i < 64; ++i) outer[i] = block[i] ^ 0x5c;
    std::memcpy(outer + 64, innerDigest.data(), innerDigest.size());
    return Sha256(outer, sizeof outer);
}

bool SameDigest(const uint8_t* a, const uint8_t* b, size_t size) {
    uint8_t differ = 0;
    // Differences are gathered without an early exit, so the number of steps doesn't depend on
    // where the first one lies. A size of 0 compares equal.
    for (size_t i = 0; i < size; ++i) differ |= uint8_t(a[i] ^ b[i]);
    return differ == 0;
}

// On false the buffer may be partly filled, so its contents must not be used.
bool FillRandom(uint8_t* out, size_t size) {
    size_t have = 0;
    while (have < size) {
        const ssize_t n = ::getrandom(out + have, size - have, 0);
        // A signal that interrupts the call is no failure, and a short read just moves `have` on
        // for the next round.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        have += size_t(n);
    }
    return true;
}
