/*
 * Reads and changes the character-edit part of a GameRecord, carries appearances between character
 * records, and turns part colour choices into HSV shifts. An AppearanceSet is filled either by
 * Capture, which copies a whole look, or by BuildFromMask, which picks a design for five clothing
 * types; Apply then writes back whichever was stored. The appearance block starts at byte 68 of a
 * character record but may also be passed separately, in which case offsets into it are 68 lower.
 */
#include "host/EditData.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Draw2D.h"
#include "host/PartCatalog.h"
#include "host/Stream.h"
#include "host/Trace.h"

namespace EditData {
namespace {
// The mark byte of a part id, or null for an id without marks.
size_t MarkOffset(int partId, bool* ok) {
    *ok = partId >= 0 && partId < kPartMarkCount;
    // The zero for a bad id is itself a usable offset, so callers must test ok before they touch
    // the record.
    return *ok ? kPartMarks + size_t(partId) : 0;
}
}  // namespace

int NeedsEdit(GameRecord* edit) { return edit->S32(kNeedsEdit) != 0; }
int IsFirstEdit(GameRecord* edit) { return NeedsEdit(edit); }
void ClearFirstEdit(GameRecord* edit) { edit->SetS32(kNeedsEdit, 0); }
uint8_t* GetCharacter(GameRecord* edit) { return edit->Bytes(kCharacter, kCharacterSize); }
const uint8_t* GetProfile(GameRecord* edit) { return GetCharacter(edit); }

void GetPlayerName(GameRecord* edit, char16_t* out, int count) {
    // Room for the terminator comes out of count: a count of 4 gives at most three characters, and
    // a count of 1 gives an empty string.
    if (!out || count <= 0) return;
    const uint8_t* name = GetCharacter(edit);
    int n = 0;
    // The first name has 7 units; its last is always the terminator.
    for (; n < count - 1 && n < 6; ++n) {
        const char16_t c = char16_t(ReadU16LE(name + 2 * n));
        if (!c) break;
        out[n] = c;
    }
    out[n] = 0;
}

bool Write(GameRecord* edit, StreamWriter* writer) { return writer->WriteBytes(edit->Bytes(0, kSerialSize), kSerialSize); }
bool Read(GameRecord* edit, StreamReader* reader) {
    // The bytes go through a local buffer so that a failed read leaves the record as it was.
    uint8_t bytes[kSerialSize];
    if (!reader->ReadBytes(bytes, kSerialSize)) return false;
    std::memcpy(edit->Bytes(0, kSerialSize), bytes, kSerialSize);
    return true;
}

int HasColorTab(GameRecord* edit) { return (edit->U32(kFlags) & kFlagColorTab) != 0; }
int DesignSetsAvailable(GameRecord* edit, GameData*) { return (edit->U32(kFlags) & kFlagDesignSets) != 0; }
int VariantsUnlocked(GameRecord* edit) { return (edit->U32(kFlags) & kFlagVariants) != 0; }

uint32_t TestPartFlag(GameRecord* edit, int partId, uint32_t mask) {
    bool ok;
    const size_t off = MarkOffset(partId, &ok);
    if (!ok) return 0;
    // The lock mark is reported as bit 31, whatever its place in the mark byte, so a mask without
    // that bit gives 0.
    const uint32_t flags = (edit->U8(off) & kMarkLocked) ? 0x80000000u : 0u;
    return flags & mask;
}
int IsPartNew(GameRecord* edit, int partId) {
    bool ok;
    const size_t off = MarkOffset(partId, &ok);
    return ok && (edit->U8(off) & kMarkNew) != 0;
}
void ClearPartNew(GameRecord* edit, int partId) {
    bool ok;
    const size_t off = MarkOffset(partId, &ok);
    if (ok) edit->SetU8(off, uint8_t(edit->U8(off) & ~kMarkNew));
}
int IsDesignSetNew(GameRecord* edit) { return (edit->U32(kFlags) & kFlagDesignSetNew) != 0; }
void ClearDesignSetNew(GameRecord* edit) { edit->SetU32(kFlags, edit->U32(kFlags) & ~kFlagDesignSetNew); }
}  // namespace EditData

namespace {
// The clothing types' choice and colour offsets in a character record and
// their catalogue slots.
struct ClothingPart {
    size_t choice, color;
    int slot;
};
// Offsets count from the start of the character record: the first type has its choice at 102 and
// its colours at 174, which are 34 and 106 within a separate appearance block.
const ClothingPart kClothing[5] = {
    {68 + 34, 68 + 106, 2}, {68 + 38, 68 + 126, 3}, {68 + 42, 68 + 166, 5}, {68 + 58, 68 + 226, 9}, {68 + 62, 68 + 246, 10}};
// The captured span: the type-4 choice to the end of the appearance block.
constexpr size_t kCaptureFrom = 36;
}  // namespace

