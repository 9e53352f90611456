#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/NameHash.h"
#include "tests/support/ParamName.h"

namespace {

TEST(NameHash, IsThirtyTwoBitFnv1a) {
    EXPECT_EQ(HashName(""), 0x811C9DC5u);
    EXPECT_EQ(HashName("a"), 0xE40C292Cu);
    EXPECT_EQ(HashName("foobar"), 0xBF9CF968u);
    EXPECT_EQ(HashName("TEXTURE"), HashName("TEXTURE"));
    EXPECT_NE(HashName("TEXTURE"), HashName("texture"));
}

TEST(NameHash, AppendContinuesAKeyAtAnySplit) {
    for (const std::string name : {"50_00_subtitle.cse", "AI_003", "vesmor_defend_prize.bin", "x"}) {
        for (size_t split = 0; split <= name.size(); ++split) {
            std::string head = name.substr(0, split), tail = name.substr(split);
            EXPECT_EQ(NameHashAppend(HashName(head.c_str()), tail.c_str()), HashName(name.c_str()))
                << name << " split at " << split;
        }
    }
    EXPECT_EQ(NameHashAppend(HashName("ab"), nullptr), HashName("ab"));
}

// The hash runs several characters a turn: every length around the turns
// must give the byte-at-a-time key, with or without the length given (then
// the bytes after it are not read).
TEST(NameHash, EveryLengthHashesAsByteByByte) {
    const std::string text = "gs_anibg_021_3_0015.gim/abcdef";
    for (size_t length = 0; length <= 24; ++length) {
        uint32_t expected = 0x811C9DC5u;
        for (size_t i = 0; i < length; ++i) expected = (expected ^ uint8_t(text[i])) * 16777619u;
        const std::string prefix = text.substr(0, length);
        EXPECT_EQ(expected, HashName(prefix.c_str())) << length;
        EXPECT_EQ(expected, HashNameBytes(text.data(), length)) << length;
    }
}

// Names fixed in the code are hashed when it is built: the key must be the
// run-time one, bytes above 127 included (a signed char would change it).
TEST(NameHash, BuildTimeKeyIsTheRunTimeKey) {
    static_assert(HashNameConst("foobar") == 0xBF9CF968u, "worked out when built");
    for (const char* name : {"", "a", "gs_anibg_021_3_0015.gim", "\xE3\x81\x82.gim", "\x80\xFF"})
        EXPECT_EQ(HashName(name), HashNameConst(name)) << name;
}

struct HashNumberCase {
    uint32_t number;
    int digits;
    const char* text;
};

void PrintTo(const HashNumberCase& c, std::ostream* os) { *os << c.text; }

class NameHashNumber : public ::testing::TestWithParam<HashNumberCase> {};

TEST_P(NameHashNumber, HashesAsTheZeroPaddedDecimalText) {
    const HashNumberCase& c = GetParam();
    EXPECT_EQ(NameHashAppendNumber(HashName("AI_"), c.number, c.digits),
              HashName((std::string("AI_") + c.text).c_str()));
}

INSTANTIATE_TEST_SUITE_P(Cases, NameHashNumber,
                         ::testing::Values(HashNumberCase{7, 3, "007"}, HashNumberCase{0, 3, "000"},
                                           HashNumberCase{0, 0, "0"}, HashNumberCase{42, 1, "42"},
                                           HashNumberCase{1234, 2, "1234"}, HashNumberCase{5, -1, "5"},
                                           HashNumberCase{4294967295u, 0, "4294967295"},
                                           HashNumberCase{12, 12, "000000000012"}),
                         test_names::By<HashNumberCase>([](const HashNumberCase& p) {
                             return std::to_string(p.number) + " in " + std::to_string(p.digits) + " digits";
                         }));

}  // namespace
