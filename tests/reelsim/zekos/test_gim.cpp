// The picture library: GIM, TIM2, BMP and TGA loading, picture objects and
// their texture state. The BMP and TGA readers are checked pixel for pixel
// against netpbm's decoders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "PictureWriter.h"
#include "tests/support/ParamName.h"
#include "zekos/src/gimpicture.h"

namespace {

using reeltools::Picture;
using reeltools::Rgba;

// Owns one reference to a picture for a test's scope, so a failing ASSERT, which returns early,
// still releases it. Don't copy a holder: both copies would release the same reference.
struct PictureHolder {
    GimPicture* p = gimPictureCreate(nullptr);
    ~PictureHolder() { gimPictureRelease(p); }
};

// The picture's pixels as RGB, top row first.
std::vector<uint8_t> Rgb(const GimPicture* p) {
    std::vector<uint8_t> out;
    const uint8_t* im = p->image;
    // The image block itself tells width, height and format. Only formats 3, 4 and 5 are read
    // correctly below, and these are the ones the tests pass in.
    int w = gimBlockWidth(im), h = gimBlockHeight(im), format = gimBlockFormat(im);
    const uint8_t* px = gimGetImageData(p, 0, 0);
    const uint8_t* pal = gimGetPaletteData(p, 0, 0);
    for (int y = 0; y < h; ++y) {
        // Rows lie gimRowBytes apart rather than width times pixel size, so padding behind the
        // last pixel of a row never gets into the result.
        const uint8_t* row = px + size_t(y) * gimRowBytes(im, w);
        for (int x = 0; x < w; ++x) {
            const uint8_t* c;
            // Format 4 packs two pixels in a byte, the even column in the low half: byte 0x52
            // gives index 2, then index 5. Format 5 has one index a byte. Both look up four-byte
            // palette entries; any other format is taken as four bytes a pixel.
            if (format == 4)
                c = pal + 4 * ((x & 1) ? row[x / 2] >> 4 : row[x / 2] & 15);
            else if (format == 5)
                c = pal + 4 * row[x];
            else
                c = row + 4 * x;
            // The fourth byte, alpha, is dropped because netpbm's output has only three channels
            // to compare with.
            out.insert(out.end(), c, c + 3);
        }
    }
    return out;
}

// Flattens the source picture to the same RGB byte order as Rgb() and ReadPnm(), so the three
// vectors can be compared directly.
std::vector<uint8_t> Expected(const Picture& pic) {
    std::vector<uint8_t> out;
    for (int i = 0; i < pic.width * pic.height; ++i) {
        // An empty pixels vector marks an indexed picture, whose colours come through the palette.
        Rgba c = pic.pixels.empty() ? pic.palette[pic.indices[size_t(i)]] : pic.pixels[size_t(i)];
        out.push_back(c.r), out.push_back(c.g), out.push_back(c.b);
    }
    return out;
}

// Reads netpbm's output: P6 (colour) or P5 (grey), maxval 255.
bool ReadPnm(const std::string& bytes, int& w, int& h, std::vector<uint8_t>& rgb) {
    size_t pos = 0;
    // Returns the next header word and moves pos behind it, skipping white space and '#' comment
    // lines first. It stops on the white space after the word, and at the end of the data gives an
    // empty string, which atoi turns into 0.
    auto token = [&]() {
        while (pos < bytes.size() && (isspace(uint8_t(bytes[pos])) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            else
                ++pos;
        }
        size_t s = pos;
        while (pos < bytes.size() && !isspace(uint8_t(bytes[pos]))) ++pos;
        return bytes.substr(s, pos - s);
    };
    std::string magic = token();
    w = std::atoi(token().c_str());
    h = std::atoi(token().c_str());
    int maxval = std::atoi(token().c_str());
    // Exactly one white-space byte stands between maxval and the pixels. Skipping more would eat
    // pixel data, since a first sample of 10 or 32 looks like a line feed or a space.
    ++pos;
    // This is also where a failed command shows up: its empty output has no magic word.
    if ((magic != "P6" && magic != "P5") || maxval != 255) return false;
    size_t n = size_t(w) * size_t(h);
    if (bytes.size() - pos < n * (magic == "P6" ? 3 : 1)) return false;
    rgb.clear();
    for (size_t i = 0; i < n; ++i) {
        // A grey sample is repeated three times, so that P5 and P6 output compare alike: 9 becomes
        // 9, 9, 9.
        if (magic == "P6")
            rgb.insert(rgb.end(), bytes.begin() + long(pos + 3 * i), bytes.begin() + long(pos + 3 * i + 3));
        else
            rgb.insert(rgb.end(), 3, uint8_t(bytes[pos + i]));
    }
    return true;
}

// Collects what a shell command writes to its standard output. Bytes are appended by count, so
// zeros within binary pixels are kept. The exit status isn't looked at; a command that fails
// without output gives an empty string, which ReadPnm refuses.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

// An executable named `name` in a folder of PATH.
bool OnPath(const char* name) {
    const char* path = std::getenv("PATH");
    // With PATH unset, the two usual folders are searched instead.
    const std::string dirs = path ? path : "/usr/bin:/bin";
    // The bound is <= so that an empty last entry is visited too: for "/bin:" the second round
    // starts at 5, the string's length. The round for the last entry sets at to the length plus
    // one, which ends the loop.
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry in PATH stands for the current folder.
        const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
        if (::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// Both tools are needed, as the cases cover both file types. The search runs once per process and
// its answer is kept for the later cases.
bool HaveNetpbm() {
    static const bool have = OnPath("bmptopnm") && OnPath("tgatoppm");
    return have;
}

// One file layout to write and read back. Up to 8 bits the picture is indexed, above that true
// colour. topDown reaches only the TGA writer; BMP cases leave it false.
struct FileCase {
    const char* name;
    bool bmp;
    int bits;
    bool rle;
    bool topDown;
    int width, height;
};

class IndependentDecoderTest : public ::testing::TestWithParam<FileCase> {};

// Compares three views of one picture: the source pixels, netpbm's decoding and the library's.
// Netpbm is first held against the source, so a file written wrongly stops the test there and
// isn't blamed on the loader; only then is the loader held against netpbm.
TEST_P(IndependentDecoderTest, DecodesToTheSamePixelsAsNetpbm) {
    // A machine without the tools skips these cases instead of failing them.
    if (!HaveNetpbm())
        GTEST_SKIP() << "netpbm's bmptopnm and tgatoppm are not installed (scripts/setup installs netpbm)";
    const FileCase& c = GetParam();
    bool indexed = c.bits <= 8;
    // 4-bit files can index at most 16 colours; 8-bit ones get 200, enough to need the high index
    // bits. The last argument differs with width and depth, for instance 37 * 7 + 4 = 263 for the
    // 4-bit files.
    Picture pic =
        reeltools::Pattern(c.width, c.height, c.bits == 4 ? 16 : 200, !indexed, uint32_t(c.width * 7 + c.bits));
    std::vector<uint8_t> file =
        c.bmp ? reeltools::WriteBmp(pic, c.bits, c.rle) : reeltools::WriteTga(pic, c.bits, c.rle, c.topDown);
    // The process id keeps test processes running side by side from overwriting each other's file.
    // The case name is sanitized because it contains spaces and the path goes unquoted into a
    // shell command.
    auto path = std::filesystem::temp_directory_path() /
                (std::string("zekos_pic_") + std::to_string(::getpid()) + "_" + test_names::Sanitize(c.name));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command below opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    std::string pnm = RunCommand(std::string(c.bmp ? "bmptopnm " : "tgatoppm ") + path.string() + " 2>/dev/null");
    // Removed ahead of the assertions, which would otherwise leave the file behind when one fails.
    std::filesystem::remove(path);
    int w = 0, h = 0;
    std::vector<uint8_t> theirs;
    ASSERT_TRUE(ReadPnm(pnm, w, h, theirs)) << "netpbm could not read our " << c.name;
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    ASSERT_EQ(theirs, Expected(pic)) << "the tool and netpbm disagree about the file";

    PictureHolder ours;
    ASSERT_TRUE(gimPictureLoad(ours.p, file.data(), uint32_t(file.size()), 0));
    EXPECT_EQ(Rgb(ours.p), theirs);
}

// Several widths are chosen so that BMP rows, which fill up to four bytes, need padding: 37 pixels
// at 4 bits take 19 bytes stored as 20, 41 at 8 bits take 41 stored as 44, and 33 at 24 bits take
// 99 stored as 100.
INSTANTIATE_TEST_SUITE_P(Files, IndependentDecoderTest,
                         ::testing::Values(FileCase{"bmp 4-bit", true, 4, false, false, 37, 23},
                                           FileCase{"bmp rle4", true, 4, true, false, 37, 23},
                                           FileCase{"bmp 8-bit", true, 8, false, false, 41, 19},
                                           FileCase{"bmp rle8", true, 8, true, false, 41, 19},
                                           FileCase{"bmp 24-bit", true, 24, false, false, 33, 17},
                                           FileCase{"bmp 32-bit", true, 32, false, false, 20, 9},
                                           FileCase{"tga colour-mapped", false, 8, false, false, 29, 13},
                                           FileCase{"tga colour-mapped rle", false, 8, true, false, 29, 13},
                                           FileCase{"tga 24-bit", false, 24, false, false, 31, 15},
                                           FileCase{"tga 24-bit rle", false, 24, true, false, 31, 15},
                                           FileCase{"tga 24-bit top-down", false, 24, false, true, 18, 7},
                                           FileCase{"tga 32-bit rle top-down", false, 32, true, true, 26, 11}),
                         test_names::By<FileCase>([](const FileCase& c) { return std::string(c.name); }));

// Malformed and unrecognised files: refused with a report, never read or written past.
struct BadCase {
    // A name for the report and a function that builds the file. A plain function pointer is
    // enough because the lambdas below capture nothing; the file is only built when its case runs.
    const char* name;
    std::vector<uint8_t> (*make)();
};

// Works on its own copy and keeps the first bytes. keep must not exceed the size, or resize would
// append zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t keep) {
    v.resize(keep);
    return v;
}
// 16 by 8 pixels, 128 in all; the packet lengths written by hand below count on that number.
Picture Small(bool trueColour) { return reeltools::Pattern(16, 8, 16, trueColour, 3); }

class MalformedPictureTest : public ::testing::TestWithParam<BadCase> {};

// The loader has to return false and leave a message. Because the data ends with the vector, a
// read behind it can be caught by a memory checker.
TEST_P(MalformedPictureTest, IsRefused) {
    std::vector<uint8_t> file = GetParam().make();
    std::vector<uint8_t> exact(file);  // no slack behind the data
    PictureHolder pic;
    EXPECT_FALSE(gimPictureLoad(pic.p, exact.data(), uint32_t(exact.size()), 0));
    EXPECT_STRNE(gimLastError(), "") << "a refusal says why";
}

// Apart from the plain text, each case starts from a file made by the writers and then damages it,
// so the refusal comes from that damage and not from an otherwise broken header.
INSTANTIATE_TEST_SUITE_P(Files, MalformedPictureTest,
                         ::testing::Values(BadCase{"rle8 cut short",
                                                   [] {
                                                       auto f = reeltools::WriteBmp(Small(false), 8, true);
                                                       return Cut(f, f.size() - 9);
                                                   }},
                                           BadCase{"rle4 cut short",
                                                   [] {
                                                       auto f = reeltools::WriteBmp(Small(false), 4, true);
                                                       return Cut(f, f.size() - 5);
                                                   }},
                                           BadCase{"rle8 literal past the data",
                                                   [] {
                                                       auto f = reeltools::WriteBmp(Small(false), 8, true);
                                                       // Keeps the 54 header bytes and the 256-entry
                                                       // palette and drops the codes. The new code 0, 200
                                                       // announces 200 literal pixels, but three bytes
                                                       // follow.
                                                       f.resize(54 + 1024);
                                                       f.insert(f.end(), {0, 200, 1, 2, 3});
                                                       return f;
                                                   }},
                                           BadCase{"bmp pixels cut short",
                                                   [] {
                                                       auto f = reeltools::WriteBmp(Small(true), 24, false);
                                                       // A row is 16 * 3 = 48 bytes and needs no padding,
                                                       // so the eight rows take 384 bytes and the cut
                                                       // reaches into the pixels.
                                                       return Cut(f, f.size() - 20);
                                                   }},
                                           BadCase{"bmp 1-bit",
                                                   [] {
                                                       auto f = reeltools::WriteBmp(Small(false), 4, false);
                                                       // Byte 28 holds the bits per pixel. A depth of 1 is
                                                       // valid in BMP but is not one this loader takes.
                                                       f[28] = 1;
                                                       return f;
                                                   }},
                                           BadCase{"bmp too wide",
                                                   [] {
                                                       auto f = reeltools::WriteBmp(Small(true), 24, false);
                                                       // Byte 19 is the second byte of the little-endian
                                                       // width, so the width becomes 16 + 4 * 256 = 1040
                                                       // while the pixel data is still that of 16 columns.
                                                       f[19] = 4;
                                                       return f;
                                                   }},
                                           BadCase{"tga rle cut short",
                                                   [] {
                                                       auto f = reeltools::WriteTga(Small(true), 24, true, false);
                                                       return Cut(f, f.size() - 4);
                                                   }},
                                           BadCase{"tga packet past the picture",
                                                   [] {
                                                       auto f = reeltools::WriteTga(Small(true), 24, false, false);
                                                       // Only the 18-byte TGA header stays. Type 10 is
                                                       // run-length coded true colour, so the packets added
                                                       // next are read as its pixels.
                                                       f.resize(18);
                                                       f[2] = 10;
                                                       // A packet byte with its top bit set repeats one
                                                       // pixel, as often as its low seven bits plus one:
                                                       // 0xFE gives 126 + 1 = 127 and 0x81 gives 2.
                                                       // Together that is 129 pixels for a picture of 128.
                                                       f.insert(f.end(), {0xFE, 1, 2, 3});  // 127 of the 128 pixels...
                                                       f.insert(f.end(), {0x81, 1, 2, 3});  // ...and two more
                                                       return f;
                                                   }},
                                           BadCase{"tga grey type",
                                                   [] {
                                                       auto f = reeltools::WriteTga(Small(true), 24, false, false);
                                                       // Type 3 is uncompressed grey, which is refused even
                                                       // though the rest of the header is well formed.
                                                       f[2] = 3;
                                                       return f;
                                                   }},
                                           BadCase{"plain text",
                                                   [] {
                                                       // TGA files have no signature at their start, so
                                                       // text can't be told apart by that alone. Read as a
                                                       // TGA header, these 20 bytes are long enough, but
                                                       // the image type in byte 2 would be 't', 116.
                                                       std::string s = "not a picture at all";
                                                       return std::vector<uint8_t>(s.begin(), s.end());
                                                   }},
                                           BadCase{"gim bad block size",
                                                   [] {
                                                       auto f = reeltools::WriteGim({Small(true)});
                                                       // The root block follows the 16-byte file header and
                                                       // has its size at +4. Its low half becomes 65535,
                                                       // far beyond the end of this small file.
                                                       f[16 + 4] = 0xFF, f[16 + 5] = 0xFF;
                                                       return f;
                                                   }},
                                           // Offsets that end the picture's walk before its image: the
                                           // picture once loaded as 0x0.
                                           BadCase{"gim picture child offset outside",
                                                   [] {
                                                       // The damaged offset has 0xFFF0, or 65520, in its
                                                       // low half. That is well past the 512 bytes of
                                                       // pixels and their headers, yet a multiple of 16, so
                                                       // it isn't odd alignment that makes it bad.
                                                       auto f = reeltools::WriteGim({Small(true)});
                                                       // the picture block at 32, its child offset at +8
                                                       f[32 + 8] = 0xF0, f[32 + 9] = 0xFF;
                                                       return f;
                                                   }},
                                           BadCase{"gim image block size outside",
                                                   [] {
                                                       auto f = reeltools::WriteGim({Small(true)});
                                                       // The image block starts at 48, behind the file
                                                       // header, the root and the picture block. Here its
                                                       // own size is what leads out of the file.
                                                       f[48 + 4] = 0xF0, f[48 + 5] = 0xFF;
                                                       return f;
                                                   }},
                                           BadCase{"gim image table outside",
                                                   [] {
                                                       auto f = reeltools::WriteGim({Small(true)});
                                                       // root 16 + picture 16 + image header 16 -> image data; its
                                                       // table offset at +24
                                                       f[48 + 24] = 0xF0, f[48 + 25] = 0xFF;
                                                       return f;
                                                   }}),
                         test_names::By<BadCase>([](const BadCase& c) { return std::string(c.name); }));

// Loads different pictures of one file into the same object, out of order and with a failure in
// between. The expected pixels are made again by Pattern, which must therefore give the same
// picture for the same arguments.
TEST(GimFileTest, IndexPicksThePictureAndAMissingOneFails) {
    auto f = reeltools::WriteGim({reeltools::Pattern(16, 8, 16, false, 1), reeltools::Pattern(32, 4, 0, true, 2)});
    EXPECT_TRUE(gimIsGim(f.data(), uint32_t(f.size())));
    EXPECT_EQ(gimCountPictures(f.data(), uint32_t(f.size())), 2);
    PictureHolder pic;
    ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 1));
    EXPECT_EQ(gimBlockWidth(pic.p->image), 32);
    // A true-colour picture has no palette block, so the pointer stays null.
    EXPECT_EQ(pic.p->palette, nullptr);
    EXPECT_EQ(Rgb(pic.p), Expected(reeltools::Pattern(32, 4, 0, true, 2)));
    // Two pictures have the indices 0 and 1, so 2 is refused. The object must still take another
    // load afterwards, which the next lines check with a picture that does have a palette.
    EXPECT_FALSE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 2));
    ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0));
    EXPECT_EQ(Rgb(pic.p), Expected(reeltools::Pattern(16, 8, 16, false, 1)));
}

