/*
 * Lays out a pack in memory: a header, a group table, an entry table, then the aligned data of
 * each entry. Build sorts the entries so that each group is one run, reserves zeroed tables, then
 * appends data and fills in each entry's record as its offset becomes known. Entries marked for
 * compression go through Compress, which puts a small header before the zlib stream. The pack's
 * own header is written last, ending with a checksum over the rest.
 */
#include "hostcore/tools/packwriter/PackWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"

namespace PackWriter {

// The result holds the magic at byte 0, the unpacked size at 4, the compressed size at 8, and the
// stream from kHeaderSize on.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
    uLongf bound = compressBound(uLong(data.size()));
    std::vector<uint8_t> packed(PackedResource::kHeaderSize + bound);
    uLongf len = bound;
    // compress2 fails only on a short buffer or no memory; the buffer is sized by compressBound.
    if (compress2(packed.data() + PackedResource::kHeaderSize, &len, data.data(), uLong(data.size()), 9) != Z_OK)
        std::abort();
    // compress2 has replaced `len` with the real length, so the unused tail of the worst-case
    // buffer is cut off.
    packed.resize(PackedResource::kHeaderSize + len);
    WriteU32LE(&packed[0], PackedResource::kMagic);
    WriteU32LE(&packed[4], uint32_t(data.size()));
    WriteU32LE(&packed[8], uint32_t(len));
    return packed;
}

// Offsets and sizes are stored in 32 bits, so the caller must keep the whole pack within that
// range. Duplicate keys are not rejected; the stable sort leaves them in input order.
std::vector<uint8_t> Build(std::vector<Entry> entries) {
    using namespace PackFormat;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.group != b.group ? a.group < b.group : a.key < b.key;
    });
    struct Group {
        uint32_t key, first, count;
    };
    std::vector<Group> groups;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        // Sorting made equal group keys adjacent, so a changed key always starts a new group.
        if (groups.empty() || groups.back().key != entries[i].group) groups.push_back({entries[i].group, i, 0});
        ++groups.back().count;
    }
    const uint32_t groupTable = kHeaderSize;
    const uint32_t entryTable = groupTable + uint32_t(groups.size()) * kGroupRecordSize;
    std::vector<uint8_t> out(entryTable + entries.size() * kEntryRecordSize, 0);
    for (size_t g = 0; g < groups.size(); ++g) {
        uint8_t* r = &out[groupTable + g * kGroupRecordSize];
        WriteU32LE(r, groups[g].key);
        WriteU32LE(r + 4, groups[g].first);
        WriteU32LE(r + 8, groups[g].count);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        for (uint32_t i = groups[g].first; i < groups[g].first + groups[g].count; ++i) {
            const std::vector<uint8_t> packed =
                entries[i].compress ? Compress(entries[i].data) : std::vector<uint8_t>();
            const std::vector<uint8_t>& data = entries[i].compress ? packed : entries[i].data;
            // Rounds up to the next multiple: with an alignment of 16, a size of 100 would become
            // 112 and 112 would stay. The gap is filled with zeros.
            out.resize((out.size() + kDataAlignment - 1) / kDataAlignment * kDataAlignment, 0);
            const uint32_t dataOffset = uint32_t(out.size());
            out.insert(out.end(), data.begin(), data.end());
            // Taken only after the insert, since growing `out` may move its buffer and leave an
            // earlier pointer dangling.
            uint8_t* r = &out[entryTable + size_t(i) * kEntryRecordSize];
            WriteU32LE(r, entries[i].key);
            WriteU32LE(r + 4, uint32_t(g));
            WriteU32LE(r + 8, dataOffset);
            // This is the stored size; for a compressed entry it includes the header that Compress
            // adds.
            WriteU32LE(r + 12, uint32_t(data.size()));
        }
    }
    WriteU32LE(&out[kOffMagic], kMagic);
    WriteU32LE(&out[kOffVersion], kVersion);
    // The total is final only once all data is in, and the fields here must be set before the
    // checksum, which covers them.
    WriteU32LE(&out[kOffTotalSize], uint32_t(out.size()));
    WriteU32LE(&out[kOffGroupCount], uint32_t(groups.size()));
    WriteU32LE(&out[kOffGroupTable], groupTable);
    WriteU32LE(&out[kOffEntryCount], uint32_t(entries.size()));
    WriteU32LE(&out[kOffEntryTable], entryTable);
    // Every byte but the checksum word, as hostcore/PackReader.cpp checks it.
    WriteU32LE(&out[kOffChecksum],
               Crc32(out.data() + kHeaderSize, out.size() - kHeaderSize, Crc32(out.data(), kOffChecksum)));
    return out;
}
}  // namespace PackWriter
