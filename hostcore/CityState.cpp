/*
 * Gives named access to the fields of the city record: crime events, a repayment table, area
 * moves, pending scripts and a table of saved script states. The tables are fixed arrays with a
 * stored count, which is checked before it bounds a loop. A pending script comes from the record
 * or, once per visit, from the request that opened the scene. Player position and the names of map
 * files are handled here too. Many functions use the city pointer unchecked, so it must not be
 * null there.
 */
#include "host/CityState.h"

#include <cstdio>
#include <cstring>

#include "host/PlayerData.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "common/bytes/Bytes.h"
#include "host/Trace.h"

namespace CrimeEventState {
uint32_t GetEventBits(GameRecord* city) { return city->U32(CityState::kEventBits); }
void SetEventBits(GameRecord* city, uint32_t bits) {
    HOST_CALL(bits);
    city->SetU32(CityState::kEventBits, bits);
}
int GetEventValue(GameRecord* city) { return city->S32(CityState::kEventValue); }
void SetEventValue(GameRecord* city, int value) {
    HOST_CALL(value);
    city->SetS32(CityState::kEventValue, value);
}
bool IsCrimeInfoPending(GameRecord* city) { return city->U8(CityState::kCrimeInfoPending) != 0; }
void SetCrimeInfoPending(GameRecord* city, bool pending) { city->SetU8(CityState::kCrimeInfoPending, pending ? 1 : 0); }

void SaveCrime(GameRecord* city, int slot, const uint32_t* block) {
    HOST_CALL(slot, block ? block[0] : 0);
    // Slot 0 is the only one stored; other slots and a null block are ignored.
    if (slot != 0 || !block) return;
    for (size_t i = 0; i < kSavedCrimeWords; ++i) city->SetU32(kSavedCrime + 4 * i, block[i]);
    // LoadSavedCrime trusts the words only while this byte is set, so it is written after them.
    city->SetU8(kSavedCrimeValid, 1);
}

// Returns out itself on success, which needs room for kSavedCrimeWords words. On null, nothing was
// written to it.
const uint32_t* LoadSavedCrime(GameRecord* city, int slot, uint32_t* out) {
    if (slot != 0 || !out || !city->U8(kSavedCrimeValid)) return nullptr;
    for (size_t i = 0; i < kSavedCrimeWords; ++i) out[i] = city->U32(kSavedCrime + 4 * i);
    return out;
}

void ClearSavedCrime(GameRecord* city) {
    HOST_CALL();
    for (size_t i = 0; i < kSavedCrimeWords; ++i) city->SetU32(kSavedCrime + 4 * i, 0);
    city->SetU8(kSavedCrimeValid, 0);
}

void SetCrimeResult(GameRecord* city, uint32_t key, int result) {
    HOST_CALL(key, result);
    city->SetU32(kCrimeResultKey, key);
    city->SetS32(kCrimeResult, result);
}

void RecordSolvedCrime(GameRecord* city, int place, int point, uint32_t key) {
    HOST_CALL(place, point, key);
    city->SetS32(kSolvedCount, city->S32(kSolvedCount) + 1);
}

bool TestCompletion(GameRecord*) { return false; }

namespace {
// Held to 0..kRepaymentMax, so a bad stored count cannot carry a loop past the table.
int RepaymentCount(GameRecord* city) {
    const int n = city->S32(kRepaymentCount);
    return n < 0 ? 0 : n > kRepaymentMax ? kRepaymentMax : n;
}
// The entry's offset, 0 when the key is not there.
size_t FindRepayment(GameRecord* city, uint32_t key) {
    // The first match wins. Callers take offset 0 as "not found", which works as long as the table
    // does not start at offset 0.
    for (int i = 0; i < RepaymentCount(city); ++i) {
        // Within an entry the key is at +0, place at +4, point at +8, the active word at +12,
        // progress at +16 and the threshold at +20.
        const size_t at = kRepayments + kRepaymentSize * size_t(i);
        if (city->U32(at) == key) return at;
    }
    return 0;
}
}  // namespace

int GetRepaymentCount(GameRecord* city) { return RepaymentCount(city); }

bool GetRepaymentEntry(GameRecord* city, int i, uint32_t* key, int* place, int* point) {
    // On false the three outputs are untouched; on true all three are written, so none may be
    // null.
    if (i < 0 || i >= RepaymentCount(city)) return false;
    const size_t at = kRepayments + kRepaymentSize * size_t(i);
    *key = city->U32(at);
    *place = city->S32(at + 4);
    *point = city->S32(at + 8);
    return true;
}

bool IsRepaymentActive(GameRecord* city, uint32_t key) {
    const size_t at = FindRepayment(city, key);
    return at && city->U32(at + 12) != 0;
}

int GetRepaymentThreshold(GameRecord* city, uint32_t key, int fallback) {
    const size_t at = FindRepayment(city, key);
    // The fallback is for a key with no entry; a stored threshold of 0 is returned as it is.
    return at ? city->S32(at + 20) : fallback;
}

int GetRepaymentProgress(GameRecord* city, uint32_t key) {
    const size_t at = FindRepayment(city, key);
    return at ? city->S32(at + 16) : 0;
}

void CloseRepayment(GameRecord* city, uint32_t key, int) {
    HOST_CALL(key);
    // Only the active word is cleared. The entry stays in the table, so the count, progress and
    // threshold can still be read.
    if (const size_t at = FindRepayment(city, key)) city->SetU32(at + 12, 0);
}

void SetRepaymentThreshold(GameRecord* city, uint32_t key, int threshold) {
    HOST_CALL(key, threshold);
    if (const size_t at = FindRepayment(city, key)) city->SetS32(at + 20, threshold);
}
float GetClubTime(GameRecord* city) { return city->F32(kClubTime); }
void SetClubTime(GameRecord* city, float seconds) { city->SetF32(kClubTime, seconds); }
}  // namespace CrimeEventState