TEST(GimPictureTest, ANonPowerOfTwoSizeUsesAUvTransform) {
    PictureHolder pic;
    // After format and size come the number of mipmap levels and the number of frames, here one of
    // each.
    ASSERT_TRUE(gimImageCreate(pic.p, 3, 300, 200, 1, 1, nullptr));
    EXPECT_EQ(pic.p->properties, 0x60u);
    // The texture is described with sides rounded up to powers of two, 512 by 256, and the picture
    // fills only part of it. The scales bring coordinates from 0 to 1 down to that part: about
    // 0.586 across and 0.781 down.
    EXPECT_FLOAT_EQ(pic.p->uScale, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(pic.p->vScale, 200.0f / 256.0f);
    ASSERT_NE(gimPictureGetUvTransform(pic.p), nullptr);
    uint32_t words[64];
    uint32_t* cursor = words;
    // A null room pointer turns off the accounting, so the caller must provide a buffer that is
    // large enough; 64 words are.
    ASSERT_TRUE(gimPictureWriteState(pic.p, &cursor, nullptr, 1));
    // The low byte is the width's exponent and the next one the height's: 2^9 = 512 and 2^8 = 256
    // give 0xB8000809.
    EXPECT_EQ(words[4], 0xB8000000u | 8 << 8 | 9) << "size exponents 9 and 8";
}

TEST(GimPictureTest, A64By32EightBitPictureWritesTenWords) {
    PictureHolder pic;
    ASSERT_TRUE(gimImageCreate(pic.p, 5, 64, 32, 1, 1, nullptr));
    ASSERT_TRUE(gimPaletteCreate(pic.p, 3, 256, 1, 1, nullptr));
    EXPECT_EQ(pic.p->properties, 0u);
    EXPECT_EQ(gimPictureGetUvTransform(pic.p), nullptr);
    uint32_t words[64];
    uint32_t* cursor = words;
    uint32_t room = sizeof words;
    ASSERT_TRUE(gimPictureWriteState(pic.p, &cursor, &room, 1));
    ASSERT_EQ(cursor - words, 10);
    // Room is counted in bytes while the cursor moves in words: ten words take 40 bytes.
    EXPECT_EQ(room, sizeof words - 40);
    std::vector<uint32_t> codes;
    // The top byte of each word is its command code and the lower 24 bits are the argument. The
    // codes are compared in order, as the checks below, and those of other tests, find arguments
    // by position.
    for (int i = 0; i < 10; ++i) codes.push_back(words[i] >> 24);
    EXPECT_EQ(codes, (std::vector<uint32_t>{0xC2, 0xC3, 0xA0, 0xA8, 0xB8, 0xCB, 0xC5, 0xB0, 0xB1, 0xC4}));
    // These arguments come from the two create calls: image format 5, a row width of 64, exponents
    // 5 and 6 for 32 rows by 64 columns, and palette format 3 in the low bits of word 6.
    EXPECT_EQ(words[1] & 0xFFFFFF, 5u);
    EXPECT_EQ(words[3] & 0xFFFF, 64u);
    EXPECT_EQ(words[4] & 0xFFFFFF, 0x0506u);
    EXPECT_EQ(words[6] & 0xFFFFFF, 0xFF00u | 3u);
    EXPECT_EQ(words[9] & 0xFFFFFF, 32u);
}

TEST(GimPictureTest, MipmapLevelsHalveTheirWidthsAndSizes) {
    PictureHolder pic;
    ASSERT_TRUE(gimImageCreate(pic.p, 5, 64, 64, 3, 1, nullptr));
    uint32_t words[64];
    uint32_t* cursor = words;
    ASSERT_TRUE(gimPictureWriteState(pic.p, &cursor, nullptr, 1));
    // The number of levels minus one sits from bit 16 up, so three levels give 2.
    EXPECT_EQ(words[0] & 0xFFFFFF, 2u << 16);
    // Each level takes three words from word 2 on: its address command, its row width and its
    // size. Level 1 is in words 5 to 7 with width 32 and exponent 5, level 2 in words 8 to 10 with
    // width 16 and exponent 4.
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(words[2 + 3 * l] >> 24, 0xA0u + uint32_t(l));
        EXPECT_EQ(words[3 + 3 * l] & 0xFFFF, uint32_t(64 >> l));
        EXPECT_EQ(words[4 + 3 * l] & 0xFF, uint32_t(6 - l));
    }
}

