// hostcore's resource manager: the scene's files, already in memory, under
// 32-bit name keys; and the unpacking of packed resources.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class ResourceManager {
public:
    // A loaded file by key: null / 0 when it is not loaded.
    const void* GetData(uint32_t key) const;
    uint32_t GetSize(uint32_t key) const;

    // --- stand-in side ---
    // Put a file under a key (a copy is kept). Replaces an earlier one.
    void Add(uint32_t key, const void* data, uint32_t size);
    // Load every entry of a pack file on the disc under its key. False (and
    // a console report) when the file is missing or corrupt; nothing is added then.
    bool LoadPack(const char* discPath);
    void Clear();
};
ResourceManager* GetResourceManager();

// Packed resources. A resource is either stored plain or packed (zlib); these
// calls take either. The unpacked size of a corrupt resource is 0.
uint32_t ResourceUnpackedSize(const void* data, uint32_t size);
// Unpack into hostcore's one temporary area; valid until ResourceFreeTemp.
// Null on a corrupt resource.
void* ResourceUnpackTemp(const void* data, uint32_t size);
void ResourceFreeTemp();
// Unpack into the caller's buffer of `unpackedSize` bytes; false on a corrupt
// resource or a size that does not match.
bool ResourceUnpack(void* out, uint32_t unpackedSize, const void* data, uint32_t size);
