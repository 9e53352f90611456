// hostcore's memory services: the object heap, aligned blocks by heap number,
// arenas carved from a caller's block, and the temporary work heap.
#pragma once
#include <cstddef>
#include <cstdint>

// Object memory; returns null when the heap is exhausted (callers construct
// only on success). OperatorDelete accepts null.
void* OperatorNew(size_t bytes);
void OperatorDelete(void* p);
// Arrays of plain bytes or records: null on failure (callers check);
// OperatorDeleteArray accepts null.
void* OperatorNewArray(size_t bytes);
void OperatorDeleteArray(void* p);

// Aligned block from heap `heap` (0..7). Returns null on failure or a bad heap
// number; FreeAligned accepts null.
void* AllocAligned(size_t bytes, size_t alignment, int heap);
void FreeAligned(void* p);

// The console's fill: `bytes` bytes at `dst` set to `value` (recorded with
// the value and the count; returns dst).
void* SystemMemset(void* dst, int value, size_t bytes);
// The console's copy: `bytes` bytes from `src` to `dst`, which must not
// overlap (recorded with the count; returns dst).
void* SystemMemcpy(void* dst, const void* src, size_t bytes);

namespace Memory {
constexpr int kHeapCount = 8;
}  // namespace Memory

// Heap upkeep after large blocks were given back (a map change): merge the
// free blocks, then the second pass over the object heap.
void CompactHeaps();
void MemoryCleanupSecond();

// A bump arena over a block the caller owns. Alloc returns null when the
// block is used up; Term forgets the block.
class MemoryArena {
public:
    MemoryArena();
    ~MemoryArena();
    void Init(void* block, size_t size);
    void* Alloc(size_t size, size_t alignment);
    void Term();
    // Everything allocated from the arena is given up; the block stays.
    // `mode` is passed through (the town passes 3). Recorded.
    void Clear(int mode);
    // A setting of the arena's allocator (the town passes 0); kept only.
    void SetOption(int option);

    size_t Used() const { return used_; }
    size_t Size() const { return size_; }

private:
    uint8_t* base_;
    size_t size_;
    size_t used_;
};

// The temporary work heap: scenes mark the stretch in which loaders may use it.
class TempHeap {
public:
    void SetActive(int active);
    bool IsActive() const { return active_ != 0; }
    // A block that lives until the next Reset; null when the heap is exhausted.
    void* Alloc(size_t bytes, size_t alignment);
    // Gives up every block of the heap.
    void Reset();

private:
    int active_ = 0;
};
TempHeap* GetTempHeap();