TEST(GimPictureTest, TooLittleRoomWritesNothing) {
    PictureHolder pic;
    ASSERT_TRUE(gimImageCreate(pic.p, 5, 64, 32, 1, 1, nullptr));
    uint32_t words[64] = {};
    uint32_t* cursor = words;
    // 100 bytes would hold 25 words, more than the ten that the same size of picture writes with a
    // palette. They are refused all the same, so callers must offer more room than the words
    // finally take.
    uint32_t room = 100;
    EXPECT_FALSE(gimPictureWriteState(pic.p, &cursor, &room, 1));
    // A refusal is all or nothing: cursor, room and the first word stay as they were, so the
    // caller can go on with the same buffer.
    EXPECT_EQ(cursor, words);
    EXPECT_EQ(room, 100u);
    EXPECT_EQ(words[0], 0u);
    cursor = words;
    // A null picture is valid input and selects a plain texture, which takes fewer words than a
    // picture with a palette.
    EXPECT_TRUE(gimPictureWriteState(nullptr, &cursor, nullptr, 1));
    EXPECT_EQ(cursor - words, 6) << "the white texture";
}

// A still picture has nothing that differs between users, so a clone is the same object with one
// more reference. An animated one needs a frame position of its own, so its clone is a new object
// that shares only the image data.
TEST(GimPictureTest, CloningAStillPictureSharesTheObject) {
    PictureHolder pic;
    ASSERT_TRUE(gimImageCreate(pic.p, 3, 16, 16, 1, 1, nullptr));
    GimPicture* same = gimPictureClone(pic.p, 2);
    EXPECT_EQ(same, pic.p);
    EXPECT_EQ(pic.p->refs, 2);
    // Gives back the clone's reference; the holder's own keeps the object alive for the next step.
    gimPictureRelease(same);
    // The same object gets a new image, this time with two frames, which is what makes it
    // animated.
    ASSERT_TRUE(gimImageCreate(pic.p, 3, 16, 16, 1, 2, nullptr));
    EXPECT_TRUE(gimPictureIsAnimated(pic.p));
    GimPicture* copy = gimPictureClone(pic.p, 2);
    ASSERT_NE(copy, pic.p);
    EXPECT_EQ(copy->refs, 1);
    EXPECT_EQ(copy->image, pic.p->image);
    copy->imageFrame = 1;
    // Frame numbers wrap round: with two frames, both 3 and -1 mean frame 1. A frame asked for by
    // number isn't shifted by imageFrame, or the copy would answer with frame 0 here.
    EXPECT_EQ(gimGetImageData(pic.p, 0, 3), gimGetImageData(copy, 0, 1));
    EXPECT_EQ(gimGetImageData(pic.p, 0, -1), gimGetImageData(pic.p, 0, 1));
    // The image has one mipmap level, number 0, so level 1 gives null.
    EXPECT_EQ(gimGetImageData(pic.p, 1, 0), nullptr);
    gimPictureRelease(copy);
}

