#include "host/ResourceManager.h"

#include <zlib.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/ResourceControl.h"

namespace {
struct File {
    std::vector<uint8_t> bytes;
    std::string origin;  // the pack it came from, "" when added directly
};

std::map<uint32_t, File>& Files() {
    static std::map<uint32_t, File> files;
    return files;
}

// A block handed out by ResourceUnpackTemp since the last ResourceFreeTemp.
// Its source is described when a fault asks: the block lives a frame at most,
// while its source stays loaded, and a stage's unpack paid more for the text
// than for the rest of it.
struct TempBlock {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size;
    const void* source;  // the resource it was unpacked from
};
std::vector<TempBlock>& ResourceTempBlocks() {
    static std::vector<TempBlock> blocks;
    return blocks;
}

bool Inside(const void* p, const void* start, size_t size) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p), s = reinterpret_cast<uintptr_t>(start);
    return a >= s && (a - s < size || a == s);
}

// "0x%08X" by hand: every unpack describes its source, and the C library's
// formatter was most of that.
std::string Hex(uint32_t v) {
    char buf[10] = {'0', 'x'};
    for (int i = 9; i >= 2; --i, v >>= 4) buf[i] = "0123456789ABCDEF"[v & 15];
    return std::string(buf, sizeof buf);
}

// " (resource 0x... of res/x.pack)", or "" when hostcore does not know the memory.
std::string Where(const void* data) {
    std::string where = ResourceControl::Describe(data);
    return where.empty() ? where : " (" + where + ")";
}

bool IsPacked(const uint8_t* p, uint32_t size) { return size >= 4 && ReadU32LE(p) == PackedResource::kMagic; }

// The unpacked size, or 0 (with a report by `caller`) when the resource is
// absent or its header is corrupt.
uint32_t CheckedUnpackedSize(const char* caller, const uint8_t* p, uint32_t size) {
    if (!p || size == 0) {
        HostPrintf("%s: no resource\n", caller);
        return 0;
    }
    if (!IsPacked(p, size)) return size;
    if (size < PackedResource::kHeaderSize) {
        HostError("%s: packed resource of %u bytes is shorter than its header%s", caller, size, Where(p).c_str());
        return 0;
    }
    uint32_t unpacked = ReadU32LE(p + 4);
    uint32_t packed = ReadU32LE(p + 8);
    if (packed > size - PackedResource::kHeaderSize) {
        HostError("%s: packed resource truncated (%u of %u bytes)%s", caller, size - PackedResource::kHeaderSize,
                  packed, Where(p).c_str());
        return 0;
    }
    if (unpacked == 0 || unpacked > PackedResource::kMaxUnpackedSize) {
        HostError("%s: packed resource has a bad unpacked size %u%s", caller, unpacked, Where(p).c_str());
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
        HostError("%s: cannot start unpacking%s", caller, Where(p).c_str());
        return false;
    }
    z.next_in = const_cast<Bytef*>(p + PackedResource::kHeaderSize);
    z.avail_in = ReadU32LE(p + 8);
    z.next_out = out;
    z.avail_out = unpacked;
    int rc = inflate(&z, Z_FINISH);
    bool ok = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok) HostError("%s: packed resource is corrupt%s", caller, Where(p).c_str());
    return ok;
}

// Blocks of ResourceUnpackAlloc not yet given back (a scene frees what it took).
struct AllocBlock {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size;
    std::string origin;  // Describe() of the resource it was unpacked from
};
std::map<const void*, AllocBlock>& AllocBlocks() {
    static std::map<const void*, AllocBlock> blocks;
    return blocks;
}

// Resources ResourceUnpack copied into the scene's own memory, by where the
// copy starts: a pack nested in a resource is often opened only there, and
// its faults are reported by the resource it came from. The source is
// described when a fault asks (a copy costs no more than the copy), and only
// the latest copies are kept: the scene's memory is reused.
struct Copy {
    uint32_t size;
    const void* source;
};
constexpr size_t kCopiesKept = 64;
std::map<const uint8_t*, Copy>& Copies() {
    static std::map<const uint8_t*, Copy> copies;
    return copies;
}
void RememberCopy(const void* out, uint32_t size, const void* source) {
    std::map<const uint8_t*, Copy>& copies = Copies();
    const uint8_t* at = static_cast<const uint8_t*>(out);
    // A copy over an older one's memory replaces it.
    auto it = copies.lower_bound(at);
    if (it != copies.begin() && std::prev(it)->first + std::prev(it)->second.size > at) --it;
    while (it != copies.end() && it->first < at + size) it = copies.erase(it);
    if (copies.size() >= kCopiesKept) copies.clear();
    copies[at] = Copy{size, source};
}

