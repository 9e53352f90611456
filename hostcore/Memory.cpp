#include "host/Memory.h"
#include "host/Trace.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "host/Console.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MemoryControl.h"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace {
size_t g_liveObjects = 0;
size_t g_liveBlocks[Memory::kHeapCount] = {};
int g_failNext = 0;

std::unordered_map<void*, int>& BlockHeaps() {
    static std::unordered_map<void*, int> heaps;
    return heaps;
}

// Large aligned blocks (a scene's arenas) kept after their free for the next
// request of the same size, when MemoryControl::KeepLargeBlocks is on: a
// fuzzer opens and closes a scene thousands of times a minute, and a fresh
// mapping of megabytes each time is most of its run. A kept block is
// poisoned until it is handed out again, so a use after its free still shows.
constexpr size_t kKeptMinimum = 256u * 1024u;
struct KeptBlock {
    void* p;
    size_t size;
    size_t alignment;
};
bool g_keepLarge = false;
// Never destroyed: the leak check at exit runs after static destructors and
// must still find the kept blocks through this list.
std::vector<KeptBlock>& KeptBlocks() {
    static auto* kept = new std::vector<KeptBlock>;
    return *kept;
}
std::unordered_map<void*, KeptBlock>& LargeBlocks() {
    static auto* large = new std::unordered_map<void*, KeptBlock>;
    return *large;
}

void* TakeKept(size_t size, size_t alignment) {
    std::vector<KeptBlock>& kept = KeptBlocks();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].size != size || kept[i].alignment != alignment) continue;
        void* p = kept[i].p;
        kept.erase(kept.begin() + long(i));
        ASAN_UNPOISON_MEMORY_REGION(p, size);
        return p;
    }
    return nullptr;
}

