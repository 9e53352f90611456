// Pack file (".pack"), every number a little-endian 32-bit word:
//
//   header, 32 bytes
//     +0   magic "HPAK"
//     +4   version, 2
//     +8   total size: the pack ends here (bytes after it are not the pack's)
//     +12  group count
//     +16  offset of the group table
//     +20  entry count
//     +24  offset of the entry table
//     +28  CRC-32 of the pack's bytes but this word (+0..+27, then +32 up
//          to the total size)
//   group table, 12 bytes per group, by rising key
//     +0   key (HashName of the group name, e.g. "TEXTURE")
//     +4   index of the group's first entry
//     +8   number of entries in the group
//   entry table, 16 bytes per entry, by group, then by rising key
//     +0   key (HashName of the entry name)
//     +4   index of its group
//     +8   offset of its data
//     +12  size of its data
//   data: each entry's bytes at its offset (packtool aligns them to 16 bytes
//   and writes the tables right after the header).
//
// Attach checks everything a look-up relies on, so a look-up needs no further
// checks: the tables and every entry's data lie inside the total size; the
// groups take consecutive runs of the entry table, in group order, covering
// it; each entry names the group whose run holds it; keys rise strictly within
// a group (look-ups are binary searches), and group keys rise strictly too.
#include "host/PackReader.h"

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "host/Console.h"
#include "host/NameHash.h"
#include "hostcore/control/ResourceControl.h"

namespace {
std::string (*g_packDescriber)(const void* data) = nullptr;
bool (*g_packHolder)(const void* data, const uint8_t** base, size_t* size) = nullptr;

// A pack the scene was given that does not open is an error of the run; the
// report names the resource where hostcore knows it.
bool Corrupt(const uint8_t* pack, const char* what) {
    const std::string where = g_packDescriber ? g_packDescriber(pack) : std::string();
    HostError("PackReader: corrupt pack (%s)%s%s", what, where.empty() ? "" : " in ", where.c_str());
    return false;
}

// No data is the scene's empty resource: reported, not an error.
bool NoData() {
    HostPrintf("PackReader: the scene gave no data (an empty resource): nothing to read\n");
    return false;
}

bool InsidePack(uint64_t offset, uint64_t length, uint32_t size) { return offset <= size && length <= size - offset; }
}  // namespace

void ResourceControl::SetPackDescriber(std::string (*describe)(const void* data)) { g_packDescriber = describe; }

void ResourceControl::SetPackHolder(bool (*holder)(const void* data, const uint8_t** base, size_t* size)) {
    g_packHolder = holder;
}

PackReader::PackReader() : data_(nullptr), size_(0), groupCount_(0), entryCount_(0), groupTable_(0), entryTable_(0) {}

PackReader::PackReader(const void* data, uint32_t size) : PackReader() { Attach(data, size); }

PackReader::PackReader(const void* data) : PackReader() { Attach(data); }

PackReader::~PackReader() { Detach(); }

void PackReader::Detach() {
    data_ = nullptr;
    size_ = 0;
    groupCount_ = 0;
    entryCount_ = 0;
    groupTable_ = 0;
    entryTable_ = 0;
}

namespace {
const char* Problem(const uint8_t* p, uint32_t size);

// The bytes from `p` on that the block hostcore handed out holding it bounds
// (0: memory hostcore does not know). Where that block is a pack and `p` lies
// in one of its entries, the entry bounds it, and so on down.
size_t RoomAt(const uint8_t* p) {
    const uint8_t* base = nullptr;
    size_t size = 0;
    if (!g_packHolder || !g_packHolder(p, &base, &size)) return 0;
    for (int depth = 0; depth < 8 && p != base && size <= UINT32_MAX && !Problem(base, uint32_t(size)); ++depth) {
        const uint32_t entries = ReadU32LE(base + PackFormat::kOffEntryCount);
        const uint8_t* table = base + ReadU32LE(base + PackFormat::kOffEntryTable);
        bool found = false;
        for (uint32_t i = 0; i < entries && !found; ++i) {
            const uint8_t* record = table + size_t(i) * PackFormat::kEntryRecordSize;
            const uint8_t* entry = base + ReadU32LE(record + 8);
            const uint32_t length = ReadU32LE(record + 12);
            if (p >= entry && p < entry + length) base = entry, size = length, found = true;
        }
        if (!found) break;
    }
    return size - size_t(p - base);
}
}  // namespace