std::string Unpacked(const std::string& origin, const uint8_t* block, const void* data) {
    std::string out = "unpacked " + (origin.empty() ? std::string("resource") : origin);
    const size_t offset = static_cast<const uint8_t*>(data) - block;
    if (offset) out += " at +" + std::to_string(offset);
    return out;
}

// Queued names with the alias each is to be found under (0: none).
std::vector<std::pair<std::string, uint32_t>>& LoadQueue() {
    static std::vector<std::pair<std::string, uint32_t>> queue;
    return queue;
}

// A started load the manager finishes between frames (cleared when waited for).
bool& LoadStarted() {
    static bool started = false;
    return started;
}

float& ResourceLoadProgress() {
    static float progress = 1.0f;
    return progress;
}

void ResetResources() {
    ResourceLoadProgress() = 1.0f;
    ResourceFreeTemp();
    AllocBlocks().clear();
    Copies().clear();
    ResourceControl::Clear();
    LoadQueue().clear();
    LoadStarted() = false;
}
void ForgetCopies() { Copies().clear(); }
StandIn::Module g_resourceModule("ResourceManager", &ResetResources, &ForgetCopies);
}  // namespace

const void* ResourceManager::GetData(uint32_t key) const {
    auto it = Files().find(key);
    return it == Files().end() ? nullptr : it->second.bytes.data();
}

uint32_t ResourceManager::GetSize(uint32_t key) const {
    auto it = Files().find(key);
    return it == Files().end() ? 0 : uint32_t(it->second.bytes.size());
}

const void* ResourceManager::GetDataByName(const char* name) const { return name ? GetData(HashName(name)) : nullptr; }

const char* ResourceManager::GetOrigin(uint32_t key) const {
    auto it = Files().find(key);
    return it == Files().end() || it->second.origin.empty() ? nullptr : it->second.origin.c_str();
}

const char* ResourceManager::GetOriginByName(const char* name) const {
    return name ? GetOrigin(HashName(name)) : nullptr;
}

uint32_t ResourceManager::GetSizeByName(const char* name) const { return name ? GetSize(HashName(name)) : 0; }

float ResourceManager::LoadProgress() const { return ResourceLoadProgress(); }

ResourceManager* GetResourceManager() {
    static ResourceManager manager;
    return &manager;
}

namespace ResourceControl {
void SetLoadProgress(float progress) { ResourceLoadProgress() = progress; }
namespace {
void Put(uint32_t key, const void* data, uint32_t size, const std::string& origin) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    File file;
    if (p && size) file.bytes.assign(p, p + size);
    // Keep a non-null pointer for empty files, so "loaded" and "absent" differ.
    file.bytes.reserve(1);
    file.origin = origin;
    Files()[key] = std::move(file);
}
}  // namespace

void Add(uint32_t key, const void* data, uint32_t size) { Put(key, data, size, std::string()); }

bool LoadPack(const char* discPath) {
    const char* path = discPath ? discPath : "(null)";
    DiskFile file;
    if (!file.ReadAll(discPath)) {
        HostError("ResourceManager: cannot load pack \"%s\": the file cannot be read", path);
        return false;
    }
    const std::string problem = ResourceControl::CheckPack(file.Data(), uint32_t(file.Size()));
    if (!problem.empty()) {
        HostError("ResourceManager: cannot load pack \"%s\": it is not a valid pack (%s)", path, problem.c_str());
        return false;
    }
    PackReader pack(file.Data(), uint32_t(file.Size()));
    for (uint32_t i = 0; i < pack.EntryCount(); ++i)
        Put(pack.EntryKeyAt(i), pack.EntryDataAt(i), pack.EntrySizeAt(i), discPath);
    return true;
}

void Clear() { Files().clear(); }

size_t Count() { return Files().size(); }

