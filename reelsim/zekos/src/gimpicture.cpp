/*
 * Loads GIM, TIM2, BMP and TGA pictures into one in-memory form and turns that into texture
 * commands for the graphics engine. A GimPicture points to an image block, a palette block and
 * sequence blocks, which carry their own reference counts so that clones can share them.
 * gimPictureLoad picks a reader by the first bytes; the reader checks sizes, creates or copies
 * blocks and converts the pixels, and Derive then works out the flags, scales and palette
 * settings. gimPictureWriteState reads those derived values together with the block headers, and
 * gimPictureBind puts its words into the current display list.
 */
#include "zekos/src/gimpicture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Graphics.h"
#include "console/Kernel.h"

namespace {

// Slot 0 serves ordinary memory, slot 1 the image and palette blocks that the engine reads. A null
// entry means malloc or free, and the setters change alloc and free as a pair.
GimAllocFn g_alloc[2] = {nullptr, nullptr};
GimFreeFn g_free[2] = {nullptr, nullptr};

constexpr uint32_t kHeaderSize = 48;
constexpr uint32_t kPrefix = 16;  // the external pixel base (a pointer) before the header
constexpr int kMaxSize = 512;

// Bits per pixel, indexed by format. 4 to 7 are palette indices of 4, 8, 16 and 32 bits;
// gimImageCreate lays out 8 and above in groups of four lines.
const int kImageBits[16] = {16, 16, 16, 32, 4, 8, 16, 32, 4, 8, 8, 8, 8, 8, 8, 8};
const int kPaletteBits[8] = {16, 16, 16, 32, 4, 8, 16, 32};

uint16_t H16(const uint8_t* b, int off) { return ReadU16LE(b + off); }
uint32_t H32(const uint8_t* b, int off) { return ReadU32LE(b + off); }

// Returns the pointer slot itself, so callers can assign to it. Null means the pixels lie in the
// block.
const uint8_t*& External(uint8_t* block) { return *reinterpret_cast<const uint8_t**>(block - kPrefix); }
// Level offsets in a block's table count from this address: the external pixels when set,
// otherwise the block's own first byte.
const uint8_t* BlockBase(const uint8_t* block) {
    const uint8_t* e = *reinterpret_cast<const uint8_t* const*>(block - kPrefix);
    return e ? e : block;
}

// Returns the address after the prefix, so the memory must be freed as block - kPrefix. Zeroing
// leaves the external pointer null and the reference count at 0; the creator has to write the 1.
uint8_t* NewBlock(uint32_t size) {
    auto* raw = static_cast<uint8_t*>(gimAllocDma(size + kPrefix));
    if (!raw) return nullptr;
    std::memset(raw, 0, size + kPrefix);
    return raw + kPrefix;
}

// The count is the 16-bit word at byte 2 of the header.
void Retain(uint8_t* block) {
    if (block) WriteU16LE(block + 2, uint16_t(H16(block, 2) + 1));
}

// Drops one reference and frees the memory with the last. dma must name the allocator that made
// the block: true for images and palettes, false for sequences.
void ReleaseBlock(uint8_t* block, bool dma) {
    if (!block) return;
    uint16_t n = H16(block, 2);
    if (n > 1) {
        WriteU16LE(block + 2, uint16_t(n - 1));
        return;
    }
    if (dma)
        gimFreeDma(block - kPrefix);
    else
        gimFree(block - kPrefix);
}

// Works for steps that are not powers of two as well; a step of 0 leaves v as it is. 17 in steps
// of 16 gives 32.
uint32_t Align(uint32_t v, uint32_t a) { return a ? (v + a - 1) / a * a : v; }

// Rounds up: 480 gives 512, while 0 and 1 give 1. Callers pass 16-bit header sizes, so the shift
// cannot overflow.
uint32_t NextPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up like NextPow2: 480 gives 9, and 1 gives 0.
int Log2(uint32_t v) {
    int n = 0;
    while ((1u << n) < v) ++n;
    return n;
}

// Bytes of one level. A row of 17 pixels at 4 bits needs 9 bytes and takes 16 with 16-byte rows;
// the height is rounded up by its own step.
uint32_t LevelSize(int bits, int width, int height, uint32_t rowAlign, uint32_t heightAlign) {
    return Align(uint32_t(height), heightAlign) * Align((uint32_t(bits) * uint32_t(width) + 7) / 8, rowAlign);
}

// Checks a block copied from a file: its table and every level lie inside it.
// A damaged width or height whose levels still take the same aligned rows
// (16 -> 17 pixels at 4 bits in 16-byte rows) describes another valid
// picture: nothing in the format holds the size twice or a checksum, so only
// the container could tell it from the original.
bool BlockFits(const uint8_t* b, uint32_t size, bool palette) {
    if (size < kHeaderSize || H16(b, 0) != kHeaderSize) return false;
    int format = H16(b, 4), levels = H16(b, 42), frames = H16(b, 46);
    if (levels < 1 || levels > 8 || frames < 1) return false;
    // Files may use image formats 0 to 10 and palette formats 0 to 7, which also keeps the table
    // lookups below in range.
    if (palette ? format > 7 : format > 10) return false;
    int width = H16(b, 8), height = H16(b, 10);
    if (width < 1 || height < 1) return false;
    // A palette's width is its number of colours.
    if (palette ? width > 256 : (width > kMaxSize || height > kMaxSize)) return false;
    // Summed in 64 bits, because an offset near 4 GB from a damaged file would wrap round and pass
    // the check.
    uint64_t tableEnd = uint64_t(H32(b, 24)) + 4ull * levels * frames;
    if (H32(b, 24) < kHeaderSize || tableEnd > size) return false;
    int bits = palette ? kPaletteBits[format] : kImageBits[format];
    // Later readers take bits, row and height alignment from the header: they must agree with the format.
    int rowAlign = H16(b, 14), heightAlign = H16(b, 16);
    if (H16(b, 12) != bits || rowAlign < 1 || rowAlign > 128 || (rowAlign & (rowAlign - 1)) || heightAlign < 1 ||
        heightAlign > 16)
        return false;
    for (int f = 0; f < frames; ++f) {
        int w = width, h = height;
        for (int l = 0; l < levels; ++l) {
            // The table runs frame by frame with the levels inside: with 3 levels, frame 1 level 2
            // is entry 5. LevelData indexes it the same way.
            uint32_t off = H32(b, int(H32(b, 24)) + 4 * (f * levels + l));
            uint64_t need = uint64_t(off) + LevelSize(bits, w, h, H16(b, 14), H16(b, 16));
            if (off < kHeaderSize || need > size) return false;
            // Level type 1 halves each level, rounding up: 5, 3, 2, 1. With other types the levels
            // keep the full size.
            if (H16(b, 40) == 1) w = (w + 1) / 2, h = (h + 1) / 2;
        }
    }
    return true;
}

// Recomputes the drawing values from the blocks, starting from no flags and a plain 0..1 texture
// range. It has to run after each change of image, palette or sequences, since
// gimPictureWriteState picks its path by these flags.
void Derive(GimPicture* p) {
    p->properties = 0;
    p->uOffset = p->vOffset = 0;
    p->uScale = p->vScale = 1;
    if (uint8_t* im = p->image) {
        if (H16(im, 42) >= 2) p->properties |= kGimLevels;
        if (H16(im, 46) >= 2) p->properties |= kGimFrames;
        uint32_t w = H16(im, 8), h = H16(im, 10);
        // A power of two shares no bit with the number below it; 480 & 479 is not 0.
        if ((w & (w - 1)) || (h & (h - 1))) {
            p->properties |= kGimUvTransform | kGimNotPowerOfTwo;
            // The engine sees the size rounded up, so coordinates shrink to the used part: 480
            // pixels in 512 give 0.9375.
            p->uScale = float(w) / float(NextPow2(w));
            p->vScale = float(h) / float(NextPow2(h));
        }
        uint32_t bits = H16(im, 12) ? H16(im, 12) : 8;
        // Pixels in one row step: 16 bytes hold 32 pixels at 4 bits or 4 at 32 bits. It can come
        // out as 0 for steps narrower than a pixel, hence the fallback to 1 below.
        uint32_t unit = H16(im, 14) * 8 / bits;
        p->bufferWidth = uint16_t(Align(w, unit ? unit : 1));
    }
    p->paletteShift = 0;
    p->paletteStart = 0;
    p->paletteMask = 255;
    if (uint8_t* pal = p->palette) {
        if (H16(pal, 42) > 1) p->properties |= kGimPaletteLevels;
        if (H16(pal, 46) >= 2) p->properties |= kGimPaletteFrames;
        // Counts palette loads of 32 bytes, 16 colours at 16 bits each. 256 colours give 16;
        // format 3 has four-byte colours and doubles that to 32, which is also the ceiling.
        uint32_t load = uint32_t(H16(pal, 8)) / 16 * H16(pal, 42);
        if (H16(pal, 4) == 3) load *= 2;
        p->paletteLoad = uint16_t(load > 32 ? 32 : load);
        uint32_t m = H32(pal, 36);
        if (m) {
            // x marks the places where a bit differs from the next higher one, and the lowest mark
            // ends the lowest run of equal bits. 0x0F gives x = 0x08 and a mask of 15; 0xF0 gives
            // x = 0x88 and again 15.
            uint32_t x = m ^ (m >> 1);
            uint32_t low = x & (~x + 1);
            p->paletteMask = low ? (low << 1) - 1 : 255;
        }
    }
    // More than one image or palette frame counts as animated, and so does a sequence whose word
    // at byte 14 is not zero. gimPictureClone relies on this flag.
    bool animated = (p->properties & (kGimFrames | kGimPaletteFrames)) != 0;
    for (uint32_t i = 0; i < p->sequenceCount; ++i)
        if (p->sequences[i] && H16(p->sequences[i], 14)) animated = true;
    if (animated) p->properties |= kGimAnimated;
}

// Address of one level's pixels, or null for a missing block or a level out of range. Frames wrap
// round instead: with 4 frames, 5 means 1 and -1 means 3. The result may point into the caller's
// own pixels when the block is external.
uint8_t* LevelData(const uint8_t* block, int level, int frame) {
    if (!block) return nullptr;
    int levels = H16(block, 42), frames = H16(block, 46);
    if (level < 0 || level >= levels || frames < 1) return nullptr;
    frame %= frames;
    if (frame < 0) frame += frames;
    uint32_t off = H32(block, int(H32(block, 24)) + 4 * (frame * levels + level));
    return const_cast<uint8_t*>(BlockBase(block)) + off;
}

// Block walk of a GIM file: a block's children run from its child offset to its size.
struct GimBlock {
    const uint8_t* p;
    uint32_t size;
};

// Reads the 16-byte block header at off and accepts it when the whole block ends by limit. A size
// below 16 is refused because EachChild steps by it and would never advance on 0.
bool BlockAt(const uint8_t* base, uint64_t off, uint64_t limit, GimBlock* out) {
    if (off + 16 > limit) return false;
    const uint8_t* b = base + off;
    uint32_t size = ReadU32LE(b + 4);
    if (size < 16 || off + size > limit) return false;
    *out = GimBlock{b, size};
    return true;
}

bool Root(const void* data, uint32_t size, GimBlock* root) {
    if (!data) return false;
    // Size 0 means the length is not known; the limit then becomes 2^63 - 1 and the walk goes by
    // the sizes in the blocks. The root starts after 16 bytes of signature.
    uint64_t limit = size ? size : ~uint64_t(0) >> 1;
    if (!BlockAt(static_cast<const uint8_t*>(data), 16, limit, root)) return false;
    return true;
}

// Calls fn for each child until it returns false; false when a child's
// offsets or size leave the parent (the walk stops there).
template <class Fn>
bool EachChild(const GimBlock& parent, Fn fn) {
    uint32_t off = ReadU32LE(parent.p + 8);
    // Below 16 the walk would read the parent's own header as a child. An offset equal to the size
    // is valid and means no children.
    if (off < 16 || off > parent.size) return false;
    while (off < parent.size) {
        GimBlock child;
        if (!BlockAt(parent.p, off, parent.size, &child)) return false;
        // A stop asked for by fn is not damage, so it still reports true.
        if (!fn(child)) return true;
        off += child.size;
    }
    return true;
}

// Copies the data of a type 4 or 5 child into a new block of its own.
uint8_t* CopyChild(const GimBlock& child, bool palette) {
    uint32_t dataOff = ReadU32LE(child.p + 12), end = ReadU32LE(child.p + 8);
    if (end > child.size) end = child.size;
    if (dataOff >= end) return nullptr;
    uint32_t size = end - dataOff;
    // Checked before allocating, because later readers trust the header's offsets and alignments.
    if (!BlockFits(child.p + dataOff, size, palette)) return nullptr;
    uint8_t* b = NewBlock(size);
    if (!b) return nullptr;
    std::memcpy(b, child.p + dataOff, size);
    // Replaces whatever count the file held; the new block has one owner.
    WriteU16LE(b + 2, 1);
    return b;
}

// Points to a string literal, so there is nothing to free and a later Report just replaces it.
const char* g_lastError = "";

// The constant false lets a caller record the reason and fail in a single return statement.
bool Report(const char* what) {
    g_lastError = what;
    std::printf("gim: %s\n", what);
    return false;
}

// TIM2 ----------------------------------------------------------------------
bool LoadTim2(GimPicture* p, const uint8_t* d, uint32_t size, int index) {
    // Reads picture index of a TIM2 file. Failures up to the header checks leave the old picture
    // in place; later ones come after it has been cleared.
    if (size < 16) return Report("short TIM2 file");
    int count = ReadU16LE(d + 6);
    // Fails without a text of its own; gimPictureLoad then fills in its general message.
    if (index < 0 || index >= count) return false;
    // A set byte 5 means the first picture is aligned to 128 bytes instead of following the
    // 16-byte file header.
    uint64_t off = d[5] ? 128 : 16;
    for (int i = 0; i < index; ++i) {
        if (off + 4 > size) return Report("TIM2 picture outside the file");
        uint32_t total = ReadU32LE(d + off);
        // Each picture states its total size. At least 48 covers its header and keeps the walk
        // moving forward.
        if (total < 48) return Report("damaged TIM2 picture");
        off += total;
    }
    if (off + 48 > size) return Report("TIM2 picture outside the file");
    const uint8_t* h = d + off;
    uint32_t imageSize = ReadU32LE(h + 8);
    uint32_t headerSize = ReadU16LE(h + 12);
    int colours = ReadU16LE(h + 14);
    int mipmaps = h[17], paletteType = h[18], imageType = h[19];
    int width = ReadU16LE(h + 20), height = ReadU16LE(h + 22);
    // From TIM2 pixel type to block format; -1 marks types without one. Both 24-bit and 32-bit
    // pixels become format 3, which has four bytes per pixel.
    static const int kFormat[8] = {-1, 1, 3, 3, 4, 5, -1, -1};
    int imageFormat = kFormat[imageType & 7];
    int paletteFormat = kFormat[paletteType & 7];
    if (imageType > 5 || (paletteType & 7) > 5) return Report("TIM2 pixel type refused");
    // A palette holds colours (16, 24 or 32 bits), never indices.
    if ((paletteType & 7) > 3) return Report("TIM2 palette type refused");
    // No levels at all is allowed and means a picture with just a palette, so the image size is
    // checked only when there are levels.
    if (mipmaps && (imageFormat < 0 || width < 1 || height < 1 || width > kMaxSize || height > kMaxSize))
        return Report("TIM2 picture size refused");
    // With two or more levels their sizes stand in a table at byte 64, which the header must have
    // room for: 4 levels need 80 bytes.
    if (mipmaps > 8 || (mipmaps >= 2 && headerSize < 64 + 4u * mipmaps)) return Report("TIM2 levels refused");
    if (headerSize < 48 || off + headerSize > size) return Report("TIM2 header outside the file");
    gimPictureClear(p);
    if (mipmaps) {
        if (!gimImageCreate(p, imageFormat, width, height, mipmaps, 1, nullptr)) return false;
        int srcBits[8] = {0, 16, 24, 32, 4, 8, 0, 0};
        uint64_t src = off + headerSize;
        int w = width, hgt = height;
        for (int l = 0; l < mipmaps; ++l) {
            uint32_t srcRow = (uint32_t(srcBits[imageType]) * uint32_t(w) + 7) / 8;
            // A lone level has no table entry, so its size follows from its packed rows.
            uint64_t levelSize = mipmaps >= 2 ? ReadU32LE(h + 64 + 4 * l) : uint64_t(srcRow) * uint32_t(hgt);
            if (src + uint64_t(srcRow) * uint32_t(hgt) > size || levelSize < uint64_t(srcRow) * uint32_t(hgt))
                return Report("TIM2 pixels outside the file");
            uint8_t* dst = gimGetImageData(p, l, 0);
            // Source rows are packed while block rows are padded: 20 pixels at 4 bits take 10
            // bytes in the file and 16 in the block. That is why the copy goes row by row.
            uint32_t dstRow = gimRowBytes(p->image, w);
            for (int y = 0; y < hgt; ++y) {
                const uint8_t* s = d + src + uint64_t(y) * srcRow;
                uint8_t* o = dst + size_t(y) * dstRow;
                if (imageType == 2) {
                    for (int x = 0; x < w; ++x)
                        o[4 * x] = s[3 * x], o[4 * x + 1] = s[3 * x + 1], o[4 * x + 2] = s[3 * x + 2],
                              o[4 * x + 3] = 255;
                } else if (imageType == 3) {
                    for (int x = 0; x < w; ++x) {
                        std::memcpy(o + 4 * x, s + 4 * x, 3);
                        // TIM2 alpha counts 128 as opaque. 128 becomes 255 and 64 becomes 127;
                        // larger values are clamped so they cannot wrap in a byte.
                        uint32_t a = uint32_t(s[4 * x + 3]) * 255 / 128;
                        o[4 * x + 3] = uint8_t(a > 255 ? 255 : a);
                    }
                } else {
                    std::memcpy(o, s, srcRow);
                }
            }
            // Steps by the stated size, which may be larger than the rows just read.
            src += levelSize;
            // Rounds up as gimImageCreate does, so the sizes here match the levels it laid out.
            w = (w + 1) / 2, hgt = (hgt + 1) / 2;
        }
    }
    if (paletteType & 7) {
        if (colours < 1 || colours > 256) return Report("TIM2 colour count refused");
        if (!gimPaletteCreate(p, paletteFormat, colours, 1, 1, nullptr)) return false;
        int bits = (paletteType & 7) == 1 ? 16 : (paletteType & 7) == 2 ? 24 : 32;
        // The colours follow the image data, whose length the picture header gives.
        uint64_t src = off + headerSize + imageSize;
        if (src + uint64_t(colours) * bits / 8 > size) return Report("TIM2 palette outside the file");
        uint8_t* dst = gimGetPaletteData(p, 0, 0);
        int outBytes = paletteFormat == 3 ? 4 : 2;
        for (int c = 0; c < colours; ++c) {
            int to = c;
            // Unless bit 0x80 is set, 256-colour palettes are stored with the second and third
            // group of eight swapped in each 32. Entry 8 goes to 16, 16 goes to 8 and 40 goes to
            // 48; the others stay.
            if (!(paletteType & 0x80) && colours == 256) {
                int k = c & 31;
                if (k >= 8 && k < 16)
                    to = c + 8;
                else if (k >= 16 && k < 24)
                    to = c - 8;
            }
            const uint8_t* s = d + src + size_t(c) * bits / 8;
            uint8_t* o = dst + size_t(to) * outBytes;
            if (bits == 16) {
                std::memcpy(o, s, 2);
            } else if (bits == 24) {
                o[0] = s[0], o[1] = s[1], o[2] = s[2], o[3] = 255;
            } else {
                std::memcpy(o, s, 3);
                uint32_t a = uint32_t(s[3]) * 255 / 128;
                o[3] = uint8_t(a > 255 ? 255 : a);
            }
        }
    }
    Derive(p);
    return true;
}

// BMP -----------------------------------------------------------------------
struct Writer {
    uint8_t* base;
    uint32_t rowBytes;
    int width, height;
    bool bottomUp;
    int bits;  // 4 or 8

