/*
 * Fills the battle's resource slots. The Load methods pair a slot with a fixed key and a
 * destination and hand them to LoadOne, which finds the packed data, unpacks it, compares its
 * first bytes with the kind table and leaves the slot either filled or {0, null}. Slots in the
 * temporary area go stale together, so ReleaseTemporary empties them in one step, while slots on
 * heap A or B keep their data past it. Graphics memory is reserved separately and does not pass
 * through LoadOne.
 */
#include "scene/battle/BattleResourceLoader.h"

#include <cstring>

#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/ResourceManager.h"
#include "scene/battle/BattleHeaps.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleResourceLoader::Clear() {
    // The constructor relies on this list for the fields' first values, so a new BattleResource
    // member has to be added here too. Pointers are only forgotten; no memory is given back.
    BattleResource* all[] = {&fighterArchive, &motionPack,         &commonMotions, &motionEntries, &motionSet,
                             &introMotions,   &happenIntroMotions, &stage[0],      &stage[1],      &stage[2],
                             &effects[0],     &effects[1],         &lowHealth,     &layout2D[0],   &layout2D[1],
                             &lesson[0],      &lesson[1],          &motionAppend,  &stageMotionsA, &stageMotionsB,
                             &weapons[0],     &weapons[1],         &shadow[0],     &shadow[1],     &renderHolder,
                             &crowdA[0],      &crowdA[1],          &crowdB[0],     &crowdB[1],     &extraMotions,
                             &introScript,    &graphicsBlock};
    for (BattleResource* r : all) *r = BattleResource{0, nullptr};
    for (int i = 0; i < kFighterSlots; ++i) {
        workAreaSize[i] = 0;
        workArea[i] = nullptr;
    }
}

void BattleResourceLoader::ReserveGraphicsMemory(int /*mode*/) {
    // The work areas come first because the block after them takes whatever is still available.
    // Four areas of 0x20000 bytes make 0x80000 bytes in total.
    for (int i = 0; i < kFighterSlots; ++i) {
        workArea[i] = Graphics::Allocate(kWorkAreaSize, 64);
        // A size is nonzero only beside a real pointer, so a failed allocation reads as an empty
        // area.
        workAreaSize[i] = workArea[i] ? kWorkAreaSize : 0;
    }
    uint32_t rest = Graphics::AvailableMemory(64);
    graphicsBlock.data = rest ? Graphics::Allocate(rest, 64) : nullptr;
    graphicsBlock.size = graphicsBlock.data ? rest : 0;
}

namespace {
// What the fight's own resources begin with, by key: the packs and the kinds
// of data their consumers take. A resource the disc has that is empty, shorter
// than its kind or of another kind is refused here, not taken as nothing.
const struct {
    uint32_t key;
    // Four characters and the terminator; "GIM" is one shorter, so the length to compare is
    // measured and not fixed at four.
    char kind[5];
} kResourceKinds[] = {
    {0xF710B6F1, "HPAK"}, {0x40F65293, "HPAK"}, {0xC8440F4C, "HPAK"}, {0xE470624A, "HPAK"}, {0xD6634E97, "HPAK"},
    {0xC21A2B1B, "HPAK"}, {0x97638783, "HPAK"}, {0xE7277337, "HPAK"}, {0xDC3B580B, "HPAK"}, {0x64EC5D6F, "HPAK"},
    {0x21B32B14, "HPAK"}, {0x8CF200B8, "HPAK"}, {0x33E5F85F, "HPAK"}, {0xC0C87FFB, "HPAK"}, {0xA3AB3906, "HPAK"},
    {0x2370873A, "HPAK"}, {0xC99BB5C9, "HPAK"}, {0x0B58AC3D, "HPAK"}, {0x6E9C3D35, "HPAK"}, {0x425EA9F0, "HPAK"},
    {0x9C544403, "CSC_"}, {0xEE841293, "GIM"},  {0x115D0226, "MPAK"}, {0xEB1FDCE8, "MSTA"}, {0xEB1FDCFF, "MSTB"},
    {0x41E8DD6F, "MEXT"}, {0x7AAA5295, "MSGA"}, {0x7AAA5296, "MSGB"}, {0x19496554, "MINT"}, {0x223CEC93, "MHAP"},
    {0xCCD801D9, "EFCT"}, {0x75EC8779, "EFFB"}, {0x279906E8, "WPNT"}, {0xA578C134, "SHDA"}, {0x0E2E1864, "SHDB"},
    {0x5FBBF67D, "CRA0"}, {0x331EF055, "CRA1"}, {0x6C016A32, "CRB0"}, {0x6A36CF0A, "CRB1"}};

}  // namespace

