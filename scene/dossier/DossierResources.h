// The enemy-information viewer's memory: two arenas, the first for the
// texture pack, the second for the dossier and layout packs. Everything
// stays until Term: the model keeps pointers into the packs.
#pragma once
#include <cstdint>

#include "scene/common/SceneArenas.h"

class DossierResources : public SceneArenas {
public:
    static constexpr uint32_t kTextureArenaSize = 0x500000;
    static constexpr uint32_t kPackArenaSize = 0x40000;

    ~DossierResources() { Term(); }
    void Init();
    void Term() { TermArenas(); }
};
