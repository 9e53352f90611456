#include "host/PlayRecords.h"

#include <cstdint>

#include "host/Console.h"
#include "host/Trace.h"

void PlayRecords_Refresh(GameRecord* records) { HOST_CALL(records); }

namespace {
// Word `id` of a 64-word table at `table`: `add` is added, the word kept
// within 0..2,147,483,647; another id is reported and ignored.
void AddToTableWord(GameRecord* records, size_t table, int count, int id, int add, const char* what) {
    if (!records) return;
    if (id < 0 || id >= count) {
        HostError("play records: no %s %d", what, id);
        return;
    }
    const size_t at = table + 4 * size_t(id);
    int64_t v = int64_t(records->S32(at)) + add;
    if (v < 0) v = 0;
    if (v > INT32_MAX) v = INT32_MAX;
    records->SetS32(at, int32_t(v));
}
int TableWord(GameRecord* records, size_t table, int count, int id) {
    if (!records || id < 0 || id >= count) return 0;
    return records->S32(table + 4 * size_t(id));
}
}  // namespace

void PlayRecords_AddValue(GameRecord* records, int id, int amount) {
    HOST_CALL(id, amount);
    AddToTableWord(records, PlayRecordTotals::kTotals, PlayRecordTotals::kCount, id, amount, "total");
}
int PlayRecords_GetValue(GameRecord* records, int id) {
    return TableWord(records, PlayRecordTotals::kTotals, PlayRecordTotals::kCount, id);
}
void PlayRecords_AddCount(GameRecord* records, int id, int count) {
    HOST_CALL(id, count);
    AddToTableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, id, count, "counter");
}
void PlayRecords_AddDistance(GameRecord* records, float distance) {
    if (records) records->SetF32(kWalkedDistance, records->F32(kWalkedDistance) + distance);
}
int PlayRecords_GetCount(GameRecord* records, int id) {
    return TableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, id);
}

void PlayRecords_AddClubBill(GameRecord* records, size_t block, uint32_t bill) {
    HOST_CALL(block, bill);
    const size_t at = block + kClubBillTotal;
    if (!records || at + 4 > records->Size()) return;
    const uint64_t total = uint64_t(uint32_t(records->S32(at) < 0 ? 0 : records->S32(at))) + bill;
    records->SetS32(at, total > INT32_MAX ? INT32_MAX : int32_t(total));
}
void PlayRecords_SetValue(GameRecord* records, size_t offset, int slot, int32_t value) {
    HOST_CALL(offset, slot, value);
    if (slot < 0) return;
    const size_t at = offset + 4 * size_t(slot);
    if (at + 4 <= records->Size()) records->SetS32(at, value);
}
