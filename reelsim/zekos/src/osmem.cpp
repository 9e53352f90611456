/*
 * Manages three kinds of storage: up to three heaps, the console's video memory, and linked lists.
 * A heap is an unbroken run of blocks, each reached from the one before by header length and data
 * size. Plain allocations fill it from the bottom and Tmp ones from the top, and freeing joins
 * free neighbours, so two free blocks never lie side by side. osMemInitHeaps measures the memory
 * and builds the heaps; allocating, freeing and counting then run under one semaphore. Video
 * memory has its own node list, made by osVramInit, and takes no lock.
 */
#include "zekos/src/osmem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/Graphics.h"
#include "console/Kernel.h"
#include "common/bytes/Bytes.h"
#include "zekos/src/oscontrol.h"

namespace {

struct MemHeapConfig {
    int64_t size;
    uint32_t granule;
};
// A size of -1 takes what the fixed heaps and the reserve leave. Heap 1 has size 0, so
// osMemInitHeaps does not create it, and allocations from it answer null unless osMemCreateHeap is
// called for it.
constexpr MemHeapConfig kHeapConfig[3] = {{-1, 16}, {0, 64}, {0x50000, 16}};
constexpr uint32_t kSystemReserve = 0xF0000;

// A block: data size u32 @0, previous block u32 @4 (offset from the heap base
// + 1, 0 for none), tag word u32 @8 (text, or the tag's offset from the block
// when the tag length is not 0), line s16 @12, tag length u8 @14, header length
// u8 @15. When the header is longer than 16 bytes its last four bytes repeat
// line, tag length and header length, so the byte before the data always
// holds the header length.
struct MemHeap {
    uint8_t* base = nullptr;
    uint8_t* first = nullptr;
    uint8_t* last = nullptr;
    // No free block lies below lowFree or above highFree, so the two searches can start there.
    // With nothing free, lowFree rests on the taken last block and highFree is null.
    uint8_t* lowFree = nullptr;
    uint8_t* highFree = nullptr;
    uint16_t granule = 0;
    uint16_t headerLength = 0;
};

MemHeap g_heaps[3];
int g_heapCount = 0;
// Its count of 1 means a thread cannot take it twice: nothing between Lock and Unlock may call a
// function that locks.
int g_mem_sema = -1;
bool g_tableMade = false;
void* g_userBlock = nullptr;
int g_userPool = -1;
uint32_t g_heapSizes[3] = {0, 0, 0};
MemErrorHook g_errorHook = nullptr;

uint32_t DataSize(const uint8_t* b) { return ReadU32LE(b); }
void SetDataSize(uint8_t* b, uint32_t v) { WriteU32LE(b, v); }
int16_t Line(const uint8_t* b) { return ReadS16LE(b + 12); }
// The line is the only mark of a free block, so a taken one must not carry a line that becomes -1
// in 16 bits.
bool IsFree(const uint8_t* b) { return Line(b) == -1; }
uint8_t HeaderLen(const uint8_t* b) { return b[15]; }
// Not to be used on the heap's last block, behind which there is no header.
uint8_t* Next(const uint8_t* b) { return const_cast<uint8_t*>(b) + HeaderLen(b) + DataSize(b); }

uint8_t* Prev(const MemHeap& h, const uint8_t* b) {
    uint32_t v = ReadU32LE(b + 4);
    return v ? h.base + (v - 1) : nullptr;
}
// The 1 is added because the first block lies at offset 0, which would otherwise read as none. An
// offset fits the four-byte field whatever the size of a pointer.
void SetPrev(const MemHeap& h, uint8_t* b, const uint8_t* prev) {
    WriteU32LE(b + 4, prev ? uint32_t(prev - h.base) + 1 : 0);
}

// Copies bytes 12 to 15, so it has to run once line, tag length and header length are final. In a
// 16-byte header byte 15 already lies right before the data.
void WriteTrailer(uint8_t* b) {
    uint8_t hl = HeaderLen(b);
    if (hl == 16) return;
    uint8_t* t = b + hl - 4;
    std::memcpy(t, b + 12, 4);
}

// The header goes back to the heap's standard length, so the caller has to count the extra bytes
// of a stretched header into dataSize.
void MarkFree(const MemHeap& h, uint8_t* b, uint32_t dataSize) {
    SetDataSize(b, dataSize);
    WriteU32LE(b + 8, 0);
    WriteS16LE(b + 12, -1);
    b[14] = 0;
    b[15] = uint8_t(h.headerLength);
    WriteTrailer(b);
}

// The tag's last path component, placed in the slack after the data, in the
// header extension or in the tag word, whichever comes first.
void WriteTag(uint8_t* b, const char* tag, int line, uint32_t slack, uint32_t size) {
    WriteS16LE(b + 12, int16_t(line));
    b[14] = 0;
    WriteU32LE(b + 8, 0);
    const char* t = tag ? tag : "";
    if (const char* s = std::strrchr(t, '/')) t = s + 1;
    if (const char* s = std::strrchr(t, '\\')) t = s + 1;
    size_t len = std::strlen(t);
    uint8_t hl = HeaderLen(b);
    // The first 16 bytes are fixed fields and the last 4 the repeated ones: a 64-byte header
    // leaves 44 for text, a 16-byte one none.
    uint32_t extension = hl > 20 ? hl - 20u : 0;
    if (slack > extension && len > 0) {
        size_t n = len < slack ? len : slack;
        if (n > 255) n = 255;
        std::memcpy(b + hl + size, t, n);
        b[14] = uint8_t(n);
        WriteU32LE(b + 8, hl + size);
    } else if (extension > 0 && len > 0) {
        size_t n = len < extension ? len : extension;
        std::memcpy(b + 16, t, n);
        b[14] = uint8_t(n);
        WriteU32LE(b + 8, 16);
    } else {
        // At most four characters, padded with zeros. The tag length stays 0, which tells a reader
        // that the word holds text and not an offset.
        uint8_t word[4] = {0, 0, 0, 0};
        std::memcpy(word, t, len < 4 ? len : 4);
        std::memcpy(b + 8, word, 4);
    }
    WriteTrailer(b);
}

void Lock() {
    if (g_mem_sema >= 0) console::SemaWait(g_mem_sema);
}
void Unlock() {
    if (g_mem_sema >= 0) console::SemaSignal(g_mem_sema, 1);
}

MemHeap* Heap(int n) { return n >= 0 && n < 3 && g_heaps[n].first ? &g_heaps[n] : nullptr; }

// Called after Unlock, so a hook may use the heaps itself. The size is the one already rounded up
// to the granule.
void ReportNoFit(int heap, const char* message, uint32_t size) {
    if (g_errorHook)
        g_errorHook(heap, message, size);
    else
        std::printf("heap %d: %u bytes: %s", heap, unsigned(size), message);
}

// Moves the hints after `b` was taken.
void HintsAfterTake(MemHeap& h, uint8_t* b) {
    if (b == h.lowFree) {
        uint8_t* n = b;
        while (n != h.last) {
            n = Next(n);
            if (IsFree(n)) break;
        }
        h.lowFree = n;
    }
    if (b == h.highFree) {
        // Starts one block above b, because a split leaves its free remainder there, and walks
        // down to the highest free block.
        uint8_t* n = b == h.last ? b : Next(b);
        while (n && !IsFree(n)) n = Prev(h, n);
        h.highFree = n;
    }
}

// Works for any step, not only powers of two: 100 in steps of 16 gives 112.
uint32_t RoundUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// Alignments are whole granules, so blocks keep granule-aligned headers.
uint32_t EffectiveAlignment(const MemHeap& h, uint32_t alignment) {
    return alignment ? RoundUp(alignment, h.granule) : h.granule;
}

}  // namespace