bool ShouldFail() {
    if (g_failNext <= 0) return false;
    --g_failNext;
    return true;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define HS_MEMORY_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HS_MEMORY_PLAIN_HEAP 1
#endif
#endif

namespace {
#ifndef HS_MEMORY_PLAIN_HEAP
// Small objects come from free lists of fixed-size blocks, carved from large
// chunks that stay for the program's life: a scene's first frame makes
// dozens of sprites and windows, and a general allocator's search for each
// was most of their cost. Sanitizer builds keep plain malloc, so that every
// object stays a block of its own to AddressSanitizer.
//
// Every object has a 16-byte header in front (keeping malloc's alignment)
// that names its size class; objects too large for a class go to malloc.
//
// Blocks of up to 8 KB (a list's rows, a state with its tables, made as a
// screen opens) have classes of whole kilobytes, carved from chunks of their
// own so that the small blocks' chunks fill as they did.
constexpr size_t kMemoryHeader = 16;
constexpr size_t kMemoryClasses = 32;  // blocks of 32 .. 528 bytes with the header
constexpr size_t kLargeStep = 1024;
constexpr size_t kLargeClasses = 8;  // then blocks of 1 .. 8 KB with the header
constexpr size_t kMemoryChunk = 64 * 1024;
constexpr uint32_t kMemoryMalloced = 0xFFFFFFFFu;

struct MemoryFreeBlock {
    MemoryFreeBlock* next;
};
// The unused end of the newest chunk.
struct MemoryCarving {
    char* carve = nullptr;
    char* carveEnd = nullptr;
};
struct MemoryPool {
    MemoryFreeBlock* free[kMemoryClasses + kLargeClasses] = {};
    MemoryCarving small, large;
    // Movie threads may make objects too: a lock that costs two instructions
    // when no one else holds it.
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
};
MemoryPool g_memoryPool;

struct MemoryPoolLock {
    MemoryPoolLock() {
        while (g_memoryPool.busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~MemoryPoolLock() { g_memoryPool.busy.clear(std::memory_order_release); }
};

inline size_t MemoryClassOf(size_t bytes) { return (bytes - 1) / 16; }  // 1 .. 512 bytes
inline size_t MemoryClassSize(size_t c) { return (c + 1) * 16 + kMemoryHeader; }

// One function for each side, so that a small block's carving reads its
// pool directly.
template <MemoryCarving MemoryPool::*Side>
__attribute__((noinline)) char* MemoryCarve(size_t size) {
    MemoryCarving& pool = g_memoryPool.*Side;
    if (size_t(pool.carveEnd - pool.carve) < size) {
        // The rest of the old chunk is left unused (less than one large block).
        pool.carve = static_cast<char*>(std::malloc(kMemoryChunk));
        if (!pool.carve) {
            pool.carveEnd = nullptr;
            return nullptr;
        }
        pool.carveEnd = pool.carve + kMemoryChunk;
    }
    char* block = pool.carve;
    pool.carve += size;
    return block;
}

void* MemoryTake(size_t bytes) {
    if (!bytes) bytes = 1;
    char* block;
    uint32_t tag;
    if (bytes <= kMemoryClasses * 16) {
        const size_t c = MemoryClassOf(bytes);
        MemoryPoolLock lock;
        if (MemoryFreeBlock* f = g_memoryPool.free[c]) {
            g_memoryPool.free[c] = f->next;
            block = reinterpret_cast<char*>(f);
        } else {
            block = MemoryCarve<&MemoryPool::small>(MemoryClassSize(c));
        }
        tag = uint32_t(c);
    } else if (bytes <= kLargeClasses * kLargeStep) {
        const size_t k = (bytes - 1) / kLargeStep;
        const size_t c = kMemoryClasses + k;
        MemoryPoolLock lock;
        if (MemoryFreeBlock* f = g_memoryPool.free[c]) {
            g_memoryPool.free[c] = f->next;
            block = reinterpret_cast<char*>(f);
        } else {
            block = MemoryCarve<&MemoryPool::large>((k + 1) * kLargeStep + kMemoryHeader);
        }
        tag = uint32_t(c);
    } else {
        block = bytes <= SIZE_MAX - kMemoryHeader ? static_cast<char*>(std::malloc(bytes + kMemoryHeader)) : nullptr;
        tag = kMemoryMalloced;
    }
    if (!block) return nullptr;
    *reinterpret_cast<uint32_t*>(block) = tag;
    return block + kMemoryHeader;
}

void MemoryGive(void* p) {
    char* block = static_cast<char*>(p) - kMemoryHeader;
    const uint32_t tag = *reinterpret_cast<uint32_t*>(block);
    if (tag == kMemoryMalloced) {
        std::free(block);
        return;
    }
    MemoryPoolLock lock;
    MemoryFreeBlock* f = reinterpret_cast<MemoryFreeBlock*>(block);
    f->next = g_memoryPool.free[tag];
    g_memoryPool.free[tag] = f;
}
#else
void* MemoryTake(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void MemoryGive(void* p) { std::free(p); }
#endif
}  // namespace

#if defined(__SANITIZE_THREAD__)
#define HS_MEMORY_PLAIN_NEW 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HS_MEMORY_PLAIN_NEW 1
#endif
#endif

#if !defined(HS_MEMORY_PLAIN_HEAP) && !defined(HS_MEMORY_PLAIN_NEW)
// The program's own new and delete take the same pools, as a console
// program's would take the host's heap: the stand-in's records and the
// scenes' containers make and drop small blocks every frame, where malloc's
// slower paths cost a hundred instructions a block. Array and nothrow forms
// come here through the library's defaults; aligned forms stay with malloc.
void* operator new(size_t bytes) {
    void* p = MemoryTake(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept {
    if (p) MemoryGive(p);
}
void operator delete(void* p, size_t) noexcept {
    if (p) MemoryGive(p);
}
#endif

void* OperatorNew(size_t bytes) {
    if (ShouldFail()) return nullptr;
    void* p = MemoryTake(bytes);
    if (p) ++g_liveObjects;
    return p;
}

void* SystemMemset(void* dst, int value, size_t bytes) {
    HOST_CALL(value, uint64_t(bytes));
    if (dst && bytes) std::memset(dst, value, bytes);
    return dst;
}

void* SystemMemcpy(void* dst, const void* src, size_t bytes) {
    HOST_CALL(uint64_t(bytes));
    if (dst && src && bytes) std::memcpy(dst, src, bytes);
    return dst;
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
    MemoryGive(p);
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
    if (!size) size = alignment;
    const bool large = g_keepLarge && size >= kKeptMinimum;
    void* p = large ? TakeKept(size, alignment) : nullptr;
    if (!p) p = std::aligned_alloc(alignment, size);
    if (!p) return nullptr;
    if (large) LargeBlocks()[p] = KeptBlock{p, size, alignment};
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
    auto large = LargeBlocks().find(p);
    if (large != LargeBlocks().end()) {
        const KeptBlock block = large->second;
        LargeBlocks().erase(large);
        if (g_keepLarge) {
            ASAN_POISON_MEMORY_REGION(p, block.size);
            KeptBlocks().push_back(block);
            return;
        }
    }
    std::free(p);
}

namespace MemoryControl {
void KeepLargeBlocks(bool keep) {
    g_keepLarge = keep;
    if (keep) return;
    for (const KeptBlock& b : KeptBlocks()) {
        ASAN_UNPOISON_MEMORY_REGION(b.p, b.size);
        std::free(b.p);
    }
    KeptBlocks().clear();
}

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
void MemoryArena::Clear(int mode) {
    HOST_CALL(static_cast<const void*>(this), mode, uint32_t(used_));
    used_ = 0;
}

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
