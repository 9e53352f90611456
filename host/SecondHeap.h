// hostcore's second heap: blocks that outlive the temporary heap.
#pragma once
#include <cstddef>

// Blocks that outlive the temporary heap; the stand-in counts the live ones.
namespace SecondHeap {
void* Alloc(size_t bytes);
// Accepts null.
void Free(const void* block);
}  // namespace SecondHeap
