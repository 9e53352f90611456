/*
 * Lets one roaming enemy out when the player changes place, and separately keeps a marker on a
 * point of the same table. OnPlaceEntered sets the interval and rolls the counter; a success runs
 * through TrySpawn, ChooseEncounter and SpawnEnemy, and state then stays 1 until Update finds the
 * enemy list empty and starts the cool-down. Enter must run before the first place change, since
 * it attaches the pack's points and rates. Both tables are read in place through kept pointers, so
 * the pack has to outlive their use. The marker attaches the points for itself and shares no state
 * with the manager.
 */
#include "scene/city/event/EncountManager.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/DrawList.h"
#include "host/GameFlags.h"
#include "host/NetMission.h"
#include "host/PackReader.h"
#include "host/Random.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CityEnemyBase.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {

CitizenManager* Citizens() {
    CityState* cs = CityState::Current();
    return cs ? cs->citizens : nullptr;
}

// Without a current city state there is no enemy list, which counts as no enemy out.
bool EncounterOut() {
    CitizenManager* citizens = Citizens();
    return citizens && citizens->lists[CitizenManager::kEnemies].First() != nullptr;
}

// Null until both the city state and its map exist; a marker placed then starts from the origin
// instead of an area centre.
CameraAreaTable* EncountManagerAreas() {
    CityState* cs = CityState::Current();
    return cs && cs->bgMap ? cs->bgMap->areas : nullptr;
}
}  // namespace

// --- encounter points ---

bool EncountPoint::Attach(const void* table, uint32_t size) {
    // Cleared before any check, so a failed attach leaves no entries of an earlier pack behind.
    records_ = nullptr;
    entries = nullptr;
    entryCount = 0;
    if (!BinaryHeader::Attach(table, kMagic) || size < kHeaderSize) {
        records_ = nullptr;
        return false;
    }
    // The points and then the entries their runs name must lie inside the entry.
    const uint64_t count = ReadU32LE(data + 8);
    // The count is widened to 64 bits first, so a huge stored count cannot wrap the product and
    // pass the size test.
    const uint64_t pointsEnd = kHeaderSize + count * kRecordSize;
    if (pointsEnd > size) {
        records_ = nullptr;
        return false;
    }
    // Whatever follows the points is the entry array. A tail shorter than 8 bytes is not counted,
    // so 20 bytes left over give 2 entries.
    entries = data + pointsEnd;
    entryCount = uint32_t((size - pointsEnd) / kEntrySize);
    return true;
}

uint32_t EncountPoint::GetKey(int index) const {
    const uint8_t* r = GetRecord(index);
    return r ? ReadU32LE(r) : 0;
}

// The shared bounds check: it gives null for a table that failed to attach and for an index
// outside it, so the lookups built on it test just for null.
const uint8_t* EncountPoint::GetRecord(int index) const {
    if (!records_ || index < 0 || uint32_t(index) >= Count()) return nullptr;
    return records_ + size_t(index) * kRecordSize;
}

const uint8_t* EncountPoint::Find(uint32_t pointId) const { return GetRecord(IndexOf(pointId)); }

// Scans the whole table, so a place's points need not be adjacent here, unlike in FindPlaceRange.
// The first null record is the table's end, and matches beyond max are dropped.
int EncountPoint::CollectByPlace(int placeId, uint32_t* out, int max) const {
    int n = 0;
    for (int i = 0; n < max; ++i) {
        const uint8_t* r = GetRecord(i);
        if (!r) break;
        if (ReadU16LE(r + 4) == placeId) out[n++] = ReadU32LE(r);
    }
    return n;
}

// -1 tells an unknown point from one with an empty run; a loop counting up to it runs zero times
// either way.
int EncountPoint::GetEntryCount(uint32_t pointId) const {
    const uint8_t* r = Find(pointId);
    return r ? ReadU16LE(r + 6) : -1;
}

