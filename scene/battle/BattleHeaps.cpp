#include "scene/battle/BattleHeaps.h"

#include <new>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleHeaps* BattleHeaps::instance_ = nullptr;

BattleHeaps::BattleHeaps() {
    for (void*& b : blocks_) b = nullptr;
}

// The arenas are destroyed last first, as members.
BattleHeaps::~BattleHeaps() {}

BattleHeaps* BattleHeaps::Instance() {
    if (!instance_) {
        void* p = OperatorNew(sizeof(BattleHeaps));
        if (p) instance_ = new (p) BattleHeaps();
    }
    return instance_;
}

void BattleHeaps::DestroyInstance() {
    if (!instance_) return;
    instance_->~BattleHeaps();
    OperatorDelete(instance_);
    instance_ = nullptr;
}

bool BattleHeaps::Allocate() {
    bool ok = true;
    for (int h = 0; h < kHeapCount; ++h) {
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
