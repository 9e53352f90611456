// Our own small presentation set for the display board. Scenes the rules name
// keep their roles (navigation, hundred marks, bonus, payout, reach); most
// other scenes are quiet rows that leave every player alone.
#include "MachinePresentation.h"

namespace mpres {

namespace {

// Dot-matrix frames: a frame word (timer) and its 32 columns; bit 15 = top row.
#define BLANK32 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
// Navigation to one colour: the whole panel blinks the colour's band.
const uint16_t kNavRedAnim[] = {
    0x0800 | 20,  // loop 20 times
    8,           0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00,  0x0F00, 0x0F00, 0, 0,
    0,           0,      0,      0,      0,      0,      0,      0,      0,       0,      0,      0, 0,
    0,           0,      0,      0,      0,      0,      0,      8,      BLANK32, 0x1000, 0x0080,
};
const uint16_t kNavBlueAnim[] = {
    0x0800 | 20, 8,      0,      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F00, 0x0F00, 0x0F00, 0x0F00,  0x0F00, 0x0F00,
    0x0F00,      0x0F00, 0x0F00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,      0,      8,      BLANK32, 0x1000, 0x0080,
};
const uint16_t kNavBlackAnim[] = {
    0x0800 | 20, 8,      0,      0,      0,      0,      0,      0,      0, 0,       0,      0,      0,
    0,           0,      0,      0,      0,      0,      0,      0,      0, 0,       0,      0x0F00, 0x0F00,
    0x0F00,      0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 8, BLANK32, 0x1000, 0x0080,
};
// Two colours at once: both bands, held until the next stop replaces them.
const uint16_t kNavTwoAnim[] = {
    0x0200, 12,     0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00,  0x0F00, 0x0F00, 0,
    0x00F0, 0x00F0, 0x00F0, 0x00F0, 0x00F0, 0x00F0, 0x00F0, 0x00F0, 0x00F0, 0x00F0,  0,      0x000F, 0x000F,
    0x000F, 0x000F, 0x000F, 0x000F, 0x000F, 0x000F, 0x000F, 0x000F, 12,     BLANK32, 0x0400,
};
// Attract: a banner that scrolls from right to left, then ends.
const uint16_t kAttractAnim[] = {
    0x2000 | 1, 40, 0x7FFE, 0x4002, 0x4002, 0x7FFE, 0, 0x7FFE, 0x0102, 0x0102, 0x7FFE, 0, 0x7FFE,  0x4000, 0x4000,
    0x4000,     0,  0x7FFE, 0x4442, 0x4442, 0x4002, 0, 0x7FFE, 0x0002, 0x0002, 0x0002, 0, 0,       0,      0,
    0,          0,  0,      0,      0,      0,      0, 0,      0,      0,      0,      0, BLANK32, 0x0080,
};
// Short flashes: bonus start, JAC start, a generic one.
const uint16_t kFlashAnim[] = {
    0x0800 | 6, 4,      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,  0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF,     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,  0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF,     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 4,      BLANK32, 0x1000, 0x0080,
};
const uint16_t kIdleAnim[] = {1, BLANK32, 0x4000};
const uint16_t kCountValueAnim[] = {0x0080};  // the count display draws the columns itself
const uint16_t kCountLastAnim[] = {0x0100};   // held until the medal command shifts it away
// Hundred marks: one frame per mark, shown for about a second.
const uint16_t kMarkAnim[] = {
    60,     0, 0,      0,      0,      0,      0, 0, 0, 0x1FF8, 0x1008, 0x1008, 0x1FF8, 0, 0x1FF8, 0x1008, 0x1008,
    0x1FF8, 0, 0x1FF8, 0x1008, 0x1008, 0x1FF8, 0, 0, 0, 0,      0,      0,      0,      0, 0,      0,      0x0080,
};

struct AnimEntry {
    int number;
    const uint16_t* words;
    int count;
};
#define ANIM(n, a) \
    { n, a, int(sizeof(a) / sizeof(a[0])) }
const AnimEntry kAnims[] = {
    ANIM(1, kAttractAnim),  ANIM(2, kIdleAnim),          ANIM(10, kFlashAnim),       ANIM(11, kFlashAnim),
    ANIM(0x32, kIdleAnim),  ANIM(0x3A, kCountValueAnim), ANIM(0x3B, kCountLastAnim), ANIM(51, kNavRedAnim),
    ANIM(52, kNavBlueAnim), ANIM(53, kNavBlackAnim),     ANIM(54, kNavTwoAnim),      ANIM(55, kNavTwoAnim),
    ANIM(56, kNavTwoAnim),  ANIM(0x6B, kMarkAnim),       ANIM(0x6C, kMarkAnim),      ANIM(0x6D, kMarkAnim),
    ANIM(0x6E, kMarkAnim),  ANIM(0x6F, kMarkAnim),       ANIM(0x70, kMarkAnim),
};
#undef ANIM

const ScrollPair kAttractScroll[] = {{40, 0x8000 | 0x1000 | 6}, {0, 0}};
const ScrollEntry kScrolls[] = {{{kAttractScroll, kAttractScroll}, {2, 2}}};

// Lamp programs, per channel: (time, word) pairs with loops.
const uint32_t kLampBlink[] = {0x8000 | 8, 10, 0xFFFFFFFF, 10, 0, 0x4000, 0x0400};
const uint32_t kLampChase[] = {0x1000, 6, 0x00000111, 6, 0x00000222, 6, 0x00000444, 0x2000};
const uint32_t kLampOn[] = {30, 0x00000FFF, 0x0800};
const uint32_t kLampOff[] = {0x0400};
struct LampEntry {
    const uint32_t* words;
    int count;
};
#define LAMP(a) \
    { a, int(sizeof(a) / sizeof(a[0])) }
const LampEntry kLamps[] = {{nullptr, 0}, LAMP(kLampBlink), LAMP(kLampChase), LAMP(kLampOn), LAMP(kLampOff)};
#undef LAMP

// Sound streams (one per channel of a sound row): machine sound ids 1..12.
const uint32_t kSndBonus[] = {0xC000 | 4, 0xD000 | 100, 0xF400 | 1, 0x4000 | 120, 0};
const uint32_t kSndPay[] = {0xF400 | 2, 0x4000 | 6, 0};
const uint32_t kSndReach[] = {0xF400 | 3, 0x4000 | 30, 0};
const uint32_t kSndNav[] = {0x2000 | 3, 0xF400 | 4, 0x4000 | 10, 0x1000, 0};
const uint32_t kSndStop[] = {0xF400 | 5, 0};
const uint32_t kSndEnd[] = {0xE000, 0};
struct SoundEntry {
    const uint32_t* words;
    int count;
};
#define SND(a) \
    { a, int(sizeof(a) / sizeof(a[0])) }
const SoundEntry kSoundStreams[] = {{nullptr, 0}, SND(kSndBonus), SND(kSndPay), SND(kSndReach),
                                    SND(kSndNav), SND(kSndStop),  SND(kSndEnd)};
#undef SND
const uint8_t kSoundRows[][4] = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 4, 0}, {0, 5, 0, 0}, {6, 6, 6, 0},
};

