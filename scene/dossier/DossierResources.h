// The enemy-information viewer's memory: two arenas, the first for the
// texture pack, the second for the dossier and layout packs. Everything
// stays until Term: the model keeps pointers into the packs.
#pragma once
#include <cstdint>

#include "host/Memory.h"

class DossierResources {
public:
    static constexpr uint32_t kTextureArenaSize = 0x500000;
    static constexpr uint32_t kPackArenaSize = 0x40000;

    ~DossierResources() { Term(); }
    void Init();
    void Term();

    MemoryArena arenas[2];

private:
    void* blocks_[2] = {nullptr, nullptr};
};