void osMemSetErrorHook(MemErrorHook hook) { g_errorHook = hook; }

// Builds the heap in place in memory that stays the caller's. The granule has to be a power of two
// from 16 to 128, and the aligned rest must hold a header and one granule of data. The first call
// also makes the semaphore.
int osMemCreateHeap(int heap, void* base, uint32_t size, uint32_t granule) {
    if (heap < 0 || heap >= 3 || !base || granule < 16 || granule > 128 || (granule & (granule - 1))) return 0;
    if (!g_tableMade) {
        for (auto& h : g_heaps) h = MemHeap{};
        g_heapCount = 0;
        g_mem_sema = console::SemaCreate("bpmemctrl", 1, 1);
        g_tableMade = true;
    }
    uintptr_t addr = reinterpret_cast<uintptr_t>(base);
    // With granule 64, a base of 0x1030 loses 16 bytes. Of a size of 1000 then 984 remain, cut to
    // 960: a 64-byte header and 896 bytes of data.
    uint32_t loss = uint32_t((granule - addr % granule) % granule);
    if (size < loss + 2 * granule) return 0;
    MemHeap& h = g_heaps[heap];
    h = MemHeap{};
    h.base = static_cast<uint8_t*>(base) + loss;
    h.granule = uint16_t(granule);
    h.headerLength = uint16_t(granule);
    uint32_t total = (size - loss) / granule * granule;
    uint8_t* b = h.base;
    std::memset(b, 0, granule);
    MarkFree(h, b, total - granule);
    SetPrev(h, b, nullptr);
    h.first = h.last = h.lowFree = h.highFree = b;
    ++g_heapCount;
    return 1;
}

