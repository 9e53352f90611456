/*
 * Builds model files from the inside out: commands become the children of blocks, and GmoFile
 * wraps the finished model blocks in a root behind the signature.
 */
#include "GmoWriter.h"

#include <cstring>

namespace reeltools {
namespace {
void GmoPut16(GmoBytes& o, uint32_t v) {
    o.push_back(uint8_t(v)), o.push_back(uint8_t(v >> 8));
}
void GmoPut32(GmoBytes& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

GmoBytes GmoCommand(uint16_t type, const std::vector<uint32_t>& words) {
    GmoBytes o;
    // The high bit marks the short form with its 8-byte header. The size includes that header, so
    // two words give 16.
    GmoPut16(o, type | 0x8000u);
    GmoPut16(o, 8);
    GmoPut32(o, uint32_t(8 + 4 * words.size()));
    for (uint32_t w : words) GmoPut32(o, w);
    return o;
}

GmoBytes GmoFloats(uint16_t type, const std::vector<float>& values) {
    std::vector<uint32_t> words;
    for (float f : values) {
        // The bits of the float are copied unchanged, not converted to an integer.
        uint32_t w;
        std::memcpy(&w, &f, 4);
        words.push_back(w);
    }
    return GmoCommand(type, words);
}

GmoBytes GmoBlock(uint16_t type, const std::vector<GmoBytes>& children) {
    // Children must be complete, as their lengths are summed into this size.
    size_t size = 16;
    for (const GmoBytes& c : children) size += c.size();
    GmoBytes o;
    GmoPut16(o, type);
    GmoPut16(o, 16);
    GmoPut32(o, uint32_t(size));
    GmoPut32(o, 16);  // the first child right after the header
    GmoPut32(o, 0);
    for (const GmoBytes& c : children) o.insert(o.end(), c.begin(), c.end());
    return o;
}

GmoBytes GmoFile(const std::vector<GmoBytes>& models) {
    GmoBytes o = {'O', 'M', 'G', '.', '0', '0', '.', '1', 'P', 'S', 'P', 0, 0, 0, 0, 0};
    GmoBytes root = GmoBlock(2, models);
    o.insert(o.end(), root.begin(), root.end());
    return o;
}

}  // namespace reeltools