namespace CityState {
int GetCostume(GameRecord* city) { return city->S32(kCostume); }
void SetCostume(GameRecord* city, int costume) {
    HOST_CALL(costume);
    city->SetS32(kCostume, costume);
}

void PrepareReturn(GameRecord* city) {
    HOST_CALL();
    city->SetU8(kReturnPending, 1);
}

int GetPlace(GameRecord* city) { return HOST_RETURN(city->S32(kPlace)); }

void SetPlace(GameRecord* city, int place) {
    HOST_CALL(place);
    city->SetS32(kPlace, place);
}

int GetDistrict(GameRecord* city) { return HOST_RETURN(city->S32(kDistrict)); }

void PrepareCounters(GameRecord* city) { HOST_CALL(city); }

// With no move under way the answer is 3, whatever state is stored.
int GetAreaState(GameRecord* city) { return HOST_RETURN(city->U8(kAreaMove) ? city->S32(kAreaState) : 3); }

void SetAreaState(GameRecord* city, int state) {
    HOST_CALL(state);
    city->SetS32(kAreaState, state);
    // State 3 ends the move and any other state begins or continues one: setting 1 stores 1 and
    // raises the flag, so GetAreaState then gives 1.
    city->SetU8(kAreaMove, state != 3);
}

void SetCameraArea(GameRecord* city, int id) {
    HOST_CALL(id);
    city->SetS32(kCameraArea, id);
}

int GetRequestedCompanion(GameRecord* city) { return HOST_RETURN(city->S32(kRequestedCompanion)); }
void SetRequestedCompanion(GameRecord* city, int id) {
    HOST_CALL(id);
    city->SetS32(kRequestedCompanion, id);
}

void GetPendingScript(GameRecord* city, uint32_t* id, uint32_t* label) {
    uint32_t s = city->U32(kPendingScript), l = city->U32(kPendingLabel);
    const SceneRequest* opened = GetSceneManager()->GetSceneParameter();
    // A stored script comes first. The opening request is used only when none is stored, it has
    // not been taken, and it is for scene 1 with a script id. Nothing is written here, so asking
    // again gives the same answer until SetPendingScript is called.
    if (s == 0 && !city->U8(kOpeningScriptTaken) && opened && opened->sceneId == 1 && opened->arg[0] != 0) {
        s = uint32_t(opened->arg[0]);
        l = uint32_t(opened->arg[1]);
    }
    if (id) *id = s;
    if (label) *label = l;
    HOST_CALL(s, l);
}

void SetTalkResult(GameRecord* city, int result) {
    HOST_CALL(result);
    city->SetS32(kTalkResult, result);
}

int GetPlaceVariant(GameRecord* city, int which) {
    // Only variant 0 is stored; any other index reads as 0.
    return HOST_RETURN(which == 0 ? city->U8(kPlaceVariant) : 0, which);
}

void CountBump(GameRecord* city) {
    HOST_CALL();
    if (!city) return;
    const int32_t n = city->S32(kBumpCount);
    // Stops at INT32_MAX, since one more would overflow a signed value.
    if (n < INT32_MAX) city->SetS32(kBumpCount, n + 1);
}
int GetBumpCount(GameRecord* city) { return city ? city->S32(kBumpCount) : 0; }

void SetTalkFlag(GameRecord* city, int flag) {
    HOST_CALL(flag);
    city->SetU8(kTalkFlag, uint8_t(flag));
}

void SetPendingScript(GameRecord* city, uint32_t id, uint32_t label) {
    HOST_CALL(id, label);
    city->SetU32(kPendingScript, id);
    city->SetU32(kPendingLabel, label);
    // Clearing the script also marks the opening one as taken; otherwise GetPendingScript would
    // offer it again. OnLeave lifts the mark for the next visit.
    if (id == 0) city->SetU8(kOpeningScriptTaken, 1);
}
}  // namespace CityState

