/*
 * Fires sound cues at set times of a character's motion. The table owns one checked copy of the
 * cue data and finds a motion's entry by binary search; a track keeps pointers to that entry and
 * its records from Start on, and each Update fires what lies between the last time and the new
 * one. Those pointers go into the table's block, so a track must be reset or started again after
 * the table is loaded anew or unloaded.
 */
#include "scene/nightclub/state/event/NightclubMotionSe.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/MainHeap.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubSound.h"

namespace {
constexpr uint32_t kRecordSize = 12;
}  // namespace

void NightclubMotionAppendTable::Load() {
    Unload();
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName("MOTION_APPEND");
    const uint32_t size = rm->GetSizeByName("MOTION_APPEND");
    const uint32_t n = data ? ResourceUnpackedSize(data, size) : 0;
    if (n == 0) return;
    uint8_t* buffer = static_cast<uint8_t*>(MainHeap::Alloc(n));
    if (!buffer) return;
    // Adopt takes over the buffer when it succeeds; on failure it is still ours to free.
    if (!ResourceUnpack(buffer, n, data, size) || !Adopt(buffer, n)) MainHeap::Free(buffer);
}

bool NightclubMotionAppendTable::LoadFrom(const void* data, uint32_t size) {
    Unload();
    if (!data) return false;
    uint8_t* buffer = static_cast<uint8_t*>(MainHeap::Alloc(size));
    if (!buffer) return false;
    std::memcpy(buffer, data, size);
    if (Adopt(buffer, size)) return true;
    MainHeap::Free(buffer);
    return false;
}

bool NightclubMotionAppendTable::Adopt(uint8_t* b, uint32_t size) {
    if (size < 4) {
        HostError("nightclub: MOTION_APPEND is damaged (%u bytes)", size);
        return false;
    }
    const uint32_t n = ReadU32LE(b);
    // 64-bit, so a huge count cannot wrap around and pass. Two entries end at 4 + 2 * 12 = 28; a
    // file of 64 bytes then has room for (64 - 28) / 12 = 3 records.
    const uint64_t indexEnd = 4 + uint64_t(n) * kRecordSize;
    bool ok = indexEnd <= size;
    const uint64_t records = ok ? (size - indexEnd) / kRecordSize : 0;
    for (uint32_t i = 0; ok && i < n; ++i) {
        const uint8_t* e = b + 4 + i * kRecordSize;
        // The entry's records must lie in the file: with 3 records, first 1 and count 2 fits, but
        // first 2 and count 2 does not. Keys must rise strictly, without duplicates, for the
        // binary search in Find.
        ok = uint64_t(ReadU32LE(e + 8)) + ReadU32LE(e + 4) <= records &&
             (i == 0 || int32_t(ReadU32LE(e - kRecordSize)) < int32_t(ReadU32LE(e)));
    }
    if (!ok) {
        HostError("nightclub: MOTION_APPEND is damaged (%u entries in %u bytes)", n, size);
        return false;
    }
    data_ = b;
    count_ = n;
    index_ = data_ + 4;
    records_ = data_ + indexEnd;
    return true;
}

void NightclubMotionAppendTable::Unload() {
    MainHeap::Free(data_);
    data_ = nullptr;
    count_ = 0;
    index_ = records_ = nullptr;
}

const uint8_t* NightclubMotionAppendTable::Find(uint32_t key) const {
    int64_t low = 0, high = int64_t(count_) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const uint8_t* e = index_ + middle * kRecordSize;
        // Compared as signed to match the sort order: 0x80000000 comes before 0.
        const int32_t k = int32_t(ReadU32LE(e));
        if (k == int32_t(key)) return e;
        if (k < int32_t(key))
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

const uint8_t* NightclubMotionAppendTable::GetRecords(const uint8_t* entry) const {
    return entry ? records_ + size_t(ReadU32LE(entry + 8)) * kRecordSize : nullptr;
}

void NightclubMotionSeTrack::Start(uint32_t motionKey, float startTime) {
    motionKey_ = motionKey;
    // A cue exactly at the start time does not fire, because Update wants a time later than
    // previous_.
    previous_ = startTime;
    entry_ = table_ ? table_->Find(motionKey) : nullptr;
    records_ = table_ ? table_->GetRecords(entry_) : nullptr;
}

void NightclubMotionSeTrack::Update(float time) {
    if (!entry_ || !records_) return;
    const uint32_t count = ReadU32LE(entry_ + 4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records_ + i * kRecordSize;
        const float t = ReadF32LE(r);
        // The lower end is left out and the upper one included, so a cue at 1.5 fires in the step
        // from 1.0 to 1.5 and not again in the next. When the time jumps back nothing fires, and
        // the cues ahead can fire again.
        if (previous_ < t && t <= time) Fire(r);
    }
    previous_ = time;
}

void NightclubMotionSeTrack::Reset() {
    motionKey_ = 0;
    previous_ = 0.0f;
    entry_ = records_ = nullptr;
}

void NightclubMotionSeTrack::Fire(const uint8_t* record) {
    NightclubSound* sound = owner_ ? owner_->sound : nullptr;
    if (!sound) return;
    const uint32_t kind = ReadU32LE(record + 4);
    if (kind == HashName("PLAY_SE"))
        sound->PlaySe(ReadU32LE(record + 8));
    else if (kind == HashName("STOP_SE"))
        sound->StopSe(ReadU32LE(record + 8));
}