bool PackReader::Attach(const void* data) {
    Detach();
    if (!data) return NoData();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The pack's own total size is only what its header claims: where hostcore
    // knows what holds the pack (a resource or the entry of one, a copy, an
    // unpack area), that bounds it, so a damaged header cannot lead past it.
    if (const size_t room = RoomAt(p)) return Attach(data, uint32_t(room < UINT32_MAX ? room : UINT32_MAX));
    // Memory hostcore did not hand out: its owner vouches for the pack's size.
    if (ReadU32LE(p + PackFormat::kOffMagic) != PackFormat::kMagic) return Corrupt(p, "bad magic");
    return Attach(data, ReadU32LE(p + PackFormat::kOffTotalSize));
}

namespace {
// Why the `size` bytes at `p` are not a pack, or null when they are one.
const char* Problem(const uint8_t* p, uint32_t size) {
    if (size < PackFormat::kHeaderSize) return "shorter than its header";
    if (ReadU32LE(p + PackFormat::kOffMagic) != PackFormat::kMagic) return "bad magic";
    if (ReadU32LE(p + PackFormat::kOffVersion) != PackFormat::kVersion) return "unknown version";
    uint32_t total = ReadU32LE(p + PackFormat::kOffTotalSize);
    if (total < PackFormat::kHeaderSize || total > size) return "total size outside the data";
    uint32_t groupCount = ReadU32LE(p + PackFormat::kOffGroupCount);
    uint32_t groupTable = ReadU32LE(p + PackFormat::kOffGroupTable);
    uint32_t entryCount = ReadU32LE(p + PackFormat::kOffEntryCount);
    uint32_t entryTable = ReadU32LE(p + PackFormat::kOffEntryTable);
    if (!InsidePack(groupTable, uint64_t(groupCount) * PackFormat::kGroupRecordSize, total))
        return "group table outside the pack";
    if (!InsidePack(entryTable, uint64_t(entryCount) * PackFormat::kEntryRecordSize, total))
        return "entry table outside the pack";

    uint64_t nextFirst = 0;
    for (uint32_t g = 0; g < groupCount; ++g) {
        const uint8_t* gr = p + groupTable + uint64_t(g) * PackFormat::kGroupRecordSize;
        uint32_t groupKey = ReadU32LE(gr);
        uint32_t first = ReadU32LE(gr + 4);
        uint32_t count = ReadU32LE(gr + 8);
        if (first != nextFirst || uint64_t(first) + count > entryCount) return "group outside the entry table";
        nextFirst = uint64_t(first) + count;
        if (g > 0 && groupKey <= ReadU32LE(gr - PackFormat::kGroupRecordSize)) return "group keys out of order";
        for (uint32_t i = first; i < first + count; ++i) {
            const uint8_t* er = p + entryTable + uint64_t(i) * PackFormat::kEntryRecordSize;
            if (ReadU32LE(er + 4) != g) return "entry outside its group";
            if (!InsidePack(ReadU32LE(er + 8), ReadU32LE(er + 12), total)) return "entry data outside the pack";
            if (i > first && ReadU32LE(er) <= ReadU32LE(er - PackFormat::kEntryRecordSize))
                return "entry keys out of order";
        }
    }
    if (nextFirst != entryCount) return "entries outside every group";
    return nullptr;
}
}  // namespace

namespace {
// What a pack of `total` bytes records at PackFormat::kOffChecksum (packwriter sums the same).
uint32_t Checksum(const uint8_t* pack, uint32_t total) {
    return Crc32(pack + PackFormat::kHeaderSize, total - PackFormat::kHeaderSize,
                 Crc32(pack, PackFormat::kOffChecksum));
}
}  // namespace

