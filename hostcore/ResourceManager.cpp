#include "host/ResourceManager.h"

#include <zlib.h>

#include <cstring>
#include <memory>

#include "host/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/PackReader.h"

using namespace PackedResource;

const void* ResourceManager::GetData(uint32_t key) const {
    auto it = files_.find(key);
    return it == files_.end() ? nullptr : it->second.data();
}

uint32_t ResourceManager::GetSize(uint32_t key) const {
    auto it = files_.find(key);
    return it == files_.end() ? 0 : uint32_t(it->second.size());
}

const void* ResourceManager::GetDataByName(const char* name) const { return name ? GetData(HashName(name)) : nullptr; }

uint32_t ResourceManager::GetSizeByName(const char* name) const { return name ? GetSize(HashName(name)) : 0; }

void ResourceManager::Add(uint32_t key, const void* data, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> copy;
    if (p && size) copy.assign(p, p + size);
    // Keep a non-null pointer for empty files, so "loaded" and "absent" differ.
    copy.reserve(1);
    files_[key].swap(copy);
}

bool ResourceManager::LoadPack(const char* discPath) {
    DiskFile file;
    PackReader pack;
    if (!file.ReadAll(discPath) || !pack.Attach(file.Data(), uint32_t(file.Size()))) {
        HostPrintf("ResourceManager: cannot load pack \"%s\"\n", discPath ? discPath : "(null)");
        return false;
    }
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) Add(pack.EntryKeyAt(i), pack.EntryDataAt(i), pack.EntrySizeAt(i));
    return true;
}

void ResourceManager::Clear() { files_.clear(); }

ResourceManager* GetResourceManager() {
    static ResourceManager manager;
    return &manager;
}

namespace {
// Blocks handed out by ResourceUnpackTemp since the last ResourceFreeTemp.
std::vector<std::unique_ptr<uint8_t[]>>& TempBlocks() {
    static std::vector<std::unique_ptr<uint8_t[]>> blocks;
    return blocks;
}

bool IsPacked(const uint8_t* p, uint32_t size) { return size >= 4 && ReadU32LE(p) == kMagic; }

// The unpacked size, or 0 (with a report by `caller`) when the resource is
// absent or its header is corrupt.
uint32_t CheckedUnpackedSize(const char* caller, const uint8_t* p, uint32_t size) {
    if (!p || size == 0) {
        HostPrintf("%s: no resource\n", caller);
        return 0;
    }
    if (!IsPacked(p, size)) return size;
    if (size < kHeaderSize) {
        HostPrintf("%s: packed resource of %u bytes is shorter than its header\n", caller, size);
        return 0;
    }
    uint32_t unpacked = ReadU32LE(p + 4);
    uint32_t packed = ReadU32LE(p + 8);
    if (packed > size - kHeaderSize) {
        HostPrintf("%s: packed resource truncated (%u of %u bytes)\n", caller, size - kHeaderSize, packed);
        return 0;
    }
    if (unpacked == 0 || unpacked > kMaxUnpackedSize) {
        HostPrintf("%s: packed resource has a bad unpacked size %u\n", caller, unpacked);
        return 0;
    }
    return unpacked;
}

// Unpacks a packed resource whose header CheckedUnpackedSize accepted into
// exactly `unpacked` bytes at `out`; false when the stream is corrupt or does
// not unpack to exactly that size.
bool Inflate(const char* caller, uint8_t* out, uint32_t unpacked, const uint8_t* p) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) {
        HostPrintf("%s: cannot start unpacking\n", caller);
        return false;
    }
    z.next_in = const_cast<Bytef*>(p + kHeaderSize);
    z.avail_in = ReadU32LE(p + 8);
    z.next_out = out;
    z.avail_out = unpacked;
    int rc = inflate(&z, Z_FINISH);
    bool ok = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok) HostPrintf("%s: packed resource is corrupt\n", caller);
    return ok;
}
}  // namespace

uint32_t ResourceUnpackedSize(const void* data, uint32_t size) {
    return CheckedUnpackedSize("ResourceUnpackedSize", static_cast<const uint8_t*>(data), size);
}

void* ResourceUnpackTemp(const void* data, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t unpacked = CheckedUnpackedSize("ResourceUnpackTemp", p, size);
    if (unpacked == 0) return nullptr;
    std::unique_ptr<uint8_t[]> block(new uint8_t[unpacked]);
    if (!IsPacked(p, size))
        std::memcpy(block.get(), p, unpacked);
    else if (!Inflate("ResourceUnpackTemp", block.get(), unpacked, p))
        return nullptr;
    TempBlocks().push_back(std::move(block));
    return TempBlocks().back().get();
}

void ResourceFreeTemp() { TempBlocks().clear(); }

bool ResourceUnpack(void* out, uint32_t unpackedSize, const void* data, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t unpacked = CheckedUnpackedSize("ResourceUnpack", p, size);
    if (unpacked == 0) return false;
    if (!out || unpackedSize != unpacked) {
        HostPrintf("ResourceUnpack: buffer of %u bytes for a resource of %u bytes\n", unpackedSize, unpacked);
        return false;
    }
    // Unpack aside first so a corrupt stream leaves the caller's buffer untouched.
    if (IsPacked(p, size)) {
        std::unique_ptr<uint8_t[]> tmp(new uint8_t[unpacked]);
        if (!Inflate("ResourceUnpack", tmp.get(), unpacked, p)) return false;
        std::memcpy(out, tmp.get(), unpacked);
        return true;
    }
    std::memcpy(out, p, unpacked);
    return true;
}

#include "hostcore/StandInModule.h"
namespace {
void ResetResources() {
    ResourceFreeTemp();
    GetResourceManager()->Clear();
}
StandIn::Module g_resourceModule("ResourceManager", &ResetResources);
}  // namespace
