// Pac archives (unnamed entries, aligned, with kind bits) and easing curves.
#pragma once
#include <cstdint>

struct PacHandle {
    const uint8_t* archive;
    uint32_t size;
};

// The entry count (0 for an archive too short for its table).
int pacAttach(PacHandle* handle, const void* archive, uint32_t size);
// Entry i's data, size and kind ((k & 1) * 4 + (k >> 1) of its three kind bits);
// false when i is beyond the count or the entry lies outside the archive.
bool pacGetEntryInfo(const PacHandle* handle, const uint8_t** data, uint32_t* size, int* kind, int i);
bool pacGetEntry(const PacHandle* handle, const uint8_t** data, uint32_t* size, int i);

int utlEaseIn(int from, int to, int duration, int time);
int utlEaseOut(int from, int to, int duration, int time);