    void Put(int x, int fileRow, int v) {
        // Positions outside the picture are dropped, so skips in the stream cannot write past the
        // block.
        if (x < 0 || x >= width || fileRow < 0 || fileRow >= height) return;
        // In a bottom-up picture of height 10, file row 0 lands in row 9.
        int row = bottomUp ? height - 1 - fileRow : fileRow;
        uint8_t* r = base + size_t(row) * rowBytes;
        if (bits == 8) {
            r[x] = uint8_t(v);
        } else {
            uint8_t& b = r[x / 2];
            // Even pixels take the low nibble in the block, the reverse of the file's order. The
            // other nibble is kept, since its pixel may already be written.
            b = (x & 1) ? uint8_t((b & 0x0F) | (v << 4)) : uint8_t((b & 0xF0) | (v & 0x0F));
        }
    }
};

// Run-length data of 4- or 8-bit BMPs; false (reported) when the stream runs
// out before its end-of-picture mark or a run would read past the data.
bool DecodeBmpRle(const uint8_t* s, uint32_t n, Writer& w) {
    uint32_t i = 0;
    int x = 0, row = 0;
    // Leaving the last row also ends the picture with success, so data that stops after its last
    // end-of-line mark needs no end-of-picture mark.
    while (row < w.height) {
        if (i + 2 > n) return Report("BMP run-length data ends early");
        int count = s[i], value = s[i + 1];
        i += 2;
        if (count > 0) {
            // Clipped at the right edge. At 4 bits the byte holds two indices that alternate, high
            // nibble first: count 5 with 0x12 gives 1, 2, 1, 2, 1.
            for (int k = 0; k < count && x < w.width; ++k, ++x)
                w.Put(x, row, w.bits == 8 ? value : ((k & 1) ? value & 0x0F : value >> 4));
            continue;
        }
        // A count of 0 makes value a command: 0 ends the line, 1 ends the picture, 2 moves by the
        // next two bytes, and 3 or more announces that many literal pixels.
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (i + 2 > n) return Report("BMP run-length data ends early");
            x += s[i];
            row += s[i + 1];
            i += 2;
        } else {
            uint32_t bytes = w.bits == 8 ? uint32_t(value) : (uint32_t(value) + 1) / 2;
            // Literal runs are padded to an even length: 5 pixels at 4 bits take 3 bytes and
            // occupy 4.
            bytes = (bytes + 1) & ~1u;
            if (i + bytes > n) return Report("BMP literal run past the data");
            for (int k = 0; k < value; ++k) {
                int v = w.bits == 8 ? s[i + k] : ((k & 1) ? s[i + k / 2] & 0x0F : s[i + k / 2] >> 4);
                if (x < w.width) w.Put(x, row, v);
                ++x;
            }
            // The whole run is consumed to stay in step with the stream, then x returns to the
            // edge.
            if (x > w.width) x = w.width;
            i += bytes;
        }
    }
    return true;
}