int osMemProbeChunks(MemChunk* chunks, int max, uint32_t* keptAside) {
    // Probe: take the largest free block again and again, holding each in a
    // pool so that the next probe finds the next chunk.
    int pools[32];
    int n = 0;
    while (n < max && n < 32) {
        uint32_t largest = console::UserMemoryMaxFreeBlock();
        if (largest < 1) break;
        int pool = console::UserPoolCreate("profile test", 0x4000, largest);
        void* block = nullptr;
        if (pool < 0 || console::UserPoolAllocate(pool, &block) < 0) {
            if (pool >= 0) console::UserPoolDelete(pool);
            break;  // the probe's errors are not the program's
        }
        chunks[n] = MemChunk{1, largest, block};
        // Goes back to the pool only; the pool itself keeps the memory from the next probe until
        // the pools are deleted below.
        console::UserPoolFree(pool, block);
        pools[n++] = pool;
    }
    for (int i = 0; i < n; ++i) console::UserPoolDelete(pools[i]);
    // Smallest first: small chunks go to the system until the reserve is met.
    std::sort(chunks, chunks + n, [](const MemChunk& a, const MemChunk& b) { return a.size < b.size; });
    uint32_t reserve = kSystemReserve;
    *keptAside = 0;
    for (int i = 0; i < n; ++i) {
        // A chunk this large stays with the program, and the open part of the reserve is to be cut
        // from it. Chunks of 0x40000 and 0x1800000 give the first to the system and leave 0xF0000
        // - 0x40000 = 0xB0000 in keptAside.
        if (chunks[i].size > 0x100000) {
            *keptAside = reserve;
            break;
        }
        chunks[i].state = 3;
        if (chunks[i].size < reserve) {
            reserve -= chunks[i].size;
        } else {
            break;
        }
    }
    // Largest first, so osMemInitHeaps finds the chunk left to the program at index 0.
    std::sort(chunks, chunks + n, [](const MemChunk& a, const MemChunk& b) { return a.size > b.size; });
    return n;
}

// Does nothing once the block is held. It reports no result: after a failure the heaps do not
// exist and allocations answer null.
void osMemInitHeaps() {
    if (g_userBlock) return;
    for (auto& s : g_heapSizes) s = 0;
    MemChunk chunks[32];
    uint32_t keptAside = 0;
    int n = osMemProbeChunks(chunks, 32, &keptAside);
    int usable = 0;
    for (int i = 0; i < n; ++i) usable += chunks[i].state != 3;
    if (usable != 1) return;  // the heaps are made only from one chunk left to the program
    uint32_t fixed = 0;
    for (auto& c : kHeapConfig)
        if (c.size >= 0) fixed += uint32_t(c.size);
    bool rest = false;
    for (int i = 0; i < 3; ++i) {
        int64_t size = kHeapConfig[i].size;
        if (size >= 0) {
            g_heapSizes[i] = uint32_t(size);
        } else if (!rest) {
            // With a chunk of 0x1800000 and 0xB0000 kept aside, heap 0 gets 0x1800000 - 0x50000 -
            // 0xB0000 = 0x1700000, cut down to whole steps of 0x10000.
            int64_t left = int64_t(chunks[0].size) - fixed - keptAside;
            g_heapSizes[i] = left > 0 ? uint32_t(left) / 0x10000 * 0x10000 : 0;
            rest = true;
        }
    }
    uint32_t total = g_heapSizes[0] + g_heapSizes[1] + g_heapSizes[2];
    g_userPool = console::UserPoolCreate("user heap", 0x4000, total);
    if (g_userPool < 0 || console::UserPoolAllocate(g_userPool, &g_userBlock) < 0) {
        if (g_userPool >= 0) console::UserPoolDelete(g_userPool);
        g_userPool = -1;
        g_userBlock = nullptr;
        return;
    }
    std::memset(g_userBlock, 0, total);
    uint8_t* base = static_cast<uint8_t*>(g_userBlock);
    for (int i = 0; i < 3; ++i) {
        if (g_heapSizes[i] > 0) osMemCreateHeap(i, base, g_heapSizes[i], kHeapConfig[i].granule);
        base += g_heapSizes[i];
    }
    console::DcacheWritebackAll();
}

