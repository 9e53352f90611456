/*
 * Hands out memory blocks from one shared store that can count them and free all of them together.
 */
#include "host/SecondHeap.h"

#include "host/Trace.h"
#include "hostcore/HeapBlocks.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SecondHeapControl.h"

namespace {
HeapBlocks& Blocks() {
    static HeapBlocks blocks;
    return blocks;
}

void FreeBlocks() { Blocks().FreeAll(); }

// The overlay's blocks go with it.
StandIn::Module g_secondHeapModule("SecondHeap", &FreeBlocks, &FreeBlocks);
}  // namespace

void* SecondHeap::Alloc(size_t bytes) { return Blocks().Alloc(bytes); }

// Null is traced but not passed on to the store; other blocks must come from Alloc here.
void SecondHeap::Free(const void* block) {
    HOST_CALL(block);
    if (block) Blocks().Free(block);
}

size_t SecondHeapControl::Blocks() { return ::Blocks().Count(); }
