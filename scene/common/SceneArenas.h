// Two memory arenas over blocks of one heap, as the scenes' resource holders
// keep them: the blocks are taken at Init and freed (the arenas reset) at Term.
#pragma once
#include <cstdint>

#include "host/Memory.h"

struct SceneArenas {
    MemoryArena arenas[2];

    // Arena i gets sizes[i] bytes aligned to aligns[i] from `heap`; an arena
    // that already has its block keeps it.
    void InitArenas(const uint32_t sizes[2], const uint32_t aligns[2], int heap) {
        for (int i = 0; i < 2; ++i) {
            if (blocks_[i]) continue;
            blocks_[i] = AllocAligned(sizes[i], aligns[i], heap);
            if (blocks_[i]) arenas[i].Init(blocks_[i], sizes[i]);
        }
    }
    void TermArenas() {
        for (int i = 0; i < 2; ++i) {
            FreeAligned(blocks_[i]);
            blocks_[i] = nullptr;
            arenas[i].Term();
        }
    }

private:
    void* blocks_[2] = {nullptr, nullptr};
};
