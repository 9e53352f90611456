/*
 * Reads and writes a companion's fields at fixed offsets in a GameRecord; nothing is held outside
 * the record. StateA and StateB work as requests: a setter stores a value, and the next Update
 * acts on the ones it knows and sets them back to 0. The slots, the request timer and the entry
 * and parameter tables are further areas of the same record. Numbers and counts are range-checked
 * before they become offsets into the slots and tables.
 */
#include "host/CompanionData.h"

#include "host/Trace.h"

namespace CompanionData {
int GetId(GameRecord* companion) { return companion->S32(kId); }
int GetState(GameRecord* companion) { return companion->S32(kState); }

int GetCurrent(GameRecord* companion) { return HOST_RETURN(companion->S32(kId)); }
void SetCurrent(GameRecord* companion, int id) {
    HOST_CALL(id);
    companion->SetS32(kId, id);
}
// Any nonzero `on` is stored as 1; `target` is traced but not stored.
void SetMode(GameRecord* companion, int on, int target) {
    HOST_CALL(on, target);
    companion->SetS32(kState, on ? 1 : 0);
}
void SetFlag(GameRecord* companion, int flag) {
    HOST_CALL(flag);
    // The shift binds before the OR, so flag 5 sets 0x20. The range test matters because shifting
    // a 32-bit value by 32 or more is undefined.
    if (flag >= 0 && flag < 32) companion->SetU32(kFlags, companion->U32(kFlags) | 1u << flag);
}
void ClearFlag(GameRecord* companion, int flag) {
    HOST_CALL(flag);
    if (flag >= 0 && flag < 32) companion->SetU32(kFlags, companion->U32(kFlags) & ~(1u << flag));
}
bool TestFlag(GameRecord* companion, int flag) {
    return HOST_RETURN(flag >= 0 && flag < 32 && (companion->U32(kFlags) >> flag & 1u) != 0, flag);
}
void BeginChange(GameRecord* companion) {
    HOST_CALL();
    companion->SetU32(kChanges, companion->U32(kChanges) + 1);
}
void SetStateA(GameRecord* companion, int value) {
    HOST_CALL(value);
    companion->SetS32(kStateA, value);
}
void SetStateB(GameRecord* companion, int value) {
    HOST_CALL(value);
    companion->SetS32(kStateB, value);
}
int GetStateA(GameRecord* companion) { return companion->S32(kStateA); }
int GetStateB(GameRecord* companion) { return companion->S32(kStateB); }
// The two requests are handled apart, so one call can serve both. Other values stay in place
// untouched.
void Update(GameRecord* companion, float) {
    if (companion->S32(kStateA) == kStateJoined) {
        HOST_CALL(kStateJoined);
        companion->SetS32(kState, 1);
        companion->SetS32(kStateA, 0);
    }
    if (companion->S32(kStateB) == kStateRequestReset) {
        HOST_CALL(kStateRequestReset);
        companion->SetF32(kRequestTimer, 0.0f);
        companion->SetF32(kRequestCheck, 0.0f);
        companion->SetS32(kRequestStage, 0);
        companion->SetS32(kRequestCount, 0);
        // Drops flag 0, the bit IsRequestActive tests, and leaves the other flags alone.
        companion->SetU32(kFlags, companion->U32(kFlags) & ~1u);
        companion->SetS32(kStateB, 0);
    }
}
// Needs both a current id above 0 and flag 1, whose mask is 2.
bool HasPendingEvent(GameRecord* companion) {
    return HOST_RETURN(companion->S32(kId) > 0 && (companion->U32(kFlags) & 2u) != 0);
}
}  // namespace CompanionData

