// The character editor's record types: hostcore's 336-byte character record
// with its 268-byte appearance block, read and written by offset, and the
// part choice, part colour and part slot that point into it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace EditCharacter {
constexpr uint32_t kSize = 336;
constexpr size_t kFirstName = 0;  // 7 units
constexpr int kFirstNameUnits = 7;
constexpr size_t kSecondName = 14;  // 11 units
constexpr int kSecondNameUnits = 11;
constexpr size_t kType4Choice = 36;
constexpr size_t kSkinColor = 40;  // colour record of type 10
constexpr size_t kBodyValue2 = 60;
constexpr size_t kBodyValue3 = 62;
constexpr size_t kBodyValue1 = 64;  // the height
constexpr size_t kVoice = 66;
constexpr size_t kAppearance = 68;
void Copy(uint8_t* to, const uint8_t* from);
int Equals(const uint8_t* a, const uint8_t* b);
}  // namespace EditCharacter

namespace EditAppearance {
constexpr uint32_t kSize = 268;
}

// {int16 design index, int16 colour type}.
namespace PartChoice {
constexpr uint32_t kSize = 4;
inline int Design(const uint8_t* c) { return int16_t(uint16_t(c[0] | c[1] << 8)); }
inline int ColorType(const uint8_t* c) { return int16_t(uint16_t(c[2] | c[3] << 8)); }
void Set(uint8_t* c, int design, int colorType);
void Clear(uint8_t* c);
}  // namespace PartChoice

// {uint8 mode[4], int16 hue[4], int16 value[4]}; modes 0 default, 1 hue set,
// 2 value set, 3 skin tone set.
namespace PartColor {
constexpr uint32_t kSize = 20;
inline int Mode(const uint8_t* c, int channel) { return c[channel]; }
int Hue(const uint8_t* c, int channel);
int Value(const uint8_t* c, int channel);
void Clear(uint8_t* c);
}  // namespace PartColor

struct PartSlot {
    uint8_t* choice;
    uint8_t* color;
};

constexpr int kPartTypeCount = 11;
// Where part type t (0..10) keeps its choice and colour in a character
// record; false for any other type.
bool PartLocation(int type, size_t* choiceOffset, size_t* colorOffset);
// The index among the eleven slots and catalogue tables of part type t:
// 0..7 for types 0..7, 8 for type 10, 9 for type 8, 10 for type 9; -1 else.
int PartSlotIndex(int type);
