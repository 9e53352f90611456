/*
 * Writes test pictures as BMP, TGA, GIM and PNG, packs files into a PTFS index and body, and makes
 * the pictures to feed them, from a seed, from glyph boxes or from a small text language. A
 * Picture holds either palette indices or true-colour pixels, row by row from the top, and each
 * writer takes the kind its depth calls for. Output is appended to byte vectors; sizes known only
 * at the end are put in afterwards with Set32. The BMP, TGA, GIM and PTFS fields are
 * little-endian, while PNG has its own big-endian helper.
 */
#include "PictureWriter.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace reeltools {

void Put16(std::vector<uint8_t>& o, uint32_t v) { o.push_back(uint8_t(v)), o.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
// Overwrites four bytes already in the vector, to fill in a size left as zero earlier; it does not
// extend the vector.
void Set32(std::vector<uint8_t>& o, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) o[at + i] = uint8_t(v >> (8 * i));
}

namespace {

// Runs of one value and literal stretches of one row, as RLE8 or RLE4 codes.
void EncodeRow(std::vector<uint8_t>& o, const uint8_t* row, int width, int bits) {
    int x = 0;
    while (x < width) {
        // A run's length is stored in one byte, hence the limit of 255.
        int run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
        // Short leftovers at the end of a row go out as runs too: 5 5 5 7 becomes 3,5 and then
        // 1,7.
        if (run >= 3 || width - x < 3) {
            o.push_back(uint8_t(run));
            o.push_back(bits == 8 ? row[x] : uint8_t(row[x] << 4 | row[x]));
            x += run;
            continue;
        }
        int lit = 0;
        while (x + lit < width && lit < 255) {
            // A literal stretch goes on until three equal values come together, where a run takes
            // less room.
            int r = 1;
            while (x + lit + r < width && row[x + lit + r] == row[x + lit]) ++r;
            if (r >= 3) break;
            lit += r;
        }
        // Pairs are added whole, so 254 can grow to 256 and must be cut back to what the count
        // byte holds.
        if (lit > 255) lit = 255;
        if (lit < 3) {
            o.push_back(uint8_t(lit));
            o.push_back(bits == 8 ? row[x] : uint8_t(row[x] << 4 | (lit > 1 ? row[x + 1] : row[x])));
            x += lit;
            continue;
        }
        // A zero count opens a literal stretch. The format reads 0, 1 and 2 after it as end of
        // line, end of bitmap and a move, so a stretch has at least three pixels.
        o.push_back(0);
        o.push_back(uint8_t(lit));
        size_t start = o.size();
        if (bits == 8) {
            for (int k = 0; k < lit; ++k) o.push_back(row[x + k]);
        } else {
            // Two pixels share a byte, the left one in the high half; an odd last pixel is paired
            // with 0.
            for (int k = 0; k < lit; k += 2) o.push_back(uint8_t(row[x + k] << 4 | (k + 1 < lit ? row[x + k + 1] : 0)));
        }
        // Literal stretches must fill whole 16-bit words: three bytes are followed by one zero.
        if ((o.size() - start) & 1) o.push_back(0);
        x += lit;
    }
}

}  // namespace