// The checksum is checked here, where a pack comes off the disc, and not by
// every Attach: scenes attach packs they hold (and packs nested in them,
// which the outer checksum covers) as often as every frame.
std::string ResourceControl::CheckPack(const void* data, uint32_t size) {
    if (!data) return "no data";
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (const char* problem = Problem(p, size)) return problem;
    const uint32_t total = ReadU32LE(p + PackFormat::kOffTotalSize);
    if (ReadU32LE(p + PackFormat::kOffChecksum) != Checksum(p, total))
        return "checksum mismatch: its bytes are damaged";
    return "";
}

bool PackReader::Attach(const void* data, uint32_t size) {
    Detach();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p) return NoData();
    if (const char* problem = Problem(p, size)) return Corrupt(p, problem);
    data_ = p;
    size_ = ReadU32LE(p + PackFormat::kOffTotalSize);
    groupCount_ = ReadU32LE(p + PackFormat::kOffGroupCount);
    entryCount_ = ReadU32LE(p + PackFormat::kOffEntryCount);
    groupTable_ = ReadU32LE(p + PackFormat::kOffGroupTable);
    entryTable_ = ReadU32LE(p + PackFormat::kOffEntryTable);
    return true;
}

const uint8_t* PackReader::EntryRecord(uint32_t index) const {
    return data_ + entryTable_ + size_t(index) * PackFormat::kEntryRecordSize;
}

const uint8_t* PackReader::GroupRecord(uint32_t index) const {
    return data_ + groupTable_ + size_t(index) * PackFormat::kGroupRecordSize;
}

int PackReader::FindInGroup(uint32_t group, uint32_t key) const {
    const uint8_t* gr = GroupRecord(group);
    uint32_t lo = ReadU32LE(gr + 4);
    uint32_t hi = lo + ReadU32LE(gr + 8);
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t k = ReadU32LE(EntryRecord(mid));
        if (k == key) return int(mid);
        if (k < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

int PackReader::FindEntry(uint32_t groupKey, bool anyGroup, uint32_t key) const {
    for (uint32_t g = 0; g < groupCount_; ++g) {
        if (!anyGroup && ReadU32LE(GroupRecord(g)) != groupKey) continue;
        int i = FindInGroup(g, key);
        if (i >= 0 || !anyGroup) return i;
    }
    return -1;
}

const void* PackReader::EntryData(uint32_t key) const {
    int i = FindEntry(0, true, key);
    return i < 0 ? nullptr : EntryDataAt(uint32_t(i));
}

uint32_t PackReader::EntrySize(uint32_t key) const {
    int i = FindEntry(0, true, key);
    return i < 0 ? 0 : EntrySizeAt(uint32_t(i));
}

const void* PackReader::EntryDataByName(const char* name) const { return name ? EntryData(HashName(name)) : nullptr; }

uint32_t PackReader::EntrySizeByName(const char* name) const { return name ? EntrySize(HashName(name)) : 0; }

const void* PackReader::GroupEntryData(uint32_t groupKey, uint32_t key) const {
    int i = FindEntry(groupKey, false, key);
    return i < 0 ? nullptr : EntryDataAt(uint32_t(i));
}

uint32_t PackReader::GroupEntrySize(uint32_t groupKey, uint32_t key) const {
    int i = FindEntry(groupKey, false, key);
    return i < 0 ? 0 : EntrySizeAt(uint32_t(i));
}

uint32_t PackReader::EntryKeyAt(uint32_t index) const {
    return index < entryCount_ ? ReadU32LE(EntryRecord(index)) : 0;
}

const void* PackReader::EntryDataAt(uint32_t index) const {
    return index < entryCount_ ? data_ + ReadU32LE(EntryRecord(index) + 8) : nullptr;
}

uint32_t PackReader::EntrySizeAt(uint32_t index) const {
    return index < entryCount_ ? ReadU32LE(EntryRecord(index) + 12) : 0;
}

uint32_t PackReader::GroupKeyAt(uint32_t index) const {
    return index < groupCount_ ? ReadU32LE(GroupRecord(index)) : 0;
}

uint32_t PackReader::EntryGroupKeyAt(uint32_t index) const {
    return index < entryCount_ ? GroupKeyAt(ReadU32LE(EntryRecord(index) + 4)) : 0;
}