// Reads uncompressed and run-length BMPs with the 40-byte info header. The header checks come
// before gimPictureClear, so a refusal there keeps the old picture.
bool LoadBmp(GimPicture* p, const uint8_t* d, uint32_t size) {
    if (size < 54) return Report("short BMP file");
    uint32_t dataOffset = ReadU32LE(d + 10);
    uint32_t infoSize = ReadU32LE(d + 14);
    int32_t width = ReadS32LE(d + 18), height = ReadS32LE(d + 22);
    int bits = ReadU16LE(d + 28);
    uint32_t compression = ReadU32LE(d + 30);
    if (infoSize != 40) return Report("BMP header refused");
    // A negative height marks a file stored top row first.
    bool bottomUp = height > 0;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    int64_t h = height < 0 ? -int64_t(height) : height;
    if (width < 1 || h < 1 || width > kMaxSize || h > kMaxSize) return Report("BMP size refused");
    if (dataOffset < 54 || dataOffset > size) return Report("BMP pixel data outside the file");
    if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Report("BMP bit count refused");
    // Any compression word runs 4- and 8-bit pixels through the run-length
    // reader and makes 16-bit pixels R5G6B5; 24- and 32-bit pixels ignore it.
    if (bits > 16) compression = 0;
    gimPictureClear(p);
    // The number of colours comes from the gap between the headers and the pixels: data at 118
    // means 16 entries, at 1078 it means 256.
    uint32_t entries = (dataOffset - 54) / 4;
    if (entries > 0 && bits < 16) {
        // The palette is 16 or 256 colours long, and a file with fewer leaves the rest zero
        // because new blocks are cleared.
        int colours = entries <= 16 ? 16 : 256;
        if (!gimPaletteCreate(p, 3, colours, 1, 1, nullptr)) return false;
        uint8_t* pal = gimGetPaletteData(p, 0, 0);
        uint32_t n = entries < uint32_t(colours) ? entries : uint32_t(colours);
        for (uint32_t c = 0; c < n; ++c) {
            const uint8_t* e = d + 54 + 4 * c;
            // The file stores blue, green, red and a fourth byte; the palette wants red first, and
            // the fourth byte is replaced by full alpha.
            pal[4 * c] = e[2], pal[4 * c + 1] = e[1], pal[4 * c + 2] = e[0], pal[4 * c + 3] = 255;
        }
    }
    int format = bits == 4 ? 4 : bits == 8 ? 5 : bits == 16 ? (compression ? 0 : 1) : 3;
    if (!gimImageCreate(p, format, int(width), int(h), 1, 1, nullptr)) return false;
    uint8_t* dst = gimGetImageData(p, 0, 0);
    uint32_t dstRow = gimRowBytes(p->image, int(width));
    const uint8_t* s = d + dataOffset;
    uint32_t avail = size - dataOffset;
    if (compression && bits <= 8) {
        Writer w{dst, dstRow, int(width), int(h), bottomUp, bits};
        if (!DecodeBmpRle(s, avail, w)) return false;
    } else {
        // File rows are padded to four bytes: 5 pixels at 24 bits are 15 bytes and take 16.
        uint32_t srcRow = (uint32_t(bits) * uint32_t(width) + 31) / 32 * 4;
        if (uint64_t(srcRow) * uint64_t(h) > avail) return Report("BMP pixels outside the file");
        for (int64_t y = 0; y < h; ++y) {
            const uint8_t* r = s + srcRow * uint64_t(bottomUp ? h - 1 - y : y);
            uint8_t* o = dst + size_t(y) * dstRow;
            for (int x = 0; x < width; ++x) {
                switch (bits) {
                    case 4:
                        // One byte holds two pixels, so it is handled once, on the even one; 0x12
                        // becomes 0x21.
                        if (!(x & 1)) o[x / 2] = uint8_t((r[x / 2] >> 4) | (r[x / 2] << 4));
                        break;
                    case 8:
                        o[x] = r[x];
                        break;
                    case 16: {
                        uint16_t v = ReadU16LE(r + 2 * x), out;
                        // Red and blue trade places in both layouts: pure red 0xF800 becomes
                        // 0x001F here, and 0x7C00 becomes 0x801F in the branch below.
                        if (compression)  // R5G6B5 -> R in the low bits
                            out = uint16_t((v >> 11) | (v & 0x07E0) | ((v & 0x1F) << 11));
                        else  // X1R5G5B5 -> R in the low bits, alpha set
                            out = uint16_t(((v >> 10) & 0x1F) | (v & 0x03E0) | ((v & 0x1F) << 10) | 0x8000);
                        WriteU16LE(o + 2 * x, out);
                        break;
                    }
                    case 24:
                        o[4 * x] = r[3 * x + 2], o[4 * x + 1] = r[3 * x + 1], o[4 * x + 2] = r[3 * x],
                              o[4 * x + 3] = 255;
                        break;
                    default:
                        o[4 * x] = r[4 * x + 2], o[4 * x + 1] = r[4 * x + 1], o[4 * x + 2] = r[4 * x];
                        o[4 * x + 3] = r[4 * x + 3];
                        break;
                }
            }
        }
    }
    Derive(p);
    return true;
}

