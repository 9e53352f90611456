/*
 * Turns a cell's packed counts into a map tile. The count or ratio for a colour type is ranked
 * against that type's thresholds, and the rank becomes the tile if its scale entry is enabled. The
 * scale is read in place as little-endian rows, and the accessors give 0 or false for a type or
 * entry out of range. While thresholds are edited, the clamp keeps the order that the ranking
 * relies on.
 */
#include "mdlutl/src/mdlutlhdscale.h"

#include "common/bytes/Bytes.h"

namespace {

constexpr uint32_t kRowBytes = 52;
// A row is a 4-byte kind and six 8-byte entries, each holding an enable flag, threshold, lowest
// and highest as 16-bit words. Type 2, entry 3 starts at 2 * 52 + 4 + 24 = 132.
const uint8_t* HdscaleEntry(const uint8_t* scale, int type, int entry) { return scale + type * kRowBytes + 4 + 8 * entry; }
bool Valid(int type) { return type >= 0 && type < kHallColourTypes; }

uint32_t HdscaleGames(const CellRecord& c) { return c.word1 & 0x3FFF; }
uint32_t HdscaleBig(const CellRecord& c) { return c.word1 >> 21 & 0x3FF; }
uint32_t HdscaleReg(const CellRecord& c) { return c.word2 & 0x3FF; }
bool HdscaleHasData(const CellRecord& c) { return c.word0 >> 27 & 1; }

}  // namespace

uint32_t hdScaleKind(const uint8_t* scale, int type) { return Valid(type) ? ReadU32LE(scale + type * kRowBytes) : 0; }
uint16_t hdScaleThreshold(const uint8_t* scale, int type, int entry) {
    return Valid(type) && entry >= 0 && entry < kHallScaleEntries ? ReadU16LE(HdscaleEntry(scale, type, entry) + 2) : 0;
}
bool hdScaleEnabled(const uint8_t* scale, int type, int entry) {
    return Valid(type) && entry >= 0 && entry < kHallScaleEntries && ReadU16LE(HdscaleEntry(scale, type, entry)) == 1;
}

int32_t hdMapCellValue(const uint8_t* scale, int type, const CellRecord& c) {
    const uint32_t g = HdscaleGames(c), b = HdscaleBig(c), r = HdscaleReg(c);
    // Without a divisor the first threshold stands in, which lands in level 0 because an equal
    // threshold ends the climb. 3000 games over 12 give 250.
    auto ratio = [&](uint32_t n) { return n ? int32_t(g / n) : int32_t(hdScaleThreshold(scale, type, 0)); };
    switch (type) {
        case 0:
            return int32_t(b);
        case 1:
            return ratio(b);
        case 2:
            return int32_t(r);
        case 3:
            return ratio(r);
        case 4:
            return int32_t(b + r);
        case 5:
            return ratio(b + r);
        default:
            return int32_t(g);
    }
}

int hdMapCellLevel(const uint8_t* scale, int type, int32_t value) {
    const bool falling = hdScaleKind(scale, type) == 1;
    int level = 0;
    while (level < 5) {
        const int32_t t = hdScaleThreshold(scale, type, level);
        // Equality stops the climb both ways: rising 10, 20, 30, 40, 50 ranks 20 as level 1 and 51
        // as level 5.
        if (falling ? !(t > value) : !(t < value)) break;
        ++level;
    }
    return level;
}

int hdMapCellTile(const uint8_t* scale, int type, const CellRecord& c, bool hasMachine) {
    if (!hasMachine) return kHallTileNoMachine;
    if (!HdscaleHasData(c)) return -1;
    const int level = hdMapCellLevel(scale, type, hdMapCellValue(scale, type, c));
    return hdScaleEnabled(scale, type, level) ? level : -1;
}

void hdMapClampThreshold(const uint8_t* scale, int type, int32_t* t, int k) {
    if (!Valid(type) || k < 0 || k > 4) return;
    const uint8_t* e = HdscaleEntry(scale, type, k);
    const int32_t lowest = ReadU16LE(e + 4), highest = ReadU16LE(e + 6);
    int32_t v = t[k] < lowest ? lowest : t[k] > highest ? highest : t[k];
    t[k] = v;
    const bool falling = hdScaleKind(scale, type) == 1;
    // Bounds leave a step of one per place: rising 10, 20, 30, 40, 50 with entry 2 set to 45
    // becomes 10, 20, 45, 46, 50, then 51 as the sixth.
    for (int i = 0; i < 5; ++i) {
        if (i == k) continue;
        // Rising: earlier entries below, later above; falling the other way.
        const int32_t bound = falling ? v + (k - i) : v - (k - i);
        const bool before = i < k;
        if (falling ? (before ? t[i] < bound : t[i] > bound) : (before ? t[i] > bound : t[i] < bound)) t[i] = bound;
    }
    t[5] = falling ? t[4] - 1 : t[4] + 1;
}

int32_t hdColInputMax(uint32_t rowKind) { return rowKind == 0 ? 99 : rowKind == 1 ? 999 : 9999; }
int32_t hdColInputDefault(int type, int entry) { return utlHdataDefaultThreshold(type, entry); }
