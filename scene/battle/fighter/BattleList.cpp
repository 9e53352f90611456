#include "scene/battle/fighter/BattleList.h"

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleList::BattleList(const char* what, uint32_t minStride)
    : stride(0), count(0), what_(what), minStride_(minStride) {}

BattleList::~BattleList() { Release(); }

void BattleList::Load(const void* block, uint32_t size) {
    Release();
    // One zero byte past the copy ends every row read as text.
    if (!data.Load(block, size, what_, kHeaderSize, true)) return;
    const uint32_t rowBytes = ReadU32LE(data.Data() + 4);
    const uint32_t rows = ReadU32LE(data.Data() + 8);
    if (rows == 0) return;
    if (rowBytes < minStride_) {
        ReportDamagedEntry(what_, size, "has rows too short for what is read of them");
        return;
    }
    // What follows the rows is placed after all of them: with rows missing,
    // nothing after them can be found either.
    if (RecordsThatFit(what_, size, kHeaderSize, rows, rowBytes) < rows) return;
    stride = int32_t(rowBytes);
    count = int32_t(rows);
}

const uint8_t* BattleList::GetRecord(int index) const {
    if (count <= 0) return nullptr;
    if (index < 0 || index >= count) index = 0;
    return data.Data() + kHeaderSize + uint32_t(index) * uint32_t(stride);
}

const char* BattleList::GetText(int index) const {
    if (index < 0 || index >= count) return nullptr;
    const char* text = reinterpret_cast<const char*>(GetRecord(index));
    return text && text[0] ? text : nullptr;
}

void BattleList::Release() {
    data.Free();
    stride = count = 0;
}