// TGA -----------------------------------------------------------------------
bool TgaLooksRight(const uint8_t* d, uint32_t size) {
    if (size < 18) return false;
    int cmapType = d[1], type = d[2] & ~8, depth = d[16];
    if ((type != 1 && type != 2) || cmapType > 1 || (type == 1 && cmapType != 1)) return false;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    if (cmapType == 1 && d[7] != 15 && d[7] != 16 && d[7] != 24 && d[7] != 32) return false;
    return ReadU16LE(d + 12) > 0 && ReadU16LE(d + 14) > 0;
}

bool LoadTga(GimPicture* p, const uint8_t* d, uint32_t size) {
    if (!TgaLooksRight(d, size)) return Report("unrecognised picture file");
    int idLength = d[0], cmapType = d[1], type = d[2];
    int cmapLength = ReadU16LE(d + 5), cmapDepth = d[7];
    int width = ReadU16LE(d + 12), height = ReadU16LE(d + 14), depth = d[16];
    bool topDown = (d[17] & 0x20) != 0;
    if (width > kMaxSize || height > kMaxSize) return Report("TGA size refused");
    // The pixels, or the colour map if there is one, follow the 18-byte header and an id field of
    // the stated length.
    uint64_t off = 18 + uint64_t(idLength);
    gimPictureClear(p);
    if (cmapType == 1) {
        if (cmapLength < 1 || cmapLength > 256) return Report("TGA colour map refused");
        int entry = cmapDepth == 24 ? 3 : 4;
        if (off + uint64_t(cmapLength) * entry > size) return Report("TGA colour map outside the file");
        if (!gimPaletteCreate(p, 3, cmapLength, 1, 1, nullptr)) return false;
        uint8_t* pal = gimGetPaletteData(p, 0, 0);
        for (int c = 0; c < cmapLength; ++c) {
            const uint8_t* e = d + off + size_t(c) * entry;
            pal[4 * c] = e[2], pal[4 * c + 1] = e[1], pal[4 * c + 2] = e[0];
            pal[4 * c + 3] = entry == 3 ? 255 : e[3];
        }
        off += uint64_t(cmapLength) * entry;
    }
    // Depths 15 and 16 share two bytes per pixel. The format follows from the byte count: 5 for
    // indices, 1 for 16-bit colour and 3 for the rest.
    int bytes = depth <= 8 ? 1 : depth <= 16 ? 2 : depth <= 24 ? 3 : 4;
    int format = bytes == 1 ? 5 : bytes == 2 ? 1 : 3;
    if (!gimImageCreate(p, format, width, height, 1, 1, nullptr)) return false;
    uint8_t* dst = gimGetImageData(p, 0, 0);
    uint32_t dstRow = gimRowBytes(p->image, width);
    uint32_t total = uint32_t(width) * uint32_t(height);
    // Stores pixel number i in file order. Rows start at the bottom unless bit 0x20 of the
    // descriptor is set: in a picture of 4 rows, pixel 0 then goes to row 3.
    auto put = [&](uint32_t i, const uint8_t* px) {
        uint32_t y = i / uint32_t(width), x = i % uint32_t(width);
        uint32_t row = topDown ? y : uint32_t(height) - 1 - y;
        uint8_t* o = dst + size_t(row) * dstRow;
        if (bytes == 1) {
            o[x] = px[0];
        } else if (bytes == 2) {
            uint16_t v = ReadU16LE(px);
            // Swaps red and blue and sets the alpha bit, so 0x7C00 becomes 0x801F.
            WriteU16LE(o + 2 * x, uint16_t(((v >> 10) & 0x1F) | (v & 0x03E0) | ((v & 0x1F) << 10) | 0x8000));
        } else {
            o[4 * x] = px[2], o[4 * x + 1] = px[1], o[4 * x + 2] = px[0];
            o[4 * x + 3] = bytes == 3 ? 255 : px[3];
        }
    };
    if (type & 8) {
        // The count runs over the whole picture and not per row, so a packet may cross from one
        // row into the next.
        uint32_t i = 0;
        while (i < total) {
            if (off + 1 > size) return Report("TGA run-length data ends early");
            int c = d[off++];
            // The low seven bits hold the length less one: 0x83 repeats one pixel 4 times, while
            // 0x03 is followed by 4 separate pixels.
            uint32_t n = uint32_t(c & 127) + 1;
            // Compared with what is left, so put never receives an index past the last pixel.
            if (n > total - i) return Report("TGA packet runs past the picture");
            if (c & 128) {
                if (off + bytes > size) return Report("TGA run-length data ends early");
                for (uint32_t k = 0; k < n; ++k) put(i++, d + off);
                off += bytes;
            } else {
                if (off + uint64_t(n) * bytes > size) return Report("TGA run-length data ends early");
                for (uint32_t k = 0; k < n; ++k, off += bytes) put(i++, d + off);
            }
        }
    } else {
        if (off + uint64_t(total) * bytes > size) return Report("TGA pixels outside the file");
        for (uint32_t i = 0; i < total; ++i) put(i, d + off + uint64_t(i) * bytes);
    }
    Derive(p);
    return true;
}

}  // namespace