// k counts within the point's own run, whose length is at offset 6 and whose first entry is at
// offset 8: a run starting at entry 12 gives entry 14 for k 2. On false, out is left untouched.
bool EncountPoint::GetEntry(uint32_t pointId, int k, Entry* out) const {
    const uint8_t* r = Find(pointId);
    if (!r || k < 0 || k >= ReadU16LE(r + 6)) return false;
    // Added in 64 bits, so a start near the 32-bit limit cannot wrap round to a valid entry.
    const uint64_t index = uint64_t(ReadU32LE(r + 8)) + uint64_t(k);
    if (index >= entryCount) return false;
    const uint8_t* e = entries + index * kEntrySize;
    out->chapter = ReadS16LE(e);
    out->weight = ReadS16LE(e + 2);
    out->enemyId = ReadS32LE(e + 4);
    return true;
}

// 0 for an unknown point, which leaves an enemy or marker at the area's centre on this axis.
float EncountPoint::GetOffsetX(uint32_t pointId) const {
    const uint8_t* r = Find(pointId);
    return r ? ReadF32LE(r + 12) : 0.0f;
}

float EncountPoint::GetOffsetZ(uint32_t pointId) const {
    const uint8_t* r = Find(pointId);
    return r ? ReadF32LE(r + 16) : 0.0f;
}

// Gives the first unbroken run of the place's records as a half-open range: records 4, 5 and 6
// give first 4 and end 7. Records of the place after a gap are left out, and on false both outputs
// stay as they were.
bool EncountPoint::FindPlaceRange(int placeId, int* first, int* end) const {
    const int count = int(Count());
    for (int i = 0; i < count; ++i) {
        if (ReadU16LE(GetRecord(i) + 4) != placeId) continue;
        int j = i + 1;
        while (j < count && ReadU16LE(GetRecord(j) + 4) == placeId) ++j;
        *first = i;
        *end = j;
        return true;
    }
    return false;
}

// Gathers the chapter's entries from all points of the place into one list and draws once over
// their weights, so a point with several entries has several chances. At most 100 points and 100
// entries take part; on false the outputs are untouched.
bool EncountPoint::PickEncounter(int chapter, int placeId, uint32_t* pointId, int32_t* enemyId) const {
    struct Candidate {
        uint32_t point;
        Entry entry;
    };
    uint32_t ids[kMaxCandidates];
    const int idCount = CollectByPlace(placeId, ids, kMaxCandidates);
    Candidate candidates[kMaxCandidates];
    int n = 0;
    for (int i = 0; i < idCount && n < kMaxCandidates; ++i) {
        const int entriesOfPoint = GetEntryCount(ids[i]);
        for (int k = 0; k < entriesOfPoint && n < kMaxCandidates; ++k) {
            Entry e;
            if (GetEntry(ids[i], k, &e) && e.chapter == chapter) candidates[n++] = {ids[i], e};
        }
    }
    if (n == 0) return false;
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) sum += uint32_t(candidates[i].entry.weight);
    // Nothing to draw from: no draw below 0.
    if (sum == 0) return false;
    // The first entry whose running total reaches r wins: with weights 10 and 30, a draw of 10
    // takes the first and 11 takes the second.
    const uint32_t r = GetRandom()->Next(sum);
    uint32_t running = 0;
    for (int i = 0; i < n; ++i) {
        running += uint32_t(candidates[i].entry.weight);
        if (running >= r) {
            *pointId = candidates[i].point;
            *enemyId = candidates[i].entry.enemyId;
            return true;
        }
    }
    return false;
}

// --- interval table ---

void EncountRateTable::Attach(const void* table, uint32_t size) {
    // Detached first, so a table that is refused leaves no rows and GetBaseCount answers 0.
    Detach();
    if (!table || size < 8) return;
    const uint8_t* p = static_cast<const uint8_t*>(table);
    const uint32_t n = ReadU32LE(p);
    // Rows beyond the entry are not counted.
    if (n == 0 || uint64_t(n) * kRowSize > size - 8) return;
    // The rows start after an 8-byte header whose first word is their count.
    rows = p + 8;
    count = n;
}

void EncountRateTable::Detach() {
    rows = nullptr;
    count = 0;
}

// The story chapter is the row index itself, not chapter minus one. A chapter beyond the table
// gives 0, as does a missing table.
int EncountRateTable::GetBaseCount() const {
    const int chapter = GetStoryChapter();
    if (!rows || chapter < 0 || uint32_t(chapter) >= count) return 0;
    const uint8_t* row = rows + size_t(chapter) * kRowSize;
    const uint32_t flag = ReadU32LE(row + 4);
    // Flag words 0 and 48 are never tested and leave the interval at offset 2 in force; another
    // flag, once set, swaps in the one at offset 8.
    if (flag != 0 && flag != 48 && GameFlagTest(flag)) return ReadU16LE(row + 8);
    return ReadU16LE(row + 2);
}

