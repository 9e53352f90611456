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
    for (int i = 0; i < 2; ++i) {
        if (blocks_[i]) continue;
        blocks_[i] = AllocAligned(sizes[i], aligns[i], kHeap);
        if (blocks_[i]) arenas[i].Init(blocks_[i], sizes[i]);
    }
    if (!textures) textures = Layout_CreateTextureManager(nullptr);
}

void RankingResources::Term() {
    for (int i = 0; i < 2; ++i) {
        FreeAligned(blocks_[i]);
        blocks_[i] = nullptr;
        arenas[i].Term();
    }
    texturePack = layoutPack = settingPack = nullptr;
    textures.reset();
}
