/*
 * Checks a placement file in memory and gives access to its sections and string pool without
 * copying them. Open works out the offsets from the counts in the header and stores them only if
 * everything fits, so a refused file leaves the object closed and its accessors answer zero or
 * null. The caller has to keep the bytes alive until Close or the next Open.
 */
#include "host/PlaceFile.h"

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/Trace.h"

constexpr uint32_t PlaceFile::kRecordSize[PlaceFile::kSectionCount];

bool PlaceFile::Open(const void* data, uint32_t size) {
    Close();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bool ok = p && size >= kHeaderSize && ReadU32LE(p) == kMagic;
    // 64 bits wide, since a large count times a record size could wrap in 32 bits and then pass
    // the size test.
    uint64_t at = kHeaderSize;
    uint32_t counts[kSectionCount] = {}, offsets[kSectionCount] = {};
    for (int s = 0; ok && s < kSectionCount; ++s) {
        counts[s] = ReadU32LE(p + 8 + 4 * s);
        // Sections lie back to back, so each starts where the one before it ended.
        offsets[s] = uint32_t(at);
        at += uint64_t(counts[s]) * kRecordSize[s];
        ok = at <= size;
    }
    const uint32_t pool = ok ? ReadU32LE(p + 4) : 0;
    ok = ok && at + pool <= size;
    if (ok) {
        data_ = p;
        for (int s = 0; s < kSectionCount; ++s) counts_[s] = counts[s], offsets_[s] = offsets[s];
        poolOffset_ = uint32_t(at), poolSize_ = pool;
    } else if (p) {
        HostPrintf("PlaceFile: a damaged placement file (%u bytes) is not opened\n", size);
    }
    HOST_CALL(data, size, ok);
    return ok;
}

void PlaceFile::Close() {
    data_ = nullptr;
    for (int s = 0; s < kSectionCount; ++s) counts_[s] = offsets_[s] = 0;
    poolOffset_ = poolSize_ = 0;
}

uint32_t PlaceFile::HeaderWord(int i) const { return data_ && i >= 0 && i < 8 ? ReadU32LE(data_ + 4 * i) : 0u; }
uint32_t PlaceFile::Count(Section section) const { return data_ ? counts_[section] : 0u; }
const uint8_t* PlaceFile::Records(Section section) const {
    return data_ && counts_[section] ? data_ + offsets_[section] : nullptr;
}
const uint8_t* PlaceFile::StringPool() const { return data_ && poolSize_ ? data_ + poolOffset_ : nullptr; }
uint32_t PlaceFile::StringPoolSize() const { return data_ ? poolSize_ : 0u; }
