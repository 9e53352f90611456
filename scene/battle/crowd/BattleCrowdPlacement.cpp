#include "scene/battle/crowd/BattleCrowdPlacement.h"

#include <cstring>

#include "host/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kWhat = "crowd placement";
}

BattleCrowdPlacement::BattleCrowdPlacement() : offsets_(), counts_() {}

BattleCrowdPlacement::~BattleCrowdPlacement() { Unload(); }

bool BattleCrowdPlacement::Load(const void* data, uint32_t size) {
    Unload();
    if (!copy_.Load(data, size, kWhat)) return false;
    uint32_t at = 0;
    for (int t = 0; t < kTableCount; ++t) {
        if (size - at < 4) {
            ReportDamagedEntry(kWhat, size, "ends before its tables");
            return false;
        }
        const uint32_t claimed = ReadU32LE(copy_.Data() + at);
        at += 4;
        counts_[t] = RecordsThatFit(kWhat, size, at, claimed, kRecordSize);
        offsets_[t] = at;
        at += counts_[t] * kRecordSize;
        if (counts_[t] < claimed) return false;
    }
    return true;
}

void BattleCrowdPlacement::Reset() {}

void BattleCrowdPlacement::Unload() {
    copy_.Free();
    for (int t = 0; t < kTableCount; ++t) offsets_[t] = counts_[t] = 0;
}

uint32_t BattleCrowdPlacement::Count(int table) const {
    return (table >= 0 && table < kTableCount) ? counts_[table] : 0;
}

uint32_t BattleCrowdPlacement::Word(int table, uint32_t index, int word) const {
    if (table < 0 || table >= kTableCount || index >= counts_[table] || word < 0 || word > 2) return 0;
    return ReadU32LE(copy_.Data() + offsets_[table] + index * kRecordSize + uint32_t(word) * 4);
}

float BattleCrowdPlacement::WordAsFloat(int table, uint32_t index, int word) const {
    uint32_t bits = Word(table, index, word);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