struct SceneDef {
    int number;
    Scene scene;
};
// lamp 0, 1, 2; layer 0, 1; sound row
const SceneDef kSceneDefs[] = {
    {1, {{2, 0, 0}, {0, 1}, 0}},        // attract
    {2, {{0, 0, 0}, {2, 0}, 0}},        // attract under the navigation lock
    {0x25, {{4, 4, 4}, {0, 0}, 6}},     // base scene cleared
    {0x72, {{0, 1, 0}, {51, 0}, 4}},    // navigation Red
    {0x73, {{0, 1, 0}, {52, 0}, 4}},    // navigation Blue
    {0x74, {{0, 1, 0}, {53, 0}, 4}},    // navigation Black
    {0x78, {{0, 0, 0}, {0x6B, 0}, 0}},  // hundred marks 500..1000
    {0x79, {{0, 0, 0}, {0x6C, 0}, 0}}, {0x7A, {{0, 0, 0}, {0x6D, 0}, 0}},
    {0x7B, {{0, 0, 0}, {0x6E, 0}, 0}}, {0x7C, {{0, 0, 0}, {0x6F, 0}, 0}},
    {0x7D, {{0, 0, 0}, {0x70, 0}, 0}}, {0x7E, {{1, 1, 1}, {10, 0}, 1}},  // BIG start in assist time
    {0x80, {{1, 1, 1}, {10, 0}, 1}},                                     // BIG start
    {0x85, {{1, 0, 1}, {11, 0}, 1}},                                     // JAC start outside BIG
    {0x87, {{1, 0, 0}, {11, 0}, 0}},   {0x88, {{1, 0, 0}, {11, 0}, 0}},
    {0x8A, {{4, 4, 4}, {0, 0}, 6}},                                        // BIG end
    {0x8B, {{4, 4, 4}, {0, 0}, 6}},    {0x8D, {{0, 0, 0}, {0x32, 0}, 0}},  // medal in
    {0x9B, {{0, 0, 0}, {2, 0}, 5}},                                        // stop: ends a navigation on the panel
    {0x9C, {{0, 0, 0}, {2, 0}, 5}},    {0x9D, {{0, 0, 0}, {0, 0}, 5}},
    {0xD2, {{0, 2, 0}, {0, 0}, 3}},                                      // reach
    {0xD3, {{0, 2, 0}, {0, 0}, 3}},    {0xD6, {{0, 1, 0}, {51, 0}, 4}},  // navigation in BIG
    {0xD7, {{0, 1, 0}, {52, 0}, 4}},   {0xD8, {{0, 1, 0}, {53, 0}, 4}},
    {0xDC, {{0, 1, 0}, {54, 0}, 4}},  // second-stop navigations
    {0xDD, {{0, 1, 0}, {56, 0}, 4}},   {0xDE, {{0, 1, 0}, {54, 0}, 4}},
    {0xDF, {{0, 1, 0}, {55, 0}, 4}},   {0xE0, {{0, 1, 0}, {56, 0}, 4}},
    {0xE1, {{0, 1, 0}, {55, 0}, 4}},   {0xEC, {{0, 0, 3}, {0, 0}, 2}},  // payout
    {0xED, {{0, 0, 3}, {0, 0}, 2}},    {0xEE, {{0, 0, 3}, {0, 0}, 2}},
    {0xEF, {{0, 0, 3}, {0, 0}, 2}},
};