uint32_t osMemHeapSize(int heap) { return heap >= 0 && heap < 3 ? g_heapSizes[heap] : 0; }

// First fit from the bottom. To align the data the header is stretched over the gap, so the block
// still begins where the one before it ends.
void* osMemAllocAlign(int heap, uint32_t size, uint32_t alignment, const char* tag, int line) {
    Lock();
    MemHeap* hp = Heap(heap);
    if (!hp) {
        Unlock();
        return nullptr;
    }
    MemHeap& h = *hp;
    // A request of 0 bytes takes one granule: with no data the block's data
    // address would be the next block's header, and a caller's first byte (an
    // empty load's terminator) would break the heap.
    size = RoundUp(size ? size : 1, h.granule);
    uint32_t a = EffectiveAlignment(h, alignment);
    uint8_t* found = nullptr;
    uint32_t gap = 0;
    for (uint8_t* b = h.lowFree; b; b = Next(b)) {
        if (!IsFree(b)) {
            if (b == h.last) break;
            continue;
        }
        uintptr_t data = reinterpret_cast<uintptr_t>(b + HeaderLen(b));
        gap = uint32_t((a - data % a) % a);
        // The header length is a single byte, so a block can be large enough and still not do: a
        // 16-byte header with a gap of 240 would need 256.
        if (DataSize(b) >= size + gap && HeaderLen(b) + gap <= 255) {
            found = b;
            break;
        }
        if (b == h.last) break;
    }
    if (!found) {
        Unlock();
        ReportNoFit(heap, "Malloc Error\n", size);
        return nullptr;
    }
    uint8_t* b = found;
    uint32_t hl = HeaderLen(b) + gap;
    uint32_t data = DataSize(b) - gap;
    b[15] = uint8_t(hl);
    // Splits only if data is left behind the new header. With 16-byte headers, 32 out of 64 leaves
    // a free block of 16; 32 out of 48 leaves none, and the caller's block keeps all 48.
    if (size + h.headerLength < data) {
        uint8_t* n = b + hl + size;
        std::memset(n, 0, h.headerLength);
        MarkFree(h, n, data - size - h.headerLength);
        SetPrev(h, n, b);
        if (b == h.last)
            h.last = n;
        else
            SetPrev(h, Next(n), n);
        SetDataSize(b, size);
    } else {
        SetDataSize(b, data);
    }
    // The header length has to be final by now, as it decides where the tag fits. Slack 0 keeps
    // the tag out of the data area.
    WriteTag(b, tag, line, 0, DataSize(b));
    HintsAfterTake(h, b);
    Unlock();
    return b + hl;
}

void* osMemAlloc(int heap, uint32_t size, const char* tag, int line) {
    return osMemAllocAlign(heap, size, 0, tag, line);
}

