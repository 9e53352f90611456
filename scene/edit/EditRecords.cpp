/*
 * Reads, writes and compares the character record and its choice and colour records by byte
 * offset, and maps a part type to its place in them.
 */
#include "scene/edit/EditRecords.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace EditCharacter {
void Copy(uint8_t* to, const uint8_t* from) { std::memmove(to, from, kSize); }
int Equals(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kSize) == 0; }
}  // namespace EditCharacter

namespace PartChoice {
// Both values are cut to 16 bits and stored low byte first, the order Design and ColorType read.
void Set(uint8_t* c, int design, int colorType) {
    WriteS16LE(c, int16_t(design));
    WriteS16LE(c + 2, int16_t(colorType));
}
void Clear(uint8_t* c) { Set(c, 0, 0); }
}  // namespace PartChoice

namespace PartColor {
// Channels run from 0 to 3; channel 2 has its hue at byte 8 and its value at byte 16.
int Hue(const uint8_t* c, int channel) { return ReadS16LE(c + 4 + 2 * channel); }
int Value(const uint8_t* c, int channel) { return ReadS16LE(c + 12 + 2 * channel); }
void Clear(uint8_t* c) { std::memset(c, 0, kSize); }
}  // namespace PartColor

bool PartLocation(int type, size_t* choiceOffset, size_t* colorOffset) {
    using EditCharacter::kAppearance;
    // Offsets in the appearance block of the choices and colours of types 0..10.
    static const int kChoice[kPartTypeCount] = {26, 30, 34, 38, -1, 42, 46, 50, 58, 62, 54};
    static const int kColor[kPartTypeCount] = {66, 86, 106, 126, 146, 166, 186, 206, 226, 246, -1};
    // The -1 entries are not read: types 4 and 10 take the fixed offsets outside the block. Type 8
    // gives 68 + 58 = 126 and 68 + 226 = 294.
    if (type < 0 || type >= kPartTypeCount) return false;
    *choiceOffset = type == 4 ? EditCharacter::kType4Choice : kAppearance + size_t(kChoice[type]);
    *colorOffset = type == 10 ? EditCharacter::kSkinColor : kAppearance + size_t(kColor[type]);
    return true;
}

// Type 10's choice lies between those of types 7 and 8, so it takes slot 8 and pushes types 8 and
// 9 up by one.
int PartSlotIndex(int type) {
    static const int kSlot[kPartTypeCount] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 8};
    return type >= 0 && type < kPartTypeCount ? kSlot[type] : -1;
}