// Takes 8 or 4 bits with indices, and 24 or 32 bits with pixels. RLE applies to the indexed
// depths.
std::vector<uint8_t> WriteBmp(const Picture& p, int bits, bool rle) {
    std::vector<uint8_t> o;
    bool indexed = bits <= 8;
    uint32_t colours = indexed ? (1u << bits) : 0;
    // The two headers take 14 + 40 bytes and the palette four per colour, so the pixels start at
    // 1078 for 8 bits and at 118 for 4.
    uint32_t dataOffset = 54 + 4 * colours;
    o.push_back('B'), o.push_back('M');
    Put32(o, 0), Put32(o, 0), Put32(o, dataOffset);
    Put32(o, 40), Put32(o, uint32_t(p.width)), Put32(o, uint32_t(p.height));
    Put16(o, 1), Put16(o, uint32_t(bits));
    // Compression 1 is RLE8 and 2 is RLE4.
    Put32(o, rle ? (bits == 8 ? 1 : 2) : 0);
    Put32(o, 0), Put32(o, 2835), Put32(o, 2835), Put32(o, colours), Put32(o, 0);
    // The table is written at full length, because the offset above counts 2 to the power of bits
    // entries; missing colours become black.
    for (uint32_t c = 0; c < colours; ++c) {
        Rgba e = c < p.palette.size() ? p.palette[c] : Rgba{0, 0, 0, 255};
        o.push_back(e.b), o.push_back(e.g), o.push_back(e.r), o.push_back(0);
    }
    // BMP rows are stored from the bottom up.
    for (int y = p.height - 1; y >= 0; --y) {
        if (indexed && rle) {
            EncodeRow(o, &p.indices[size_t(y) * p.width], p.width, bits);
            // An end-of-line code separates the rows. The last row has none, since the
            // end-of-bitmap code after the loop closes it.
            if (y > 0) o.push_back(0), o.push_back(0);
            continue;
        }
        size_t start = o.size();
        for (int x = 0; x < p.width; ++x) {
            if (bits == 8) {
                o.push_back(p.indices[size_t(y) * p.width + x]);
            } else if (bits == 4) {
                // An odd pixel went out in the byte of its left neighbour.
                if (x & 1) continue;
                uint8_t a = p.indices[size_t(y) * p.width + x];
                uint8_t b = x + 1 < p.width ? p.indices[size_t(y) * p.width + x + 1] : 0;
                o.push_back(uint8_t(a << 4 | b));
            } else {
                Rgba c = p.pixels[size_t(y) * p.width + x];
                o.push_back(c.b), o.push_back(c.g), o.push_back(c.r);
                if (bits == 32) o.push_back(c.a);
            }
        }
        while ((o.size() - start) % 4) o.push_back(0);
    }
    if (indexed && rle) o.push_back(0), o.push_back(1);
    // File size and pixel data size, both left as zero above, are known now.
    Set32(o, 2, uint32_t(o.size()));
    Set32(o, 34, uint32_t(o.size() - dataOffset));
    return o;
}

// With 8 bits the picture is written with its palette; 24 and 32 bits use the pixels. The palette
// entries have three bytes, so its alpha is lost.
std::vector<uint8_t> WriteTga(const Picture& p, int bits, bool rle, bool topDown) {
    std::vector<uint8_t> o;
    bool indexed = bits == 8;
    o.push_back(0);
    o.push_back(indexed ? 1 : 0);
    // Type 1 is colour-mapped and 2 true colour; adding 8 gives the packed kinds 9 and 10.
    o.push_back(uint8_t((indexed ? 1 : 2) | (rle ? 8 : 0)));
    Put16(o, 0), Put16(o, indexed ? uint32_t(p.palette.size()) : 0), o.push_back(indexed ? 24 : 0);
    Put16(o, 0), Put16(o, 0), Put16(o, uint32_t(p.width)), Put16(o, uint32_t(p.height));
    o.push_back(uint8_t(bits));
    // 0x20 says that the first row is the top one, and the low bits give the number of alpha bits.
    o.push_back(uint8_t((topDown ? 0x20 : 0) | (bits == 32 ? 8 : 0)));
    if (indexed)
        for (auto& c : p.palette) o.push_back(c.b), o.push_back(c.g), o.push_back(c.r);
    int bytes = bits / 8;
    // The pixels are put in stored order first, one small vector each, so the packing below can
    // compare whole pixels whatever their size.
    std::vector<std::vector<uint8_t>> px;
    for (int r = 0; r < p.height; ++r) {
        int y = topDown ? r : p.height - 1 - r;
        for (int x = 0; x < p.width; ++x) {
            size_t i = size_t(y) * p.width + x;
            if (indexed) {
                px.push_back({p.indices[i]});
            } else {
                Rgba c = p.pixels[i];
                std::vector<uint8_t> v{c.b, c.g, c.r};
                if (bytes == 4) v.push_back(c.a);
                px.push_back(v);
            }
        }
    }
    if (!rle) {
        for (auto& v : px) o.insert(o.end(), v.begin(), v.end());
        return o;
    }
    // Packets run on across rows, as the format allows.
    size_t i = 0;
    while (i < px.size()) {
        size_t run = 1;
        while (i + run < px.size() && run < 128 && px[i + run] == px[i]) ++run;
        if (run >= 2) {
            // The high bit marks a run and the rest is its length less one: 5 equal pixels give
            // 0x84 and one pixel.
            o.push_back(uint8_t(0x80 | (run - 1)));
            o.insert(o.end(), px[i].begin(), px[i].end());
            i += run;
            continue;
        }
        // A literal packet stops before a pixel that equals its successor, leaving both to a run:
        // A B C C becomes 0x01 A B and then 0x81 C.
        size_t lit = 1;
        while (i + lit < px.size() && lit < 128 && !(i + lit + 1 < px.size() && px[i + lit] == px[i + lit + 1])) ++lit;
        o.push_back(uint8_t(lit - 1));
        for (size_t k = 0; k < lit; ++k) o.insert(o.end(), px[i + k].begin(), px[i + k].end());
        i += lit;
    }
    return o;
}