// --- the encounter manager ---

EncountManager::EncountManager()
    : points(SceneNew<EncountPoint>()), counter(SceneNew<ChanceCounter>()), rates(SceneNew<EncountRateTable>()) {}

EncountManager::~EncountManager() {
    SceneDelete(points);
    SceneDelete(counter);
    SceneDelete(rates);
}

// The rates must be attached before GetBaseCount reads them, and the counter starts a full
// interval from that result.
void EncountManager::Enter(const void* pack) {
    eventPack = pack;
    uint32_t size = 0;
    const void* entry = EventPackEntry(pack, kPointsKey, &size);
    points->Attach(entry, size);
    entry = EventPackEntry(pack, kRatesKey, &size);
    rates->Attach(entry, size);
    baseCount = rates->GetBaseCount();
    counter->Reset(baseCount, 1.0f);
}

void EncountManager::Leave() { rates->Detach(); }

// Rolls once per place change and returns true whatever comes of it. The place is remembered even
// while an enemy is out, but the counter then stands still.
bool EncountManager::OnPlaceEntered(int place) {
    placeId = place;
    if (state != 0) return true;
    if (CityState::IsNetworkMode()) {
        // The mission sets a network town's interval; a shorter one cuts the
        // running count short.
        const int b = NetMission::Get()->GetEncounterBase(place);
        if (b != baseCount) {
            // With 7 remaining, a new interval of 5 restarts the count at 5, while 9 leaves the 7
            // running and applies after the next spawn. The unsigned compare makes a negative
            // interval count as very long, so it cuts nothing.
            if (uint32_t(b) < uint32_t(counter->remaining)) counter->Reset(b, 1.0f);
            baseCount = b;
        }
    } else {
        // Outside network mode the interval follows story chapter, row flag and balance factor, so
        // it is worked out afresh at each roll; a change in either direction restarts the counter.
        baseCount = ChanceCounter::Scale(rates->GetBaseCount(), BalanceTable_GetEncounterFactor(BalanceTablePtr));
        if (baseCount != counter->base) counter->Reset(baseCount, 1.0f);
    }
    if (!counter->Roll(1)) return true;
    // A success while the cool-down runs or an enemy is still out is lost
    // without touching the counter.
    if (cooldown > 0.0f || EncounterOut()) return true;
    if (TrySpawn(place)) {
        counter->Reset(baseCount, 1.0f);
        state = 1;
    } else {
        // A place that yields no enemy does not cost a full interval: the count goes on from one
        // more than what remains, so 3 becomes 4.
        counter->Reset(counter->remaining + 1, 1.0f);
    }
    return true;
}

// The cool-down runs down just in state 0 and stops at 0. In state 1 the list is polled, and the 5
// seconds begin once the enemy has left it, not when it was spawned.
void EncountManager::Update(float dt) {
    if (state == 0) {
        cooldown -= dt;
        if (cooldown < 0.0f) cooldown = 0.0f;
    } else if (!EncounterOut()) {
        cooldown = kCooldown;
        state = 0;
    }
}

// In network mode the mission chooses among the place's point ids, and may be handed an empty
// list. Otherwise the weighted draw decides, and a negative enemy id counts as no encounter.
bool EncountManager::ChooseEncounter(int place, uint32_t* pointId, int32_t* enemyId) {
    if (CityState::IsNetworkMode()) {
        uint32_t ids[EncountPoint::kMaxCandidates];
        const int n = points->CollectByPlace(place, ids, EncountPoint::kMaxCandidates);
        return NetMission::Get()->ChooseEncounter(place, ids, n, pointId, enemyId);
    }
    int chapter = GetStoryChapter();
    if (chapter < 1) chapter = 1;
    if (!points->PickEncounter(chapter, place, pointId, enemyId)) return false;
    return *enemyId >= 0;
}

bool EncountManager::TrySpawn(int place) {
    uint32_t pointId = 0;
    int32_t enemyId = -1;
    if (!ChooseEncounter(place, &pointId, &enemyId)) return false;
    return SpawnEnemy(place, pointId, enemyId) != nullptr;
}

