#include "zekutl/src/utlpack.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "zekos/src/osmem.h"

struct UtlPack {
    const uint8_t* archive;
    uint32_t size;
    uint32_t count;  // entries whose table row lies inside the archive
    const uint8_t* table;
    const uint8_t* data;
};

namespace {
const uint8_t* Row(const UtlPack* p, int i) {
    if (!p || i < 0 || uint32_t(i) >= p->count) return nullptr;
    return p->table + 32 * size_t(i);
}
// The entry's data when it lies inside the archive.
bool Fits(const UtlPack* p, const uint8_t* row) {
    uint64_t start = uint64_t(p->data - p->archive) + ReadU32LE(row + 24);
    return start + ReadU32LE(row + 28) <= p->size && std::memchr(row, 0, 24);
}
}  // namespace

UtlPack* utlPackOpen(const void* archive, uint32_t size) {
    if (!archive || size < 16) return nullptr;
    auto* p = static_cast<UtlPack*>(osMemAlloc(0, sizeof(UtlPack), "utlpack", __LINE__));
    if (!p) return nullptr;
    p->archive = static_cast<const uint8_t*>(archive);
    p->size = size;
    // Every caller expects a handle: a pack of another signature is still read.
    if (std::memcmp(p->archive, "utlpack0100", 12) != 0) std::printf("utlpack: unknown signature\n");
    uint64_t n = ReadU32LE(p->archive + 12);
    uint64_t room = (size - 16) / 32;
    p->count = uint32_t(n < room ? n : room);
    p->table = p->archive + 16;
    p->data = p->archive + 16 + 32 * uint64_t(p->count);
    if (n > room) p->data = p->archive + size;  // a table running past the end leaves no data area
    return p;
}

void utlPackClose(UtlPack* p) {
    if (p) osMemFree(0, p);
}

int utlPackGetCount(const UtlPack* p) { return p ? int(p->count) : 0; }

const char* utlPackGetName(const UtlPack* p, int i) {
    const uint8_t* row = Row(p, i);
    if (!row || !std::memchr(row, 0, 24)) return "";
    return reinterpret_cast<const char*>(row);
}

const void* utlPackGetData(const UtlPack* p, int i) {
    const uint8_t* row = Row(p, i);
    if (!row || !Fits(p, row)) return nullptr;
    return p->data + ReadU32LE(row + 24);
}

uint32_t utlPackGetSize(const UtlPack* p, int i) {
    const uint8_t* row = Row(p, i);
    if (!row || !Fits(p, row)) return 0;
    return ReadU32LE(row + 28);
}