// Sets both slots, so a separate DMA allocator has to be installed after this call. If either
// function is null, both slots return to malloc and free. Blocks are freed through whatever is set
// at that moment, so change allocators while no picture is alive.
void gimSetAllocator(GimAllocFn alloc, GimFreeFn free) {
    g_alloc[0] = g_alloc[1] = alloc;
    g_free[0] = g_free[1] = free;
    if (!alloc || !free) g_alloc[0] = g_alloc[1] = nullptr, g_free[0] = g_free[1] = nullptr;
}

// An incomplete pair returns the DMA slot alone to malloc and free.
void gimSetDmaAllocator(GimAllocFn alloc, GimFreeFn free) {
    g_alloc[1] = alloc && free ? alloc : nullptr;
    g_free[1] = alloc && free ? free : nullptr;
}

// A request for 0 bytes gives null without asking the allocator, so callers cannot tell it from
// running out of memory.
void* gimAlloc(uint32_t size) { return size ? (g_alloc[0] ? g_alloc[0](size) : std::malloc(size)) : nullptr; }
void* gimAllocDma(uint32_t size) { return size ? (g_alloc[1] ? g_alloc[1](size) : std::malloc(size)) : nullptr; }
void gimFree(void* p) {
    if (p) g_free[0] ? g_free[0](p) : std::free(p);
}
void gimFreeDma(void* p) {
    if (p) g_free[1] ? g_free[1](p) : std::free(p);
}
void gimFreeVram(void*) {}

bool gimIsGim(const void* data, uint32_t size) {
    // Size 0 means not known and skips the length test. Otherwise 32 bytes are needed: the
    // signature and the root block's header.
    if (!data || (size != 0 && size < 32)) return false;
    const uint8_t* d = static_cast<const uint8_t*>(data);
    return ReadU32LE(d) == 0x2E47494D && ReadU32LE(d + 4) == 0x312E3030 && std::memcmp(d + 8, "PSP\0", 4) == 0;
}

