#include "host/Memory.h"
#include "host/Trace.h"

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "host/Console.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MemoryControl.h"

namespace {
size_t g_liveObjects = 0;
size_t g_liveBlocks[Memory::kHeapCount] = {};
int g_failNext = 0;

std::unordered_map<void*, int>& BlockHeaps() {
    static std::unordered_map<void*, int> heaps;
    return heaps;
}

bool ShouldFail() {
    if (g_failNext <= 0) return false;
    --g_failNext;
    return true;
}
}  // namespace

void* OperatorNew(size_t bytes) {
    if (ShouldFail()) return nullptr;
    void* p = std::malloc(bytes ? bytes : 1);
    if (p) ++g_liveObjects;
    return p;
}

void CompactHeaps() { HOST_CALL(); }
void MemoryCleanupSecond() { HOST_CALL(); }

// A freed block's address may come back for a new object: the trace forgets
// it, so the new object gets a name of its own whatever the address reuse
// (which follows the kernel's placement of large blocks and differs from run
// to run).
void OperatorDelete(void* p) {
    if (!p) return;
    --g_liveObjects;
    HostTrace::ObjectReleased(p);
    std::free(p);
}

void* OperatorNewArray(size_t bytes) { return OperatorNew(bytes); }

void OperatorDeleteArray(void* p) { OperatorDelete(p); }

void* AllocAligned(size_t bytes, size_t alignment, int heap) {
    if (heap < 0 || heap >= Memory::kHeapCount) {
        HostPrintf("AllocAligned: bad heap %d\n", heap);
        return nullptr;
    }
    if (ShouldFail()) return nullptr;
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    if (alignment & (alignment - 1)) {
        HostPrintf("AllocAligned: bad alignment %zu\n", alignment);
        return nullptr;
    }
    size_t size = (bytes + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, size ? size : alignment);
    if (!p) return nullptr;
    BlockHeaps()[p] = heap;
    ++g_liveBlocks[heap];
    return p;
}

void FreeAligned(void* p) {
    if (!p) return;
    auto it = BlockHeaps().find(p);
    if (it == BlockHeaps().end()) {
        HostPrintf("FreeAligned: %p is not an aligned block\n", p);
        return;
    }
    --g_liveBlocks[it->second];
    BlockHeaps().erase(it);
    HostTrace::ObjectReleased(p);
    std::free(p);
}

namespace MemoryControl {
size_t LiveBlocks(int heap) { return heap >= 0 && heap < Memory::kHeapCount ? g_liveBlocks[heap] : 0; }
size_t LiveObjects() { return g_liveObjects; }
void FailNextAllocations(int count) { g_failNext = count; }
int PendingFailures() { return g_failNext; }
}  // namespace MemoryControl

MemoryArena::MemoryArena() : base_(nullptr), size_(0), used_(0) {}
MemoryArena::~MemoryArena() { Term(); }

void MemoryArena::Init(void* block, size_t size) {
    base_ = static_cast<uint8_t*>(block);
    size_ = block ? size : 0;
    used_ = 0;
}

void* MemoryArena::Alloc(size_t size, size_t alignment) {
    if (!base_) return nullptr;
    if (alignment == 0) alignment = 1;
    if (alignment & (alignment - 1)) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(base_) + used_;
    uintptr_t aligned = (start + alignment - 1) & ~uintptr_t(alignment - 1);
    size_t offset = size_t(aligned - reinterpret_cast<uintptr_t>(base_));
    if (offset > size_ || size > size_ - offset) return nullptr;
    used_ = offset + size;
    return base_ + offset;
}

void MemoryArena::SetOption(int option) { HOST_CALL(static_cast<const void*>(this), option); }
void MemoryArena::Term() {
    base_ = nullptr;
    size_ = 0;
    used_ = 0;
}

void TempHeap::SetActive(int active) { active_ = active; }

namespace {
std::vector<void*>& TempBlocks() {
    static std::vector<void*> blocks;
    return blocks;
}
}  // namespace

void* TempHeap::Alloc(size_t bytes, size_t alignment) {
    if (ShouldFail()) return nullptr;
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    if (alignment & (alignment - 1)) return nullptr;
    size_t size = (bytes + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, size ? size : alignment);
    if (p) TempBlocks().push_back(p);
    return p;
}

void TempHeap::Reset() {
    for (void* p : TempBlocks()) {
        HostTrace::ObjectReleased(p);
        std::free(p);
    }
    TempBlocks().clear();
}

size_t MemoryControl::TempHeapBlocks() { return TempBlocks().size(); }

TempHeap* GetTempHeap() {
    static TempHeap heap;
    return &heap;
}

namespace {
// The live counts follow real blocks, so a reset leaves them; it ends the
// forced failures and the temporary heap's stretch.
void ResetMemory() {
    g_failNext = 0;
    GetTempHeap()->SetActive(0);
    GetTempHeap()->Reset();
}
StandIn::Module g_memoryModule("Memory", &ResetMemory);
}  // namespace
