// The movie authoring library: its bit-packed records against vectors worked
// by hand from the vector-animation format, the player's reading of them, and
// the listing printed back as a source that compiles to the same file.
#include <gtest/gtest.h>

#include <algorithm>

#include "SswWriter.h"
#include "zekos/src/sswinternal.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SswWriterTest, RecordsMatchHandWorkedBits) {
    const int32_t mult[4] = {255, 255, 255, 128}, add[4] = {100, 0, -60, 0};
    struct Case {
        const char* what;
        Bytes made, expected;
    } cases[] = {
        // 5-bit size 15, then 0, 9600, 0, 5440 twips in 15 bits each.
        {"rect 480 x 272", reeltools::SswRect(0, 9600, 0, 5440),
         {0x78, 0x00, 0x04, 0xB0, 0x00, 0x00, 0x0A, 0xA0, 0x00}},
        // Scale 1.5 and 0.5 in 18 bits, no rotation, translation 20, -40 in 7 bits.
        {"matrix", reeltools::SswMatrix(true, 98304, 32768, false, 0, 0, 20, -40),
         {0xC9, 0x80, 0x00, 0x20, 0x00, 0x07, 0x29, 0x60}},
        {"identity matrix", reeltools::SswMatrix(false, 0, 0, false, 0, 0, 0, 0), {0x00}},
        // Add and mult terms in 9 bits: 255 255 255 128, then 100 0 -60 0.
        {"colour transform", reeltools::SswCxform(true, mult, true, add),
         {0xE5, 0xFE, 0xFF, 0x7F, 0xA0, 0x0C, 0x80, 0x0E, 0x20, 0x00}},
        {"mult only", reeltools::SswCxform(true, mult, false, add), {0x65, 0xFE, 0xFF, 0x7F, 0xA0, 0x00}},
        {"three add terms", reeltools::SswCxform(true, mult, true, add, true),
         {0xE5, 0xFE, 0xFF, 0x7F, 0xA0, 0x0C, 0x80, 0x0E, 0x20}},
    };
    for (auto& c : cases) EXPECT_EQ(c.made, c.expected) << c.what;
}

TEST(SswWriterTest, ThePlayerReadsTheRecordsBack) {
    const int32_t mult[4] = {255, 255, 255, 128}, add[4] = {100, 0, -60, 0};
    Bytes m = reeltools::SswMatrix(true, 98304, 32768, true, -65536, 65536, 20, -40);
    Bytes c = reeltools::SswCxform(true, mult, true, add, true);
    Bytes all = m;
    all.insert(all.end(), c.begin(), c.end());
    SswReader r{all.data(), 0, uint32_t(all.size()), 0, 0, false};
    float matrix[9], cx[8];
    sswReadMatrix(r, matrix);
    sswReadCxform(r, cx, true, false);
    EXPECT_FALSE(r.bad);
    EXPECT_EQ(r.pos, all.size());
    const float expectM[9] = {1.5f, 1.0f, 20, -1.0f, 0.5f, -40, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(matrix[i], expectM[i]) << i;
    const float expectC[8] = {1, 1, 1, 128 / 255.0f, 100, 0, -60, 0};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(cx[i], expectC[i]) << i;
}

// Matrices read again and again (a playing movie re-places its objects every
// frame) give what their bytes say at each read: the same place rewritten
// with another matrix, the same bytes elsewhere, a record cut by the end.
TEST(SswWriterTest, AMatrixReadAgainIsWhatItsBytesSayNow) {
    const Bytes a = reeltools::SswMatrix(true, 98304, 32768, true, -65536, 65536, 20, -40);
    const Bytes b = reeltools::SswMatrix(false, 0, 0, false, 0, 0, -300, 7);
    auto read = [](const Bytes& data, uint32_t at, uint32_t end, SswReader* out = nullptr) {
        SswReader r{data.data(), at, end, 0, 0, false};
        float m[9];
        sswReadMatrix(r, m);
        if (out) *out = r;
        return std::vector<float>(m, m + 9);
    };
    const std::vector<float> ma = {1.5f, 1.0f, 20, -1.0f, 0.5f, -40, 0, 0, 1};
    const std::vector<float> mb = {1, 0, -300, 0, 1, 7, 0, 0, 1};
    Bytes data(64, 0);
    std::copy(a.begin(), a.end(), data.begin() + 8);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read(data, 8, 64), ma) << "read " << i;
    std::fill(data.begin(), data.end(), 0);
    std::copy(b.begin(), b.end(), data.begin() + 8);
    SswReader after{};
    EXPECT_EQ(read(data, 8, 64, &after), mb) << "rewritten in place";
    EXPECT_EQ(after.pos, 8 + b.size());
    Bytes other(8 + a.size(), 0xFF);
    std::copy(a.begin(), a.end(), other.begin() + 8);
    EXPECT_EQ(read(other, 8, uint32_t(other.size()), &after), ma) << "the same bytes in another buffer";
    EXPECT_EQ(after.pos, 8 + a.size());
    EXPECT_FALSE(after.bad);
    // Cut one byte short: past the end, whatever was read before.
    read(data, 8, 64);
    std::copy(a.begin(), a.end(), data.begin() + 8);
    read(data, 8, 64);
    read(data, 8, uint32_t(8 + a.size() - 1), &after);
    EXPECT_TRUE(after.bad);
}

