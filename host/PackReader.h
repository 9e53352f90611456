// hostcore's packs: archives whose entries are found by name key, grouped
// into resource groups (for example "TEXTURE"). A PackReader reads a pack
// that is already in memory; it never reads past the pack.
#pragma once
#include <cstddef>
#include <cstdint>

class PackReader {
public:
    PackReader();  // unbound
    ~PackReader();

    // Bind to a pack in memory of `size` bytes. A corrupt pack (bad magic,
    // tables or entries outside the pack) is reported and leaves the reader
    // unbound; returns whether it is bound.
    bool Attach(const void* data, uint32_t size);
    void Detach();
    bool IsAttached() const { return data_ != nullptr; }

    // Entries by key over the whole pack: null / 0 when absent. Entries are
    // stored as they are; packed ones are unpacked with the ResourceUnpack calls.
    const void* EntryData(uint32_t key) const;
    uint32_t EntrySize(uint32_t key) const;
    // Entries by key inside one resource group (key of the group name).
    const void* GroupEntryData(uint32_t groupKey, uint32_t key) const;
    uint32_t GroupEntrySize(uint32_t groupKey, uint32_t key) const;

    uint32_t EntryCount() const { return entryCount_; }
    uint32_t EntryKeyAt(uint32_t index) const;
    const void* EntryDataAt(uint32_t index) const;
    uint32_t EntrySizeAt(uint32_t index) const;

private:
    int FindEntry(uint32_t groupKey, bool anyGroup, uint32_t key) const;

    const uint8_t* data_;
    uint32_t size_;
    uint32_t groupCount_;
    uint32_t entryCount_;
};
