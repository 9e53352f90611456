// hostcore's memory seen from tests: live counts (a scene gives back what it
// took) and forced failures (failure paths).
#pragma once
#include <cstddef>

#include "host/Memory.h"

namespace MemoryControl {
// Blocks currently allocated from a heap (0..Memory::kHeapCount-1).
size_t LiveBlocks(int heap);
// Objects currently allocated with OperatorNew.
size_t LiveObjects();
// Make the next `count` allocations fail (0 = none).
void FailNextAllocations(int count);
// Forced failures not yet used.
int PendingFailures();
// Keep large aligned blocks after their free for the next allocation of the
// same size (off by default; off frees those kept). For fuzzers, which open a
// scene's arenas for every input.
void KeepLargeBlocks(bool keep);
// Blocks of the temporary heap given out since its last Reset.
size_t TempHeapBlocks();
}  // namespace MemoryControl