// Counts the root's children of type 3. A damaged child ends the walk, and the pictures before it
// still count.
int gimCountPictures(const void* data, uint32_t size) {
    GimBlock root;
    if (!Root(data, size, &root)) return 0;
    int n = 0;
    EachChild(root, [&](const GimBlock& c) {
        n += ReadU16LE(c.p) == 3;
        return true;
    });
    return n;
}

// Returns the nth picture block, from 0, as a pointer into data, or null.
const uint8_t* gimFindPicture(const void* data, uint32_t size, int n) {
    GimBlock root;
    if (n < 0 || !Root(data, size, &root)) return nullptr;
    const uint8_t* found = nullptr;
    EachChild(root, [&](const GimBlock& c) {
        // n goes down only for type 3 children because the type test comes first.
        if (ReadU16LE(c.p) == 3 && n-- == 0) found = c.p;
        return !found;
    });
    return found;
}

// Finds the image (4) or palette (5) data in a picture block without copying it. limit is the
// number of bytes available from pictureBlock. Just the first child of the type is tried; if it is
// damaged the result is null and size stays untouched.
const uint8_t* gimFindBlockHeader(const uint8_t* pictureBlock, uint32_t limit, int type, uint32_t* size) {
    if (!pictureBlock || (type != 4 && type != 5) || limit < 16) return nullptr;
    GimBlock picture{pictureBlock, ReadU32LE(pictureBlock + 4)};
    if (picture.size < 16 || picture.size > limit) return nullptr;
    const uint8_t* found = nullptr;
    EachChild(picture, [&](const GimBlock& c) {
        if (ReadU16LE(c.p) != type) return true;
        uint32_t dataOff = ReadU32LE(c.p + 12), end = ReadU32LE(c.p + 8);
        if (end > c.size) end = c.size;
        if (dataOff < end && BlockFits(c.p + dataOff, end - dataOff, type == 5)) {
            found = c.p + dataOff;
            if (size) *size = end - dataOff;
        }
        return false;
    });
    return found;
}

// With a null block this makes an empty picture. The caller owns one reference and gives it back
// with gimPictureRelease.
GimPicture* gimPictureCreate(const uint8_t* pictureBlock) {
    auto* p = static_cast<GimPicture*>(gimAlloc(sizeof(GimPicture)));
    if (!p) return nullptr;
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    // Set before loading, so that the release on failure brings the count to 0 and frees the
    // struct.
    p->refs = 1;
    p->uScale = p->vScale = 1;
    p->paletteMask = 255;
    if (pictureBlock && !gimPictureLoadBlock(p, pictureBlock)) {
        gimPictureRelease(p);
        return nullptr;
    }
    return p;
}

// Gives up this picture's references; blocks shared with a clone live on. The reference count of
// the picture itself and the derived values are left alone.
void gimPictureClear(GimPicture* p) {
    if (!p) return;
    ReleaseBlock(p->image, true);
    ReleaseBlock(p->palette, true);
    for (uint32_t i = 0; i < p->sequenceCount; ++i) ReleaseBlock(p->sequences[i], false);
    gimFree(p->sequences);
    p->image = p->palette = nullptr;
    p->sequences = nullptr;
    p->sequenceCount = 0;
}

void gimPictureRelease(GimPicture* p) {
    if (!p || --p->refs > 0) return;
    gimPictureClear(p);
    gimFree(p);
}

// Works in two passes: the first counts the sequences and proves that the children stay inside the
// picture, the second copies them.
bool gimPictureLoadBlock(GimPicture* p, const uint8_t* block) {
    if (!p || !block) return false;
    gimPictureClear(p);
    GimBlock picture{block, ReadU32LE(block + 4)};
    if (picture.size < 16) return Report("damaged picture block");
    uint32_t sequences = 0;
    const bool walked = EachChild(picture, [&](const GimBlock& c) {
        sequences += ReadU16LE(c.p) == 6;
        return true;
    });
    // A child that leaves the picture would otherwise end the walk quietly,
    // leaving a picture without its image.
    if (!walked) return Report("picture block offsets outside the picture");
    if (sequences) {
        // sequenceCount is 0 here and grows with each filled slot, so gimPictureClear after a
        // failure releases just the blocks that exist.
        p->sequences = static_cast<uint8_t**>(gimAlloc(sequences * sizeof(uint8_t*)));
        if (!p->sequences) return false;
    }
    bool ok = true;
    EachChild(picture, [&](const GimBlock& c) {
        int type = ReadU16LE(c.p);
        // The first image and the first palette are taken; further ones are skipped.
        if ((type == 5 && !p->palette) || (type == 4 && !p->image)) {
            uint8_t* b = CopyChild(c, type == 5);
            if (!b) return ok = Report("damaged image or palette block");
            (type == 5 ? p->palette : p->image) = b;
        } else if (type == 6) {
            uint32_t dataOff = ReadU32LE(c.p + 12);
            uint32_t n = dataOff < c.size ? c.size - dataOff : 0;
            // At least 16 bytes follow the prefix, even for shorter data, because Derive reads the
            // word at byte 14.
            uint8_t* b = static_cast<uint8_t*>(gimAlloc(n + kPrefix > 16 + kPrefix ? n + kPrefix : 16 + kPrefix));
            if (!b) return ok = false;
            // Clears the prefix and those 16 bytes; anything beyond is filled by the copy.
            std::memset(b, 0, kPrefix + 16);
            std::memcpy(b + kPrefix, c.p + dataOff, n);
            WriteU16LE(b + kPrefix + 2, 1);
            p->sequences[p->sequenceCount++] = b + kPrefix;
        }
        return true;
    });
    // The engine reads pixels and colours from memory, so the copies must leave the CPU cache
    // before they are drawn.
    console::DcacheWritebackAll();
    Derive(p);
    if (ok && !p->image) ok = Report("picture without an image block");
    return ok;
}

const char* gimLastError() { return g_lastError; }

// Loads picture index from a file held in memory and replaces what p held. index matters for GIM
// and TIM2; the BMP and TGA readers take no index.
bool gimPictureLoad(GimPicture* p, const void* data, uint32_t size, int index) {
    g_lastError = "";
    if (!p || !data || (size >= 1 && size <= 3)) return Report("no picture data");
    const uint8_t* d = static_cast<const uint8_t*>(data);
    bool ok;
    if (size >= 4 && ReadU32LE(d) == 0x2E47494D) {
        if (!gimIsGim(data, size)) return Report("not a GIM file of this platform");
        const uint8_t* block = gimFindPicture(data, size, index);
        if (!block) return Report("no such picture in the file (or its blocks leave the file)");
        ok = gimPictureLoadBlock(p, block);
    } else if (size >= 4 && std::memcmp(d, "TIM2", 4) == 0) {
        ok = LoadTim2(p, d, size, index);
    } else if (size >= 2 && d[0] == 'B' && d[1] == 'M') {
        ok = LoadBmp(p, d, size);
    } else {
        // Comes last since TGA has no signature to test for.
        ok = LoadTga(p, d, size);
    }
    console::DcacheWritebackAll();
    // Covers readers that returned false without a Report, such as a failed allocation.
    if (!ok && !*g_lastError) g_lastError = "damaged picture";
    return ok;
}

