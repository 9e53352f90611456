#include "scene/dossier/DossierResources.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kHeap = 2;
}

void DossierResources::Init() {
    const uint32_t sizes[2] = {kTextureArenaSize, kPackArenaSize};
    const uint32_t aligns[2] = {64, 16};
    for (int i = 0; i < 2; ++i) {
        if (blocks_[i]) continue;
        blocks_[i] = AllocAligned(sizes[i], aligns[i], kHeap);
        if (blocks_[i]) arenas[i].Init(blocks_[i], sizes[i]);
    }
}

void DossierResources::Term() {
    for (int i = 0; i < 2; ++i) {
        FreeAligned(blocks_[i]);
        blocks_[i] = nullptr;
        arenas[i].Term();
    }
}