namespace {
// `label` ("resource 0x.. of x.pack", "file x.pack") of the `size` bytes at
// `base`, which contain `data`: inside a pack, the entry holding it (and so
// on down through packs nested in entries), then the offset.
std::string Within(std::string label, const uint8_t* base, size_t size, const void* data) {
    const auto* at = static_cast<const uint8_t*>(data);
    for (int depth = 0; depth < 8 && at != base && size <= UINT32_MAX; ++depth) {
        if (!CheckPack(base, uint32_t(size)).empty()) break;
        const PackReader pack(base, uint32_t(size));
        bool found = false;
        for (uint32_t i = 0; i < pack.EntryCount() && !found; ++i) {
            const uint8_t* e = static_cast<const uint8_t*>(pack.EntryDataAt(i));
            if (!Inside(data, e, pack.EntrySizeAt(i))) continue;
            label = "entry " + Hex(pack.EntryKeyAt(i)) + " of " + label;
            base = e, size = pack.EntrySizeAt(i), found = true;
        }
        if (!found) break;
    }
    if (at != base) label += " at +" + std::to_string(at - base);
    return label;
}
}  // namespace

void RecordCopy(const void* copy, uint32_t size, const void* source) { RememberCopy(copy, size, source); }

std::string Describe(const void* data) {
    if (!data) return std::string();
    for (const auto& f : Files()) {
        const std::vector<uint8_t>& b = f.second.bytes;
        if (!Inside(data, b.data(), b.size())) continue;
        std::string out = "resource " + Hex(f.first);
        if (!f.second.origin.empty()) out += " of " + f.second.origin;
        return Within(out, b.data(), b.size(), data);
    }
    // A file a scene read whole and holds.
    const uint8_t* base = nullptr;
    size_t size = 0;
    const std::string file = DiskControl::HeldFileAt(data, &base, &size);
    if (!file.empty()) return Within("file " + file, base, size, data);
    for (const TempBlock& t : ResourceTempBlocks())
        if (Inside(data, t.bytes.get(), t.size)) return Unpacked(Describe(t.source), t.bytes.get(), data);
    for (const auto& a : AllocBlocks())
        if (Inside(data, a.second.bytes.get(), a.second.size))
            return Unpacked(a.second.origin, a.second.bytes.get(), data);
    const auto& copies = Copies();
    auto c = copies.upper_bound(static_cast<const uint8_t*>(data));
    if (c != copies.begin() && Inside(data, std::prev(c)->first, std::prev(c)->second.size)) {
        --c;
        const std::string origin = Describe(c->second.source);
        std::string out = "copy of " + (origin.empty() ? std::string("a resource") : origin);
        const size_t offset = static_cast<const uint8_t*>(data) - c->first;
        if (offset) out += " at +" + std::to_string(offset);
        return out;
    }
    return std::string();
}
bool HolderOf(const void* data, const uint8_t** base, size_t* size) {
    if (!data) return false;
    const auto* at = static_cast<const uint8_t*>(data);
    auto holds = [&](const uint8_t* b, size_t n) {
        if (!n || !Inside(at, b, n) || at == b + n) return false;
        *base = b, *size = n;
        return true;
    };
    for (const auto& f : Files())
        if (holds(f.second.bytes.data(), f.second.bytes.size())) return true;
    const uint8_t* file = nullptr;
    size_t fileSize = 0;
    if (!DiskControl::HeldFileAt(data, &file, &fileSize).empty() && holds(file, fileSize)) return true;
    for (const TempBlock& t : ResourceTempBlocks())
        if (holds(t.bytes.get(), t.size)) return true;
    for (const auto& a : AllocBlocks())
        if (holds(a.second.bytes.get(), a.second.size)) return true;
    const auto& copies = Copies();
    auto c = copies.upper_bound(at);
    return c != copies.begin() && holds(std::prev(c)->first, std::prev(c)->second.size);
}
}  // namespace ResourceControl

namespace {
// PackReader lives apart (the data tools link it without this manager).
const struct PackDescriberInstall {
    PackDescriberInstall() {
        ResourceControl::SetPackDescriber(&ResourceControl::Describe);
        ResourceControl::SetPackHolder(&ResourceControl::HolderOf);
    }
} g_packDescriberInstall;
}  // namespace

uint32_t ResourceUnpackedSize(const void* data, uint32_t size) {
    return CheckedUnpackedSize("ResourceUnpackedSize", static_cast<const uint8_t*>(data), size);
}

namespace {
// A new block holding the resource unpacked (null, reported by `caller`,
// when it is absent or corrupt); its size in *unpacked.
std::unique_ptr<uint8_t[]> UnpackToNewBlock(const char* caller, const void* data, uint32_t size, uint32_t* unpacked) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    *unpacked = CheckedUnpackedSize(caller, p, size);
    if (*unpacked == 0) return nullptr;
    std::unique_ptr<uint8_t[]> block(new uint8_t[*unpacked]);
    if (!IsPacked(p, size))
        std::memcpy(block.get(), p, *unpacked);
    else if (!Inflate(caller, block.get(), *unpacked, p))
        return nullptr;
    return block;
}
}  // namespace