namespace {
// An image header padded to 64 bytes, then the data. A nonzero colour count makes it a palette,
// described as an image that many pixels wide and one high.
std::vector<uint8_t> ImageData(int format, int width, int height, int colours, const std::vector<uint8_t>& pixels,
                               int rowBytes) {
    std::vector<uint8_t> d;
    Put16(d, 48), Put16(d, 0), Put16(d, uint32_t(format)), Put16(d, 0);
    Put16(d, uint32_t(colours ? colours : width)), Put16(d, uint32_t(colours ? 1 : height));
    Put16(d, format == 3 ? 32 : 8), Put16(d, 16), Put16(d, 1), Put16(d, 2);
    Put32(d, 0), Put32(d, 48), Put32(d, 64);
    // The end of the data, counted from the start of this header.
    Put32(d, uint32_t(64 + pixels.size())), Put32(d, 0);
    Put16(d, colours ? 2 : 1), Put16(d, 1), Put16(d, 3), Put16(d, 1);
    Put32(d, 64);
    while (d.size() < 64) d.push_back(0);
    (void)rowBytes;
    d.insert(d.end(), pixels.begin(), pixels.end());
    return d;
}

std::vector<uint8_t> Block(int type, const std::vector<uint8_t>& data,
                           const std::vector<std::vector<uint8_t>>& children) {
    std::vector<uint8_t> b;
    Put16(b, uint32_t(type)), Put16(b, 0);
    size_t size = 16 + data.size();
    for (auto& c : children) size += c.size();
    // The total size, the offset of the first child and the offset of the data. With 80 data bytes
    // and a child of 20 these are 116, 96 and 16.
    Put32(b, uint32_t(size)), Put32(b, uint32_t(16 + data.size())), Put32(b, 16);
    b.insert(b.end(), data.begin(), data.end());
    for (auto& c : children) b.insert(b.end(), c.begin(), c.end());
    return b;
}
}  // namespace