struct SceneTable {
    Scene rows[249];
    SceneTable() : rows{} {
        for (const SceneDef& d : kSceneDefs) rows[d.number] = d.scene;
    }
};
// Built before main: the display asks for a scene many times a game.
const SceneTable kSceneTable;
const SceneTable& Scenes() { return kSceneTable; }

// Variant lists 1..26: (weight, value); the weights of a list reach 256.
const VariantPair kV1[] = {{224, 0}, {16, 0x1000}, {8, 0x2000}, {8, 0x0102}};
const VariantPair kV2[] = {{200, 0}, {40, 0x0006}, {16, 0x0802}};
const VariantPair kV3[] = {{200, 0}, {40, 0x0007}, {16, 0x0802}};
const VariantPair kV5[] = {{232, 0}, {16, 0x0100}, {8, 0x2000}};
const VariantPair kV6[] = {{128, 0x0006}, {96, 0x0206}, {32, 0x8000}};
const VariantPair kV7[] = {{128, 0x0007}, {96, 0x0207}, {32, 0x8000}};
const VariantPair kVBonus[] = {{96, 0x0014}, {96, 0x0015}, {64, 0x0816}};
const VariantPair kVQuiet[] = {{256, 0}};
const VariantPair kVAnnounced[] = {{128, 0x0018}, {64, 0x0019}, {64, 0x081A}};
#define LIST(a) \
    { a, int(sizeof(a) / sizeof(a[0])) }
const VariantList kVariantLists[27] = {
    {nullptr, 0},  LIST(kV1),         LIST(kV2),         LIST(kV3),         LIST(kVQuiet),     LIST(kV5),
    LIST(kV6),     LIST(kV7),         LIST(kVBonus),     LIST(kVBonus),     LIST(kVBonus),     LIST(kVBonus),
    LIST(kVBonus), LIST(kVQuiet),     LIST(kVQuiet),     LIST(kVAnnounced), LIST(kVAnnounced), LIST(kVAnnounced),
    LIST(kVQuiet), LIST(kVQuiet),     LIST(kVQuiet),     LIST(kVAnnounced), LIST(kVAnnounced), LIST(kVAnnounced),
    LIST(kVQuiet), LIST(kVAnnounced), LIST(kVAnnounced),
};
#undef LIST

}  // namespace

const uint8_t kDigitGlyph[10][5] = {
    {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}, {0x42, 0x61, 0x51, 0x49, 0x46},
    {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10}, {0x27, 0x45, 0x45, 0x45, 0x39},
    {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03}, {0x36, 0x49, 0x49, 0x49, 0x36},
    {0x06, 0x49, 0x49, 0x29, 0x1E},
};

const Scene* SceneAt(int n) { return n >= 0 && n < 249 ? &Scenes().rows[n] : nullptr; }

Stream16 Animation(int n) {
    for (const AnimEntry& a : kAnims)
        if (a.number == n) return {a.words, a.count};
    return {nullptr, 0};
}

const ScrollEntry* ScrollAt(int n) { return n == 1 ? &kScrolls[0] : nullptr; }

Stream32 LampProgram(int channel, int n) {
    if (channel < 0 || channel > 2 || n <= 0 || n >= int(sizeof(kLamps) / sizeof(kLamps[0]))) return {nullptr, 0};
    return {kLamps[n].words, kLamps[n].count};
}

const uint8_t* SoundRow(int n) {
    return n > 0 && n < int(sizeof(kSoundRows) / sizeof(kSoundRows[0])) ? kSoundRows[n] : nullptr;
}

Stream32 SoundStream(int n) {
    if (n <= 0 || n >= int(sizeof(kSoundStreams) / sizeof(kSoundStreams[0]))) return {nullptr, 0};
    return {kSoundStreams[n].words, kSoundStreams[n].count};
}

const VariantList* Variants(int n) { return n >= 1 && n <= 26 ? &kVariantLists[n] : nullptr; }

}  // namespace mpres