void AppearanceSet::Init() {
    std::memset(record_, 0, sizeof record_);
    whole_ = false;
    // With no whole look and outfit -1 the set is empty, and Apply leaves the character alone.
    outfit_ = -1;
}
void AppearanceSet::Capture(const uint8_t* character, const uint8_t* appearance) {
    HOST_CALL(static_cast<const void*>(this));
    Init();
    if (!character) return;
    // Bytes 0 to 35 are not captured, and Apply doesn't write them either, so the target keeps its
    // own name.
    std::memcpy(record_ + kCaptureFrom, character + kCaptureFrom, 68 - kCaptureFrom);
    // The appearance block may live apart from the record.
    std::memcpy(record_ + 68, appearance ? appearance : character + 68, EditData::kCharacterSize - 68);
    whole_ = true;
}
void AppearanceSet::BuildFromMask(uint32_t mask, int flag) {
    Init();
    // The lowest set bit picks the outfit: mask 0x28 gives 3. An empty mask ends at 32 and leaves
    // the set empty.
    int r = 0;
    while (r < 32 && !(mask >> r & 1)) ++r;
    HOST_CALL(static_cast<const void*>(this), mask, flag, r);
    if (r == 32) return;
    outfit_ = r;
    PartCatalog* catalog = GetPartCatalog();
    for (int k = 0; k < 5; ++k) {
        const int count = catalog->Count(kClothing[k].slot);
        // Outfit 3 with k = 2 and four designs gives (3 + 1 + 2) % 4 = 2. An empty catalogue slot
        // gives design 0 and avoids a division by zero.
        const int design = count > 0 ? (r + 1 + k) % count : 0;
        // Stored low byte first; the upper two of the four bytes ApplyOutfit copies are still zero
        // from Init.
        record_[kClothing[k].choice] = uint8_t(design);
        record_[kClothing[k].choice + 1] = uint8_t(design >> 8);
    }
}
void AppearanceSet::ApplyOutfit(uint8_t* character, uint8_t* appearance) const {
    HOST_CALL(static_cast<const void*>(this), outfit_);
    if (!character || outfit_ < 0) return;
    uint8_t* block = appearance ? appearance : character + 68;
    for (const ClothingPart& p : kClothing) {
        std::memcpy(block + (p.choice - 68), record_ + p.choice, 4);
        // Twenty bytes are the four modes, four hues and four values that ComputeChannels reads;
        // zeroed, each channel falls back to its catalogue default.
        std::memset(block + (p.color - 68), 0, 20);
    }
}
void AppearanceSet::Apply(uint8_t* character, uint8_t* appearance) const {
    HOST_CALL(static_cast<const void*>(this), whole_, outfit_);
    if (!character) return;
    if (!whole_) return ApplyOutfit(character, appearance);
    std::memcpy(character + kCaptureFrom, record_ + kCaptureFrom, 68 - kCaptureFrom);
    std::memcpy(appearance ? appearance : character + 68, record_ + 68, EditData::kCharacterSize - 68);
}
void AppearanceSet::ConvertModel() { HOST_CALL(static_cast<const void*>(this)); }

namespace PartColor {
namespace {
constexpr int kValueOnly = -100;
HsvColor ShiftOf(bool valueOnly, int hue, int value) {
    return valueOnly ? HsvColor{0.0f, -1.0f, float(value) / 100.0f} : HsvColor{float(hue), 0.0f, float(value) / 100.0f};
}
}  // namespace

void ComputeChannels(HsvColor out[4], const uint8_t* entry, const uint8_t* color) {
    for (int c = 0; c < 4; ++c) {
        const uint8_t* def = entry ? entry + 4 * c : nullptr;
        const int mode = color ? color[c] : 0;
        // A catalogue entry has four bytes per channel: a 16-bit hue, a marker and a signed value.
        // Mode 1 replaces just the hue, modes 2 and 3 just the value. Values are hundredths, so a
        // byte of 0xF6 is -10 and comes out as -0.1.
        int hue = def ? ReadS16LE(def) : 0, value = def ? int8_t(def[3]) : 0;
        if (color && mode == 1) hue = ReadS16LE(color + 4 + 2 * c);
        if (color && (mode == 2 || mode == 3)) value = ReadS16LE(color + 12 + 2 * c);
        // The marker is taken from the entry even when the player chose a colour, so a value-only
        // channel drops a hue set by mode 1.
        out[c] = ShiftOf(def && int8_t(def[2]) == kValueOnly, hue, value);
    }
}

void ComputeSkin(HsvColor* out, const uint8_t* entry, int mode, int, int value) {
    if (!out) return;
    // Mode 3 takes the caller's value; other modes use the entry's own, or 0 without an entry.
    const int v = mode == 3 ? value : entry ? int8_t(entry[3]) : 0;
    *out = HsvColor{0.0f, 0.0f, float(v) / 100.0f};
}

void ComputeAdjust(HsvColor* out, int mode, int hue, int value) {
    if (!out) return;
    *out = mode == 1 ? HsvColor{float(hue), 0.0f, 0.0f}
           : mode == 2 ? HsvColor{0.0f, -1.0f, float(value) / 100.0f}
                       : HsvColor{0.0f, -1.0f, 0.0f};
}
}  // namespace PartColor