// Stored as three floats 4 bytes apart, the layout GetPlayerPosition reads back.
void SetPlayerPosition(GameRecord* record, const Vector3* position) {
    if (!record || !position) return;
    record->SetF32(PlayerData::kTownPosition, position->x);
    record->SetF32(PlayerData::kTownPosition + 4, position->y);
    record->SetF32(PlayerData::kTownPosition + 8, position->z);
}

void GetPlayerPosition(GameRecord* record, Vector3* out) {
    // With a null record the output keeps its old contents, so the caller should set it
    // beforehand.
    if (!record || !out) return;
    out->x = record->F32(PlayerData::kTownPosition);
    out->y = record->F32(PlayerData::kTownPosition + 4);
    out->z = record->F32(PlayerData::kTownPosition + 8);
}

void SetPlayerAngle(GameRecord* record, float angle) {
    if (record) record->SetF32(PlayerData::kTownAngle, angle);
}

float GetPlayerAngle(GameRecord* record) { return record ? record->F32(PlayerData::kTownAngle) : 0.0f; }

namespace CityRecord {
namespace {
int StateCount(GameRecord* city) {
    const int32_t n = city->S32(kScriptStateCount);
    // An impossible count makes the table empty; it is not clamped, since none of the entries
    // could be relied on.
    return n < 0 || n > kScriptStateMax ? 0 : n;
}
size_t StateAt(int i) { return kScriptStates + size_t(i) * kScriptStateSize; }
}  // namespace

// Closes the gaps in place and keeps the order: clearing 5 from ids 5, 7, 5, 9 leaves 7, 9 and a
// count of 2. An id of -1 skips the loop, so kept stays 0 and the whole table is emptied.
void ClearScriptStates(GameRecord* city, int id) {
    HOST_CALL(id);
    if (!city) return;
    const int n = StateCount(city);
    int kept = 0;
    for (int i = 0; i < n && id != -1; ++i) {
        if (city->S32(StateAt(i)) == id) continue;
        // kept never passes i, so a copy lands only on entries that were already examined.
        if (kept != i) std::memmove(city->Bytes(StateAt(kept), kScriptStateSize), city->Bytes(StateAt(i), kScriptStateSize), kScriptStateSize);
        ++kept;
    }
    city->SetS32(kScriptStateCount, kept);
}

// Expects kScriptStateSize bytes that begin with a little-endian id and key. An entry with the
// same pair is replaced in place, and a new pair is appended.
bool StoreScriptState(GameRecord* city, const uint8_t* state) {
    if (!city || !state) return false;
    const int32_t id = ReadS32LE(state);
    const uint32_t key = ReadU32LE(state + 4);
    HOST_CALL(id, key);
    const int n = StateCount(city);
    // n means no match and is also where a new entry goes. A full table therefore refuses new
    // pairs but still accepts replacements.
    int at = n;
    for (int i = 0; i < n; ++i)
        if (city->S32(StateAt(i)) == id && city->U32(StateAt(i) + 4) == key) at = i;
    if (at >= kScriptStateMax) return false;
    std::memcpy(city->Bytes(StateAt(at), kScriptStateSize), state, kScriptStateSize);
    if (at == n) city->SetS32(kScriptStateCount, n + 1);
    return true;
}

// The result points into the record. ClearScriptStates can move other entries over it, so it
// should be used or copied before then.
const uint8_t* FindScriptState(GameRecord* city, int id, uint32_t chunkKey) {
    if (!city) return nullptr;
    const int n = StateCount(city);
    for (int i = 0; i < n; ++i)
        if (city->S32(StateAt(i)) == id && city->U32(StateAt(i) + 4) == chunkKey)
            return city->Bytes(StateAt(i), kScriptStateSize);
    return nullptr;
}
}  // namespace CityRecord

