// The link greeting's digests against the published test vectors: the
// padding's one-block and two-block tails, a key shorter than a block and one
// longer (hashed first).
#include <gtest/gtest.h>

#include <string>

#include "hostcore/LinkProof.h"

namespace {

// The high nibble goes first, so byte 0xe3 becomes "e3" and the text compares directly with
// lowercase hex.
std::string Hex(const LinkDigest& d) {
    std::string out;
    for (uint8_t b : d) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 15];
    }
    return out;
}

// The length comes from the string, so no terminating zero is hashed and an empty text passes size
// 0.
LinkDigest Sha(const std::string& text) { return Sha256(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
LinkDigest Hmac(const std::string& key, const std::string& text) {
    return HmacSha256(key, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(LinkProofTest, DigestsMatchThePublishedVectors) {
    EXPECT_EQ(Hex(Sha("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes plus the 0x80 marker and the 8-byte length make 65, one over a 64-byte block, so
    // the padding needs a second.
    EXPECT_EQ(Hex(Sha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks, so the padding fills a block of its own.
    EXPECT_EQ(Hex(Sha(std::string(1000000, 'a'))), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(Hex(Hmac("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Hex(Hmac(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(LinkProofTest, RandomBytesDifferFromOneDrawToTheNext) {
    uint8_t a[16] = {}, b[16] = {};
    ASSERT_TRUE(FillRandom(a, sizeof a));
    ASSERT_TRUE(FillRandom(b, sizeof b));
    // Both buffers start zeroed, so a FillRandom that reported success without writing would leave
    // them equal and fail here.
    EXPECT_FALSE(SameDigest(a, b, sizeof a));
}

}  // namespace