std::vector<uint8_t> WriteGim(const std::vector<Picture>& pictures) {
    std::vector<std::vector<uint8_t>> pictureBlocks;
    for (auto& p : pictures) {
        std::vector<std::vector<uint8_t>> children;
        // A picture that has pixels is written as true colour even when it also has a palette.
        bool indexed = !p.palette.empty() && p.pixels.empty();
        int bpp = indexed ? 1 : 4;
        // Rows are padded to a multiple of 16 bytes: 20 indexed pixels take 32 bytes, and so do 5
        // pixels of four bytes.
        int rowBytes = (p.width * bpp + 15) / 16 * 16;
        std::vector<uint8_t> px(size_t(rowBytes) * p.height, 0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                size_t i = size_t(y) * p.width + x;
                uint8_t* o = &px[size_t(y) * rowBytes + size_t(x) * bpp];
                if (indexed)
                    o[0] = p.indices[i];
                else
                    o[0] = p.pixels[i].r, o[1] = p.pixels[i].g, o[2] = p.pixels[i].b, o[3] = p.pixels[i].a;
            }
        // The header keeps the true width, so a reader has to apply the same rounding to find the
        // rows.
        children.push_back(Block(4, ImageData(indexed ? 5 : 3, p.width, p.height, 0, px, rowBytes), {}));
        if (indexed) {
            std::vector<uint8_t> pal;
            for (auto& c : p.palette) pal.push_back(c.r), pal.push_back(c.g), pal.push_back(c.b), pal.push_back(c.a);
            while (pal.size() % 16) pal.push_back(0);
            children.push_back(Block(5, ImageData(3, 0, 0, int(p.palette.size()), pal, 0), {}));
        }
        pictureBlocks.push_back(Block(3, {}, children));
    }
    std::vector<uint8_t> o = {'M', 'I', 'G', '.', '0', '0', '.', '1', 'P', 'S', 'P', 0, 0, 0, 0, 0};
    auto root = Block(2, {}, pictureBlocks);
    o.insert(o.end(), root.begin(), root.end());
    return o;
}

// Splits the paths into a tree, numbers its nodes so that siblings are neighbours, then writes one
// 24-byte entry per node. The index receives entries and names, the body the file contents;
// earlier content of both is replaced.
void WritePtfs(const std::vector<PackedFile>& files, std::vector<uint8_t>& index, std::vector<uint8_t>& body) {
    // Directory tree: every directory's children become consecutive entries.
    struct Node {
        std::string name;
        bool dir = true;
        int file = -1;
        std::map<std::string, int> children;
    };
    // Node 0 is the root, with an empty name. Nodes refer to each other by number, because the
    // vector may move them as it grows.
    std::vector<Node> nodes(1);
    for (size_t f = 0; f < files.size(); ++f) {
        int cur = 0;
        std::string path = files[f].path;
        size_t start = 0;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string comp = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            bool last = slash == std::string::npos;
            auto it = nodes[size_t(cur)].children.find(comp);
            int next;
            // A directory met before is used again. For a path given twice the first file stays.
            if (it == nodes[size_t(cur)].children.end()) {
                next = int(nodes.size());
                nodes[size_t(cur)].children[comp] = next;
                Node n;
                n.name = comp;
                n.dir = !last;
                n.file = last ? int(f) : -1;
                nodes.push_back(n);
            } else {
                next = it->second;
            }
            cur = next;
            if (last) break;
            start = slash + 1;
        }
    }
    std::vector<int> order{0}, entryOf(nodes.size(), -1), firstChild(nodes.size(), 0);
    entryOf[0] = 0;
    // The list grows while it is walked, which visits the tree level by level. For a/x and b the
    // entries are root 0, a 1, b 2 and x 3; the first child of the root is 1, that of a is 3.
    for (size_t i = 0; i < order.size(); ++i) {
        Node& n = nodes[size_t(order[i])];
        if (n.children.empty()) continue;
        firstChild[size_t(order[i])] = int(order.size());
        // The map hands out the children sorted by name, so the order of the input files does not
        // affect the entry numbers.
        for (auto& [name, id] : n.children) {
            entryOf[size_t(id)] = int(order.size());
            order.push_back(id);
        }
    }
    std::vector<uint8_t> names, entries;
    body.clear();
    for (size_t i = 0; i < order.size(); ++i) {
        Node& n = nodes[size_t(order[i])];
        uint32_t nameOff = uint32_t(names.size());
        names.insert(names.end(), n.name.begin(), n.name.end());
        names.push_back(0);
        bool moreSiblings = false;
        // The root has no parent and therefore no siblings.
        if (i > 0) {
            // A sibling follows when the next entry has the same parent.
            for (auto& parent : nodes)
                for (auto it = parent.children.begin(); it != parent.children.end(); ++it)
                    if (it->second == order[i]) moreSiblings = std::next(it) != parent.children.end();
        }
        uint32_t sector = 0, size = 0;
        // Files start on 2048-byte sectors: after one of 3000 bytes at sector 0 the next begins at
        // sector 2. Directories keep sector and size 0.
        if (!n.dir) {
            while (body.size() % 2048) body.push_back(0);
            sector = uint32_t(body.size() / 2048);
            const auto& bytes = files[size_t(n.file)].bytes;
            body.insert(body.end(), bytes.begin(), bytes.end());
            size = uint32_t(bytes.size());
        }
        Put32(entries, nameOff);
        entries.push_back(uint8_t((moreSiblings ? 0x80 : 0) | (n.dir ? 0x02 : 0)));
        for (int k = 0; k < 5; ++k) entries.push_back(0);
        // Zero means no children, as entry 0 is the root and never a child. The field has 16 bits,
        // which limits the entry numbers it can hold.
        Put16(entries, uint32_t(firstChild[size_t(order[i])]));
        Put32(entries, sector), Put32(entries, 0), Put32(entries, size);
    }
    while (names.size() % 4) names.push_back(0);
    index.clear();
    // The tags are written as little-endian words, so their letters stand reversed in the file:
    // "ptfs" appears as "sftp".
    Put32(index, 0x52494646), Put32(index, 0), Put32(index, 0x70746673 /* "ptfs" */);
    Put32(index, 0x70617468), Put32(index, uint32_t(entries.size()));
    index.insert(index.end(), entries.begin(), entries.end());
    Put32(index, 0x6e616d65), Put32(index, uint32_t(names.size()));
    index.insert(index.end(), names.begin(), names.end());
    // The size counts the whole index, its first words included.
    Set32(index, 4, uint32_t(index.size()));
}