int CityState::GetMapVariant(GameRecord*, int angle) { return HOST_RETURN(1, angle); }

namespace CitySubRecord {
void OnEnter(GameRecord*) { HOST_CALL(); }
// Each visit's opening request gives its script once: the next visit's
// request (a script's "scene 1 KEY LABEL") is a new one.
void OnLeave(GameRecord* city) {
    HOST_CALL();
    if (city) city->SetU8(CityState::kOpeningScriptTaken, 0);
}
}  // namespace CitySubRecord

// The name sits in one static buffer that the next call overwrites, so copy it to keep it. The
// angle is printed before the variant: kind 1, district 0, variant 1, angle 90 and flag 1 give
// "stage_vesmor_090_01", and any other flag adds "_x".
const char* GetMapFileName(int kind, int district, int variant, int angle, int flag) {
    static const char* const kKinds[3] = {"map", "stage", "col"};
    static char name[64];
    std::snprintf(name, sizeof name, "%s_%s_%03d_%02d%s", kind >= 0 && kind < 3 ? kKinds[kind] : "map",
                  GetDistrictPrefix(district), angle, variant, flag == 1 ? "" : "_x");
    return name;
}

// Here a, b and c are the district, variant and angle, and the result shares GetMapFileName's
// buffer.
const char* GetAreaFileName(int kind, int a, int b, int c, int flag) {
    HOST_CALL(kind, a, b, c, flag);
    return GetMapFileName(kind, a, b, c, flag);
}

void PlaceEntryHook() { HOST_CALL(); }

const char* GetDistrictPrefix(int district) {
    // A negative district means the current one, or 0 while there is no city record.
    if (district < 0) district = CityStatePtr ? CityStatePtr->S32(CityState::kDistrict) : 0;
    return district == 0 ? "vesmor" : "trevask";
}

void QueueCityFiles() {
    HOST_CALL();
    // The town's files are resident; an area move completes with their load.
    GetResourceManager()->QueueFile("CITY_DATA");
    // State 3 also clears the move flag, so an area move ends within this call and a second call
    // finds nothing to finish.
    if (CityStatePtr && CityStatePtr->U8(CityState::kAreaMove)) CityState::SetAreaState(CityStatePtr, 3);
}

namespace CityState {
void ResetForTitle(GameRecord* city) {
    HOST_CALL();
    // Drops the request made by PrepareReturn; the rest of the record is left as it was.
    city->SetU8(kReturnPending, 0);
}
}  // namespace CityState
