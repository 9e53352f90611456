#include "host/EditData.h"

#include <cstring>

#include "host/Stream.h"

namespace EditData {
namespace {
// The mark byte of a part id, or null for an id without marks.
size_t MarkOffset(int partId, bool* ok) {
    *ok = partId >= 0 && partId < kPartMarkCount;
    return *ok ? kPartMarks + size_t(partId) : 0;
}
}  // namespace

int NeedsEdit(GameRecord* edit) { return edit->S32(kNeedsEdit) != 0; }
int IsFirstEdit(GameRecord* edit) { return NeedsEdit(edit); }
void ClearFirstEdit(GameRecord* edit) { edit->SetS32(kNeedsEdit, 0); }
uint8_t* GetCharacter(GameRecord* edit) { return edit->Bytes(kCharacter, kCharacterSize); }
const uint8_t* GetProfile(GameRecord* edit) { return GetCharacter(edit); }

void GetPlayerName(GameRecord* edit, char16_t* out, int count) {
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
