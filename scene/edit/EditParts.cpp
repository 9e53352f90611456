/*
 * Reads part records straight from the catalogue's byte tables and turns them into names,
 * availability, collection figures and swatch colours. Most lookups by type and index go through
 * Record, which does the bounds check and returns null outside the table, and each caller turns
 * that null into its own neutral answer. Availability combines the record's flags with the part
 * flags in the edit data. The colour helpers work on plain values and keep no state.
 */
#include "scene/edit/EditParts.h"

#include "common/bytes/Bytes.h"
#include "host/Draw2D.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/ParamTable.h"
#include "host/PartCatalog.h"
#include "host/TextCodes.h"
#include "host/Types.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace EditParts {
namespace {
const char16_t kNoName[] = u"";
}

int Count(int type) { return GetPartCatalog()->Count(PartSlotIndex(type)); }

const uint8_t* Record(int type, int index) {
    const int slot = PartSlotIndex(type);
    // The index is cut to 16 bits, so -1 becomes 65535 and fails the count test unless the table
    // really is that long.
    const uint32_t i = uint16_t(index);
    if (slot < 0 || i >= uint32_t(GetPartCatalog()->Count(slot))) return nullptr;
    return GetPartCatalog()->Table(slot) + i * PartCatalog::RecordSize(slot);
}
const uint8_t* DesignInfo(int type, int index) {
    const uint8_t* r = Record(type, index);
    return r ? r + PartRecord::kDesign : nullptr;
}
// A missing record gives 0, which looks like a part with no flags set. Use IsUnavailable where a
// missing record has to count as unavailable.
uint32_t Flags(int type, int index) {
    const uint8_t* r = Record(type, index);
    return r ? ReadU32LE(r + PartRecord::kFlags) : 0;
}

const uint8_t* ColorEntry(const uint8_t* design, int colorType) {
    if (!design) return nullptr;
    const int32_t first = ReadS32LE(design + DesignBlock::kFirstColor);
    if (first == -1) return nullptr;
    // Colour types are consecutive entries from the design's first one: first 40 with colour type
    // 2 reads entry 42. The 64-bit sum cannot overflow, whatever the record holds.
    const int64_t i = int64_t(first) + colorType;
    if (i < 0 || i >= GetPartCatalog()->ColorCount()) return nullptr;
    return GetPartCatalog()->ColorTable() + size_t(i) * PartCatalog::kColorEntrySize;
}

const char16_t* Name(int type, int index) {
    const uint8_t* r = Record(type, index);
    if (!r) return kNoName;
    const uint32_t offset = ReadU32LE(r + PartRecord::kName);
    // The offset counts 16-bit units, not bytes. With an empty pool the offset test already fails,
    // so the unit before the pool is not read.
    PartCatalog* c = GetPartCatalog();
    // The pool's texts are terminated; a name that starts inside it ends inside it
    // only if the pool's last unit is a terminator.
    if (offset >= c->TextUnits() || c->TextPool()[c->TextUnits() - 1] != 0) return kNoName;
    return c->TextPool() + offset;
}

// Each unit becomes one, two or three UTF-8 bytes; 0x3042, for example, gives E3 81 82. A null
// input yields just the terminator.
void WideToText(char* out, int size, const char16_t* in) {
    if (!out || size <= 0) return;
    int n = 0;
    for (; in && *in; ++in) {
        const uint32_t c = *in;
        const int len = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        // One byte is kept for the terminator, and a character that does not fit whole is dropped,
        // so the text is not cut inside a sequence.
        if (n + len > size - 1) break;
        if (len == 1) {
            out[n++] = char(c);
        } else if (len == 2) {
            out[n++] = char(0xC0 | c >> 6);
            out[n++] = char(0x80 | (c & 0x3F));
        } else {
            out[n++] = char(0xE0 | c >> 12);
            out[n++] = char(0x80 | ((c >> 6) & 0x3F));
            out[n++] = char(0x80 | (c & 0x3F));
        }
    }
    out[n] = 0;
}

