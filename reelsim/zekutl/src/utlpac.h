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

// An archive whose entries are known by a name list kept beside it (entry i
// is the list's name i).
struct PacRecord {
    PacHandle handle;
    const char* const* names;
    int count;
};
void pacRecordInit(PacRecord* record);
// Attaches the archive and keeps the list; answers the entry count.
int pacOpenNamed(PacRecord* record, const void* archive, uint32_t size, const char* const* names, int count);
// The entry of the first list name that begins with `name`; null when none
// matches or the record is incomplete.
const uint8_t* pacFindByName(const PacRecord* record, const char* name, uint32_t* size);

int utlEaseIn(int from, int to, int duration, int time);
int utlEaseOut(int from, int to, int duration, int time);
