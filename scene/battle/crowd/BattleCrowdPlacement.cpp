#include "scene/battle/crowd/BattleCrowdPlacement.h"

#include <cstring>

#include "host/Bytes.h"
#include "host/Console.h"
#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleCrowdPlacement::BattleCrowdPlacement() : copy_(nullptr), size_(0), offsets_(), counts_() {}

BattleCrowdPlacement::~BattleCrowdPlacement() { Unload(); }

bool BattleCrowdPlacement::Load(const void* data, uint32_t size) {
    Unload();
    if (!data || size == 0) return false;
    copy_ = static_cast<uint8_t*>(OperatorNew(size));
    if (!copy_) return false;
    std::memcpy(copy_, data, size);
    size_ = size;
    bool whole = true;
    uint32_t at = 0;
    for (int t = 0; t < kTableCount; ++t) {
        if (size_ - at < 4) {
            whole = false;
            break;
        }
        uint32_t count = ReadU32LE(copy_ + at);
        at += 4;
        uint32_t fits = (size_ - at) / kRecordSize;
        if (count > fits) {
            count = fits;
            whole = false;
        }
        offsets_[t] = at;
        counts_[t] = count;
        at += count * kRecordSize;
    }
    if (!whole) HostPrintf("crowd placement: entry of %u bytes is cut short\n", size);
    return whole;
}

void BattleCrowdPlacement::Reset() {}

void BattleCrowdPlacement::Unload() {
    OperatorDelete(copy_);
    copy_ = nullptr;
    size_ = 0;
    for (int t = 0; t < kTableCount; ++t) offsets_[t] = counts_[t] = 0;
}

uint32_t BattleCrowdPlacement::Count(int table) const {
    return (table >= 0 && table < kTableCount) ? counts_[table] : 0;
}

uint32_t BattleCrowdPlacement::Word(int table, uint32_t index, int word) const {
    if (table < 0 || table >= kTableCount || index >= counts_[table] || word < 0 || word > 2) return 0;
    return ReadU32LE(copy_ + offsets_[table] + index * kRecordSize + uint32_t(word) * 4);
}

float BattleCrowdPlacement::WordAsFloat(int table, uint32_t index, int word) const {
    uint32_t bits = Word(table, index, word);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
