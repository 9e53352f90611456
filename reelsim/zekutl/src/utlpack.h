// Screen packs: an archive of named entries ("utlpack0100") loaded whole.
#pragma once
#include <cstdint>

struct UtlPack;

// The archive's size bounds every entry: an entry whose name, offset or size
// does not fit reads as empty (no data, size 0, name "").
UtlPack* utlPackOpen(const void* archive, uint32_t size);
void utlPackClose(UtlPack* pack);
int utlPackGetCount(const UtlPack* pack);
const char* utlPackGetName(const UtlPack* pack, int i);
const void* utlPackGetData(const UtlPack* pack, int i);
uint32_t utlPackGetSize(const UtlPack* pack, int i);