// Mode 0 returns p itself with one more reference. Bit 2 lets the picture decide: still ones are
// shared, animated ones get a struct of their own, so that each clone can stand at a different
// frame. Any bit left after that also forces the new struct. Pixel blocks are shared in each case.
GimPicture* gimPictureClone(GimPicture* p, uint32_t mode) {
    if (!p) return nullptr;
    if (mode & 2) mode = (mode & ~3u) | (gimPictureIsAnimated(p) ? 1u : 0u);
    if (!mode) {
        ++p->refs;
        return p;
    }
    auto* c = static_cast<GimPicture*>(gimAlloc(sizeof(GimPicture)));
    if (!c) return nullptr;
    *c = *p;
    // The struct copy brought p's count along; the new picture has one owner.
    c->refs = 1;
    if (p->sequenceCount) {
        // Allocated before any Retain, so that on failure the struct can simply be freed with no
        // counts to undo.
        c->sequences = static_cast<uint8_t**>(gimAlloc(p->sequenceCount * sizeof(uint8_t*)));
        if (!c->sequences) {
            gimFree(c);
            return nullptr;
        }
        std::memcpy(c->sequences, p->sequences, p->sequenceCount * sizeof(uint8_t*));
        for (uint32_t i = 0; i < c->sequenceCount; ++i) Retain(c->sequences[i]);
    }
    Retain(c->image);
    Retain(c->palette);
    return c;
}

// Builds a zeroed image block with room for its levels and frames, or with just the header and
// table when pixels points to external data. That data is not copied or freed here, so it must
// outlive the block.
bool gimImageCreate(GimPicture* p, int format, int order, int width, int height, int levels, int frames,
                    const void* pixels) {
    if (!p || width < 1 || width > kMaxSize || height < 1 || height > kMaxSize || levels < 1 || levels > 8 ||
        frames < 1 || format < 0 || format > 15)
        return false;
    // Rows take multiples of 16 bytes, and with order 1 heights take multiples of 8 lines.
    uint32_t rowAlign = 16, heightAlign = order == 1 ? 8 : 1;
    if (format >= 8) rowAlign = 4, heightAlign = 4, order = 0;
    int bits = kImageBits[format];
    uint32_t levelSizes[8], frameSize = 0;
    int w = width, h = height;
    for (int l = 0; l < levels; ++l) {
        levelSizes[l] = LevelSize(bits, w, h, rowAlign, heightAlign);
        frameSize += levelSizes[l];
        w = (w + 1) / 2, h = (h + 1) / 2;
    }
    uint32_t entries = uint32_t(levels * frames);
    uint32_t pixelStart = Align(kHeaderSize + 4 * entries, 16);
    // 16 by 16 pixels at 4 bits with 2 levels: the table ends at 56, pixels start at 64, the
    // levels take 256 and 128 bytes, and the total is 448.
    uint64_t total = uint64_t(pixelStart) + (pixels ? 0 : uint64_t(frames) * frameSize);
    // The 64 MB ceiling also makes the narrowing to 32 bits below exact.
    if (total > 0x4000000) return false;
    uint8_t* b = NewBlock(uint32_t(total));
    if (!b) return false;
    // The old image goes only after the new block exists, so running out of memory leaves the
    // picture as it was.
    ReleaseBlock(p->image, true);
    p->image = b;
    External(b) = static_cast<const uint8_t*>(pixels);
    WriteU16LE(b, kHeaderSize), WriteU16LE(b + 2, 1), WriteU16LE(b + 4, uint16_t(format));
    WriteU16LE(b + 6, uint16_t(order)), WriteU16LE(b + 8, uint16_t(width)), WriteU16LE(b + 10, uint16_t(height));
    WriteU16LE(b + 12, uint16_t(bits)), WriteU16LE(b + 14, uint16_t(rowAlign)),
        WriteU16LE(b + 16, uint16_t(heightAlign));
    WriteU16LE(b + 18, 2), WriteU32LE(b + 20, 0), WriteU32LE(b + 24, kHeaderSize), WriteU32LE(b + 28, pixelStart);
    WriteU32LE(b + 32, uint32_t(pixelStart + uint64_t(frames) * frameSize)), WriteU32LE(b + 36, 0);
    WriteU16LE(b + 40, 1), WriteU16LE(b + 42, uint16_t(levels)), WriteU16LE(b + 44, 3),
        WriteU16LE(b + 46, uint16_t(frames));
    // Offsets count from the external pixels when there are some and therefore start at 0. In the
    // example above they are 64 and 320.
    uint32_t at = pixels ? 0 : pixelStart;
    for (uint32_t i = 0; i < entries; ++i) {
        WriteU32LE(b + kHeaderSize + 4 * i, at);
        at += levelSizes[i % uint32_t(levels)];
    }
    Derive(p);
    return true;
}

bool gimImageCreate(GimPicture* p, int format, int width, int height, int levels, int frames, const void* pixels) {
    return gimImageCreate(p, format, 0, width, height, levels, frames, pixels);
}

// Palettes use the same block layout, with the colour count as width and a height of 1. The levels
// do not shrink: each level and frame has its own full set, 512 bytes for 256 colours at 16 bits.
bool gimPaletteCreate(GimPicture* p, int format, int colours, int levels, int frames, const void* pixels) {
    if (!p || colours < 1 || colours > 256 || levels < 1 || levels > 8 || frames < 1 || format < 0 || format > 7)
        return false;
    int bits = kPaletteBits[format];
    uint32_t entrySize = Align((uint32_t(bits) * uint32_t(colours) + 7) / 8, 16);
    uint32_t entries = uint32_t(levels * frames);
    uint32_t pixelStart = Align(kHeaderSize + 4 * entries, 16);
    uint32_t total = pixelStart + (pixels ? 0 : entries * entrySize);
    uint8_t* b = NewBlock(total);
    if (!b) return false;
    // As with images, the old palette is dropped only once the new one is there.
    ReleaseBlock(p->palette, true);
    p->palette = b;
    External(b) = static_cast<const uint8_t*>(pixels);
    WriteU16LE(b, kHeaderSize), WriteU16LE(b + 2, 1), WriteU16LE(b + 4, uint16_t(format));
    WriteU16LE(b + 8, uint16_t(colours)), WriteU16LE(b + 10, 1), WriteU16LE(b + 12, uint16_t(bits));
    WriteU16LE(b + 14, 16), WriteU16LE(b + 16, 1), WriteU16LE(b + 18, 2), WriteU32LE(b + 24, kHeaderSize);
    WriteU32LE(b + 28, pixelStart), WriteU32LE(b + 32, pixelStart + entries * entrySize);
    WriteU16LE(b + 40, 2), WriteU16LE(b + 42, uint16_t(levels)), WriteU16LE(b + 44, 3),
        WriteU16LE(b + 46, uint16_t(frames));
    for (uint32_t i = 0; i < entries; ++i)
        WriteU32LE(b + kHeaderSize + 4 * i, (pixels ? 0 : pixelStart) + i * entrySize);
    Derive(p);
    return true;
}

