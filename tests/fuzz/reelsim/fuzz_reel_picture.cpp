// Picture files (GIM, TIM2, BMP with RLE4/RLE8, TGA with run-length packets):
// loaded within their bounds; a loaded picture's every level is readable and
// its texture state fits the room it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zekos/src/gimpicture.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
volatile uint8_t g_pictureSink;

void Touch(const uint8_t* block, const GimPicture* p, bool palette) {
    if (!block) return;
    int levels = gimBlockLevels(block), frames = gimBlockFrames(block);
    int w = gimBlockWidth(block), h = gimBlockHeight(block);
    for (int f = 0; f < frames && f < 4; ++f)
        for (int l = 0, lw = w, lh = h; l < levels; ++l) {
            const uint8_t* d = palette ? gimGetPaletteData(p, l, f) : gimGetImageData(p, l, f);
            if (!d) std::abort();
            uint32_t bytes = gimRowBytes(block, lw) * uint32_t(palette ? 1 : lh);
            if (bytes) g_pictureSink = d[bytes - 1];
            if (gimBlockLevelType(block) == 1) lw = (lw + 1) / 2, lh = (lh + 1) / 2;
        }
}
}  // namespace

HS_FUZZ_TARGET(reel_picture) {
    if (size > 1 << 20) return 0;
    std::vector<uint8_t> file(data, data + size);
    gimCountPictures(file.data(), uint32_t(file.size()));
    GimPicture* p = gimPictureCreate(nullptr);
    for (int index = 0; index < 2; ++index) {
        if (!gimPictureLoad(p, file.data(), uint32_t(file.size()), index)) continue;
        Touch(p->image, p, false);
        Touch(p->palette, p, true);
        uint32_t words[64];
        uint32_t* cursor = words;
        uint32_t room = sizeof words;
        if (gimPictureWriteState(p, &cursor, &room, 1) && cursor > words + 64) std::abort();
        GimPicture* c = gimPictureClone(p, 1);
        gimPictureRelease(c);
    }
    gimPictureRelease(p);
    return 0;
}
