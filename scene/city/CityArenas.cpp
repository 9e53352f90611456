#include "scene/city/CityArenas.h"

#include <initializer_list>

#include "host/Console.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kHeap = 1;
const int kCarveOrder[] = {0, 1, 3, 4, 2, 5};
const int kReleaseOrder[] = {0, 1, 3, 4, 2, 5, 6};
}  // namespace

size_t CityArenas::SizeOf(int arena, int factor) {
    switch (arena) {
        case kTextures:
            return 0x80000;
        case kCommon:
            return 0x40000;
        case kAreaData:
            return 2149580;
        case kPlayerModels:
            return size_t(factor) * 0x10000;
        case kPlayerTextures:
            return size_t(factor) * 0x8000;
        case kMinimap:
            return 138240;
        default:
            return 0;
    }
}

size_t CityArenas::AlignmentOf(int arena) {
    return arena == kTextures || arena == kPlayerTextures || arena == kMinimap ? 64 : 16;
}

CityArenas::CityArenas() {
    for (int i = 0; i < kCount; ++i) {
        blocks_[i] = nullptr;
        sizes_[i] = 0;
    }
}

// The arenas themselves go in reverse order with the members. Blocks still
// held (a town whose Leave never ran) are given back first: they would leak.
CityArenas::~CityArenas() { Release(); }

bool CityArenas::Carve(int factor) {
    for (int a : kCarveOrder) {
        // An arena carved already keeps its block: a new one would leak it.
        if (blocks_[a]) continue;
        const size_t size = SizeOf(a, factor);
        void* block = AllocAligned(size, AlignmentOf(a), kHeap);
        // The block is checked: an arena without one would hand out null
        // and its loader write through it.
        if (!block) {
            HostError("city: no memory for arena %d (%zu bytes)", a, size);
            return false;
        }
        blocks_[a] = block;
        sizes_[a] = size;
        arenas_[a].Init(block, size);
    }
    return true;
}

void CityArenas::Release() {
    for (int a : kReleaseOrder) {
        if (!blocks_[a]) continue;
        FreeAligned(blocks_[a]);
        arenas_[a].Term();
        blocks_[a] = nullptr;
        sizes_[a] = 0;
    }
}

void CityArenas::SetOptions() {
    for (int arena : {0, 1, 2, 5}) arenas_[arena].SetOption(0);
}

void CityArenas::ClearAreaData() {
    Clear(kAreaData);
    Clear(kMinimap);
}

void CityArenas::Clear(int arena) {
    if (HasBlock(arena)) arenas_[arena].Clear(3);
}

void* CityArenas::Alloc(int arena, uint32_t bytes, uint32_t alignment) {
    if (!HasBlock(arena)) return nullptr;
    return arenas_[arena].Alloc(bytes, alignment);
}

void* CityArenas::TempAlloc(uint32_t bytes, uint32_t alignment) { return GetTempHeap()->Alloc(bytes, alignment); }

void CityArenas::TempReset() { GetTempHeap()->Reset(); }
