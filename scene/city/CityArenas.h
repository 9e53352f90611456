// The town's seven memory arenas: fixed blocks carved from hostcore's heap 1
// on entering the town, holding its large long-lived files until it is left.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Memory.h"

class CityArenas {
public:
    static constexpr int kCount = 7;
    // Arena numbers by what they hold.
    enum {
        kTextures = 0,
        kCommon = 1,
        kAreaData = 2,
        kPlayerModels = 3,
        kPlayerTextures = 4,
        kMinimap = 5,
        kUnused = 6,
    };

    CityArenas();
    ~CityArenas();

    // Gives the arenas their blocks (factor 1 normal, 4 network). False when
    // a block cannot be had: that is reported, and the arenas carved so far
    // keep their blocks until Release.
    bool Carve(int factor);
    void Release();
    // Passes hostcore's arena option 0 to arenas 0, 1, 2 and 5.
    void SetOptions();
    // Gives up the area data and the minimap texture (arenas 2 and 5).
    void ClearAreaData();
    // Gives up everything allocated from one arena; its block stays.
    void Clear(int arena);
    // `bytes` from arena `arena` with `alignment`; null when it is not carved
    // or has no room.
    void* Alloc(int arena, uint32_t bytes, uint32_t alignment);
    void* TempAlloc(uint32_t bytes, uint32_t alignment);
    void TempReset();

    bool HasBlock(int arena) const { return arena >= 0 && arena < kCount && blocks_[arena] != nullptr; }
    size_t BlockSize(int arena) const { return HasBlock(arena) ? sizes_[arena] : 0; }
    const MemoryArena& Arena(int arena) const { return arenas_[arena]; }
    // Size and block alignment of an arena for a carve factor (size 0: never carved).
    static size_t SizeOf(int arena, int factor);
    static size_t AlignmentOf(int arena);

private:
    MemoryArena arenas_[kCount];
    void* blocks_[kCount];
    size_t sizes_[kCount];
};
