/*
 * Takes one block per heap from the host heap and binds an arena to it, until Free returns all
 * three together.
 */
#include "scene/battle/BattleHeaps.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleHeaps::BattleHeaps() {
    for (void*& b : blocks_) b = nullptr;
}

// The arenas are destroyed last first, as members.
BattleHeaps::~BattleHeaps() {}

bool BattleHeaps::Allocate() {
    bool ok = true;
    for (int h = 0; h < kHeapCount; ++h) {
        // A block already held is kept, so a repeated call asks only for those that failed before.
        if (blocks_[h]) continue;
        blocks_[h] = AllocAligned(kBlockSize[h], kBlockAlign[h], kHostHeap);
        if (blocks_[h])
            arenas_[h].Init(blocks_[h], kBlockSize[h]);
        else
            ok = false;
    }
    return ok;
}

void BattleHeaps::Free() {
    for (int h = 0; h < kHeapCount; ++h) {
        FreeAligned(blocks_[h]);
        blocks_[h] = nullptr;
        arenas_[h].Term();
    }
}
