// hostcore's packs: archives whose entries are found by name key, grouped
// into resource groups (for example "TEXTURE"). A PackReader reads a pack
// that is already in memory; it never reads past the pack. The file format is
// described in hostcore/PackReader.cpp; packtool writes it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace PackFormat {
constexpr uint32_t kMagic = 0x4B415048u;  // "HPAK" as stored
constexpr uint32_t kVersion = 2;
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kGroupRecordSize = 12;
constexpr uint32_t kEntryRecordSize = 16;
constexpr uint32_t kDataAlignment = 16;
// Header fields (byte offsets).
constexpr uint32_t kOffMagic = 0;
constexpr uint32_t kOffVersion = 4;
constexpr uint32_t kOffTotalSize = 8;
constexpr uint32_t kOffGroupCount = 12;
constexpr uint32_t kOffGroupTable = 16;
constexpr uint32_t kOffEntryCount = 20;
constexpr uint32_t kOffEntryTable = 24;
constexpr uint32_t kOffChecksum = 28;  // CRC-32 of the other bytes (hostcore/PackReader.cpp)
}  // namespace PackFormat

class PackReader {
public:
    PackReader();                                 // unbound
    PackReader(const void* data, uint32_t size);  // Attach
    explicit PackReader(const void* data);        // Attach, bounded by the pack's own size
    ~PackReader();

    // Bind to a pack in memory of `size` bytes; returns whether it is bound.
    // A corrupt pack (bad magic, tables or entries outside the pack) leaves
    // the reader unbound and is an error of the run (HostError, naming the
    // resource where hostcore knows it); null data is only reported.
    bool Attach(const void* data, uint32_t size);
    // For callers that hold only the pointer: the block hostcore handed out
    // that holds the pack (a resource, its copy, an unpack area) bounds it;
    // in other memory the pack's own total size does.
    bool Attach(const void* data);
    void Detach();
    bool IsAttached() const { return data_ != nullptr; }

    // Entries by key over the whole pack: null / 0 when absent (or unbound).
    // Entries are stored as they are; packed ones are unpacked with the
    // ResourceUnpack calls. A key present in several groups gives the entry of
    // the first such group in the table.
    const void* EntryData(uint32_t key) const;
    uint32_t EntrySize(uint32_t key) const;
    // The same by name (its HashName key).
    const void* EntryDataByName(const char* name) const;
    uint32_t EntrySizeByName(const char* name) const;
    // Entries by key inside one resource group (key of the group name).
    const void* GroupEntryData(uint32_t groupKey, uint32_t key) const;
    uint32_t GroupEntrySize(uint32_t groupKey, uint32_t key) const;

    // Entries in table order (by group, then by key); null / 0 past the end.
    uint32_t EntryCount() const { return entryCount_; }
    uint32_t EntryKeyAt(uint32_t index) const;
    const void* EntryDataAt(uint32_t index) const;
    uint32_t EntrySizeAt(uint32_t index) const;
    uint32_t GroupCount() const { return groupCount_; }
    uint32_t GroupKeyAt(uint32_t index) const;
    // Group key of entry `index` (0 past the end).
    uint32_t EntryGroupKeyAt(uint32_t index) const;

private:
    int FindEntry(uint32_t groupKey, bool anyGroup, uint32_t key) const;
    int FindInGroup(uint32_t group, uint32_t key) const;
    const uint8_t* EntryRecord(uint32_t index) const;
    const uint8_t* GroupRecord(uint32_t index) const;

    const uint8_t* data_;
    uint32_t size_;
    uint32_t groupCount_;
    uint32_t entryCount_;
    uint32_t groupTable_;
    uint32_t entryTable_;
};
