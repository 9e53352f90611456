/*
 * Builds the reel model from the inside out, as byte blocks nested in blocks, and packs it behind
 * one plain picture for each cabinet texture name. Nothing in the model is linked by name: a bone
 * holds the number of its part and a strip face the number of its material, both counted in the
 * order ReelModel pushes them. Changing that order therefore means changing the numbers given to
 * Bone and StripPart. WriteCabinetArchive reads the whole manifest first, then emits the pictures
 * in the order of kCabinetNames and the model last.
 */
#include "ReelModel.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "PictureWriter.h"
#include "SswWriter.h"
#include "mdlslot/src/CabinetFiles.h"

namespace reeltools {
namespace {

constexpr int kSymbols = 21;
constexpr uint32_t kPos16 = 2u << 7;             // the engine's 16-bit positions
constexpr uint32_t kFormat = 6u << 24 | kPos16;  // six bytes a vertex
constexpr uint32_t kStrip = 4, kNoIndex = 0x100;
const float kReelX[3] = {-22, 0, 22};  // left, centre, right

// Each coordinate is rounded to the nearest whole number and stored low byte first, so -8 becomes
// F8 FF. Fractions are lost, and values must fit in 16 signed bits.
void PutVertex(GmoBytes& o, float x, float y, float z) {
    for (float v : {x, y, z}) {
        const uint16_t w = uint16_t(int16_t(std::lround(v)));
        o.push_back(uint8_t(w)), o.push_back(uint8_t(w >> 8));
    }
}

GmoBytes Array(const GmoBytes& vertices) {
    GmoBytes a = GmoCommand(7, {kFormat, 0, 0, 0});
    // A long vertex block: its data (format and three words) then the vertices.
    a.insert(a.end(), vertices.begin(), vertices.end());
    // Bytes 4 to 7 take the block's full length, known only once the vertices are in: a strip's 84
    // vertices add 504 bytes.
    const uint32_t size = uint32_t(a.size());
    for (int i = 0; i < 4; ++i) a[4 + i] = uint8_t(size >> (8 * i));
    return a;
}

// Face s spans the angles around s * 2pi / 21 on a cylinder of radius 20.
GmoBytes StripPart(int reel) {
    GmoBytes v;
    const float step = 2 * 3.14159265f / kSymbols;
    for (int s = 0; s < kSymbols; ++s)
        for (int k = 0; k < 4; ++k) {
            // k / 2 picks the face's lower or upper edge and k % 2 its side, which gives the
            // zigzag order a four-vertex strip needs. Face 0 runs from about -8.6 to +8.6 degrees.
            const float a = step * (s + (k / 2 ? 0.5f : -0.5f));
            PutVertex(v, k % 2 ? 8 : -8, 20 * std::sin(a), 20 * std::cos(a));
        }
    std::vector<GmoBytes> children;
    // Faces share no vertices, so each can be a mesh with its own material: symbol 2 of reel 1
    // uses material 24 and starts at vertex 8.
    for (int s = 0; s < kSymbols; ++s)
        children.push_back(GmoBlock(6, {GmoCommand(97, {uint32_t(1 + kSymbols * reel + s)}),
                                        GmoCommand(102, {0, kNoIndex | kStrip, 4, 1, uint32_t(4 * s)})}));
    children.push_back(Array(v));
    return GmoBlock(5, children);
}

GmoBytes DrumPart() {
    GmoBytes v;
    // The bound is inclusive: the last pair repeats the first and closes the drum, which makes 44
    // vertices.
    for (int i = 0; i <= kSymbols; ++i) {
        const float a = 2 * 3.14159265f * i / kSymbols;
        PutVertex(v, -9, 18 * std::sin(a), 18 * std::cos(a));
        PutVertex(v, 9, 18 * std::sin(a), 18 * std::cos(a));
    }
    const uint32_t n = 2 * (kSymbols + 1);
    return GmoBlock(5,
                    {GmoBlock(6, {GmoCommand(97, {0}), GmoCommand(102, {0, kNoIndex | kStrip, n, 1, 0})}), Array(v)});
}

GmoBytes Bone(int parent, float x, int part) {
    return GmoBlock(4,
                    {GmoCommand(65, {uint32_t(parent)}), GmoFloats(72, {x, 0, -18}), GmoCommand(78, {uint32_t(part)})});
}

}  // namespace

GmoBytes ReelModel() {
    std::vector<GmoBytes> children;
    children.push_back(GmoBlock(4, {}));
    // Strips: right, centre, left (parts 0..2 of reels 2, 1, 0).
    for (int b = 1; b <= 3; ++b) children.push_back(Bone(0, kReelX[3 - b], b - 1));
    // Drums: left, centre, right (parts 3..5).
    for (int b = 4; b <= 6; ++b) children.push_back(Bone(0, kReelX[b - 4], b - 1));
    // Counting down makes the right reel's strip part 0, as bone 1 expects.
    for (int reel = 2; reel >= 0; --reel) children.push_back(StripPart(reel));
    for (int i = 0; i < 3; ++i) children.push_back(DrumPart());
    children.push_back(GmoBlock(8, {GmoCommand(130, {0xFFFFFFFFu})}));
    // With the drums' one before them these make 64 materials, and the last face of reel 2 uses
    // number 63.
    for (int m = 0; m < 3 * kSymbols; ++m) children.push_back(GmoBlock(8, {GmoCommand(130, {0xFFFFFFFFu})}));
    return GmoFile({GmoBlock(3, children)});
}

bool WriteCabinetArchive(const std::string& manifest, std::vector<uint8_t>* out, std::string* error) {
    struct Row {
        std::string name;
        int width, height;
        uint32_t rgba;
    };
    std::vector<Row> rows;
    std::istringstream lines(manifest);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        char name[64];
        int w = 0, h = 0;
        unsigned rgba = 0;
        const int n = std::sscanf(line.c_str(), "%63s %d %d %x", name, &w, &h, &rgba);
        // Blank and comment-only lines give EOF here, not 0, so both are skipped.
        if (n <= 0) continue;
        if (n != 4 || w < 1 || h < 1 || w > 512 || h > 512) {
            *error = "bad manifest line: " + line;
            return false;
        }
        rows.push_back({name, w, h, rgba});
    }
    std::vector<std::vector<uint8_t>> entries;
    for (int i = 0; i < kCabinetTextures; ++i) {
        const std::string want = kCabinetNames[i] + 4;  // without "app/"
        const Row* row = nullptr;
        // The search doesn't stop at a match, so the last of several rows with one name wins. Rows
        // whose name isn't wanted are ignored.
        for (const Row& r : rows)
            if (r.name == want) row = &r;
        if (!row) {
            *error = "the manifest lacks " + want;
            return false;
        }
        Picture p;
        p.width = row->width, p.height = row->height;
        const Rgba c{uint8_t(row->rgba >> 24), uint8_t(row->rgba >> 16), uint8_t(row->rgba >> 8), uint8_t(row->rgba)};
        p.pixels.assign(size_t(p.width) * size_t(p.height), c);
        entries.push_back(WriteGim({p}));
    }
    entries.push_back(ReelModel());
    return WritePac(entries, std::vector<uint32_t>(entries.size(), 0), 4, out, error);
}

}  // namespace reeltools