char* FormatName(char* buffer, int size, int type, int index, int colorType) {
    char name[128];
    WideToText(name, int(sizeof name), Name(type, index));
    const uint8_t* d = DesignInfo(type, index);
    if (EditData::VariantsUnlocked(EditDataPtr) && d && ReadS32LE(d + DesignBlock::kColorTypes) > 1) {
        // Colour type 0 gets the letter A, 2 gets C.
        WideSnprintf(buffer, size, "%s%c", {static_cast<const char*>(name), 'A' + colorType});
    } else {
        WideSnprintf(buffer, size, "%s", {name});
    }
    return buffer;
}

const char* VoiceName(int voice) {
    // Static labels: a label without a text stands for itself.
    static const char* const kLabels[6] = {"EDIT_0126", "EDIT_0127", "EDIT_0128",
                                           "EDIT_0129", "EDIT_0130", "EDIT_0131"};
    // Voices outside 0 to 5 give null rather than a text, so callers have to allow for it.
    if (voice < 0 || voice > 5) return nullptr;
    return MessageTable::GetTextByLabel(kLabels[voice]);
}

bool IsUnavailable(int type, int index) { return IsUnavailableRecord(Record(type, index)); }
// A hidden part is unavailable whatever the edit data says. A part marked as to be obtained is
// unavailable while its flag tests non-zero, and a part with neither mark is available.
bool IsUnavailableRecord(const uint8_t* r) {
    if (!r) return true;
    const uint32_t flags = ReadU32LE(r + PartRecord::kFlags);
    if (flags & PartRecord::kFlagHidden) return true;
    if (flags & PartRecord::kFlagToObtain)
        return EditData::TestPartFlag(EditDataPtr, ReadS32LE(r + PartRecord::kId), 0x80000000u) != 0;
    return false;
}
bool IsNew(int type, int index) {
    const uint8_t* r = Record(type, index);
    return r && EditData::IsPartNew(EditDataPtr, ReadS32LE(r + PartRecord::kId));
}
void ClearNew(int type, int index) {
    if (const uint8_t* r = Record(type, index)) EditData::ClearPartNew(EditDataPtr, ReadS32LE(r + PartRecord::kId));
}
// Asked for every part row of the shown tab each frame: the type's table is
// looked up once and its records read in place.
bool TypeHasNew(int type) {
    const int slot = PartSlotIndex(type);
    if (slot < 0) return false;
    PartCatalog* c = GetPartCatalog();
    const int count = c->Count(slot);
    const uint8_t* r = c->Table(slot);
    const uint32_t size = PartCatalog::RecordSize(slot);
    // The pointer advances by the slot's own record size, since that size depends on the slot. An
    // unavailable part does not count as new here; the two skips mirror IsUnavailableRecord and
    // must change together with it.
    for (int i = 0; i < count; ++i, r += size) {
        const uint32_t flags = ReadU32LE(r + PartRecord::kFlags);
        if (flags & PartRecord::kFlagHidden) continue;
        const int32_t id = ReadS32LE(r + PartRecord::kId);
        if ((flags & PartRecord::kFlagToObtain) && EditData::TestPartFlag(EditDataPtr, id, 0x80000000u) != 0) continue;
        if (EditData::IsPartNew(EditDataPtr, id)) return true;
    }
    return false;
}

bool IsExcluded(int partId) {
    const GameParameters* p = GetGameParameters();
    const uint8_t rows = GameParameters::ExcludedPartRowCount(p);
    const uint8_t columns = GameParameters::ExcludedPartColumnCount(p);
    for (uint8_t r = 0; r < rows; ++r)
        for (uint8_t c = 0; c < columns; ++c)
            if (GameParameters::ExcludedPart(p, r, c) == partId) return true;
    return false;
}

// Adds to both counters instead of setting them, so the caller starts them at zero and can sum
// several types. Hidden and excluded parts enter neither figure.
void CountType(int type, int* total, int* owned) {
    for (int i = 0; i < Count(type); ++i) {
        const uint8_t* r = Record(type, i);
        if ((ReadU32LE(r + PartRecord::kFlags) & PartRecord::kFlagHidden) || IsExcluded(ReadS32LE(r + PartRecord::kId)))
            continue;
        ++*total;
        if (!IsUnavailable(type, i)) ++*owned;
    }
}