// A linear search by key. A key outside the table, such as the 0x9F83DE7B of LoadRenderHolder,
// gives null, and LoadOne then accepts any content and stays quiet when the resource is absent.
const char* BattleResourceLoader::KindOf(uint32_t key) {
    for (const auto& k : kResourceKinds)
        if (k.key == key) return k.kind;
    return nullptr;
}

namespace {
// Whether the `size` bytes at `data` (unpacked) are what the fight takes for `key`.
bool UsableResource(uint32_t key, const void* data, uint32_t size) {
    const char* kind = BattleResourceLoader::KindOf(key);
    if (!kind) return true;
    const size_t length = std::strlen(kind);
    // The size is tested first, so memcmp does not read past a resource shorter than its tag:
    // "HPAK" needs 4 bytes, "GIM" needs 3.
    if (size >= length && std::memcmp(data, kind, length) == 0) return true;
    HostError("battle: entry 0x%08X of res/battle.pack is not a \"%s\" resource (%u bytes)", key, kind, size);
    return false;
}
}  // namespace

// The slot is emptied before anything can fail, so every early return leaves {0, null} and not the
// data of an earlier load.
void BattleResourceLoader::LoadOne(BattleResource* out, uint32_t key, Where where) {
    *out = BattleResource{0, nullptr};
    BattleHeaps* heaps = BattleHeaps::Instance();
    ResourceManager* resources = GetResourceManager();
    const void* data = resources->GetData(key);
    uint32_t size = resources->GetSize(key);
    // A resource hostcore does not have stays empty for its consumer; one it
    // has is needed whole. The fight's own resources (those of a known kind)
    // belong on every disc: the runner reports one the disc lacks.
    if (!data) {
        if (KindOf(key)) HostPrintf("resource 0x%08X is not in res/battle.pack: loaded incomplete\n", key);
        return;
    }
    if (size == 0) {
        HostError("battle: entry 0x%08X of res/battle.pack is empty", key);
        return;
    }
    uint32_t unpacked = ResourceUnpackedSize(data, size);
    if (unpacked == 0) return;
    if (where == kTemporary) {
        out->data = ResourceUnpackTemp(data, size);
    } else {
        void* block = nullptr;
        // Without heaps the block stays null and the slot ends up empty, the same as after a
        // failed allocation.
        if (heaps) block = where == kHeapA ? heaps->AllocA(unpacked) : heaps->AllocB(unpacked);
        if (block && ResourceUnpack(block, unpacked, data, size)) out->data = block;
    }
    // Set after both branches, so a failed unpack cannot leave a size without data.
    out->size = out->data ? unpacked : 0;
    // The tag belongs to the unpacked bytes, so it can be checked only now. A resource of the
    // wrong kind is emptied like an absent one.
    if (out->data && !UsableResource(key, out->data, out->size)) *out = BattleResource{0, nullptr};
}

void BattleResourceLoader::ReleaseTemporary() {
    // Every pointer into the temporary area is forgotten with it, so none can
    // be used after the area is gone; heap copies stay.
    BattleResource* temporary[] = {&fighterArchive, &motionPack,         &commonMotions, &motionEntries, &motionSet,
                                   &introMotions,   &happenIntroMotions, &stage[0],      &stage[1],      &effects[0],
                                   &effects[1],     &stageMotionsA,      &stageMotionsB, &weapons[0],    &weapons[1],
                                   &shadow[0],      &shadow[1],          &renderHolder,  &crowdA[0],     &crowdA[1],
                                   &crowdB[0],      &crowdB[1],          &extraMotions,  &introScript};
    // The list has to match the slots loaded with kTemporary. The stage pack stage[2], lowHealth,
    // layout2D, lesson and motionAppend live on a heap and are left out, as is graphicsBlock.
    for (BattleResource* r : temporary) *r = BattleResource{0, nullptr};
    ResourceFreeTemp();
}

void BattleResourceLoader::LoadFighterArchive() { LoadOne(&fighterArchive, 0xC8440F4C, kTemporary); }
void BattleResourceLoader::LoadMotionPack() { LoadOne(&motionPack, 0x115D0226, kTemporary); }
void BattleResourceLoader::LoadCommonMotions() { LoadOne(&commonMotions, 0x6E9C3D35, kTemporary); }
void BattleResourceLoader::LoadMotionEntries() { LoadOne(&motionEntries, 0xE470624A, kTemporary); }
void BattleResourceLoader::LoadMotionSetA() { LoadOne(&motionSet, 0xEB1FDCE8, kTemporary); }
// Shares its slot with set A: the later of the two loads replaces the earlier.
void BattleResourceLoader::LoadMotionSetB() { LoadOne(&motionSet, 0xEB1FDCFF, kTemporary); }
void BattleResourceLoader::LoadIntroMotions() { LoadOne(&introMotions, 0x19496554, kTemporary); }
void BattleResourceLoader::LoadHappenIntroMotions() { LoadOne(&happenIntroMotions, 0x223CEC93, kTemporary); }

