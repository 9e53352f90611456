// The card games' configuration pack (entry 14 of the card-game package):
// table files found by the name key of their bare file name.
#pragma once
#include <cstdint>

#include "host/PackReader.h"

class CasinoResource;

class CasinoConfigFile {
public:
    CasinoConfigFile();
    virtual ~CasinoConfigFile();
    CasinoConfigFile(const CasinoConfigFile&) = delete;
    CasinoConfigFile& operator=(const CasinoConfigFile&) = delete;

    static constexpr int kPackageEntry = 14;
    // Takes entry 14 of the resource's package; a damaged pack is reported
    // by the reader and leaves every file missing.
    void Init(CasinoResource* resource);
    void Release();
    // Null / 0 when the pack holds no such file.
    const void* GetData(const char* name) const;
    uint32_t GetSize(const char* name) const;

    PackReader reader;
    const void* data = nullptr;
};