// Searches down from highFree and cuts the block from the end of a free one. The bytes lost to
// alignment end up behind the data, where the tag can use them.
void* osMemAllocTmpAlign(int heap, uint32_t size, uint32_t alignment, const char* tag, int line) {
    Lock();
    MemHeap* hp = Heap(heap);
    if (!hp) {
        Unlock();
        return nullptr;
    }
    MemHeap& h = *hp;
    size = RoundUp(size ? size : 1, h.granule);  // 0 bytes: one granule, as above
    uint32_t a = EffectiveAlignment(h, alignment);
    uint32_t hl = h.headerLength;
    uint8_t* found = nullptr;
    uint32_t slack = 0;
    uint8_t* e = nullptr;
    for (uint8_t* b = h.highFree; b; b = Prev(h, b)) {
        if (!IsFree(b) || DataSize(b) < size) continue;
        e = b + hl + DataSize(b) - size;
        // Free data from 0x1010 to 0x10B0, size 32, alignment 64: e is 0x1090, 16 past a multiple
        // of 64, so slack is 16 and the data starts at 0x1080.
        slack = uint32_t(reinterpret_cast<uintptr_t>(e) % a);
        if (DataSize(b) >= size + slack) {
            found = b;
            break;
        }
    }
    if (!found) {
        Unlock();
        ReportNoFit(heap, "MallocTmp Error\n", size);
        return nullptr;
    }
    uint8_t* b = found;
    uint8_t* header = e - slack - hl;
    uint8_t* taken;
    if (header == b) {
        taken = b;
    } else if (header == b + hl) {
        // Just one header's length is left in front, too little for a free block with data, so it
        // joins this header: 16 bytes become 32.
        taken = b;
        b[15] = uint8_t(2 * hl);
        SetDataSize(b, DataSize(b) - hl);
    } else {
        taken = header;
        std::memset(taken, 0, hl);
        // Looked up before b shrinks, because afterwards Next(b) is the new block.
        uint8_t* after = b == h.last ? nullptr : Next(b);
        // In the example above the new header lies at 0x1070, and b keeps 160 - (32 + 16 + 16) =
        // 96 bytes, which end right there.
        SetDataSize(b, DataSize(b) - (size + slack + hl));
        taken[15] = uint8_t(hl);
        SetDataSize(taken, size + slack);
        SetPrev(h, taken, b);
        if (after)
            SetPrev(h, after, taken);
        else
            h.last = taken;
    }
    uint32_t dataSize = DataSize(taken);
    WriteTag(taken, tag, line, dataSize - size, size);
    HintsAfterTake(h, taken);
    Unlock();
    return taken + HeaderLen(taken);
}

void* osMemAllocTmp(int heap, uint32_t size, const char* tag, int line) {
    return osMemAllocTmpAlign(heap, size, 0, tag, line);
}

// heap has to be the one the block came from, since its header length and hints are used. A null
// pointer or a heap that does not exist is ignored.
void osMemFree(int heap, void* data) {
    if (!data) return;
    Lock();
    MemHeap* hp = Heap(heap);
    if (!hp) {
        Unlock();
        return;
    }
    MemHeap& h = *hp;
    uint8_t* d = static_cast<uint8_t*>(data);
    uint8_t* b = d - d[-1];
    // A stretched header gives its extra bytes back: 48 bytes where 16 are standard add 32 to the
    // free data.
    uint32_t size = DataSize(b) + (HeaderLen(b) - h.headerLength);
    MarkFree(h, b, size);
    if (b != h.last) {
        uint8_t* n = Next(b);
        if (IsFree(n)) {
            // The neighbour's header turns into data too, so hints, last and the following block's
            // back link must stop naming it.
            SetDataSize(b, DataSize(b) + h.headerLength + DataSize(n));
            if (h.lowFree == n) h.lowFree = b;
            if (h.highFree == n) h.highFree = b;
            if (n == h.last)
                h.last = b;
            else
                SetPrev(h, Next(b), b);
        }
    }
    uint8_t* p = Prev(h, b);
    if (p && b != h.first && IsFree(p)) {
        SetDataSize(p, DataSize(p) + h.headerLength + DataSize(b));
        if (h.lowFree == b) h.lowFree = p;
        if (h.highFree == b) h.highFree = p;
        if (b == h.last)
            h.last = p;
        else
            SetPrev(h, Next(p), p);
        // The hint checks below have to see the joined block, not the header that vanished into
        // it.
        b = p;
    }
    if (!h.lowFree || b < h.lowFree) h.lowFree = b;
    if (!h.highFree || b > h.highFree) h.highFree = b;
    Unlock();
}

// Headers are not counted. An aligned request can fail even if it is no larger than largest. A
// heap that does not exist gives 0 for both, and either pointer may be null.
void osMemGetFreeSize(int heap, uint32_t* total, uint32_t* largest) {
    uint32_t t = 0, l = 0;
    Lock();
    if (MemHeap* h = Heap(heap)) {
        for (uint8_t* b = h->first;; b = Next(b)) {
            if (IsFree(b)) {
                t += DataSize(b);
                if (DataSize(b) > l) l = DataSize(b);
            }
            if (b == h->last) break;
        }
    }
    Unlock();
    if (total) *total = t;
    if (largest) *largest = l;
}