// The same arguments give the same picture, so a test can make it again for comparison. An indexed
// picture needs at least one colour, since values are taken modulo that count.
Picture Pattern(int width, int height, int colours, bool trueColour, uint32_t seed) {
    Picture p;
    p.width = width, p.height = height;
    // The generator only shifts and xors, so from a state of zero it would return zero for ever.
    uint32_t s = seed ? seed : 1;
    auto next = [&] {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return s;
    };
    if (!trueColour) {
        for (int c = 0; c < colours; ++c)
            p.palette.push_back(Rgba{uint8_t(next()), uint8_t(next()), uint8_t(next()), 255});
        // Bands of repeated values with noisy stretches, so both run kinds appear.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.indices.push_back(
                    uint8_t(((x / 5 + y) % 3 == 0 ? next() : uint32_t(x / 7 + y / 3)) % uint32_t(colours)));
    } else {
        // Blocks of 6 by 4 pixels alternate between a smooth gradient and noise.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if ((x / 6 + y / 4) % 2)
                    p.pixels.push_back(Rgba{uint8_t(x * 3), uint8_t(y * 5), 90, 255});
                else
                    p.pixels.push_back(Rgba{uint8_t(next()), uint8_t(next()), uint8_t(next()), 255});
            }
    }
    return p;
}