TEST(GimPictureTest, ABmpPaletteHasSixteenOr256Colours) {
    Picture small = reeltools::Pattern(8, 8, 16, false, 9);
    auto f = reeltools::WriteBmp(small, 4, false);  // 64-byte palette
    PictureHolder pic;
    ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0));
    // A palette is a block like an image, with its number of colours as the width.
    EXPECT_EQ(gimBlockWidth(pic.p->palette), 16);
    // The same pixels behind a 1024-byte palette.
    std::vector<uint8_t> wide(f.begin(), f.begin() + 54 + 64);
    // Fills the palette up with 240 unused entries. The indices still point at the first 16, so
    // the pixels must come out unchanged.
    wide.insert(wide.end(), 1024 - 64, 0);
    wide.insert(wide.end(), f.begin() + 54 + 64, f.end());
    // Bytes 10 and 11 are the low half of the pixel data's offset: 1078 is 0x0436, stored as 0x36,
    // 0x04. It is the only header field changed, so the loader must take the palette's size from
    // it.
    wide[10] = uint8_t((54 + 1024) & 0xFF), wide[11] = uint8_t((54 + 1024) >> 8);
    ASSERT_TRUE(gimPictureLoad(pic.p, wide.data(), uint32_t(wide.size()), 0));
    EXPECT_EQ(gimBlockWidth(pic.p->palette), 256);
    EXPECT_EQ(Rgb(pic.p), Expected(small));
}

