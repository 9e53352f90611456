// hostcore's resource manager: the scene's files, already in memory, under
// 32-bit name keys; and the unpacking of packed resources. (What is loaded is
// the loader's and the tests' business: hostcore/control/ResourceControl.h.)
#pragma once
#include <cstddef>
#include <cstdint>

class ResourceManager {
public:
    // A loaded file by key: null / 0 when it is not loaded.
    const void* GetData(uint32_t key) const;
    uint32_t GetSize(uint32_t key) const;
    // The same by name (its HashName key).
    const void* GetDataByName(const char* name) const;
    uint32_t GetSizeByName(const char* name) const;
    // The disc file a loaded file came from ("res/dojo.pack"), for messages
    // that name it; null when it was not loaded from one.
    const char* GetOrigin(uint32_t key) const;
    const char* GetOriginByName(const char* name) const;

    // Loading by archive: a scene names its archive, queues files by name and
    // waits for them. The stand-in's files are resident already; a queued
    // name that the manager does not hold never resolves: WaitLoad reports
    // it, takes it off the pending list and returns how many did not resolve.
    void SetArchive(const char* archive);
    // `key`, when not 0, is the alias the loaded file is found under
    // (GetDataByName of the alias's name) besides its own name.
    void QueueFile(const char* name, uint32_t key = 0);
    void StartLoad();
    int WaitLoad();
    // The names queued and not yet waited for.
    int PendingCount() const;
    // No file is still loading (nothing queued and not waited for).
    bool IsLoaded() const;
    // The reader that copies loaded files out (GetFileReader).
    class FileReader* GetFileReader();
    // How far the next scene's data has loaded (1 when it is ready).
    float LoadProgress() const;
    // The two words the manager shares with the vector-movie player (where
    // its file data lies); 0 in the stand-in.
    uint32_t GetSharedWord1();
    uint32_t GetSharedWord2();
};
ResourceManager* GetResourceManager();
// Drops the names queued on the archive and not yet loaded (a scene that
// loads again starts from an empty queue).
void ResetArchiveQueue();

// Copies a loaded file into the caller's memory, unpacking a packed one.
class FileReader {
public:
    // Bytes the copy needs (0 for no file or a corrupt one).
    uint32_t BufferSize(const void* data, uint32_t size);
    // Copies `bytes` bytes (BufferSize's count) to `out`; false when the file
    // is absent or corrupt or the count does not match.
    bool Read(const void* data, uint32_t size, void* out, uint32_t bytes);
};

// Packed resources. A resource is either stored plain or packed (zlib); these
// calls take either. The unpacked size of a corrupt resource is 0.
//
// A packed resource is a 12-byte header and a zlib stream:
//   +0 magic "HSZ1", +4 unpacked size, +8 packed size (of the stream that
//   follows at +12), all little-endian 32-bit words.
// Anything that does not start with the magic is plain: its unpacked size is its size.
//
// A corrupt packed resource is an error of the run (HostError, naming the
// resource where hostcore knows it); no data (null or 0 bytes) is only
// reported on the console.
namespace PackedResource {
constexpr uint32_t kMagic = 0x315A5348u;  // "HSZ1" as stored
constexpr uint32_t kHeaderSize = 12;
// Largest unpacked size accepted.
constexpr uint32_t kMaxUnpackedSize = 64u * 1024u * 1024u;
}  // namespace PackedResource

uint32_t ResourceUnpackedSize(const void* data, uint32_t size);
// Unpack into hostcore's one temporary area; valid until ResourceFreeTemp
// (several resources may be held there at once). Null on a corrupt resource.
void* ResourceUnpackTemp(const void* data, uint32_t size);
void ResourceFreeTemp();
// Unpack into a block of its own that the caller keeps until ResourceFree;
// null on a corrupt or absent resource. ResourceFree accepts null.
void* ResourceUnpackAlloc(const void* data, uint32_t size);
void ResourceFree(void* block);
// Unpack into the caller's buffer of `unpackedSize` bytes; false on a corrupt
// resource or a size that does not match.
bool ResourceUnpack(void* out, uint32_t unpackedSize, const void* data, uint32_t size);
