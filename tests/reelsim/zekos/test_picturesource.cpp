// The readable picture descriptions the sample disc's tiles, icon and picture
// are made from: read back through the GIM reader the screens use, and the
// PNG the save data carries decoded again.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "PictureWriter.h"
#include "zekos/src/gimpicture.h"

namespace {

using reeltools::Picture;

// The colour names of each pixel, row by row, from a GIM picture of 8-bit indices.
std::string Names(const std::vector<uint8_t>& gim, const std::string& names) {
    // A picture that does not load gives an empty string, which fails the caller's comparison; the
    // reader is released either way.
    GimPicture* p = gimPictureCreate(nullptr);
    std::string out;
    if (gimPictureLoad(p, gim.data(), uint32_t(gim.size()), 0)) {
        const uint8_t* im = p->image;
        const int w = gimBlockWidth(im), h = gimBlockHeight(im);
        const uint8_t* px = gimGetImageData(p, 0, 0);
        for (int y = 0; y < h; ++y) {
            // Rows lie gimRowBytes apart, which may be more than the width, so the padding is
            // stepped over. Each index picks the letter at the same place in `names`.
            for (int x = 0; x < w; ++x) out += names[px[size_t(y) * gimRowBytes(im, w) + x]];
            out += '\n';
        }
    }
    gimPictureRelease(p);
    return out;
}

TEST(PictureSource, ShapesLandWhereTheDescriptionPutsThem) {
    Picture pic;
    std::string error;
    // Later words draw over earlier ones. The rect from (4, 2) reaches past the 6 x 4 picture and
    // is clipped to columns 4 and 5 of rows 2 and 3; "row 1 .w" replaces just the first two pixels
    // of row 1.
    ASSERT_TRUE(
        reeltools::ReadPictureSource("# tile\nsize 6 4\ncolour . 0 0 0 0\ncolour b 59 79 149 255\n"
                                     "colour w 255 255 255 255\nfill w\nframe b 0 0 6 4\n"
                                     "rect . 4 2 9 9\nrow 1 .w\n",
                                     &pic, &error))
        << error;
    // Indices follow the order in which the colours are named: '.' is 0, b is 1 and w is 2.
    EXPECT_EQ(Names(reeltools::WriteGim({pic}), ".bw"),
              "bbbbbb\n"
              ".wwwwb\n"
              "bwww..\n"
              "bbbb..\n");
    EXPECT_EQ(pic.palette[1].b, 149);
}

TEST(PictureSource, RefusesWhatItCannotDraw) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Each text breaks one rule, and the last breaks its rule only by ending without a colour.
    const Case cases[] = {
        {"colour a 1 2 3 4\nsize 2 2\n", "size must come first"},
        {"size 0 4\n", "bad size"},
        {"size 513 4\n", "bad size"},
        {"size 2 2\nsize 3 3\n", "bad size"},
        {"size 2 2\ncolour a 1 2 3 4\ncolour a 5 6 7 8\n", "bad colour"},
        {"size 2 2\ncolour a 1 2 3 4\nfill b\n", "unknown colour"},
        {"size 2 2\ncolour a 1 2 3 4\nrow 0 ab\n", "unknown colour in row"},
        {"size 2 2\ncolour a 1 2 3 4\nrect a 0 0\n", "bad rect"},
        {"size 2 2\ncolour a 1 2 3 4\ncircle a 1 1 1\n", "unknown word circle"},
        {"size 2 2\n", "no size or no colour"},
    };
    for (const Case& c : cases) {
        Picture pic;
        std::string error;
        EXPECT_FALSE(reeltools::ReadPictureSource(c.text, &pic, &error)) << c.text;
        // The reason is looked for inside the message, which may hold more than these words.
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

// PNG numbers are big-endian. The casts come before the shifts because a byte of 128 or more
// shifted by 24 would not fit a signed int.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

TEST(PictureSource, PngChunksCheckAndInflateToTheColours) {
    Picture pic;
    std::string error;
    // Row 1 is first drawn as a, b, a; then a colour named after drawing began replaces its first
    // pixel. Row 0 keeps the fill.
    ASSERT_TRUE(
        reeltools::ReadPictureSource("size 3 2\ncolour a 10 20 30 255\ncolour b 1 2 3 0\nfill a\nrow 1 ab\n"
                                     "colour . 9 9 9 9\nrow 1 .\n",
                                     &pic, &error))
        << error;
    const std::vector<uint8_t> png = reeltools::WritePng(pic);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    std::vector<std::string> types;
    // Two rows of one filter byte and three RGBA pixels: 2 x 13 = 26 bytes.
    std::vector<uint8_t> raw(2 * (1 + 3 * 4));
    // A chunk is a 4-byte length, a 4-byte type, n bytes of data and a 4-byte CRC, hence the steps
    // of 12 + n after the 8-byte signature.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t n = Be32(&png[at]);
        ASSERT_LE(at + 12 + n, png.size());
        types.emplace_back(png.begin() + long(at + 4), png.begin() + long(at + 8));
        // The CRC covers the type and the data but not the length, so it runs over n + 4 bytes.
        EXPECT_EQ(Be32(&png[at + 8 + n]), crc32(0, &png[at + 4], n + 4)) << types.back();
        if (types.back() == "IHDR") {
            EXPECT_EQ(Be32(&png[at + 8]), 3u);
            EXPECT_EQ(Be32(&png[at + 12]), 2u);
        }
        if (types.back() == "IDAT") {
            uLongf size = uLongf(raw.size());
            // This inflates each IDAT by itself, so the whole stream has to be in one chunk.
            // `size` goes in as the room available and comes back as the bytes written.
            EXPECT_EQ(uncompress(raw.data(), &size, &png[at + 8], n), Z_OK);
            EXPECT_EQ(size, raw.size());
        }
        at += 12 + n;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Row 1: the colour named last, then b, then a (rows start with filter 0).
    const std::vector<uint8_t> row1(raw.begin() + 13, raw.end());
    // Row 1 begins at byte 13, after row 0's filter byte and 12 colour bytes.
    EXPECT_EQ(raw[13], 0);
    EXPECT_EQ(std::vector<uint8_t>(row1.begin() + 1, row1.end()),
              (std::vector<uint8_t>{9, 9, 9, 9, 1, 2, 3, 0, 10, 20, 30, 255}));
}

}  // namespace
