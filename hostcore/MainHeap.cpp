/*
 * Serves allocations from one shared HeapBlocks, which also gives the block count. The module's
 * hooks free everything in it, so a pointer from Alloc must not be used after them.
 */
#include "host/MainHeap.h"

#include "host/Trace.h"
#include "hostcore/HeapBlocks.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MainHeapControl.h"

namespace {
HeapBlocks& Blocks() {
    static HeapBlocks blocks;
    return blocks;
}

void FreeBlocks() { Blocks().FreeAll(); }

// The overlay's blocks go with it.
StandIn::Module g_mainHeapModule("MainHeap", &FreeBlocks, &FreeBlocks);
}  // namespace

void* MainHeap::Alloc(size_t bytes) {
    HOST_CALL(uint64_t(bytes));
    return Blocks().Alloc(bytes);
}

// Freeing null is recorded and otherwise does nothing.
void MainHeap::Free(const void* block) {
    HOST_CALL(block);
    if (block) Blocks().Free(block);
}

size_t MainHeapControl::Blocks() { return ::Blocks().Count(); }
