#include "host/MainHeap.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MainHeapControl.h"

namespace {
std::vector<const void*>& Blocks() {
    static std::vector<const void*> blocks;
    return blocks;
}

void FreeBlocks() {
    for (const void* p : Blocks()) std::free(const_cast<void*>(p));
    Blocks().clear();
}

// The overlay's blocks go with it.
StandIn::Module g_mainHeapModule("MainHeap", &FreeBlocks, &FreeBlocks);
}  // namespace

void* MainHeap::Alloc(size_t bytes) {
    HOST_CALL(uint64_t(bytes));
    void* p = std::malloc(bytes ? bytes : 1);
    if (p) Blocks().push_back(p);
    return p;
}

void MainHeap::Free(const void* block) {
    HOST_CALL(block);
    if (!block) return;
    std::vector<const void*>& b = Blocks();
    auto it = std::find(b.begin(), b.end(), block);
    if (it == b.end()) return;
    b.erase(it);
    std::free(const_cast<void*>(block));
}

size_t MainHeapControl::Blocks() { return ::Blocks().size(); }