// The compression word: 24-bit pixels read the same with any value (a
// 32-bit-style bit-field word 3 included), 8-bit pixels with any non-zero
// value are run-length coded.
TEST(GimPictureTest, ABmpsCompressionWordChoosesOnlyTheRunLengthReaderAndTheSixteenBitLayout) {
    Picture colour = reeltools::Pattern(6, 5, 0, true, 4);
    for (uint8_t word : {1, 3, 7}) {
        auto f = reeltools::WriteBmp(colour, 24, false);
        // Byte 30 is the low byte of the header's compression field.
        f[30] = word;
        PictureHolder pic;
        ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0)) << int(word);
        EXPECT_EQ(Rgb(pic.p), Expected(colour)) << int(word);
    }
    Picture small = reeltools::Pattern(8, 8, 200, false, 3);
    auto rle = reeltools::WriteBmp(small, 8, true);
    rle[30] = 2;  // not the 8-bit code, still run-length coded
    PictureHolder pic;
    ASSERT_TRUE(gimPictureLoad(pic.p, rle.data(), uint32_t(rle.size()), 0));
    EXPECT_EQ(Rgb(pic.p), Expected(small));
}

// An 8-bit run-length BMP of 4 x 3 pixels from hand-written codes.
std::vector<uint8_t> Rle8Bmp(const std::vector<uint8_t>& codes) {
    // The blank picture only supplies a valid header and palette; its own codes are cut off and
    // replaced by the given ones. Since all its colours are black, tests compare the result
    // through Indices() and not Rgb().
    Picture blank;
    blank.width = 4, blank.height = 3;
    blank.indices.assign(12, 0);
    blank.palette.assign(256, Rgba{0, 0, 0, 255});
    auto f = reeltools::WriteBmp(blank, 8, true);
    f.resize(54 + 1024);
    f.insert(f.end(), codes.begin(), codes.end());
    return f;
}

