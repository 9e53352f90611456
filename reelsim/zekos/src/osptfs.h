// The packed file system: one index ("std0:ptfs.pt") and one body
// ("std0:ptfs.pb") read by three devices, "ptfs0", "strm0" and "mov0".
#pragma once
#include <cstdint>
#include <string>

#include "zekos/src/osfile.h"

// The index as read: the entry array and the name data, both checked against
// the file's size.
struct PtfsIndex {
    const uint8_t* entries;
    uint32_t count;
    const uint8_t* names;
    uint32_t namesSize;
};

constexpr uint32_t kPtfsEntrySize = 24;
constexpr uint32_t kPtfsSector = 2048;

// Why `size` bytes are not a packed file-system index (a RIFF index with a
// "path" and a "name" chunk inside its bounds and a root entry), or null when
// they are one (then *index is filled); ptfsParseIndex says only whether.
const char* ptfsIndexProblem(const uint8_t* data, uint32_t size, PtfsIndex* index);
bool ptfsParseIndex(const uint8_t* data, uint32_t size, PtfsIndex* index);
// The entry a path (after the device's ':') names, or -1. Case-free; empty
// components are skipped.
int ptfsLookup(const PtfsIndex& index, const char* path);
bool ptfsIsDirectory(const PtfsIndex& index, int entry);
uint64_t ptfsEntryOffset(const PtfsIndex& index, int entry);
uint64_t ptfsEntrySize(const PtfsIndex& index, int entry);
// "" when every file entry of the index lies inside a body of `body` bytes,
// else which does not. A body cut short loses the files laid last; so the
// index itself is the damaged file (*indexAtFault) when the entry that does
// not fit starts before one that does, starts past every byte the other
// files take (their sizes in whole sectors), or ends past 2 GB, more than any
// disc holds.
std::string ptfsBodyProblem(const PtfsIndex& index, uint64_t body, bool* indexAtFault);

// Set up by osFileInit when the packed devices are mounted; false when the
// index or body could not be had.
bool ptfsSetup();
void ptfsResetForTests();