bool EncountManager::IsPromotableGroup(int group) {
    switch (group) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 16:
        case 17:
        case 18:
        case 19:
        case 21:
            return true;
        default:
            return false;
    }
}

// Fills the record in full or, when the enemy is unknown, returns false before writing a byte.
// SpawnEnemy relies on that to keep the ordinary enemy when a rare or promoted one cannot be
// built.
bool EncountManager::BuildSpawnDescription(int enemyId, uint8_t* out) {
    const EnemyTable::Record* enemy = EnemyTable::Find(enemyId);
    if (!enemy) return false;
    int16_t character = enemy->characterId;
    int16_t variant = 0;
    if (CityState::IsNetworkMode()) {
        NetMission::Get()->GetEnemyLook(enemyId, &character, &variant);
    } else if (const EnemyTable::LookRecord* look = EnemyTable::FindLook(character)) {
        variant = look->variant;
    }
    const int low = enemy->valueLow;
    const int high = enemy->valueHigh;
    // Both ends are included: 5 to 8 adds 0 to 3 to the low value. A high below the low gives the
    // low value itself.
    const int drawn = low + RandomInt(high >= low ? high - low + 1 : 1);
    std::memset(out, 0, EncounterSpawnRecord::kSize);
    WriteS32LE(out, enemy->words[0]);
    WriteS32LE(out + 4, enemy->words[1]);
    WriteS32LE(out + 8, drawn);
    WriteS16LE(out + 12, character);
    WriteS16LE(out + 14, variant);
    out[16] = 0;
    out[17] = enemy->bytes[0];
    out[18] = 1;
    out[19] = enemy->bytes[1];
    out[20] = enemy->bytes[2];
    return true;
}

// Builds the ordinary enemy's record first, lets the rare or promoted one overwrite it, then
// places the character at the area's centre plus the point's offsets. Enemies already out are
// cleared even if the new one then fails.
CharacterBase* EncountManager::SpawnEnemy(int place, uint32_t pointId, int32_t enemyId) {
    CitizenManager* citizens = Citizens();
    if (!citizens) return nullptr;
    citizens->ClearEnemies();
    uint8_t description[EncounterSpawnRecord::kSize];
    if (!BuildSpawnDescription(enemyId, description)) return nullptr;
    // Withdrawn before the draws, so a promotion from an earlier enemy does not carry over to this
    // one.
    BattleRequest::SetPromoted(BattleSetupPtr, 0);
    if (!CityState::IsNetworkMode()) {
        const float f = BalanceTable_GetPromotionFactor(BalanceTablePtr);
        // Chance in 100 of a promotion: a factor up to 1 is multiplied by 5 and cut to a whole
        // number, so 1.0 gives 5 and 0.5 gives 2. Above 1 the balance value less 95 is used, so
        // 110 gives 15.
        const int threshold = f <= 1.0f ? int(f * 5.0f) : BalanceTable_GetPromotionValue(BalanceTablePtr) - 95;
        // The rare enemy's draw failing leaves the spawn to the promotion's own draw.
        if (GameFlagTest(kRareFlag) && ::CityState::GetDistrict(CityStatePtr) == 0 && GetRandom()->Next(100) < 20) {
            BuildSpawnDescription(kRareEnemy, description);
        } else if (GetRandom()->Next(100) < uint32_t(threshold)) {
            // The group comes from the value drawn into the record, and the promoted enemy's id is
            // built from it: group 16 in chapter 3 gives 1603. The promoted mark is set last, once
            // that enemy's record was found.
            const int group = BattleRequest::GetGroupOf(BattleSetupPtr, ReadS32LE(description + 8));
            int chapter = GetStoryChapter();
            if (chapter < 1) chapter = 1;
            if (IsPromotableGroup(group) && BuildSpawnDescription(group * 100 + chapter, description))
                BattleRequest::SetPromoted(BattleSetupPtr, 1);
        }
    }
    CityEnemyBase* enemy = SceneNew<CityEnemyBase>();
    if (!enemy) return nullptr;
    // The place has to be set before GetCameraAreaCentre is asked for the spot below.
    enemy->cameraArea = place;
    enemy->Initialize(description);
    Vector3 pos;
    enemy->GetCameraAreaCentre(&pos);
    pos.x += points->GetOffsetX(pointId);
    pos.z += points->GetOffsetZ(pointId);
    pos.y = 0.0f;
    enemy->Position() = pos;
    enemy->roleFlags = 16;
    citizens->AddEnemy(enemy);
    return enemy;
}

