/*
 * Reads an archive in place: a head word, one word per entry giving its last byte, then the
 * aligned data. A handle only points into the archive, whose bytes must outlive it; a record adds
 * a list that names entries by position. The easing functions stand apart and work in whole
 * numbers.
 */
#include "zekutl/src/utlpac.h"

#include <cstring>

#include "common/bytes/Bytes.h"

int pacAttach(PacHandle* h, const void* archive, uint32_t size) {
    if (!h) return 0;
    h->archive = static_cast<const uint8_t*>(archive);
    h->size = size;
    if (!archive || size < 4) return 0;
    uint32_t n = ReadU32LE(h->archive) & 0xFFFFFF;
    return (uint64_t(n) * 4 + 4 <= size) ? int(n) : 0;
}

bool pacGetEntryInfo(const PacHandle* h, const uint8_t** data, uint32_t* size, int* kind, int i) {
    if (!h || !h->archive || h->size < 4 || i < 0) return false;
    uint32_t head = ReadU32LE(h->archive);
    uint32_t n = head & 0xFFFFFF;
    if (uint32_t(i) >= n || uint64_t(n) * 4 + 4 > h->size) return false;
    uint32_t exp = (head >> 24) & 31;
    uint64_t align = uint64_t(1) << (exp < 2 ? 2 : exp);
    uint64_t previous = i == 0 ? uint64_t(n) * 4 + 3 : ReadU32LE(h->archive + 4 * i) & 0x1FFFFFFF;
    uint32_t word = ReadU32LE(h->archive + 4 + 4 * uint32_t(i));
    uint64_t last = word & 0x1FFFFFFF;
    // The start is the next aligned offset after the previous end. With two entries aligned to 16,
    // the table ends at byte 11 and entry 0 starts at 16; if that ends at 40, entry 1 starts at
    // 48.
    uint64_t start = (previous + align) / align * align;
    if (last < start || last >= h->size) return false;
    *data = h->archive + start;
    if (size) *size = uint32_t(last - start + 1);
    uint32_t k = word >> 29;
    if (kind) *kind = int((k & 1) * 4 + (k >> 1));
    return true;
}

bool pacGetEntry(const PacHandle* h, const uint8_t** data, uint32_t* size, int i) {
    return pacGetEntryInfo(h, data, size, nullptr, i);
}

void pacRecordInit(PacRecord* r) {
    if (r) *r = PacRecord{{nullptr, 0}, nullptr, 0};
}

int pacOpenNamed(PacRecord* r, const void* archive, uint32_t size, const char* const* names, int count) {
    if (!r) return 0;
    pacRecordInit(r);
    const int n = pacAttach(&r->handle, archive, size);
    r->names = names;
    r->count = count < 0 ? 0 : count;
    return n;
}

const uint8_t* pacFindByName(const PacRecord* r, const char* name, uint32_t* size) {
    if (!r || !r->handle.archive || !r->names || !name) return nullptr;
    const size_t length = std::strlen(name);
    for (int i = 0; i < r->count; ++i) {
        if (!r->names[i] || std::strncmp(r->names[i], name, length) != 0) continue;
        const uint8_t* data = nullptr;
        // The first match decides: if its entry is bad, no later name is tried.
        return pacGetEntry(&r->handle, &data, size, i) ? data : nullptr;
    }
    return nullptr;
}

// Starts slowly: from 0 to 100 over 10, time 5 gives 25. Time is not clamped to the duration.
int utlEaseIn(int from, int to, int duration, int time) {
    if (duration == 0) return to;
    return from + (to - from) * time * time / (duration * duration);
}

// Slows towards the end: the same numbers give 100 - 25 = 75. Past the duration the value turns
// back.
int utlEaseOut(int from, int to, int duration, int time) {
    if (duration == 0) return to;
    int left = duration - time;
    return to + (from - to) * left * left / (duration * duration);
}