// data has to be an address an allocation returned, because the byte before it leads to the
// header.
bool osMemGetBlockInfo(const void* data, MemBlockInfo* info) {
    if (!data || !info) return false;
    const uint8_t* d = static_cast<const uint8_t*>(data);
    const uint8_t* b = d - d[-1];
    info->dataSize = DataSize(b);
    info->line = Line(b);
    info->headerLength = HeaderLen(b);
    std::memset(info->tag, 0, sizeof info->tag);
    if (b[14])
        std::memcpy(info->tag, b + ReadU32LE(b + 8), b[14]);
    else
        std::memcpy(info->tag, b + 8, 4);
    return true;
}

void osMallocWarmUp() { std::free(std::malloc(16)); }
void osMemProfileBegin() {}
void osMemProfileEnd() {}

void* osMemAllocPicture(uint32_t size) { return osMemAlloc(0, size, "gim picture", 535); }
void* osMemAllocPictureDma(uint32_t size) { return osMemAlloc(0, size, "gim picture dma", 541); }
void osMemFreePicture(void* data) { osMemFree(0, data); }

// Video memory.
namespace {

// Listed nodes stay in address order. Owner 0 means free; the other values are stored but not told
// apart here.
struct VramNode {
    VramNode* next;
    uint32_t address;  // offset from the base
    uint32_t size;
    uint32_t owner;
};

constexpr int kVramNodes = 16;
VramNode g_vramNodes[kVramNodes];
VramNode* g_vramList = nullptr;
VramNode* g_vramSpare = nullptr;
int g_vramSpareCount = 0;
uint8_t* g_vramBase = nullptr;
uint32_t g_vramFree = 0;

void* VramAlloc(uint32_t size, uint32_t alignment, uint32_t owner) {
    if (!g_vramBase || size == 0 || g_vramFree < size) return nullptr;
    size = RoundUp(size, alignment);
    for (VramNode* n = g_vramList; n; n = n->next) {
        if (n->owner != 0 || n->size < size) continue;
        // A split needs a spare node and at least 17 bytes over: 48 out of 64 is not split, 48 out
        // of 65 is.
        if (n->size >= size + 17 && g_vramSpare) {
            VramNode* rest = g_vramSpare;
            g_vramSpare = rest->next;
            --g_vramSpareCount;
            rest->next = n->next;
            rest->address = n->address + size;
            rest->size = n->size - size;
            rest->owner = 0;
            n->next = rest;
        }
        n->size = size;
        n->owner = owner;
        g_vramFree -= size;
        return g_vramBase + n->address;
    }
    return nullptr;
}

}  // namespace

// Starts from nothing, so addresses handed out earlier are forgotten. One node begins the list and
// the other 15 wait as spares for splits.
void osVramInit(int width, int height, int bits) {
    g_vramBase = static_cast<uint8_t*>(console::GeEdramGetAddr());
    g_vramFree = console::GeEdramGetSize();
    g_vramSpare = nullptr;
    g_vramSpareCount = 0;
    for (int i = kVramNodes - 1; i >= 1; --i) {
        g_vramNodes[i] = VramNode{g_vramSpare, 0, 0, 0};
        g_vramSpare = &g_vramNodes[i];
        ++g_vramSpareCount;
    }
    uint32_t start = uint32_t((16 - reinterpret_cast<uintptr_t>(g_vramBase) % 16) % 16);
    g_vramNodes[0] = VramNode{nullptr, start, 0xFFFFFFFFu - start, 0};
    g_vramList = &g_vramNodes[0];
    // For 480 by 272 at 32 bits a frame is 522240 bytes. Two are taken, then 261120 bytes at two
    // per pixel whatever bits says, each behind the one before.
    uint32_t frame = uint32_t(width * height * bits / 8);
    VramAlloc(frame, 16, 0x10000000);
    VramAlloc(frame, 16, 0x1000000);
    VramAlloc(uint32_t(width * height * 2), 16, 0x100000);
}

void* osVramAlloc(uint32_t size) { return VramAlloc(size, 16, 1); }
void* osVramAllocTexture(uint32_t size) { return VramAlloc(size, 16, 16); }

