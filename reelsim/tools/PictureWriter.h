// Writers of the picture files the simulator reads (BMP with RLE4/RLE8, TGA
// with run-length packets, GIM) and of the packed file system's index and
// body: the sample disc's and the tests' files are made with these.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace reeltools {

struct Rgba {
    uint8_t r, g, b, a;
};

// An indexed picture (indices into palette) or a true-colour one (pixels).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;  // row-major, top row first
    std::vector<Rgba> palette;
    std::vector<Rgba> pixels;  // row-major, top row first
};

// bits 4 or 8 (indexed, rle for RLE4/RLE8), 24 or 32 (true colour).
std::vector<uint8_t> WriteBmp(const Picture& p, int bits, bool rle);
// Colour-mapped 8-bit (indexed) or true colour of 24/32 bits; topDown sets descriptor bit 5.
std::vector<uint8_t> WriteTga(const Picture& p, int bits, bool rle, bool topDown);
// GIM with one picture per entry: 8-bit indexed (format 5, 32-bit palette) or RGBA8888 (format 3).
std::vector<uint8_t> WriteGim(const std::vector<Picture>& pictures);

struct PackedFile {
    std::string path;  // "snd/bank0.phd"
    std::vector<uint8_t> bytes;
};
// The index ("ptfs.pt") and body ("ptfs.pb") of a packed file system.
void WritePtfs(const std::vector<PackedFile>& files, std::vector<uint8_t>& index, std::vector<uint8_t>& body);

// Little-endian words appended to (or set in) a file being written.
void Put16(std::vector<uint8_t>& o, uint32_t v);
void Put32(std::vector<uint8_t>& o, uint32_t v);
void Set32(std::vector<uint8_t>& o, size_t at, uint32_t v);

// A test pattern: indexed with `colours` colours, or true colour with alpha.
Picture Pattern(int width, int height, int colours, bool trueColour, uint32_t seed);

// A number-font picture: each glyph drawn in its rectangle (7-segment digits,
// minus, plus, slash, comma, a boxed unit mark; letters as numbered boxes),
// white on transparent, 4-bit indexed.
struct GlyphBox {
    int code, u, v, width, height;
    bool letters;  // a font of picture letters (codes past 13 are letters too)
};
Picture NumberFontPicture(int width, int height, const std::vector<GlyphBox>& glyphs);

// A readable picture description, indexed by the order its colours are named:
//   size W H                 (first; at most 512 x 512)
//   colour C R G B A         C is one character naming the colour
//   fill C                   the whole picture
//   rect C X Y W H           a filled rectangle (clipped)
//   frame C X Y W H          a one-pixel outline
//   row Y TEXT               pixels from x 0, one character each
// '#' starts a comment line.
bool ReadPictureSource(const std::string& text, Picture* out, std::string* error);
// An 8-bit RGBA PNG (the save data's icon and picture).
std::vector<uint8_t> WritePng(const Picture& p);

}  // namespace reeltools