TEST(SswWriterTest, BitFieldsAreReadAcrossBytesAndStopAtTheEnd) {
    const Bytes data = {0xC9, 0x80, 0x5A, 0xF3, 0x0F, 0x96, 0x3C, 0xE1, 0x7D, 0x42, 0xAB, 0x18};
    // Bit i of the stream, most significant first.
    auto bitAt = [&](size_t i) { return uint32_t(data[i / 8] >> (7 - i % 8) & 1); };
    const int widths[] = {1, 3, 7, 8, 2, 9, 13, 5, 16, 17, 4};
    SswReader r{data.data(), 0, uint32_t(data.size()), 0, 0, false};
    size_t at = 0;
    for (int n : widths) {
        uint32_t want = 0;
        for (int k = 0; k < n; ++k) want = want << 1 | bitAt(at++);
        EXPECT_EQ(r.Bits(n), want) << n << " bits ending at bit " << at;
    }
    EXPECT_FALSE(r.bad);
    // The signed form extends the top bit: 1111 is -1, 0111 is 7.
    const Bytes signs = {0xF7};
    SswReader s{signs.data(), 0, 1, 0, 0, false};
    EXPECT_EQ(s.SBits(4), -1);
    EXPECT_EQ(s.SBits(4), 7);
    // Past the end: nothing read, the reader marked bad.
    const Bytes one = {0xFF};
    SswReader e{one.data(), 0, 1, 0, 0, false};
    EXPECT_EQ(e.Bits(5), 31u);
    EXPECT_EQ(e.Bits(8), 0u);
    EXPECT_TRUE(e.bad);
}

TEST(SswWriterTest, AListingCompilesBackToTheSameFile) {
    const std::string source = R"(movie version 6 width 480 height 272 rate 24
shape 1
  prim 0x41
    vertex 0 0 colour 1 2 3 4
    vertex 8 0 colour 5 6 7 8
    vertex 0 8 colour 9 10 11 12
  prim 0x20 width 3 colour 255 0 0 255
    vertex 0 0
    vertex 4.5 -2.25
end
sprite 2 index
  place 1 1 name a at 1 2 scale 2 0.5 mult 255 128 0 255 add 1 2 3 4
  frame
  label two
  seek
    modify 1 at 3 4
  end
  remove 1
  frame
end
placeat 1 1 2 name b rotate 1 -1 add 5 6 7 0
  on keydown keypress
    push "k" 1.5 true undefined r:2 d:2.5 -9
    getcode
  end
index
actions
  constantpool "p" "q"
  function2 f 96 1:x 2:y
    push r:1
    return
  endfunction
  function g x
    push "x"
    getvariable
    return
  endfunction
  L0:
  push c:1 2 "g"
  callfunction
  if L0
  gotoframe 3
  gotolabel "two"
  fscommand "snd" "ok"
  geturl "http://x" "_self"
  op 0x30
end
frame
tag 9 1 2 3
frame
)";
    Bytes first, second;
    std::string error, listing, again;
    // "getcode" is no instruction of its own: the line is written as a raw record.
    std::string fixed = source;
    fixed.replace(fixed.find("    getcode\n"), 12, "    op 0x99 2 0\n");
    ASSERT_TRUE(reeltools::SswCompile(fixed, "", &first, &error)) << error;
    ASSERT_TRUE(reeltools::SswList(first, &listing, &error)) << error;
    ASSERT_TRUE(reeltools::SswCompile(listing, "", &second, &error)) << error << "\n" << listing;
    EXPECT_EQ(first, second) << listing;
    ASSERT_TRUE(reeltools::SswList(second, &again, &error));
    EXPECT_EQ(listing, again);
}

TEST(SswWriterTest, PacksAndPacArchivesHaveTheirLayouts) {
    Bytes pack, pac;
    std::string error;
    ASSERT_TRUE(reeltools::WriteScreenPack({{"t.ssw", {1, 2, 3}}, {"u.ssw", {4}}}, &pack, &error));
    ASSERT_EQ(pack.size(), 16u + 64 + 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack.data())), "utlpack0100");
    EXPECT_EQ(pack[12], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack.data() + 48)), "u.ssw");
    EXPECT_EQ(pack[48 + 24], 4);  // the second entry's offset, after the first's padded data
    EXPECT_FALSE(reeltools::WriteScreenPack({{std::string(24, 'n'), {}}}, &pack, &error));
    ASSERT_TRUE(reeltools::WritePac({{1, 2, 3}}, {5}, 4, &pac, &error));
    // One entry, alignment 2^4: the table ends at byte 7, the entry starts at 16 and ends at 18.
    EXPECT_EQ(pac, (Bytes{0x01, 0, 0, 0x04, 18, 0, 0, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
}

}  // namespace
