/*
 * Holds the layouts, sounds and sprite rows that the books share. LoadLayout fills a slot from the
 * archive, GetLayout hands it out and ReleaseLayouts empties all three; a slot number out of range
 * is ignored or gives an empty layout.
 */
#include "scene/book/common/BookResource.h"

#include <cstring>

#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "host/Sound.h"
#include "scene/book/common/SceneBook.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
// Slot, part and animation key of each row. Rows 0 to 2 use layout slot 0, rows 3 to 7 slot 1 and
// rows 8 to 13 slot 2; a changed order breaks callers that pass row numbers.
const BookSpriteRow kSpriteTable[BookResource::kSpriteRows] = {
    {0, 0x266, 0xD5E8EE20}, {0, 0x18E, 0x76931DAF}, {0, 0x18E, 0xDD2FD9E4}, {1, 0x18E, 0x1170BD5E},
    {1, 0x18E, 0x1170BD5D}, {1, 0x116, 0xD5E8EE20}, {1, 0x235, 0x1170BD5E}, {1, 0x235, 0x1170BD5D},
    {2, 0x0, 0x612A7750},   {2, 0x2, 0x612A7750},   {2, 0x5, 0x612A7750},   {2, 0x8, 0x612A7750},
    {2, 0xD, 0x612A7750},   {2, 0xB, 0x612A7750},
};
// Both cues are in the common bank: the tab switch and the book closing.
constexpr uint32_t kCueKeys[2] = {0xA55B4369u, 0xC5493A16u};
}  // namespace

BookResource::BookResource(SceneBook* scene) : ArbeitResource(scene) {}
BookResource::~BookResource() {}

void BookResource::LoadLayout(int slot) {
    if (slot < 0 || slot >= kLayoutSlots) return;
    LoadCseEntries(&cse[slot], 2 * slot, 2 * slot + 1);
}

void BookResource::ReleaseLayouts() {
    for (int i = 0; i < kLayoutSlots; ++i) ReleaseCse(&cse[i]);
}

void BookResource::StopSound() {
    StopBgm();
    GetSoundSystem()->UnloadBanks();
}

void BookResource::PlayBgm() { GetStreamPlayer()->Play(kAmbience, 60, 0); }
void BookResource::StopBgm() { GetStreamPlayer()->Stop(0); }

int BookResource::PlaySe(int row, float fade) {
    if (row < 0 || row > 1) return 0;
    const int handle = GetSePlayer()->PlayCueFade(HashName(kSoundBankNames[kBankCommon]), kCueKeys[row], fade);
    // Only a positive fade needs this second step; CloseOnCross passes 0 and skips it.
    if (fade > 0.0f) GetSePlayer()->FadeHandle(handle, 128, fade);
    return handle;
}

const BookSpriteRow* BookResource::GetBookSpriteRow(int row) {
    return row >= 0 && row < kSpriteRows ? &kSpriteTable[row] : nullptr;
}

CseRef BookResource::GetLayout(int slot) const { return slot >= 0 && slot < kLayoutSlots ? cse[slot].cse : CseRef(); }

void BookResource::ReadParameterFile(int entry, uint8_t* out, uint32_t size) {
    std::memset(out, 0, size);
    JobEntry e = {nullptr, 0};
    JobArchive* archive = GetArchive();
    if (archive && archive->GetEntry(entry, &e, 1) && e.size == size) std::memcpy(out, e.data, size);
    // Must follow the copy, because the entry's data lies in this heap.
    GetTempHeap()->Reset();
}