Picture NumberFontPicture(int width, int height, const std::vector<GlyphBox>& glyphs) {
    Picture p;
    p.width = width;
    p.height = height;
    p.palette = {{0, 0, 0, 0}, {255, 255, 255, 255}};
    p.indices.assign(size_t(width) * size_t(height), 0);
    for (const GlyphBox& g : glyphs) {
        auto dot = [&](int x, int y) {
            // Shapes are cut at the edge of their box, so a small glyph cannot spill into its
            // neighbour.
            if (x < 0 || y < 0 || x >= g.width || y >= g.height) return;
            int px = g.u + x, py = g.v + y;
            if (px < width && py < height) p.indices[size_t(py) * size_t(width) + size_t(px)] = 1;
        };
        auto hline = [&](int y, int x0, int x1) {
            for (int x = x0; x <= x1; ++x) dot(x, y);
        };
        auto vline = [&](int x, int y0, int y1) {
            for (int y = y0; y <= y1; ++y) dot(x, y);
        };
        // Strokes keep one pixel from the box edge: 8 by 12 gives r 6, b 10 and mid 5.
        const int r = g.width - 2, b = g.height - 2, mid = (g.height - 1) / 2;
        // Letters and high codes get a box with code % 8 + 1 dots in it, to tell neighbours apart.
        // At width 8 there are four dots to a row, so code 21 shows six in two rows.
        if (g.letters || g.code > 14) {
            hline(1, 1, r), hline(b, 1, r), vline(1, 1, b), vline(r, 1, b);
            for (int k = 0; k <= g.code % 8; ++k) dot(2 + k % (r > 3 ? r - 2 : 1), 2 + k / (r > 3 ? r - 2 : 1));
            continue;
        }
        // Segments a b c d e f g of the digits 0-9.
        static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        if (g.code <= 9) {
            // Each bit stands for one stroke. The upper and lower strokes both include mid, so
            // they join without a gap.
            uint8_t s = kSegments[g.code];
            if (s & 0x01) hline(1, 1, r);
            if (s & 0x02) vline(r, 1, mid);
            if (s & 0x04) vline(r, mid, b);
            if (s & 0x08) hline(b, 1, r);
            if (s & 0x10) vline(1, mid, b);
            if (s & 0x20) vline(1, 1, mid);
            if (s & 0x40) hline(mid, 1, r);
        } else if (g.code == 10) {
            hline(mid, 1, r);
        } else if (g.code == 11) {
            hline(mid, 1, r), vline(g.width / 2, 2, b - 1);
        } else if (g.code == 12) {
            // Multiplying before dividing spreads the slope over the full height: at 8 by 12, x
            // goes from 7 in the top row to 0 in the bottom one.
            for (int y = 0; y < g.height; ++y) dot(g.width - 1 - y * g.width / g.height, y);
        } else if (g.code == 13) {
            vline(g.width / 2, g.height / 2, g.height - 1);
        } else {
            // This frame lies on the box edge itself, unlike the one drawn for letters.
            hline(0, 0, g.width - 1), hline(g.height - 1, 0, g.width - 1), vline(0, 0, g.height - 1),
                vline(g.width - 1, 0, g.height - 1);
        }
    }
    return p;
}

