#include "scene/battle/ai/FighterAi.h"

#include "host/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kWhat = "AI file";
}

void FighterAi::Clear() {
    file.Free();
    totalRows = 0;
    for (int32_t& n : sectionRows) n = 0;
    mode = 0;
}

void FighterAi::Load(const void* data, uint32_t size) {
    Clear();
    if (!data || size == 0) return;
    if (size < kHeaderSize) {
        ReportDamagedEntry(kWhat, size, "is too short");
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t rows = 0;
    for (int s = 0; s < kSections; ++s) rows += ReadU32LE(p + 8 + 4 * s);
    if (rows > (size - kHeaderSize) / kRowSize) {
        ReportDamagedEntry(kWhat, size, "claims more rows than it holds");
        return;
    }
    if (!file.Load(data, size, kWhat, kHeaderSize)) return;
    totalRows = int32_t(rows);
    for (int s = 0; s < kSections; ++s) sectionRows[s] = int32_t(ReadU32LE(p + 8 + 4 * s));
}

void FighterAi::Reset() { mode = 0; }
