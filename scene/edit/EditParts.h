// The editor's access to hostcore's parts catalogue: records by part type
// and design index, names, colour defaults, availability, new marks and the
// collection percentage. Every index that comes from the save data or the
// disc is bounded here: outside the catalogue there is no record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scene/edit/EditRecords.h"

struct HsvColor;

namespace PartRecord {
constexpr size_t kId = 0;
constexpr size_t kName = 8;
constexpr size_t kFlags = 12;
constexpr size_t kDesign = 16;  // the design block DesignInfo returns
constexpr uint32_t kFlagHidden = 0x40000000u;
constexpr uint32_t kFlagToObtain = 0x80000000u;
}  // namespace PartRecord

// Offsets in a design block (record + 16).
namespace DesignBlock {
constexpr size_t kChannelKinds = 16;
constexpr size_t kChannelMin = 20;
constexpr size_t kChannelMax = 24;
constexpr size_t kColorTypes = 28;
constexpr size_t kFirstColor = 32;
}  // namespace DesignBlock

namespace EditParts {
int Count(int type);
// The record, or null for a type above 10 or an index outside the type's table.
const uint8_t* Record(int type, int index);
const uint8_t* DesignInfo(int type, int index);
uint32_t Flags(int type, int index);
// The colour defaults of a colour type, or null (no colours, or outside the table).
const uint8_t* ColorEntry(const uint8_t* design, int colorType);
// The part's name; an empty text when the record or its name is outside the catalogue.
const char16_t* Name(int type, int index);
// The name as display text, with the colour type's letter when variants are
// unlocked and the design has more than one colour type.
char* FormatName(char* buffer, int size, int type, int index, int colorType);
const char* VoiceName(int voice);
bool IsUnavailable(int type, int index);
// The same for a record in hand (null: unavailable).
bool IsUnavailableRecord(const uint8_t* record);
bool IsNew(int type, int index);
void ClearNew(int type, int index);
bool TypeHasNew(int type);
bool IsExcluded(int partId);
void CountType(int type, int* total, int* owned);
int CollectionPercent();
// The percentage of `owned` of `total` counted parts as the header shows it.
int PercentOf(int owned, int total);
bool HasCustomColor(const PartSlot* slot);
// Whether a channel's (mode, hue, value) is its colour entry's default
// (`channel` the entry's 4-byte channel record).
bool IsDefaultChannel(const uint8_t* channel, int mode, int hue, int value);
float Fraction(int v, int lo, int hi);
int Lerp(int lo, int hi, float t);
// The swatch colour (ARGB) of a channel's colour shift (hostcore's
// PartColor computations): a grey channel shows the grey of its value between
// lo and hi, any other the base colour shifted.
uint32_t ChannelSwatchColor(const HsvColor& shift, int lo, int hi);
// The skin tone's swatch: the base skin colour shifted.
uint32_t SkinSwatchColor(const HsvColor& shift);
// 16-bit text as the text renderer's UTF-8 (at most size - 1 bytes, terminated).
void WideToText(char* out, int size, const char16_t* in);
}  // namespace EditParts

// Shift-JIS text as 16-bit text: at most count - 1 units, terminated; null
// (nothing written) when an argument is null or the count is not positive.
char16_t* SjisToWide(const char* text, char16_t* out, int count);