// Reads one instruction per line: size, colour, fill, rect, frame or row. Later lines paint over
// earlier ones. On failure the error gives the line number and the output picture is left
// untouched.
bool ReadPictureSource(const std::string& text, Picture* out, std::string* error) {
    Picture p;
    std::map<char, uint8_t> names;
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    auto colour = [&](const std::string& c, uint8_t* index) {
        // Colour names are single characters, so that a row can spell one pixel with each.
        auto it = c.size() == 1 ? names.find(c[0]) : names.end();
        if (it == names.end()) return false;
        *index = it->second;
        return true;
    };
    auto put = [&](int x, int y, uint8_t index) {
        // Points outside the picture are ignored, which lets shapes and rows run over its edges.
        if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.indices[size_t(y) * p.width + x] = index;
    };
    while (std::getline(lines, line)) {
        ++n;
        std::istringstream in(line);
        std::string word, c;
        // Blank lines and comments are skipped after being counted, so error messages match the
        // lines of the text.
        if (!(in >> word) || word[0] == '#') continue;
        if (word != "size" && p.width == 0) return fail("size must come first");
        uint8_t index = 0;
        int x = 0, y = 0, w = 0, h = 0;
        if (word == "size") {
            // A width already set means a second size line, which would throw away what was drawn.
            if (!(in >> w >> h) || w < 1 || h < 1 || w > 512 || h > 512 || p.width) return fail("bad size");
            p.width = w, p.height = h;
            p.indices.assign(size_t(w) * h, 0);
        } else if (word == "colour") {
            int r, g, b, a;
            if (!(in >> c >> r >> g >> b >> a) || c.size() != 1 || names.count(c[0]) || p.palette.size() >= 256)
                return fail("bad colour");
            // Colours are numbered in the order they appear. The first gets index 0, which is also
            // what a new picture is filled with.
            names[c[0]] = uint8_t(p.palette.size());
            p.palette.push_back({uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)});
        } else if (word == "fill") {
            if (!(in >> c) || !colour(c, &index)) return fail("unknown colour");
            std::fill(p.indices.begin(), p.indices.end(), index);
        } else if (word == "rect" || word == "frame") {
            if (!(in >> c >> x >> y >> w >> h) || !colour(c, &index)) return fail("bad " + word);
            // Both words share the loop; a frame keeps only its outermost pixels. With a width or
            // height of zero or less nothing is drawn.
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i)
                    if (word == "rect" || j == y || j == y + h - 1 || i == x || i == x + w - 1) put(i, j, index);
        } else if (word == "row") {
            if (!(in >> y >> c)) return fail("bad row");
            // Starts at the left edge. A short row leaves the rest as it was; characters beyond
            // the right edge are not drawn but must still name a colour.
            for (size_t i = 0; i < c.size(); ++i) {
                if (!colour(c.substr(i, 1), &index)) return fail("unknown colour in row");
                put(int(i), y, index);
            }
        } else {
            return fail("unknown word " + word);
        }
    }
    if (p.width == 0 || p.palette.empty()) return fail("no size or no colour");
    *out = p;
    return true;
}

namespace {
void PutBE32(std::vector<uint8_t>& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& o, const char* type, const std::vector<uint8_t>& data) {
    // The length counts the data alone, while the checksum covers the type letters and the data.
    // An empty IEND thus has length 0 and a checksum of its four letters.
    PutBE32(o, uint32_t(data.size()));
    size_t start = o.size();
    o.insert(o.end(), type, type + 4);
    o.insert(o.end(), data.begin(), data.end());
    PutBE32(o, uint32_t(crc32(0, &o[start], uInt(o.size() - start))));
}
}  // namespace

// Both kinds of picture come out as 8-bit RGBA. Indices are looked up in the palette, so each must
// lie within it.
std::vector<uint8_t> WritePng(const Picture& p) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < p.width; ++x) {
            size_t i = size_t(y) * p.width + x;
            Rgba c = p.pixels.empty() ? p.palette[p.indices[i]] : p.pixels[i];
            raw.push_back(c.r), raw.push_back(c.g), raw.push_back(c.b), raw.push_back(c.a);
        }
    }
    // The buffer is made for the worst case; compress2 then replaces the figure with the length
    // really used, and the rest is cut off.
    uLongf packed = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(packed);
    compress2(z.data(), &packed, raw.data(), uLong(raw.size()), 9);
    z.resize(packed);
    std::vector<uint8_t> head;
    PutBE32(head, uint32_t(p.width));
    PutBE32(head, uint32_t(p.height));
    // Eight bits a channel, colour type 6 for RGBA, then the standard compression and filter
    // methods and no interlacing.
    head.insert(head.end(), {8, 6, 0, 0, 0});
    std::vector<uint8_t> o = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(o, "IHDR", head);
    Chunk(o, "IDAT", z);
    Chunk(o, "IEND", {});
    return o;
}

}  // namespace reeltools
