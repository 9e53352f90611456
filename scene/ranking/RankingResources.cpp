/*
 * Takes the ranking board's arenas and texture manager and gives them back.
 */
#include "scene/ranking/RankingResources.h"

#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kHeap = 2;
}

void RankingResources::Release() {
    if (RankingResources* r = Current()) r->Term();
    DestroyInstance();
}

void RankingResources::Init() {
    const uint32_t sizes[2] = {kTextureArenaSize, kPackArenaSize};
    const uint32_t aligns[2] = {64, 16};
    InitArenas(sizes, aligns, kHeap);
    if (!textures) textures = Layout_CreateTextureManager(nullptr);
}

// Release runs this and the destructor runs it again, so it leaves null pointers and zero sizes
// behind.
void RankingResources::Term() {
    TermArenas();
    texturePack = layoutPack = settingPack = nullptr;
    texturePackSize = layoutPackSize = settingPackSize = 0;
    textures.reset();
}