// --- the event-point marker ---

EventPointMarker::EventPointMarker() : points(SceneNew<EncountPoint>()) {}

EventPointMarker::~EventPointMarker() {
    CCharacterItem::Delete(icon);
    SceneDelete(points);
}

void EventPointMarker::Enter(const void* pack) {
    uint32_t size = 0;
    const void* entry = EventPackEntry(pack, EncountManager::kPointsKey, &size);
    points->Attach(entry, size);
    // A marker from an earlier visit holds an index into the old table, so it is dropped together
    // with its places. The old icon goes too before a new one is made.
    Clear();
    CCharacterItem::Delete(icon);
    icon = CCharacterItem::CreateIcon(CCharacterItem::Create(), CCharacterItem::kBilliken);
    if (icon) {
        icon->animate = 1;
        icon->SetMotionLink(nullptr);
    }
}

void EventPointMarker::Leave() {
    Clear();
    CCharacterItem::Delete(icon);
}

void EventPointMarker::Update(float dt) {
    if (IsActive() && icon) icon->Update(dt);
}

void EventPointMarker::Draw() {
    CityState* cs = CityState::Current();
    if (!IsActive() || !icon || !cs || !cs->drawList) return;
    // The height is added on the icon alone; position stays at ground level for GetPosition.
    icon->position = Vector3{position.x, position.y + 1.0f, position.z};
    cs->drawList->Add(icon);
}

void EventPointMarker::Hide(bool force) {
    if (icon && (force || icon->IsMotionFinished())) icon->SetMotionTime(0.0f);
}

// Index -1 is what IsActive reads as no marker. The icon itself is kept for the next one.
void EventPointMarker::Clear() {
    pointIndex = -1;
    for (int& p : recentPlaces) p = -1;
}

// First ages a marker that is out, then may put up a new one. Since both steps look at IsActive
// afresh, the place that takes a marker away can receive the next at once.
void EventPointMarker::OnPlaceEntered(int place, bool mayShow) {
    if (IsActive()) {
        bool placed = false;
        for (int i = 0; i < 3; ++i) {
            if (recentPlaces[i] == -1) {
                recentPlaces[i] = place;
                placed = true;
                break;
            }
            // Coming back to a remembered place forgets those after it: with A, B and C stored,
            // entering A leaves A alone, and three more distinct places are needed to remove the
            // marker.
            if (recentPlaces[i] == place) {
                for (int j = i + 1; j < 3; ++j) recentPlaces[j] = -1;
                placed = true;
                break;
            }
        }
        // The fourth distinct place takes the marker away.
        if (!placed) Clear();
    }
    if (IsActive() || !mayShow) return;
    // Of 200 equal draws, 100 to 199 show nothing, 0 to 9 give kind 0 and 10 to 99 give kind 1, so
    // a marker is tried half the time.
    const int r = RandomInt(200);
    if (r >= 100) return;
    kind = r < 10 ? 0 : 1;
    int first = 0, end = 0;
    if (!points->FindPlaceRange(place, &first, &end)) return;
    // Must come before the index and the first place are stored, since it resets both.
    Clear();
    pointIndex = first + RandomInt(end - first);
    recentPlaces[0] = place;
    position = Vector3{0, 0, 0};
    if (CameraAreaTable* areas = EncountManagerAreas()) areas->GetAreaCentre(&position, areas->GetCurrentAngle());
    const uint32_t id = points->GetKey(pointIndex);
    position.x += points->GetOffsetX(id);
    position.z += points->GetOffsetZ(id);
    position.y = 0.0f;
    CityState* cs = CityState::Current();
    if (cs && cs->bgMap && cs->bgMap->collision) cs->bgMap->collision->SnapToGround(&position, 10.0f);
    // Parked past its end until the player comes to examine it.
    if (icon) icon->SetMotionTime(1000.0f);
}
}  // namespace city
