#include "scene/battle/fighter/BattleMotionAppend.h"

#include "host/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kWhat = "motion attack table";
}

void BattleMotionAppend::Load(const void* data, uint32_t size) {
    Unload();
    if (!table_.Load(data, size, kWhat, kHeaderSize)) return;
    const uint32_t rows = ReadU32LE(table_.Data() + 8);
    const uint32_t rowBytes = ReadU32LE(table_.Data() + 4);
    if (rows == 0) return;
    if (rowBytes < kMinStride) {
        ReportDamagedEntry(kWhat, size, "has rows too short for a key and an offset");
        return;
    }
    stride = int32_t(rowBytes);
    count = int32_t(RecordsThatFit(kWhat, size, kHeaderSize, rows, rowBytes));
}

void BattleMotionAppend::Unload() {
    table_.Free();
    stride = count = 0;
}

const uint8_t* BattleMotionAppend::GetRecord(int index) const {
    if (count <= 0) return nullptr;
    if (index < 0 || index >= count) index = 0;
    return table_.Data() + kHeaderSize + uint32_t(index) * uint32_t(stride);
}

int BattleMotionAppend::FindIndex(uint32_t key) const {
    for (int i = 0; i < count; ++i)
        if (ReadU32LE(GetRecord(i)) == key) return i;
    return -1;
}