// Only the start address of a taken node has an effect. Nodes absorbed by a free neighbour go back
// to the spares, which later splits draw on.
void osVramFree(void* address) {
    if (!g_vramBase || !address) return;
    uint32_t off = uint32_t(static_cast<uint8_t*>(address) - g_vramBase);
    VramNode* prev = nullptr;
    for (VramNode* n = g_vramList; n; prev = n, n = n->next) {
        if (n->address != off || n->owner == 0) continue;
        n->owner = 0;
        g_vramFree += n->size;
        if (prev && prev->owner == 0) {
            prev->size += n->size;
            prev->next = n->next;
            n->next = g_vramSpare;
            g_vramSpare = n;
            ++g_vramSpareCount;
            n = prev;
        }
        VramNode* next = n->next;
        if (next && next->owner == 0) {
            // A node reaching 0xFFFFFFFF is the open end of the list, and the joined node has to
            // reach there as well.
            n->size = next->size == 0xFFFFFFFFu - next->address ? 0xFFFFFFFFu - n->address : n->size + next->size;
            n->next = next->next;
            next->next = g_vramSpare;
            g_vramSpare = next;
            ++g_vramSpareCount;
        }
        return;
    }
}

// Also 0 when the spare nodes are used up, even if bytes are left.
uint32_t osVramGetFreeSize() { return g_vramBase && g_vramSpareCount > 0 ? g_vramFree : 0; }
void* osVramGetBase() { return g_vramBase; }

// Lists. A tag mismatch refuses an operation, and so does a node that is
// already linked or a sentinel used where a data node belongs, since either
// would break the list.
void osListInitNode(ListNode* node, uint32_t tag, uint32_t dataFlag) {
    node->prev = node->next = nullptr;
    node->tag = tag;
    node->dataFlag = dataFlag;
}

// Each sentinel keeps one null link, which is why osListRemove ignores both and osListInsert
// refuses to add behind the tail.
void osListInit(List* list, uint32_t tag) {
    osListInitNode(&list->head, tag, 0);
    osListInitNode(&list->tail, tag, 0);
    list->head.next = &list->tail;
    list->tail.prev = &list->head;
}

int osListInsert(ListNode* after, ListNode* node) {
    if (!after || !node || after->tag != node->tag) return 0;
    if (!after->next || node->next || node->prev || !node->dataFlag) return 0;
    node->prev = after;
    node->next = after->next;
    after->next->prev = node;
    after->next = node;
    return 1;
}

void osListRemove(ListNode* node) {
    if (!node || !node->prev || !node->next) return;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

// Only the two ends are relinked, so the run from first to last must already hang together and be
// out of its old list.
int osListSplice(ListNode* after, ListNode* first, ListNode* last) {
    if (!after || !first || !last || after->tag != first->tag || first->tag != last->tag) return 0;
    if (!after->next || !first->dataFlag || !last->dataFlag) return 0;
    ListNode* n = after->next;
    after->next = first;
    first->prev = after;
    last->next = n;
    n->prev = last;
    return 1;
}

// The run keeps its outer links, so osListInsert refuses a node cut this way. osListSplice takes
// it, with first and last the same for a single node.
int osListCut(ListNode* first, ListNode* last) {
    if (!first || !last || first->tag != last->tag) return 0;
    if (!first->prev || !last->next || !first->dataFlag || !last->dataFlag) return 0;
    first->prev->next = last->next;
    last->next->prev = first->prev;
    return 1;
}

// Inserts in front of before, and a next that is not null marks a linked node. Success is 0 and
// refusal -1, unlike the 1 and 0 of osListInsert.
int osLinkAdd(LinkNode* before, LinkNode* node) {
    if (!before || !node || node->next || !before->prev) return -1;
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
    return 0;
}

int osLinkRemove(LinkNode* node) {
    if (!node || !node->next) return -1;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
    return 0;
}

// Clearing g_tableMade lets the next osMemCreateHeap make a new semaphore. Deleting the pool ends
// the life of the blocks in it, and video memory needs osVramInit again.
void osMemResetForTests() {
    if (g_mem_sema >= 0) console::SemaDelete(g_mem_sema);
    g_mem_sema = -1;
    g_tableMade = false;
    for (auto& h : g_heaps) h = MemHeap{};
    g_heapCount = 0;
    if (g_userPool >= 0) console::UserPoolDelete(g_userPool);
    g_userPool = -1;
    g_userBlock = nullptr;
    for (auto& h : g_heapSizes) h = 0;
    g_errorHook = nullptr;
    g_vramBase = nullptr;
    g_vramList = nullptr;
    g_vramFree = 0;
}
