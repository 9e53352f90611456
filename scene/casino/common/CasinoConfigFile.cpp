#include "scene/casino/common/CasinoConfigFile.h"

#include "host/Archive.h"
#include "host/SecondHeap.h"
#include "host/NameHash.h"
#include "scene/casino/common/CasinoResource.h"

CasinoConfigFile::CasinoConfigFile() {}

// Release again (a no-op after the resource's own Release): a resource torn
// down without it would otherwise leak the pack.
CasinoConfigFile::~CasinoConfigFile() { Release(); }

void CasinoConfigFile::Init(CasinoResource* resource) {
    Release();  // a second Init would leak the pack it replaces
    if (!resource) return;
    JobEntry entry = {nullptr, 0};
    if (!resource->archive.GetEntry(kPackageEntry, &entry, 0)) return;
    data = entry.data;
    reader.Attach(data, entry.size);
}

void CasinoConfigFile::Release() {
    reader.Detach();
    if (data) {
        SecondHeap::Free(data);
        data = nullptr;
    }
}

const void* CasinoConfigFile::GetData(const char* name) const {
    return name ? reader.EntryData(HashName(name)) : nullptr;
}

uint32_t CasinoConfigFile::GetSize(const char* name) const { return name ? reader.EntrySize(HashName(name)) : 0; }