int PercentOf(int owned, int total) {
    if (total == 0) return 0;
    if (owned == total) return 100;
    // The integer division drops the fraction: 299 of 300 gives 99, and 1 of 300 gives 0, which is
    // then raised to 1.
    float p = float(owned * 100 / total);
    // Some owned but not all stays between 1 and 99.
    if (p < 1.0f) p = 1.0f;
    if (p > 99.0f) p = 99.0f;
    return int(p);
}

int CollectionPercent() {
    int total = 0, owned = 0;
    // Parts are summed over the types before dividing, so large types weigh more: 10 of 10 in one
    // and 0 of 90 in another make 10 percent.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9}) CountType(type, &total, &owned);
    return PercentOf(owned, total);
}

bool HasCustomColor(const PartSlot* slot) {
    if (!slot || !slot->color) return false;
    for (int c = 0; c < 4; ++c) {
        // Modes 0 and 3 do not count as custom; one channel in any other mode is enough.
        const int m = PartColor::Mode(slot->color, c);
        if (m != 0 && m != 3) return true;
    }
    return false;
}

// Mode 0 is always the default. Otherwise the entry's third byte picks the mode that can match:
// -100 means mode 2, compared by value, and anything else means mode 1, compared by hue. With
// bytes -100 and 20 at the end, mode 2 with value 20 is the default and mode 1 is not.
bool IsDefaultChannel(const uint8_t* channel, int mode, int hue, int value) {
    if (mode == 0) return true;
    const bool valueOnly = int8_t(channel[2]) == -100;
    if (mode != (valueOnly ? 2 : 1)) return false;
    return mode == 1 ? hue == ReadS16LE(channel) : value == int8_t(channel[3]);
}

// The result is cut towards zero before the clamp: halfway from 10 to 15 gives 12.
int Lerp(int lo, int hi, float t) {
    // Limited by hostcore's clamp in the order (lo, hi): a channel whose
    // lowest value lies above its highest always gets its lowest.
    return int(ClampFloat(float(int(float(lo) + float(hi - lo) * t)), float(lo), float(hi)));
}

float Fraction(int v, int lo, int hi) {
    // Equal ends would divide by zero. Reversed ends still work, because both differences change
    // sign.
    if (lo == hi) return 0.0f;
    float t = float(v - lo) / float(hi - lo);
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

namespace {
// The base colour (ARGB) shifted by hostcore's HSV operations.
uint32_t Shifted(uint32_t argb, const HsvColor& shift) {
    // The colour type used for HSV has red in its low byte, so red and blue trade places on the
    // way in and again on the way out: 0xFF66A2CE goes in as 0xFFCEA266.
    const uint32_t a = ColorFromArgb(argb).argb;
    HsvColor hsv = HsvColor::FromColor(Color{(a & 0xFF000000u) | (a & 0xFF) << 16 | (a & 0xFF00u) | (a >> 16 & 0xFF)});
    hsv.Shift(shift);
    const uint32_t c = hsv.ToColor().packed;
    return (c & 0xFF000000u) | (c & 0xFF) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFF);
}
}  // namespace

uint32_t ChannelSwatchColor(const HsvColor& shift, int lo, int hi) {
    // A saturation shift of -1 marks a grey channel, and the limit just above it absorbs rounding.
    // For a value shift of 0.25 between 0 and 50, 25 lies halfway and the grey level is 127.
    if (shift.s < -0.99999988f) {
        const int g = int(Fraction(int(shift.v * 100.0f), lo, hi) * 255.0f);
        ColorArgb grey;
        return ColorSetComponents(&grey, 255, g, g, g)->argb;
    }
    return Shifted(0xFF0000FFu, shift);
}

uint32_t SkinSwatchColor(const HsvColor& shift) { return Shifted(0xFF66A2CEu, shift); }
}  // namespace EditParts

char16_t* SjisToWide(const char* text, char16_t* out, int count) {
    if (!text || !out || count <= 0) return nullptr;
    int n = 0;
    // Room for the terminator is kept, so a count of 1 writes only that. Decoding stops at the
    // first zero code, and the caller's own text pointer does not move.
    while (n + 1 < count)
        if (const unsigned c = SjisDecodeChar(&text))
            out[n++] = char16_t(c);
        else
            break;
    out[n] = 0;
    return out;
}