// Null without a picture, without an image or for a level out of range; frames wrap as in
// LevelData.
uint8_t* gimGetImageData(const GimPicture* p, int level, int frame) {
    return p ? LevelData(p->image, level, frame) : nullptr;
}
uint8_t* gimGetPaletteData(const GimPicture* p, int level, int frame) {
    return p ? LevelData(p->palette, level, frame) : nullptr;
}
bool gimPictureIsAnimated(const GimPicture* p) { return p && (p->properties & kGimAnimated); }

// This and the following accessors read header fields straight from the block, so b must not be
// null.
int gimBlockFormat(const uint8_t* b) { return H16(b, 4); }
int gimBlockOrder(const uint8_t* b) { return H16(b, 6); }
int gimBlockWidth(const uint8_t* b) { return H16(b, 8); }
int gimBlockHeight(const uint8_t* b) { return H16(b, 10); }
int gimBlockBitsPerPixel(const uint8_t* b) { return H16(b, 12); }
int gimBlockRowAlign(const uint8_t* b) { return H16(b, 14); }
int gimBlockLevels(const uint8_t* b) { return H16(b, 42); }
int gimBlockFrames(const uint8_t* b) { return H16(b, 46); }
int gimBlockLevelType(const uint8_t* b) { return H16(b, 40); }
uint32_t gimBlockPlaneMask(const uint8_t* b) { return H32(b, 36); }
// Distance between rows including their padding; step by this and not by the packed size. 20
// pixels at 4 bits give 16 with 16-byte rows.
uint32_t gimRowBytes(const uint8_t* b, int width) {
    return Align((uint32_t(H16(b, 12)) * uint32_t(width) + 7) / 8, H16(b, 14));
}

// Texture state -------------------------------------------------------------
namespace {
// Stands in when no picture is bound. As eight 16-bit pixels of format 0 it is solid white, and a
// modulating texture function leaves the vertex colours as they are.
alignas(16) const uint8_t kWhiteTexture[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

using console::ge::Word;
using console::ge::Address;
}  // namespace

// Writes the texture commands for p, or for plain white when p is null, at *cursor. room counts
// bytes, and null means no limit. Cursor and room move on only when the words were written;
// without bit 1 in parts the call succeeds and writes nothing.
bool gimPictureWriteState(GimPicture* p, uint32_t** cursor, uint32_t* room, uint32_t parts) {
    if (!cursor || !*cursor) return false;
    uint32_t limit = room ? *room & ~3u : 0xFFFFFFFFu;
    uint32_t* w = *cursor;
    if (!(parts & 1)) return true;
    if (!p) {
        // Six words follow.
        if (limit < 24) return false;
        *w++ = Word(0xC2, 0);
        *w++ = Word(0xC3, 0);
        *w++ = Word(0xA0, Address(kWhiteTexture));
        *w++ = Word(0xA8, 8 | (Address(kWhiteTexture) >> 24) << 16);
        *w++ = Word(0xB8, 0);
        *w++ = Word(0xCB, 0);
    } else {
        // Tested once for the longest case: 2 words, 3 for each of 8 levels, 1 flush and 4 for the
        // palette make 31 words or 124 bytes, within 136.
        if (limit < 136) return false;
        const uint8_t* im = p->image;
        const uint8_t* pal = p->palette;
        // The short path needs a picture without any derived flag: one level, one frame and
        // power-of-two sides.
        if (im && !(p->properties & ~0u)) {
            const uint8_t* data = gimGetImageData(p, 0, 0);
            *w++ = Word(0xC2, H16(im, 6));
            *w++ = Word(0xC3, H16(im, 4));
            *w++ = Word(0xA0, Address(data));
            *w++ = Word(0xA8, p->bufferWidth | (Address(data) >> 24) << 16);
            *w++ = Word(0xB8, uint32_t(Log2(H16(im, 10))) << 8 | uint32_t(Log2(H16(im, 8))));
        } else if (im) {
            int levels = H16(im, 42), frames = H16(im, 46);
            // The frame number may run on without limit in either direction; it is wrapped here.
            int f = frames ? p->imageFrame % frames : 0;
            if (f < 0) f += frames;
            // The highest level number goes from bit 16 up, and bit 0x100 says that each level has
            // its own palette.
            uint32_t mode = uint32_t(levels - 1) << 16 | H16(im, 6);
            if (pal && H16(pal, 42) >= 2) mode |= 0x100;
            *w++ = Word(0xC2, mode);
            *w++ = Word(0xC3, H16(im, 4));
            // The engine takes sizes as powers of two, so 480 by 272 is given as 512 by 512 and
            // the UV scale from Derive makes up for it. The buffer width still follows the real
            // width.
            uint32_t width = H16(im, 8), pw = NextPow2(H16(im, 8)), ph = NextPow2(H16(im, 10));
            uint32_t unit = H16(im, 14) * 8 / (H16(im, 12) ? H16(im, 12) : 8);
            for (int l = 0; l < levels && l < 8; ++l) {
                const uint8_t* data = LevelData(im, l, f);
                *w++ = Word(0xA0 + uint32_t(l), Address(data));
                *w++ = Word(0xA8 + uint32_t(l), Align(width, unit ? unit : 1) | (Address(data) >> 24) << 16);
                *w++ = Word(0xB8 + uint32_t(l), uint32_t(Log2(ph)) << 8 | uint32_t(Log2(pw)));
                // Rounding up stops the sides at 1 rather than 0.
                if (H16(im, 40) == 1) width = (width + 1) / 2, pw = (pw + 1) / 2, ph = (ph + 1) / 2;
            }
        }
        *w++ = Word(0xCB, 0);
        // Written even when there is no image, so a palette can be loaded by itself.
        if (pal) {
            int frames = H16(pal, 46);
            int f = frames ? p->paletteFrame % frames : 0;
            if (f < 0) f += frames;
            const uint8_t* data = LevelData(pal, 0, f);
            *w++ =
                Word(0xC5, p->paletteStart << 16 | (p->paletteMask & 0xFF) << 8 | p->paletteShift << 2 | H16(pal, 4));
            *w++ = Word(0xB0, Address(data));
            *w++ = Word(0xB1, (Address(data) >> 24) << 16);
            *w++ = Word(0xC4, p->paletteLoad);
        }
    }
    uint32_t used = uint32_t((w - *cursor) * 4);
    *cursor = w;
    // Cannot go below zero, as the room was tested against the longest case before writing.
    if (room) *room -= used;
    return true;
}

// Null tells the caller that texture coordinates need no change. Otherwise the pointer leads into
// the picture and lasts as long as it does.
float* gimPictureGetUvTransform(GimPicture* p) {
    return p && (p->properties & kGimUvTransform) ? &p->uOffset : nullptr;
}

// Works on local copies of the list position and stores the cursor only on success, so a list
// without enough room stays as it was.
bool gimPictureBind(GimPicture* p) {
    uint32_t* cursor = console::GuListCursor();
    uint32_t room = console::GuListRoom();
    if (!cursor) return false;
    if (!gimPictureWriteState(p, &cursor, &room, 1)) return false;
    console::GuListSetCursor(cursor);
    return true;
}
