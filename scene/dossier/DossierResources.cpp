/*
 * Sets up the viewer's two arenas, the first aligned to 64 bytes, the second to 16.
 */
#include "scene/dossier/DossierResources.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kHeap = 2;
}

void DossierResources::Init() {
    const uint32_t sizes[2] = {kTextureArenaSize, kPackArenaSize};
    const uint32_t aligns[2] = {64, 16};
    InitArenas(sizes, aligns, kHeap);
}