void* ResourceUnpackTemp(const void* data, uint32_t size) {
    uint32_t unpacked = 0;
    std::unique_ptr<uint8_t[]> block = UnpackToNewBlock("ResourceUnpackTemp", data, size, &unpacked);
    if (!block) return nullptr;
    ResourceTempBlocks().push_back({std::move(block), unpacked, data});
    return ResourceTempBlocks().back().bytes.get();
}

// A freed block's address may come back for another object: the trace gives
// that one an id of its own, whatever the heap reuses.
void ResourceFreeTemp() {
    for (const auto& b : ResourceTempBlocks()) HostTrace::ObjectReleased(b.bytes.get());
    ResourceTempBlocks().clear();
}

void* ResourceUnpackAlloc(const void* data, uint32_t size) {
    uint32_t unpacked = 0;
    std::unique_ptr<uint8_t[]> block = UnpackToNewBlock("ResourceUnpackAlloc", data, size, &unpacked);
    if (!block) return nullptr;
    void* out = block.get();
    AllocBlocks()[out] = AllocBlock{std::move(block), unpacked, ResourceControl::Describe(data)};
    HOST_CALL(unpacked);
    return out;
}

void ResourceFree(void* block) {
    HOST_CALL(block);
    if (!block) return;
    if (AllocBlocks().erase(block) == 0) {
        HostError("ResourceFree: %p is not a block of ResourceUnpackAlloc", block);
        return;
    }
    HostTrace::ObjectReleased(block);
}

size_t ResourceControl::LiveAllocBlocks() { return AllocBlocks().size(); }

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
        RememberCopy(out, unpacked, data);
        return true;
    }
    std::memcpy(out, p, unpacked);
    RememberCopy(out, unpacked, data);
    return true;
}

void ResourceManager::SetArchive(const char* archive) { HOST_CALL(archive); }
uint32_t ResourceManager::GetSharedWord1() { return HOST_RETURN(0u); }
uint32_t ResourceManager::GetSharedWord2() { return HOST_RETURN(0u); }

void ResourceManager::QueueFile(const char* name, uint32_t key) {
    HOST_CALL(name);
    if (name) LoadQueue().emplace_back(name, key);
}

void ResourceManager::StartLoad() {
    HOST_CALL(uint32_t(LoadQueue().size()));
    LoadStarted() = !LoadQueue().empty();
}

namespace {
// Resolves every queued name (aliases too) and empties the queue; how many did not resolve.
int FinishLoad() {
    int unresolved = 0;
    for (const auto& queued : LoadQueue()) {
        const std::string& name = queued.first;
        if (GetResourceManager()->GetDataByName(name.c_str())) {
            if (queued.second != 0) Files()[queued.second] = Files()[HashName(name.c_str())];
            continue;
        }
        // A queued file is one the scene goes on to use: its absence is a broken disc.
        HostError("ResourceManager: \"%s\" is not on this disc", name.c_str());
        ++unresolved;
    }
    LoadQueue().clear();
    LoadStarted() = false;
    return unresolved;
}
}  // namespace

int ResourceManager::WaitLoad() { return HOST_RETURN(FinishLoad()); }

namespace ResourceControl {
void FrameUpdate() {
    // The stand-in's files are resident: a started load is done by the next frame.
    if (LoadStarted()) HOST_CALL(FinishLoad());
}
}  // namespace ResourceControl

void ResetArchiveQueue() {
    HOST_CALL(uint32_t(LoadQueue().size()));
    LoadQueue().clear();
    LoadStarted() = false;
}

int ResourceManager::PendingCount() const { return int(LoadQueue().size()); }
bool ResourceManager::IsLoaded() const { return HOST_RETURN(LoadQueue().empty()); }

FileReader* ResourceManager::GetFileReader() {
    static FileReader reader;
    return &reader;
}

uint32_t FileReader::BufferSize(const void* data, uint32_t size) {
    if (!data) return 0;
    return ResourceUnpackedSize(data, size);
}

bool FileReader::Read(const void* data, uint32_t size, void* out, uint32_t bytes) {
    return ResourceUnpack(out, bytes, data, size);
}
