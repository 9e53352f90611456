/*
 * Finds a motion's packed attack record by its key and unpacks it. Load copies the table through
 * BattleList and checks each record once; DecodeAttackData then gets the row from FindIndex and
 * hands PackedAttackRecord::Decode no more bytes than Readable allows.
 */
#include "scene/battle/fighter/BattleMotionAppend.h"

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleMotionAppend::BattleMotionAppend() : BattleList("motion attack table", kMinStride) {}

BattleMotionAppend::~BattleMotionAppend() { Release(); }

void BattleMotionAppend::Load(const void* block, uint32_t size) {
    BattleList::Load(block, size);
    // Checked once here, so that a damaged record is reported at set-up and
    // not whenever its motion happens to start.
    bool recordsFit = true, sorted = true;
    for (int i = 0; i < count; ++i) {
        const uint8_t* row = GetRecord(i);
        // Equal keys count as sorted; FindIndex returns the first of them.
        if (i > 0 && ReadS32LE(row) < ReadS32LE(GetRecord(i - 1))) sorted = false;
        const uint32_t offset = ReadU32LE(row + 4);
        const uint32_t readable = Readable(offset);
        // The size depends on the header, so the whole header must be readable first.
        if (readable < PackedAttackRecord::kHeaderSize) {
            recordsFit = false;
            continue;
        }
        const uint8_t* record = data.Data() + PackedStart() + offset;
        if (readable < PackedAttackRecord::Size(ReadU16LE(record), ReadU32LE(record + 2))) recordsFit = false;
    }
    if (!recordsFit) ReportDamagedEntry(what_, size, "has an attack record past its end");
    // The search would miss keys of such a table; the rows stay as they are.
    if (!sorted) ReportDamagedEntry(what_, size, "has rows out of key order");
}

uint32_t BattleMotionAppend::Readable(uint32_t offset) const {
    // Load keeps rows only when all fit, so this cannot wrap while there are rows. With a size of
    // 100 and four 8-byte rows, 56 bytes are packed records, and offset 50 leaves 6.
    const uint32_t packed = data.Size() - PackedStart();
    return offset < packed ? packed - offset : 0;
}

int BattleMotionAppend::FindIndex(uint32_t key) const {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // Compared as signed, like the check in Load: key 0x80000000 comes before key 0.
        if (ReadS32LE(GetRecord(mid)) < int32_t(key))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && ReadU32LE(GetRecord(lo)) == key ? lo : -1;
}

void BattleMotionAppend::DecodeAttackData(uint32_t key, AttackData* out, float endFrame) const {
    // FindIndex gives -1 for an unknown key, which GetRecord turns into the first row; null means
    // there are no rows.
    const uint8_t* row = GetRecord(FindIndex(key));
    if (!row) {
        PackedAttackRecord::Decode(nullptr, 0, endFrame, out);
        return;
    }
    const uint32_t offset = ReadU32LE(row + 4);
    const uint32_t readable = Readable(offset);
    PackedAttackRecord::Decode(readable ? data.Data() + PackedStart() + offset : nullptr, readable, endFrame, out);
}
