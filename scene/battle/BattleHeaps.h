// The battle's three memory heaps, carved once per battle from hostcore's
// heap 1 and freed whole when the battle scene finalises. Nothing is given
// back one by one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Memory.h"
#include "scene/common/SceneSingleton.h"

class BattleHeaps : public SceneSingleton<BattleHeaps> {
public:
    enum Heap { kHeapA, kHeapB, kHeapC, kHeapCount };
    static constexpr size_t kBlockSize[kHeapCount] = {0xC0000, 0x84000, 0x18000};
    static constexpr size_t kBlockAlign[kHeapCount] = {64, 16, 16};
    static constexpr int kHostHeap = 1;

    // Gives each arena its block; false when a block could not be had (that
    // arena then serves nothing).
    bool Allocate();
    void Free();

    // Heap A serves 64-byte aligned requests, heap B 16-byte aligned ones.
    // Null when the heap has no block or is used up.
    void* AllocA(size_t size) { return arenas_[kHeapA].Alloc(size, 64); }
    void* AllocB(size_t size) { return arenas_[kHeapB].Alloc(size, 16); }
    MemoryArena* Arena(Heap h) { return &arenas_[h]; }
    void* Block(Heap h) const { return blocks_[h]; }

private:
    friend struct ::SceneMemoryAccess;
    BattleHeaps();
    ~BattleHeaps();

    MemoryArena arenas_[kHeapCount];
    void* blocks_[kHeapCount];
};
