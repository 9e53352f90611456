// hostcore's main heap: the blocks a scene keeps for as long as it runs
// (unpacked tables and files).
#pragma once
#include <cstddef>

// Null when the heap is exhausted; the stand-in counts the live blocks and
// records every allocation (its size) and release.
namespace MainHeap {
void* Alloc(size_t bytes);
// Accepts null.
void Free(const void* block);
}  // namespace MainHeap
