/*
 * Keeps a private copy of a little-endian table and answers placement queries by scanning for a
 * key; until Load has succeeded, Find reports false with zeroed outputs.
 */
#include "scene/battle/action/HeatSetupTable.h"

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kWhat = "heat set-up table";
}

void HeatSetupTable::Load(const void* data, uint32_t size) {
    Unload();
    if (!table_.Load(data, size, kWhat, 4)) return;
    count_ = RecordsThatFit(kWhat, size, 4, ReadU32LE(table_.Data()), kRecordSize);
}

void HeatSetupTable::Unload() {
    table_.Free();
    count_ = 0;
}

bool HeatSetupTable::Find(uint32_t key, int mode, Vector3* position, float* yaw) const {
    *position = Vector3{0.0f, 0.0f, 0.0f};
    *yaw = 0.0f;
    if (mode < 0 || mode >= kPlacements) return false;
    for (uint32_t i = 0; i < count_; ++i) {
        const uint8_t* r = table_.Data() + 4 + i * kRecordSize;
        if (ReadU32LE(r) != key) continue;
        // Skips the 4-byte key and 8 bytes per earlier placement: mode 3 starts at byte 28 and its
        // yaw fills bytes 34 and 35, the record's last.
        const uint8_t* p = r + 4 + 8 * mode;
        *position = Vector3{ReadS16LE(p) / 100.0f, ReadS16LE(p + 2) / 100.0f, ReadS16LE(p + 4) / 100.0f};
        *yaw = ReadS16LE(p + 6) / 100.0f;
        return true;
    }
    return false;
}