// Reads the 4 by 3 index bytes of a picture made by Rle8Bmp, top row first and without row
// padding. The size is fixed, so it fits no other picture.
std::vector<uint8_t> Indices(const GimPicture* p) {
    std::vector<uint8_t> out;
    const uint8_t* px = gimGetImageData(p, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) out.push_back(px[size_t(y) * gimRowBytes(p->image, 4) + size_t(x)]);
    return out;
}

TEST(BmpRunLengthTest, DeltasMoveAndLongRunsAreCutAtTheRowEnd) {
    // Bottom row: a run of 5s; a delta one right and one up; one 7; end of row;
    // top row: three literal pixels (padded), end of picture.
    auto f = Rle8Bmp({2, 5, 0, 2, 1, 1, 1, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1});
    PictureHolder pic;
    ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0));
    // BMP stores the bottom row first, so the 5s come last here. After them the column is 2; the
    // delta moves to column 3 of the middle row, where the 7 lands. Pixels that no code reaches
    // stay 0.
    EXPECT_EQ(Indices(pic.p), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 7, 5, 5, 0, 0}));
    // A run of 9 in a row of 4 stops at its end; the next row starts clean.
    f = Rle8Bmp({9, 4, 0, 0, 1, 6, 0, 1});
    ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0));
    // Four of the nine 4s fit. If the other five ran on, the middle row would begin with 4s
    // instead of the 6.
    EXPECT_EQ(Indices(pic.p), (std::vector<uint8_t>{0, 0, 0, 0, 6, 0, 0, 0, 4, 4, 4, 4}));
    // A literal run cut at the row end is still skipped whole.
    f = Rle8Bmp({0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 1, 9, 0, 1});
    ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0));
    // All six literal bytes have to be consumed although four are stored. Otherwise the left-over
    // 5, 6 would be taken as a code for a run of five 6s.
    EXPECT_EQ(Indices(pic.p), (std::vector<uint8_t>{0, 0, 0, 0, 9, 0, 0, 0, 1, 2, 3, 4}));
}