namespace CompanionData {
namespace {
bool SlotOk(int slot) { return slot >= 0 && slot < kSlotCount; }
// Slot layout: id at 0, model at 4, place at 8, position at 12 to 23, yaw at 24, flags at 28.
size_t SlotAt(int slot) { return kSlots + size_t(slot) * kSlotSize; }
}  // namespace

// Returns the lowest matching slot. An id of -1 finds the first cleared slot, as ClearSlots writes
// that id.
int FindSlot(GameRecord* c, int id) {
    for (int i = 0; i < kSlotCount; ++i)
        if (c->S32(SlotAt(i)) == id) return HOST_RETURN(i, id);
    return HOST_RETURN(-1, id);
}
// A negative slot clears them all; one past the end clears none.
void ClearSlots(GameRecord* c, int slot) {
    HOST_CALL(slot);
    for (int i = 0; i < kSlotCount; ++i) {
        if (slot >= 0 && slot != i) continue;
        for (size_t o = 0; o < kSlotSize; o += 4) c->SetU32(SlotAt(i) + o, 0);
        // Comes after the zeroing, which would otherwise leave id 0 and let FindSlot match an
        // empty slot for it.
        c->SetS32(SlotAt(i), -1);
    }
}
void SetSlotId(GameRecord* c, int slot, int id) {
    HOST_CALL(slot, id);
    if (SlotOk(slot)) c->SetS32(SlotAt(slot), id);
}
void SetSlotModel(GameRecord* c, int slot, int model) {
    if (SlotOk(slot)) c->SetS32(SlotAt(slot) + 4, model);
}
void SetSlotPlace(GameRecord* c, int slot, int place) {
    if (SlotOk(slot)) c->SetS32(SlotAt(slot) + 8, place);
}
void SetSlotPosition(GameRecord* c, int slot, const float xyz[3]) {
    if (!SlotOk(slot)) return;
    for (int k = 0; k < 3; ++k) c->SetF32(SlotAt(slot) + 12 + 4 * size_t(k), xyz[k]);
}
void SetSlotYaw(GameRecord* c, int slot, float yaw) {
    if (SlotOk(slot)) c->SetF32(SlotAt(slot) + 24, yaw);
}
void SetSlotFlags(GameRecord* c, int slot, uint32_t flags) {
    if (SlotOk(slot)) c->SetU32(SlotAt(slot) + 28, flags);
}
int GetSlotId(GameRecord* c, int slot) { return SlotOk(slot) ? c->S32(SlotAt(slot)) : -1; }
int GetSlotPlace(GameRecord* c, int slot) { return SlotOk(slot) ? c->S32(SlotAt(slot) + 8) : 0; }
// A bad slot still fills all three coordinates, with 0, so the caller's array is not left unset.
void GetSlotPosition(GameRecord* c, int slot, float xyz[3]) {
    for (int k = 0; k < 3; ++k) xyz[k] = SlotOk(slot) ? c->F32(SlotAt(slot) + 12 + 4 * size_t(k)) : 0.0f;
}
float GetSlotYaw(GameRecord* c, int slot) { return SlotOk(slot) ? c->F32(SlotAt(slot) + 24) : 0.0f; }

float GetRequestTimer(GameRecord* c) { return c->F32(kRequestTimer); }
void AdvanceRequestTimer(GameRecord* c, float dt) { c->SetF32(kRequestTimer, c->F32(kRequestTimer) + dt); }
// Moves the check time along with the timer, so that no old interval is left between them.
void SetRequestTimer(GameRecord* c, float t) {
    HOST_CALL(t);
    c->SetF32(kRequestTimer, t);
    c->SetF32(kRequestCheck, t);
}
float GetRequestCheck(GameRecord* c) { return c->F32(kRequestCheck); }
// Stores a point on the timer's own scale, not the interval: timer 10 and interval 5 give 15.
void SetRequestCheck(GameRecord* c, float interval) { c->SetF32(kRequestCheck, c->F32(kRequestTimer) + interval); }
bool IsRequestActive(GameRecord* c) { return (c->U32(kFlags) & 1u) != 0; }
int GetRequestStage(GameRecord* c) { return c->S32(kRequestStage); }
void SetRequestStage(GameRecord* c, int stage) {
    HOST_CALL(stage);
    c->SetS32(kRequestStage, stage);
}
void ResetRequestCount(GameRecord* c) { c->SetS32(kRequestCount, 0); }

const uint8_t* FindCompanion(GameRecord* c, int id) {
    int n = c->S32(kEntryCount);
    // The stored count is held to 0..kMaxEntries, so a bad value cannot lead the search past the
    // table.
    if (n < 0) n = 0;
    if (n > kMaxEntries) n = kMaxEntries;
    for (int i = 0; i < n; ++i) {
        const size_t at = kEntries + size_t(i) * kEntrySize;
        if (c->S32(at) == id) return c->Bytes(at, kEntrySize);
    }
    return nullptr;
}
const uint8_t* GetCurrentEntry(GameRecord* c) { return FindCompanion(c, c->S32(kId)); }
// A negative count needs no clamp: no index from 0 up is below it, so the result is null.
const uint8_t* GetParamsAt(GameRecord* c, int index) {
    int n = c->S32(kParamCount);
    if (n > kMaxParams) n = kMaxParams;
    if (index < 0 || index >= n) return nullptr;
    return c->Bytes(kParams + size_t(index) * kParamSize, kParamSize);
}
// Has no bound of its own; the null from GetParamsAt past the last block ends the loop. Ids are
// compared in 16 bits, the width they are stored in.
const uint8_t* GetParams(GameRecord* c, int paramsId) {
    for (int i = 0;; ++i) {
        const uint8_t* p = GetParamsAt(c, i);
        if (!p) return nullptr;
        if (ReadU16LE(p) == uint16_t(paramsId)) return p;
    }
}
}  // namespace CompanionData