void BattleResourceLoader::LoadStage() {
    LoadOne(&stage[0], 0x9C544403, kTemporary);
    LoadOne(&stage[1], 0xEE841293, kTemporary);
    // Unlike the first two parts, the pack goes to heap B and so outlives ReleaseTemporary.
    LoadOne(&stage[2], 0x40F65293, kHeapB);
}

void BattleResourceLoader::LoadEffects() {
    LoadOne(&effects[0], 0xCCD801D9, kTemporary);
    LoadOne(&effects[1], 0x75EC8779, kTemporary);
}

void BattleResourceLoader::LoadLowHealth() { LoadOne(&lowHealth, 0xC21A2B1B, kHeapA); }

void BattleResourceLoader::Load2D(bool adhoc) {
    // Ad hoc play swaps both keys but not the destinations, so consumers find the layouts in the
    // same slots either way.
    LoadOne(&layout2D[0], adhoc ? 0xDC3B580B : 0x97638783, kHeapB);
    LoadOne(&layout2D[1], adhoc ? 0x64EC5D6F : 0xE7277337, kHeapA);
}

void BattleResourceLoader::LessonKeys(int lessonId, uint32_t* keyB, uint32_t* keyA) {
    static const uint32_t kKeys[4][2] = {
        {0x21B32B14, 0x8CF200B8}, {0x33E5F85F, 0xC0C87FFB}, {0xA3AB3906, 0x2370873A}, {0xC99BB5C9, 0x0B58AC3D}};
    // A negative id has a negative remainder: no lesson resources either.
    int r = lessonId % 10;
    // The last decimal digit picks the row: 21 gives row 1 (0x33E5F85F and 0xC0C87FFB), 17 gives 7
    // and so two zero keys, and -3 gives -3, also zero keys.
    bool known = r >= 0 && r < 4;
    *keyB = known ? kKeys[r][0] : 0;
    *keyA = known ? kKeys[r][1] : 0;
}

void BattleResourceLoader::LoadLesson(int lessonId) {
    uint32_t keyB, keyA;
    LessonKeys(lessonId, &keyB, &keyA);
    // Zero keys are passed on as they are. KindOf knows no key 0, so a lesson without resources
    // prints no "loaded incomplete" line.
    LoadOne(&lesson[0], keyB, kHeapB);
    LoadOne(&lesson[1], keyA, kHeapA);
}

void BattleResourceLoader::LoadMotionAppend() { LoadOne(&motionAppend, 0xF710B6F1, kHeapB); }
void BattleResourceLoader::LoadStageMotionsA() { LoadOne(&stageMotionsA, 0x7AAA5295, kTemporary); }
void BattleResourceLoader::LoadStageMotionsB() { LoadOne(&stageMotionsB, 0x7AAA5296, kTemporary); }

void BattleResourceLoader::LoadWeapons() {
    LoadOne(&weapons[0], 0x425EA9F0, kTemporary);
    LoadOne(&weapons[1], 0x279906E8, kTemporary);
}

void BattleResourceLoader::LoadShadow() {
    LoadOne(&shadow[0], 0xA578C134, kTemporary);
    LoadOne(&shadow[1], 0x0E2E1864, kTemporary);
}

void BattleResourceLoader::LoadRenderHolder() { LoadOne(&renderHolder, 0x9F83DE7B, kTemporary); }

void BattleResourceLoader::LoadCrowdA() {
    LoadOne(&crowdA[0], 0x5FBBF67D, kTemporary);
    LoadOne(&crowdA[1], 0x331EF055, kTemporary);
}

void BattleResourceLoader::LoadCrowdB() {
    LoadOne(&crowdB[0], 0x6C016A32, kTemporary);
    LoadOne(&crowdB[1], 0x6A36CF0A, kTemporary);
}

void BattleResourceLoader::LoadExtraMotions() { LoadOne(&extraMotions, 0x41E8DD6F, kTemporary); }
void BattleResourceLoader::LoadIntroScript() { LoadOne(&introScript, 0xD6634E97, kTemporary); }