// A TIM2 file of one picture: 8-bit indices with a 32-bit palette.
std::vector<uint8_t> Tim2(int colours, uint8_t paletteType, uint8_t alpha) {
    // The 16-byte file header: the signature, a version byte of 4 and, at byte 6, a picture count
    // of 1.
    std::vector<uint8_t> f = {'T', 'I', 'M', '2', 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // 16 by 4 pixels of one byte each make 64 bytes. With the 48-byte picture header and 256
    // colours of four bytes, the total is 48 + 64 + 1024 = 1136.
    uint32_t imageSize = 16 * 4, headerSize = 48, paletteSize = uint32_t(colours) * 4;
    uint32_t total = headerSize + imageSize + paletteSize;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint32_t v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
    // The field order is fixed by the format: three 32-bit sizes, the header size and colour count
    // in 16 bits, four single bytes, then width and height. That makes 24 bytes; zeros fill the
    // rest of the header.
    put32(total), put32(paletteSize), put32(imageSize), put16(headerSize), put16(uint32_t(colours));
    f.push_back(0), f.push_back(1), f.push_back(paletteType), f.push_back(5);
    put16(16), put16(4);
    while (f.size() < 16 + 48) f.push_back(0);
    for (uint32_t i = 0; i < imageSize; ++i) f.push_back(uint8_t(i));
    // Each colour's red is its own position in the file, so a test can read from a loaded entry
    // where it came from.
    for (int c = 0; c < colours; ++c) f.push_back(uint8_t(c)), f.push_back(0), f.push_back(0), f.push_back(alpha);
    return f;
}

TEST(Tim2Test, A256ColourPaletteTradesItsMiddleBlocks) {
    PictureHolder pic;
    auto f = Tim2(256, 3, 128);
    ASSERT_TRUE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0));
    const uint8_t* pal = gimGetPaletteData(pic.p, 0, 0);
    // In every 32 colours the second and third group of eight change places: entry 8 holds colour
    // 16, entry 16 holds colour 8, and in the next 32, entry 40 holds colour 48.
    EXPECT_EQ(pal[4 * 8], 16);
    EXPECT_EQ(pal[4 * 16], 8);
    EXPECT_EQ(pal[4 * 40], 48);
    EXPECT_EQ(pal[4 * 3 + 3], 255) << "alpha 128 becomes 255";
    // 0x83 is palette type 3 with bit 7 set, which marks colours already in plain order.
    auto linear = Tim2(256, 0x83, 64);
    ASSERT_TRUE(gimPictureLoad(pic.p, linear.data(), uint32_t(linear.size()), 0));
    // Fetched again because the load replaced the palette that the old pointer led to.
    pal = gimGetPaletteData(pic.p, 0, 0);
    EXPECT_EQ(pal[4 * 8], 8) << "bit 7 keeps the order";
    // Alpha runs from 0 to 128 in the file: 64 * 255 / 128 is 127.5, cut to 127.
    EXPECT_EQ(pal[3], 127) << "alpha 64 becomes 127";
    auto sixteen = Tim2(16, 3, 128);
    ASSERT_TRUE(gimPictureLoad(pic.p, sixteen.data(), uint32_t(sixteen.size()), 0));
    // 16 colours have no third group of eight to trade with, so the order stays even though bit 7
    // is clear.
    EXPECT_EQ(gimGetPaletteData(pic.p, 0, 0)[4 * 8], 8);
    EXPECT_FALSE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 1)) << "one picture only";
}

TEST(Tim2Test, APaletteOfIndicesIsRefusedNotWrittenPastItsBuffer) {
    // Palette types 4 and 5 name index formats: the palette would be sized at
    // two bytes a colour and filled with four.
    for (uint8_t type : {4, 5, 0x84, 0x85}) {
        PictureHolder pic;
        auto f = Tim2(256, type, 128);
        // 0x84 and 0x85 are types 4 and 5 with the order bit set, so the refusal must not depend
        // on bit 7.
        EXPECT_FALSE(gimPictureLoad(pic.p, f.data(), uint32_t(f.size()), 0)) << int(type);
        EXPECT_STREQ(gimLastError(), "TIM2 palette type refused") << int(type);
    }
}

}  // namespace
