// Presentation data of the display board: scenes, dot-matrix animations,
// scroll steps, lamp and sound programs, variant lists. The formats are the
// board's; the values are our own small set.
#pragma once
#include <cstdint>

namespace mpres {

struct Scene {
    uint8_t lamp[3];
    uint8_t layer[2];
    uint8_t sound;
};
struct Stream16 {
    const uint16_t* words;
    int count;
};
struct Stream32 {
    const uint32_t* words;
    int count;
};
struct ScrollPair {
    uint16_t count;
    uint16_t stepWord;  // bits 0-11 time, 12-14 columns, 15 towards higher columns
};
struct ScrollEntry {
    const ScrollPair* pairs[2];
    int counts[2];
};
struct VariantPair {
    uint16_t weight;
    uint16_t value;
};
struct VariantList {
    const VariantPair* pairs;
    int count;
};

const Scene* SceneAt(int n);         // 0..248, null beyond
Stream16 Animation(int n);           // empty when unknown
const ScrollEntry* ScrollAt(int n);  // null when unknown
Stream32 LampProgram(int channel, int n);
const uint8_t* SoundRow(int n);  // four stream numbers, null when unknown
Stream32 SoundStream(int n);
const VariantList* Variants(int n);  // lists 1..26, null beyond
// 5 x 7 digit glyphs for the count display, one byte per column (bit 0 = top).
extern const uint8_t kDigitGlyph[10][5];

}  // namespace mpres
