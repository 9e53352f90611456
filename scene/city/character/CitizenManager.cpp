/*
 * Creates a town's people from record tables and runs them by moving them between fixed-size
 * lists. The list a character is on decides how it is treated: dormant or active citizens, pooled
 * or walking passers-by, enemies, companions, parked people and so on. SpawnTable fills the lists;
 * Update then swaps citizens by area, resolves bumps with the player, sends walkers out and brings
 * them back, and acts on the requests controllers leave. Draw and DrawItems only read the lists.
 * Initialize must come before any spawning, and Finalize deletes the characters. No character may
 * sit on two lists, or it would be deleted twice.
 */
#include "scene/city/character/CitizenManager.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/character/CitizenRecord.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleRecords.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/DrawList.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/MapPointList.h"
#include "host/ObjectManager.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ui/CCityMap.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/CitizenAi.h"
#include "scene/city/ai/CompanionAi.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/ai/EventAi.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CharacterTypeB.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/sequence/city_sequence_data.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/CityActions.h"
#include "scene/city/world/CityAngles.h"
#include "scene/city/world/CityTables.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Indexed by list number. Track deletes a character that finds its list full, while Move leaves it
// where it was.
constexpr int kCapacities[CitizenManager::kListCount] = {128, 64, 128, 64, 64, 10, 10, 64, 3, 20, 10, 12, 16};
// Map point and item colours (ARGB).
constexpr uint32_t kCitizenManagerWhite = 0xFFFFFFFFu, kYellow = 0xFFFFFF00u, kGreen = 0xFF09FF22u, kPale = 0xFFFFFFCCu;
constexpr uint32_t kRed = 0xFFFF3030u, kBlue = 0xFF0000FFu, kMagenta = 0xFFFF00FFu;
constexpr uint32_t kCitizenManagerFallCue = 0x3BD5B11Au;
constexpr int kStaggerModel = 814;
// Avenger scripts by request (5, 6), and their district-0 forms.
constexpr int32_t kAvengerScript[2] = {int32_t(0xCA49D2F9u), int32_t(0xCA49D2FAu)};
constexpr int32_t kAvengerScriptDistrict0[2] = {int32_t(0xC078B527u), int32_t(0xC078B524u)};
constexpr int kAvengerGroup = 160;
// Walkers that may be alerted by a bumped citizen.
constexpr int16_t kAlertModels[6] = {803, 807, 808, 809, 811, 813};
const int kSpecialAreaTable[3][2] = {{20, 1}, {52, 1}, {134, 1}};

using citizen_record::FlagClearOrZero;
using citizen_record::FlagSetOrZero;
using citizen_record::RecAbsence;
using citizen_record::RecArea;
using citizen_record::RecChunk;
using citizen_record::RecEvent;
using citizen_record::RecEventLabel;
using citizen_record::RecKey;
using citizen_record::RecKind;
using citizen_record::RecModel;
using citizen_record::RecPresence;
using citizen_record::Required;

// A zero in either field leaves that condition out, so a record with both fields zero is always
// present.
bool Present(const uint8_t* r) { return FlagSetOrZero(RecPresence(r)) && FlagClearOrZero(RecAbsence(r)); }
// The kinds that SwitchPoints moves between the active and dormant lists, and whose script states
// are saved.
bool IsPointKind(int kind) { return kind == 0 || kind == 6 || kind == 8; }


bool CitizenManagerMapReloaded() {
    CityState* cs = Town();
    return cs && cs->bgMap && cs->bgMap->reloaded;
}

// With no town or no sequence manager there is no script to wait for, so this counts as idle.
bool ScriptIdle() {
    CityState* cs = Town();
    return !cs || !cs->sequenceManager || cs->sequenceManager->IsIdle();
}

const uint8_t* CurrentArea(const CameraAreaTable* areas) { return areas ? areas->GetCurrentArea() : nullptr; }

}  // namespace

// --- lists ---

void CitizenContainer::Init(int n) {
    // Lets Init be called again; the old nodes are freed, not the characters they name.
    Release();
    nodes = new CitizenContainerNode[size_t(n)];
    capacity = n;
    Clear();
}

// Frees the nodes only. The characters have to be deleted beforehand, as Finalize does through
// DeleteList.
void CitizenContainer::Release() {
    delete[] nodes;
    nodes = used = free = nullptr;
    capacity = 0;
}

// Forgets the characters without deleting them. Threading the nodes from last to first makes
// nodes[0] the first to be handed out.
void CitizenContainer::Clear() {
    used = nullptr;
    free = nullptr;
    for (int i = capacity - 1; i >= 0; --i) {
        nodes[i].item = nullptr;
        nodes[i].next = free;
        free = &nodes[i];
    }
}

// Fails on a null character or when no node is free. A duplicate is not looked for, so the caller
// must not add a character twice.
bool CitizenContainer::Add(CharacterBase* c) {
    if (!free || !c) return false;
    CitizenContainerNode* n = free;
    free = n->Next();
    n->item = c;
    n->next = nullptr;
    // Kept in the order added: the lists update in that order.
    if (!used) {
        used = n;
    } else {
        CitizenContainerNode* last = used;
        while (last->next) last = last->Next();
        last->next = n;
    }
    return true;
}

bool CitizenContainer::Remove(CharacterBase* c) {
    CitizenContainerNode* prev = nullptr;
    for (CitizenContainerNode* n = used; n; prev = n, n = n->Next()) {
        if (n->Character() != c) continue;
        if (prev)
            prev->next = n->next;
        else
            used = n->Next();
        n->item = nullptr;
        // The node's link now leads into the free chain. A loop that may remove the current
        // character must therefore fetch the next node first.
        n->next = free;
        free = n;
        return true;
    }
    return false;
}

bool CitizenContainer::Contains(const CharacterBase* c) const {
    for (CitizenContainerNode* n = used; n; n = n->Next())
        if (n->Character() == c) return true;
    return false;
}

int CitizenContainer::Count() const {
    int k = 0;
    for (CitizenContainerNode* n = used; n; n = n->Next()) ++k;
    return k;
}

// --- tables ---

bool CitizenInfo::Attach(const void* d, uint32_t size) {
    // Emptied before the checks, so a refused table leaves no records behind from an earlier one.
    data = records = nullptr;
    count = 0;
    const uint8_t* p = static_cast<const uint8_t*>(d);
    if (!p || size < 12 || ReadU32LE(p) != kMagic) return false;
    const uint32_t n = ReadU32LE(p + 4), fits = (size - 12) / kRecordSize;
    if (n > fits) HostPrintf("CitizenInfo: %u records, %u fit in the table\n", n, fits);
    data = p;
    records = p + 12;
    // A header count larger than the data is cut to the whole records that fit, which keeps Record
    // within the table for indexes below count.
    count = n > fits ? fits : n;
    return true;
}

void TableHolder::Bind(const void* entry, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    // A null entry, one shorter than its 8-byte header or one with a zero count binds as empty,
    // with data null.
    count = p && size >= 8 ? ReadU32LE(p) : 0;
    data = count ? p + 8 : nullptr;
}

// Expects a count, that many 12-byte entries and then the 16-bit values of all entries packed
// together. With two entries the values begin at 4 + 2 * 12 = 28; if the first has 3 values, the
// second's begin at 34. The values are not copied, so the data must outlive the table.
bool ListTable::Bind(const void* entry, uint32_t size) {
    count = 0;
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    if (!p || size < 4) return false;
    const uint32_t n = ReadU32LE(p);
    // Dividing the size instead of multiplying n keeps a huge count from wrapping past the check.
    if (n > uint32_t(kMaxEntries) || n > (size - 4) / 12) return false;
    size_t at = 4 + size_t(n) * 12;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = p + 4 + i * 12;
        const int32_t k = ReadS32LE(e + 4);
        // One run that does not fit rejects the whole table; the zero count hides the runs already
        // filled in.
        if (k < 0 || at + size_t(k) * 2 > size) {
            count = 0;
            return false;
        }
        runs[i] = Run{ReadU32LE(e), k, p + at};
        at += size_t(k) * 2;
    }
    count = int(n);
    return true;
}

// Gives 0 for an entry or index out of range, which a caller cannot tell from a stored 0.
int ListTable::Value(int entry, int index) const {
    if (entry < 0 || entry >= count || index < 0 || index >= runs[entry].count) return 0;
    return ReadS16LE(runs[entry].values + 2 * index);
}

// --- manager ---

CitizenManager::CitizenManager()
    : placedCount(0),
      walkerLimit(30),
      walkersOut(0),
      respawnTimer(0.0f),
      defaultScale{1, 1, 1},
      listedScale{0.95f, 0.95f, 0.95f},
      placeFlag(false),
      motionSpeeds(nullptr),
      encounterView(false),
      scaleEntries(nullptr),
      scaleCount(0),
      place(0),
      areaTable(nullptr),
      walkMotionTable(nullptr),
      walkMotionCount(0),
      walkMotionEntrySize(0),
      spawnPoints{},
      spawnPointCount(0) {}

// Nothing is deleted in this body; Finalize has to be called for that.
CitizenManager::~CitizenManager() {}

void CitizenManager::Initialize() {
    CityState* cs = Town();
    uint32_t size = 0;
    const uint8_t* scales = cs ? static_cast<const uint8_t*>(cs->FindPackEntry(kScaleTableKey, &size)) : nullptr;
    scaleEntries = nullptr;
    scaleCount = 0;
    if (scales && size >= 8) {
        const uint32_t n = ReadU32LE(scales), fits = (size - 8) / 12;
        scaleEntries = scales + 8;
        // The table has an 8-byte header and 12-byte entries, and the count is cut to what the
        // size holds.
        scaleCount = n > fits ? fits : n;
    }
    // Init drops old nodes without deleting their characters, so a manager in use has to go
    // through Finalize first.
    for (int i = 0; i < kListCount; ++i) lists[i].Init(kCapacities[i]);
    motionSpeeds = cs ? cs->motionSpeed : nullptr;
    // Taken once from the map as it stands now. If the map has no area table yet, it stays null
    // and SwitchPoints does nothing.
    areaTable = cs && cs->bgMap ? cs->bgMap->areas : nullptr;
    placedCount = 0;
    walkerLimit = 30;
    walkersOut = 0;
    respawnTimer = 0.0f;
    spawnPointCount = 0;
}

// The script registry drops its pointer before the character is finalized and freed. The lists are
// not touched here, so the caller must have removed the character already.
void CitizenManager::DeleteCharacter(CharacterBase* c) {
    CityState* cs = Town();
    if (cs && cs->sequenceManager && cs->sequenceManager->Registry()) cs->sequenceManager->Registry()->Forget(c);
    c->Finalize();
    SceneDelete(c);
}

void CitizenManager::DeleteList(int list) {
    for (CitizenContainerNode* n = lists[list].First(); n;) {
        // Fetched before the removal, which relinks the node, and the character leaves the list
        // before it is deleted.
        CitizenContainerNode* next = n->Next();
        CharacterBase* c = n->Character();
        lists[list].Remove(c);
        DeleteCharacter(c);
        n = next;
    }
}

void CitizenManager::Finalize() {
    const int order[kListCount] = {0, 2, 1, 3, 5, 6, 4, 7, 8, 9, 10, 11, 12};
    // The characters go before the nodes: Release would otherwise lose the only way to reach them.
    for (int l : order) DeleteList(l);
    for (int i = 0; i < kListCount; ++i) lists[i].Release();
    scaleEntries = nullptr;
    scaleCount = 0;
}

// Should be set before the records are spawned, because CreateWalkerAi reads the style of a walker
// when it makes the controller. A refused entry leaves the table empty.
void CitizenManager::SetWalkMotionTable(const void* entry, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    walkMotionTable = nullptr;
    walkMotionCount = walkMotionEntrySize = 0;
    if (!p || size < 8) return;
    const uint32_t n = ReadU32LE(p), es = ReadU32LE(p + 4);
    // An entry holds its key at offset 8 and the style row behind it.
    if (es < 12 || es > size) return;
    walkMotionTable = p + 8;
    walkMotionEntrySize = es;
    // Division by es cannot fail here, since entries below 12 bytes were turned away above.
    walkMotionCount = n > (size - 8) / es ? (size - 8) / es : n;
}

// The manager takes the character over. On false it has already been deleted, so the caller must
// not use the pointer again.
bool CitizenManager::Track(int list, CharacterBase* c) {
    if (lists[list].Add(c)) return true;
    HostPrintf("CitizenManager: list %d is full, character deleted\n", list);
    DeleteCharacter(c);
    return false;
}

// Room is checked before the removal, so a character that cannot move stays on its old list and is
// never left without one. It is not checked that the character really is on the from list.
bool CitizenManager::Move(int from, int to, CharacterBase* c) {
    if (lists[to].Full()) return false;
    lists[from].Remove(c);
    lists[to].Add(c);
    return true;
}

void CitizenManager::Clear() {
    DeleteList(kActiveWalkers);
    DeleteList(kWalkerPool);
    ClearPlaced();
    DeleteList(kEnemies);
    // The walkers out were just deleted, so their count has to start again from zero or Update
    // would send too few.
    walkersOut = 0;
    GetObjectManager()->FlushReleased();
    spawnPointCount = 0;
}

void CitizenManager::ClearPlaced() {
    const int order[6] = {0, 2, 4, 7, 9, 11};
    for (int l : order) DeleteList(l);
    // A session's guest leaves the companions to the host's records.
    if (!(CityState::IsNetworkMode() && !CityState::IsNetworkHost())) {
        CityState* cs = Town();
        CompanionManager* companions = cs ? cs->companions : nullptr;
        // The companions are stored while they still exist, and the manager's slots are cleared
        // after the deletion so that they do not point to freed characters.
        if (companions && lists[kCompanions].First()) companions->StoreToRecord();
        DeleteList(kCompanions);
        if (companions) companions->ClearSlots();
    }
    GetObjectManager()->FlushReleased();
    placedCount = 0;
}

// The walker limit is only ever lowered here: a table of 12 records brings it from 30 to 12, and a
// later table of 40 leaves it at 12 until Initialize. The count is that of all records, not of
// walkers alone.
void CitizenManager::SpawnTable(const CitizenInfo* table) {
    if (!table) return;
    if (int32_t(table->count) < walkerLimit) walkerLimit = int32_t(table->count);
    SpawnRecords(table);
    CityState* cs = Town();
    if (cs && cs->companions) cs->companions->LoadFromRecord();
}

// Builds the controller but does not attach it; the caller passes the result to SetAi. The area
// table and route graph are filled in before Notify, so that the controller has them when it is
// told to begin.
CitizenPasserbyAi* CitizenManager::CreateWalkerAi(CharacterBase* c) {
    CitizenPasserbyAi* ai = SceneNew<CitizenPasserbyAi>();
    ai->SetCharacter(c);
    CityState* cs = Town();
    ai->areas = areaTable;
    ai->graph = cs ? cs->routeGraph : nullptr;
    ai->Notify();
    // The record holds three motion keys at offsets 24, 28 and 32, and one is drawn at random. A
    // character without a record gets key 0.
    const int k = RandomInt(0) % 3;
    const uint32_t key = c->record ? ReadU32LE(c->record + 24 + 4 * uint32_t(k)) : 0;
    c->PlayMotion(key, true);
    ai->motionKey = key;
    // The speed is looked up by the same key as the motion, so the two belong together; without a
    // speed table it is 1.
    ai->walkSpeed = motionSpeeds ? motionSpeeds->Get(key) : 1.0f;
    // The first row for the chosen motion gives the style. If there is none, hasStyle is not set
    // here.
    for (uint32_t i = 0; i < walkMotionCount; ++i) {
        const uint8_t* e = walkMotionTable + size_t(i) * walkMotionEntrySize;
        if (ReadU32LE(e + 8) != key || walkMotionEntrySize < 12 + 23) continue;
        // The style row: four keys, three chances, a byte, four durations.
        const uint8_t* s = e + 12;
        for (int j = 0; j < 4; ++j) ai->style.keys[j] = ReadU32LE(s + 4 * j);
        for (int j = 0; j < 3; ++j) ai->style.chance[j] = s[16 + j];
        for (int j = 0; j < 4; ++j) ai->style.duration[j] = s[20 + j];
        ai->hasStyle = true;
        break;
    }
    return ai;
}

// Sorts the records by kind: 0 and 8 become dormant citizens, 1 pooled walkers, 5 point markers,
// 10 spawn points, 7 companions, 2 and 3 followers. Other kinds are skipped.
void CitizenManager::SpawnRecords(const CitizenInfo* table) {
    if (!table) return;
    const bool network = CityState::IsNetworkMode();
    for (uint32_t i = 0; i < table->count; ++i) {
        const uint8_t* r = table->Record(i);
        if (!Required(r)) continue;
        // In a network session the flags do not stop a record from being placed; SwitchPoints then
        // keeps such a citizen dormant.
        if (!network && !Present(r)) continue;
        switch (RecKind(r)) {
            case 0:
            case 8: {
                CitizenTypeC* c = SceneNew<CitizenTypeC>();
                if (!c) break;
                c->Initialize(r);
                c->roleFlags = 4;
                if (RecKind(r) == 8) {
                    c->AttachItem(0);
                    if (c->item) c->item->colour = ColorFromArgb(kRed);
                } else if (RecEvent(r) != 0) {
                    CityState* cs = Town();
                    SequenceEventInfo info{};
                    if (cs && cs->sequenceManager && cs->sequenceManager->Data())
                        cs->sequenceManager->Data()->FindEvent(&info, RecEvent(r), uint32_t(RecEventLabel(r)), false);
                    // Event kind 6 gets no item, kind 5 gets item 8 and the rest get item 0. If no
                    // event data is at hand, info stays zeroed and counts as kind 0.
                    if (info.kind != 6) c->AttachItem(info.kind == 5 ? 8 : 0);
                    c->roleFlags = 8;
                }
                // Citizens start out dormant; SwitchPoints brings in those inside the current
                // area. Only these kinds are counted in placedCount.
                if (Track(kDormantPoints, c)) ++placedCount;
                break;
            }
            case 1: {
                CitizenTypeC* c = SceneNew<CitizenTypeC>();
                if (!c) break;
                c->Initialize(r);
                c->roleFlags = 4;
                c->SetAi(CreateWalkerAi(c));
                c->Update(0.0f);
                // A new walker waits in the pool until Update sends it out.
                Track(kWalkerPool, c);
                break;
            }
            case 5: {
                CitizenPoint* c = SceneNew<CitizenPoint>();
                if (!c) break;
                c->Initialize(r);
                // Role 0x100 marks a point without an event, and 8 one with an event.
                c->roleFlags = RecEvent(r) != 0 ? 8u : 0x100u;
                Track(kPointMarkers, c);
                break;
            }
            case 10:
                if (spawnPointCount >= kMaxSpawnPoints) break;  // a sixth and later are ignored
                {
                    Vector3 centre{0, 0, 0};
                    // The record's position is an offset from the centre of its area: a centre at
                    // x = 400, z = 200 with offsets 30 and -20 gives x = 430, z = 180. Without an
                    // area table the offsets count from the origin.
                    if (areaTable) areaTable->GetAreaCentre(&centre, RecArea(r));
                    SpawnPoint& s = spawnPoints[spawnPointCount++];
                    s.position =
                        Vector3{centre.x + float(ReadS16LE(r + 10)), 0.0f, centre.z + float(ReadS16LE(r + 12))};
                    s.yaw = float(ReadS16LE(r + 14));
                    s.values[0] = ReadF32LE(r + 24);
                    s.values[1] = ReadF32LE(r + 28);
                }
                break;
            case 7:
                if (CityState* cs = Town(); cs && cs->companions) cs->companions->AddFromRecord(r);
                // The companion list is rebuilt from the manager's slots, so repeating this for
                // each companion record adds nobody twice.
                RegisterCompanions();
                break;
            case 2: {
                CitizenTypeC* c = SceneNew<CitizenTypeC>();
                if (!c) break;
                c->Initialize(r);
                c->roleFlags = 0x208;
                ChaseAi* ai = SceneNew<ChaseAi>();
                ai->SetCharacter(c);
                c->SetAi(ai);
                Track(kFollowers, c);
                break;
            }
            case 3: {
                CitizenTypeC* c = SceneNew<CitizenTypeC>();
                if (!c) break;
                c->Initialize(r);
                c->roleFlags = 8;
                ShadowTailAi* ai = SceneNew<ShadowTailAi>();
                ai->SetCharacter(c);
                c->SetAi(ai);
                // The move script is kept with the controller (ai->moveScript), so the controller
                // is attached first.
                c->LoadMoveScript(RecChunk(r), ReadU32LE(r + 56));
                c->AttachItem(0);
                if (c->item) c->item->colour = ColorArgb{0xFFFF3030u};
                Track(kFollowers, c);
                break;
            }
            default:
                break;
        }
    }
    // Sent once, after the whole table has been gone through.
    if (network) NetCityLink::NotifyCitizensPlaced(GetNetCityLink());
}

// Draws only for a guest of a network session; a host or a single player gets no markers from
// here.
void CitizenManager::DrawCompanionMarkers() {
    if (!CityState::IsNetworkMode() || CityState::IsNetworkHost()) return;
    for (CitizenContainerNode* n = lists[kCompanions].First(); n; n = n->Next())
        if (CharacterTypeBBase* c = dynamic_cast<CharacterTypeBBase*>(n->Character())) c->DrawMarker();
}

// Takes the nearest point that is at least 10 and less than 4000 away from the player, so that
// nobody appears right beside them. If none qualifies it takes the farthest. Distances of 5, 60
// and 300 give the one at 60; 5 and 8 give the one at 8. The result is null only when there are no
// points.
const CitizenManager::SpawnPoint* CitizenManager::ChooseSpawnPoint() const {
    if (spawnPointCount == 0) return nullptr;
    CityState* cs = Town();
    // Without a player the distances are measured from the origin.
    const Vector3 p = cs && cs->player ? cs->player->Position() : Vector3{0, 0, 0};
    const SpawnPoint* nearest = nullptr;
    const SpawnPoint* farthest = nullptr;
    float best = 4000.0f, far = -1.0f;
    for (int i = 0; i < spawnPointCount; ++i) {
        const float dx = spawnPoints[i].position.x - p.x, dz = spawnPoints[i].position.z - p.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d >= 10.0f && d < best) {
            best = d;
            nearest = &spawnPoints[i];
        }
        if (d > far) {
            far = d;
            farthest = &spawnPoints[i];
        }
    }
    return nearest ? nearest : farthest;
}

// This and the two calls below hand the character over to the manager. A full list means it is
// deleted at once, and the caller is not told.
void CitizenManager::AddExtra(CharacterBase* c) { Track(kExtras, c); }
void CitizenManager::AddEnemy(CharacterBase* c) { Track(kEnemies, c); }
void CitizenManager::AddCrimeCharacter(CharacterBase* c) { Track(kCrimes, c); }

// The collision list is rebuilt straight after the deletion, so that it no longer refers to the
// deleted characters, and then the points and the map are refreshed.
void CitizenManager::ClearCrimeCharacters() {
    DeleteList(kCrimes);
    if (CityState* cs = Town()) cs->RebuildCollisionList(true);
    Reset();
}
void CitizenManager::ClearEnemies() { DeleteList(kEnemies); }

void CitizenManager::ClearExtras() {
    DeleteList(kExtras);
    if (CityState* cs = Town()) cs->RebuildCollisionList(true);
    Reset();
}

// The newcomer has to enter the collision list and the map, hence the rebuild and the Reset.
void CitizenManager::AddEventCharacter(CharacterBase* c) {
    Track(kEventCharacters, c);
    if (CityState* cs = Town()) cs->RebuildCollisionList(true);
    Reset();
}

void CitizenManager::ClearEventCharacters() {
    DeleteList(kEventCharacters);
    if (CityState* cs = Town()) cs->RebuildCollisionList(true);
    Reset();
}

void CitizenManager::RegisterCompanions() {
    // Clear and not DeleteList: the characters live on in the companion manager's slots, and only
    // the list is made anew.
    lists[kCompanions].Clear();
    CityState* cs = Town();
    if (!cs || !cs->companions) return;
    for (int i = 0; i < CompanionManager::kCompanionSlots; ++i)
        if (CharacterBase* c = cs->companions->GetCharacter(i)) lists[kCompanions].Add(c);
}

// The first match wins, with active citizens before dormant ones, companions and extras. Parked
// characters are not searched, so ParkById also hides them from this lookup.
CharacterBase* CitizenManager::FindById(int scriptId) const {
    const int order[4] = {kActivePoints, kDormantPoints, kCompanions, kExtras};
    for (int l : order)
        for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) {
            const CharacterBase* c = n->Character();
            if (c->record && RecKey(c->record) == scriptId && Required(c->record)) return n->Character();
        }
    return nullptr;
}

// Only active citizens are searched, so a dormant one with the same event and label is not found.
CharacterBase* CitizenManager::FindByScript(int eventId, int label) const {
    for (CitizenContainerNode* n = lists[kActivePoints].First(); n; n = n->Next()) {
        const CharacterBase* c = n->Character();
        if (c->record && RecEvent(c->record) == eventId && RecEventLabel(c->record) == label) return n->Character();
    }
    return nullptr;
}

void CitizenManager::GetScale(int modelId, Vector3* out) const {
    // Place 850 ignores the table altogether.
    if (scaleEntries && place != 850) {
        const bool street = GetPlaceCategory(place) == 0;
        for (uint32_t i = 0; i < scaleCount; ++i) {
            const uint8_t* e = scaleEntries + i * 12;
            if (ReadS32LE(e) != modelId) continue;
            // An entry holds the model and two scales: offset 4 for place category 0 and offset 8
            // for the others. A scale of 0 or less falls through to the defaults, 0.95 for listed
            // ids and 1 for the rest.
            const float v = ReadF32LE(e + (street ? 4 : 8));
            if (v > 0.0f) {
                *out = Vector3{v, v, v};
                return;
            }
            break;
        }
    }
    *out = CharacterBase::IsListedId(modelId) ? listedScale : defaultScale;
}

// Counts up to three walkers near the target and, unless countOnly is set, also alerts them.
// Counting looks within 50 and alerting within 70, so an alert may reach more walkers than a count
// just before it gave.
int CitizenManager::CountOrAlertWalkers(CharacterBase* target, bool countOnly) {
    CityState* cs = Town();
    if (!cs || !cs->registry || !target) return 0;
    CharacterBase* found[5] = {};
    const int n = cs->registry->QueryNeighbours(target, found, 5, 4, kAlertModels, 6, countOnly ? 50.0f : 70.0f);
    int counted = 0;
    for (int i = 0; i < n && counted < 3; ++i) {
        CharacterBase* c = found[i];
        // Only walkers (kind 1) count; the query may return other people of the same role and
        // models.
        if (!c || !c->record || RecKind(c->record) != 1) continue;
        ++counted;
        if (countOnly) continue;
        c->rotate.TurnTowards(target->Position(), c->Position(), 60.0f);
        c->AttachItem(9);
        c->ChangeMotion(CitizenPasserbyAi::kStagger, true);
        // Set after the motion has been changed, so that the stagger plays through once instead of
        // looping.
        c->motion.loop = 0;
        if (CitizenPasserbyAi* ai = dynamic_cast<CitizenPasserbyAi*>(c->ai))
            ai->ChangeState(CitizenPasserbyAi::kBeforeAvenger);
    }
    return counted;
}

// People are hidden only in district 1 at places 837 to 842. Draw asks this, while Update goes on
// as usual.
bool CitizenManager::IsCitizensVisible() const {
    const int p = ::CityState::GetPlace(CityStatePtr);
    return !(::CityState::GetDistrict(CityStatePtr) == 1 && p >= 837 && p <= 842);
}

void CitizenManager::SaveScriptStates() {
    GameRecord* city = CityStatePtr;
    // Old states are cleared first, so that a script that no longer runs leaves nothing for
    // RestoreScriptStates to find.
    CityRecord::ClearScriptStates(city, -1);
    const int order[3] = {kActivePoints, kDormantPoints, kExtras};
    for (int l : order)
        for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) {
            CharacterBase* c = n->Character();
            if (!c->record || !IsPointKind(RecKind(c->record)) || !c->ai || !c->ai->moveScript) continue;
            uint8_t state[CharacterMoveScript::kStateSize];
            c->ai->moveScript->SaveState(state);
            CityRecord::StoreScriptState(city, state);
        }
}

// Needs the characters and their scripts in place already. States are matched by record key and
// chunk, and a script with no stored state is left as it is.
void CitizenManager::RestoreScriptStates() {
    GameRecord* city = CityStatePtr;
    const int order[3] = {kActivePoints, kDormantPoints, kExtras};
    for (int l : order)
        for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) {
            CharacterBase* c = n->Character();
            if (!c->record || !IsPointKind(RecKind(c->record)) || !c->ai || !c->ai->moveScript) continue;
            if (const uint8_t* s = CityRecord::FindScriptState(city, RecKey(c->record), RecChunk(c->record)))
                c->ai->moveScript->RestoreState(s);
        }
}

void CitizenManager::RegisterCollisions() {
    CityState* cs = Town();
    if (!cs || !cs->registry) return;
    // Lists 2, 3, 6 and 11 are left out, so their characters are not registered by this call.
    const int order[9] = {1, 0, 8, 9, 7, 5, 4, 10, 12};
    for (int l : order)
        for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) cs->registry->Register(n->Character());
}

// Reads no more than three rows, the size of the table, whatever the count says; a null count
// finds nothing.
const int* CitizenManager::FindArea(const int* count, int areaId) {
    for (int i = 0; count && i < *count && i < 3; ++i)
        if (kSpecialAreaTable[i][0] == areaId) return kSpecialAreaTable[i];
    return nullptr;
}

void CitizenManager::SwitchByFlags() {
    for (CitizenContainerNode* n = lists[kDormantPoints].First(); n;) {
        CitizenContainerNode* next = n->Next();
        CharacterBase* c = n->Character();
        // Brings in those whose presence flag is set and whose absence condition does not hold. A
        // record without a presence flag is not moved by this pass; SwitchPoints handles it by
        // area.
        if (c->record && FlagClearOrZero(RecAbsence(c->record)) && RecPresence(c->record) != 0 &&
            GameFlagTest(RecPresence(c->record)) && Move(kDormantPoints, kActivePoints, c))
            AddCharacterPoint(c);
        n = next;
    }
    for (CitizenContainerNode* n = lists[kActivePoints].First(); n;) {
        CitizenContainerNode* next = n->Next();
        CharacterBase* c = n->Character();
        // Either reason is enough to send a citizen back: the absence flag has been set or the
        // presence flag is no longer set.
        if (c->record && (!FlagClearOrZero(RecAbsence(c->record)) ||
                          (RecPresence(c->record) != 0 && !GameFlagTest(RecPresence(c->record)))))
            Move(kActivePoints, kDormantPoints, c);
        n = next;
    }
    Reset();
}

// Parking takes a character off the lists that SwitchPoints and SwitchByFlags go through, so
// neither can bring it back. Restoring puts it on the dormant list, from where the next
// SwitchPoints may make it active.
void CitizenManager::ParkById(int scriptId, bool restore) {
    if (restore) {
        for (CitizenContainerNode* n = lists[kParked].First(); n; n = n->Next()) {
            CharacterBase* c = n->Character();
            if (c->record && RecKey(c->record) == scriptId) {
                if (Move(kParked, kDormantPoints, c)) AddCharacterPoint(c);
                return;
            }
        }
        return;
    }
    const int order[3] = {kActivePoints, kDormantPoints, kPointMarkers};
    for (int l : order)
        for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) {
            CharacterBase* c = n->Character();
            if (c->record && RecKey(c->record) == scriptId) {
                // The loop ends right after the move, since the node it stands on has been
                // relinked.
                Move(l, kParked, c);
                return;
            }
        }
}

// Both passes use the same area test with the same margin, so a citizen sent out by the first pass
// is not brought back by the second in the same call.
void CitizenManager::SwitchPoints(bool out, bool in) {
    const uint8_t* area = CurrentArea(areaTable);
    if (!area) return;
    // Departures come first, which frees room on the active list for the arrivals.
    if (out)
        for (CitizenContainerNode* n = lists[kActivePoints].First(); n;) {
            CitizenContainerNode* next = n->Next();
            CharacterBase* c = n->Character();
            if (c->record && IsPointKind(RecKind(c->record)) && CitizenPasserbyAi::IsOutsideArea(area, c, -50.0f))
                Move(kActivePoints, kDormantPoints, c);
            n = next;
        }
    if (in)
        for (CitizenContainerNode* n = lists[kDormantPoints].First(); n;) {
            CitizenContainerNode* next = n->Next();
            CharacterBase* c = n->Character();
            // In a network session records are placed without regard to their flags; this keeps
            // the ones that should not be present dormant.
            const bool stays = CityState::IsNetworkMode() && c->record && !Present(c->record);
            if (c->record && IsPointKind(RecKind(c->record)) && !stays &&
                !CitizenPasserbyAi::IsOutsideArea(area, c, -50.0f) && Move(kDormantPoints, kActivePoints, c))
                AddCharacterPoint(c);
            n = next;
        }
}

// The forced map update empties the point list and fills it again, so the points SwitchPoints has
// just added do not appear twice.
void CitizenManager::Reset() {
    SwitchPoints(true, true);
    UpdateMinimapPoints(true);
}

// Turns the two headings into the side on which the citizen is hit. The 180 makes 0 mean face to
// face: citizen 180 and player 0 give d = 0, the frontal motion. With both at 0, d is 180 off, and
// anything beyond 135 is a hit from behind. Citizen 270 and player 0 give 90, one of the two side
// motions. Exactly 45 still counts as frontal.
uint32_t CitizenManager::BumpMotion(float citizenYaw, float playerYaw, bool unlisted) {
    const float d = AngleNormalize180(citizenYaw - playerYaw - 180.0f);
    if (std::fabs(d) > 135.0f) return unlisted ? 0xB6270A05u : 0x300F1656u;
    if (d > 45.0f) return unlisted ? 0xB6270A04u : 0x300F1657u;
    if (d < -45.0f) return unlisted ? 0xB6270A0Au : 0x300F1659u;
    return unlisted ? 0xB6270A07u : 0x300F1654u;
}

// Moves one of the two apart until they are 5 units from each other on the ground plane; the
// height is left alone. playerMoves chooses which one gives way.
void CitizenManager::Separate(CharacterBase* other, bool playerMoves) {
    CityState* cs = Town();
    if (!cs || !cs->player || !other) return;
    Vector3 p;
    cs->player->GetNodeWorld(CharacterBase::kRootNode, &p);
    const float vx = other->Position().x - p.x, vz = other->Position().z - p.z;
    const float gap = 5.0f - std::sqrt(vx * vx + vz * vz);
    if (gap <= 0.0f) return;
    // The angle runs from the player to the other, with sine for x and cosine for z. If the other
    // stands 3 units along +z, the gap is 2 and the angle 0, so the player goes back 2 in z or the
    // other goes forward 2. If both stand on one spot the angle is 0 too, and they part along z.
    const float a = std::atan2(vx, vz);
    if (playerMoves) {
        cs->player->Position().x -= std::sin(a) * gap;
        cs->player->Position().z -= std::cos(a) * gap;
    } else {
        other->Position().x += std::sin(a) * gap;
        other->Position().z += std::cos(a) * gap;
    }
}

// Handles the people within 5 units of the player by role. The tests form a chain, so a character
// with several role bits is treated by the first that matches: companion, then enemy bits, then
// event bits, then plain citizens and walkers.
void CitizenManager::BumpPlayer() {
    CityState* cs = Town();
    if (!cs || !cs->player || !cs->registry) return;
    PlayerCtrlPc* pc = cs->player->Controller();
    CharacterBase* found[10] = {};
    const int n = cs->registry->QueryNeighbours(cs->player, found, 10, 0, nullptr, 0, 5.0f);
    // While a script runs, nobody is pushed apart except walkers, whose branch does not ask for
    // this.
    const bool idle = ScriptIdle();
    const bool moving = pc && pc->state == 1;
    for (int i = 0; i < n; ++i) {
        CharacterBase* c = found[i];
        if (!c || !(c->stateFlags & CharacterBase::kActive)) continue;
        const uint32_t role = c->roleFlags;
        if (role & 0x2) {
            // A companion the player runs into plays its bump motion (state 6).
            if (idle) {
                CompanionAiBase* ai = dynamic_cast<CompanionAiBase*>(c->ai);
                // The state test keeps a companion already playing its bump motion from starting
                // it over on each frame of contact.
                if (ai && ai->GetState() != CompanionAiBase::kSpecial && moving && pc->movePhase > 2) {
                    ai->ChangeState(CompanionAiBase::kSpecial);
                    c->ChangeMotion(BumpMotion(c->Yaw(), cs->player->Yaw(), c->IsUnlisted()), true);
                }
                Separate(c, true);
            }
        } else if (role & (0x10 | 0x40)) {
            if (idle && moving) Separate(c, true);
        } else if (role & (0x8 | 0x80)) {
            if (idle) Separate(c, true);
        } else if (role & 0x4) {
            const int kind = c->record ? RecKind(c->record) : 0;
            // Standing citizens hold their ground and the player is moved; the walkers below give
            // way instead.
            if (kind == 0 || kind == 8) {
                if (idle) Separate(c, true);
                continue;
            }
            if (!moving) continue;
            // Only move phase 3 sets off a bump reaction; in other phases the walker is simply
            // pushed aside.
            if (pc->movePhase != 3) {
                Separate(c, false);
                continue;
            }
            // Walkers still faded to 0.6 or less are passed through without any effect.
            if (c->blend.alpha <= 0.6f) continue;
            CitizenPasserbyAi* ai = dynamic_cast<CitizenPasserbyAi*>(c->ai);
            // A walker that is already reacting is pushed but not bumped again.
            if (!ai || ai->GetState() != CitizenPasserbyAi::kWalking) {
                Separate(c, false);
                continue;
            }
            // Against this model the player's controller is changed to state 7 as well, unless the
            // reaction flag is set; then the walker takes the ordinary bump motion.
            if (c->record && RecModel(c->record) == kStaggerModel && !BalanceTable_TestReactionFlag(BalanceTablePtr)) {
                c->rotate.TurnTowards(cs->player->Position(), c->Position(), 40.0f);
                ai->reactionKey = CitizenPasserbyAi::kStagger;
                pc->ChangeState(7);
                GetSePlayer()->PlayByKey(kCitizenManagerFallCue);
            } else {
                ai->reactionKey = BumpMotion(c->Yaw(), cs->player->Yaw(), c->IsUnlisted());
            }
            // Both branches fill in reactionKey before this, so the new state finds its motion in
            // place.
            ai->ChangeState(CitizenPasserbyAi::kBumped);
        }
    }
}

// Turns a citizen or walker into an enemy in place, keeping the character and replacing its
// controller. If the enemy list is full nothing changes.
void CitizenManager::TurnAvenger(int list, CharacterBase* c, int requestByte) {
    if (!Move(list, kEnemies, c)) return;
    const int which = requestByte == CityCharacterAiBase::kRequestAvenger2 ? 1 : 0;
    const bool district0 = ::CityState::GetDistrict(CityStatePtr) == 0;
    // The battle number is a sum: district 0 with the second request in chapter 3 gives 2000 +
    // 2000 + 1000 + 3 = 5003, while another district with the first request and no chapter gives
    // 2000.
    int32_t battle = 2000 + (district0 ? 2000 : 0) + (which ? 1000 : 0);
    const int chapter = GetStoryChapter();
    if (chapter > 0) battle += chapter;
    EncounterSpawnRecord rec;
    rec.Set(district0 ? kAvengerScriptDistrict0[which] : kAvengerScript[which], battle,
            c->record ? RecModel(c->record) : 0, which ? 2 : 1, kAvengerGroup);
    EnemyAiAvenger* ai = SceneNew<EnemyAiAvenger>();
    ai->SetCharacter(c);
    ai->Setup(&rec);
    ai->SetNavigationGraph();
    ai->ChangeState(EnemyAiBase::kWander);
    c->SetAi(ai);
    c->roleFlags = 0x10;
    c->AttachItem(0);
    if (c->item) c->item->colour = ColorFromArgb(kBlue);
    // A walker may be caught half faded; as an enemy it has to be fully visible.
    c->blend.alpha = 1.0f;
    // Only a walker that was out counts off: a standing citizen turning
    // avenger would otherwise lower the count of walkers out (below zero,
    // and then no walker would ever go out again).
    if (list == kActiveWalkers && walkersOut > 0) --walkersOut;
}

// The reverse of turning avenger: the character gets a fresh walker controller, loses its item and
// waits in the pool until Update sends it out.
void CitizenManager::TurnWalker(int list, CharacterBase* c) {
    if (!Move(list, kWalkerPool, c)) return;
    c->SetAi(CreateWalkerAi(c));
    c->roleFlags = 4;
    c->DetachItem();
}

void CitizenManager::HideAll() {
    if (CityState* cs = Town(); cs && cs->citizenAccess) cs->citizenAccess->ForgetTarget();
    ShowKept(false);
}

void CitizenManager::ShowAll() { ShowKept(true); }

void CitizenManager::ShowKept(bool show) {
    // The lists Clear leaves alone, bar the companions, whom their own
    // manager stores and places.
    for (int l : {kEventCharacters, kCrimes, kNetworkEnemies})
        for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) {
            CharacterBase* c = n->Character();
            // Only the visible bit changes; the other state flags are kept.
            c->stateFlags = uint8_t(show ? c->stateFlags | CharacterBase::kVisible
                                         : c->stateFlags & ~CharacterBase::kVisible);
        }
}

void CitizenManager::UpdateList(int list, float dt) {
    for (CitizenContainerNode* n = lists[list].First(); n;) {
        CitizenContainerNode* next = n->Next();
        CharacterBase* c = n->Character();
        // Each updated character is made visible again, so one that was hidden stays so only while
        // its list is not updated.
        c->stateFlags |= CharacterBase::kVisible;
        c->Update(dt);
        // Removal comes before requests: a character on its way out is deleted and its request is
        // dropped.
        if (c->stateFlags & CharacterBase::kRemove) {
            lists[list].Remove(c);
            DeleteCharacter(c);
        } else if (c->ai && c->ai->request != CityCharacterAiBase::kNoRequest) {
            const uint8_t r = c->ai->request;
            // Cleared before it is acted on, because TurnAvenger and TurnWalker replace the
            // controller that holds it.
            c->ai->request = CityCharacterAiBase::kNoRequest;
            if (r == CityCharacterAiBase::kRequestAvenger1 || r == CityCharacterAiBase::kRequestAvenger2)
                TurnAvenger(list, c, r);
            else if (r == CityCharacterAiBase::kRequestWalker)
                TurnWalker(list, c);
        }
        n = next;
    }
}

// The order matters: citizens are swapped by area before the bump test, and returning walkers are
// taken in before new ones go out, so the places they free can be filled in the same call.
void CitizenManager::Update(float dt) {
    SwitchPoints(true, true);
    BumpPlayer();
    UpdateMinimapPoints(false);
    for (CitizenContainerNode* n = lists[kActiveWalkers].First(); n;) {
        CitizenContainerNode* next = n->Next();
        CharacterBase* c = n->Character();
        CitizenPasserbyAi* ai = dynamic_cast<CitizenPasserbyAi*>(c->ai);
        // A walker returns when its controller says it is gone or is back in state 0. The move
        // comes last in the condition, so the count drops only if it succeeded.
        if (walkersOut > 0 && ai && (ai->gone || ai->GetState() == 0) && Move(kActiveWalkers, kWalkerPool, c))
            --walkersOut;
        n = next;
    }
    // A reloaded map sends walkers at once; otherwise one goes out every two seconds.
    bool send = CitizenManagerMapReloaded();
    if (!send) {
        respawnTimer += dt;
        if (respawnTimer >= 2.0f) {
            respawnTimer = 0.0f;
            send = true;
        }
    }
    if (send) {
        // After a reload about a fifth of the limit goes out together: a limit of 30 gives 7, and
        // 12 gives 3.4, cut to 3.
        int budget = CitizenManagerMapReloaded() ? int(float(walkerLimit) * 0.2f + 1.0f) : 1;
        for (CitizenContainerNode* n = lists[kWalkerPool].First(); n && budget > 0 && walkersOut < walkerLimit;) {
            CitizenContainerNode* next = n->Next();
            CharacterBase* c = n->Character();
            // State 0 marks a walker at rest in the pool. Room is checked beforehand, because
            // Notify has already set the walker going by the time Move is called.
            if (c->ai && c->ai->GetState() == 0 && !lists[kActiveWalkers].Full()) {
                c->ai->Notify();
                // A tiny step lets the controller act on the notice before the walker joins the
                // active list.
                c->Update(0.001f);
                Move(kWalkerPool, kActiveWalkers, c);
                ++walkersOut;
                --budget;
            }
            n = next;
        }
    }
    // Lists 2, 3, 7 and 11 are not updated, so the characters on them stand still.
    const int order[9] = {8, 0, 9, 1, 4, 5, 6, 10, 12};
    for (int l : order) UpdateList(l, dt);
    TraceWitness();
}

// Reports the position of the nearest walking witness to the trace and changes nothing in the
// town.
void CitizenManager::TraceWitness() const {
    CityState* cs = Town();
    if (!cs || !cs->player) return;
    const Vector3& p = cs->player->Position();
    const CharacterBase* nearest = nullptr;
    float best = 0.0f;
    for (CitizenContainerNode* n = lists[kActiveWalkers].First(); n; n = n->Next()) {
        const CharacterBase* c = n->Character();
        if (!c->record || !(c->stateFlags & CharacterBase::kActive)) continue;
        if (!CitizenPasserbyAi::IsWitnessModel(RecModel(c->record)) || !c->IsUnlisted()) continue;
        // Only a walker on its way is bumped (BumpPlayer).
        const CitizenPasserbyAi* ai = dynamic_cast<const CitizenPasserbyAi*>(c->ai);
        if (!ai || ai->GetState() != CitizenPasserbyAi::kWalking) continue;
        const float dx = c->Position().x - p.x, dz = c->Position().z - p.z;
        const float d = dx * dx + dz * dz;
        // Squared distances are enough for a comparison. best means nothing until a first walker
        // is found, hence the test of nearest.
        if (!nearest || d < best) {
            nearest = c;
            best = d;
        }
    }
    if (nearest)
        HostTrace::Event("CitizenManager::WitnessAt", nearest->Position().x, nearest->Position().y,
                         nearest->Position().z);
}

template <typename Visit>
void CitizenManager::ForEachEncounterDrawn(Visit visit) const {
    // In an encounter outside a network session only companions, the enemy
    // whose request is written, network enemies and the script's characters
    // (but the player) stay in the picture.
    auto engaged = [](const CharacterBase* c) {
        // Other controllers fail the cast and count as not engaged.
        const EnemyAiBase* ai = dynamic_cast<const EnemyAiBase*>(c->ai);
        return ai && (ai->flags & EnemyAiBase::kRequestWritten);
    };
    for (CitizenContainerNode* n = lists[kCompanions].First(); n; n = n->Next()) visit(n->Character());
    for (CitizenContainerNode* n = lists[kEnemies].First(); n; n = n->Next())
        if (engaged(n->Character())) visit(n->Character());
    for (CitizenContainerNode* n = lists[kNetworkEnemies].First(); n; n = n->Next()) visit(n->Character());
    CityState* cs = Town();
    const CCitySequenceCharManager* reg = cs && cs->sequenceManager ? cs->sequenceManager->Registry() : nullptr;
    // The registry exists only if the town does, so cs needs no further test below.
    if (!reg) return;
    // The engaged enemy is registered with the script too: drawn once.
    CharacterBase* firstCompanion = cs->companions ? cs->companions->GetCharacter(0) : nullptr;
    for (int i = 0; i < reg->count; ++i) {
        CharacterBase* c = reg->entries[i].character;
        if (!c || c == cs->player || c == firstCompanion) continue;
        // Skips those the loops above have already visited. An enemy that is not engaged was not
        // visited there, so it is still drawn if the script has it registered.
        if (lists[kCompanions].Contains(c) || lists[kNetworkEnemies].Contains(c) ||
            (lists[kEnemies].Contains(c) && engaged(c)))
            continue;
        visit(c);
    }
}

void CitizenManager::Draw() {
    if (!IsCitizensVisible()) return;
    CityState* cs = Town();
    if (!cs || !cs->drawList) return;
    DrawList* drawList = cs->drawList;
    if (encounterView && !CityState::IsNetworkMode()) {
        ForEachEncounterDrawn([drawList](CharacterBase* c) { drawList->Add(c); });
        return;
    }
    // The walkers' list, number 1, comes last so that shortening the count by one leaves out just
    // that list.
    const int order[9] = {8, 0, 9, 4, 5, 6, 10, 12, 1};
    // A network encounter keeps the people but not the walkers.
    const int count = encounterView ? 8 : 9;
    for (int i = 0; i < count; ++i)
        for (CitizenContainerNode* n = lists[order[i]].First(); n; n = n->Next()) drawList->Add(n->Character());
}

CitizenContainerNode* CitizenManager::DrawItems() {
    CityState* cs = Town();
    if (cs && cs->drawList) {
        DrawList* drawList = cs->drawList;
        auto addItem = [drawList](CharacterBase* c) {
            // Items are drawn as entries of their own, and characters without one are passed over.
            if (c->item) drawList->Add(c->item);
        };
        if (encounterView && !CityState::IsNetworkMode()) {
            ForEachEncounterDrawn(addItem);
        } else {
            const int order[8] = {8, 0, 1, 9, 4, 5, 6, 10};
            for (int l : order)
                for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) addItem(n->Character());
        }
    }
    // Returned in every case, even when there is no draw list.
    return lists[kCompanions].First();
}

// The record key picks the icon and colour, and keys outside 101 to 108 get no point. Keys 102 and
// 108 share icon 5 and differ in colour only.
void CitizenManager::AddMarkerPoint(CharacterBase* c) {
    if (!c->record || !Present(c->record)) return;
    MapPointList* list = GetMapPointList();
    const float x = c->Position().x, z = c->Position().z;
    switch (RecKey(c->record)) {
        case 101:
            MapPointList::Add(list, 3, 0, c, kGreen, x, z, 0);
            break;
        case 102:
            MapPointList::Add(list, 5, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 103:
            MapPointList::Add(list, 0, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 104:
            MapPointList::Add(list, 7, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 105:
            MapPointList::Add(list, 17, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 106:
            MapPointList::Add(list, 1, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 107:
            MapPointList::Add(list, 14, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 108:
            MapPointList::Add(list, 5, 0, c, kPale, x, z, 0);
            break;
        default:
            break;
    }
}

// Besides adding the map point, this sets the character's place, its active flag and the look of
// its item, so it has effects even where no point is added. The cases are tried in order: record
// kind, role 0x400, no event, event without label, the character's own tag, and last the event
// kind.
void CitizenManager::AddCharacterPoint(CharacterBase* c) {
    if (!c->record || !Present(c->record)) return;
    MapPointList* list = GetMapPointList();
    const float x = c->Position().x, z = c->Position().z;
    const int kind = RecKind(c->record);
    if (kind == 8 || kind == 3) {
        MapPointList::Add(list, 8, 0, c, kYellow, x, z, 0);
        return;
    }
    if (c->roleFlags & 0x400) {
        MapPointList::Add(list, 8, 0, c, kCitizenManagerWhite, x, z, 0);
        return;
    }
    c->markPlace = ::CityState::GetPlace(CityStatePtr);
    if (RecEvent(c->record) == 0) return;
    CityState* cs = Town();
    SequenceEventInfo info{};
    if (cs && cs->sequenceManager && cs->sequenceManager->Data())
        cs->sequenceManager->Data()->FindEvent(&info, RecEvent(c->record), uint32_t(RecEventLabel(c->record)), false);
    if (c->item) c->item->placeId = c->markPlace;
    c->stateFlags |= CharacterBase::kActive;
    // The label is also 0 when no event was looked up, since info starts zeroed. The item is then
    // hidden and the map gets no point.
    if (info.label == 0) {
        if (c->item) c->item->shown = 0;
        return;
    }
    if (c->item) {
        c->item->shown = 1;
        // The item is magenta for event kind 0 and red for the others; role 0x80 and event kind 5
        // keep the colour they have.
        if (!(c->roleFlags & 0x80) && info.kind != 5) c->item->colour = ColorFromArgb(info.kind != 0 ? kRed : kMagenta);
    }
    int tag;
    ColorArgb colour;
    // A tag from the character itself takes the place of the icon for the event kind.
    if (c->GetTag(&tag, &colour)) {
        MapPointList::Add(list, tag, 0, c, colour.argb, x, z, 0);
        return;
    }
    // Event kinds without a case, 4 and 6 among them, add no point.
    switch (info.kind) {
        case 0:
            MapPointList::Add(list, 8, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 1:
            MapPointList::Add(list, 3, 0, c, kGreen, x, z, 0);
            break;
        case 2:
            MapPointList::Add(list, 5, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 3:
            MapPointList::Add(list, 12, 1, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 5:
            MapPointList::Add(list, 15, 0, c, kCitizenManagerWhite, x, z, 0);
            break;
        case 7:
            MapPointList::Add(list, 8, 0, c, kYellow, x, z, 0);
            break;
        default:
            break;
    }
}

// Without force the list is rebuilt only when the map was reloaded and no script is running; at
// other times the old points stay.
void CitizenManager::UpdateMinimapPoints(bool forced) {
    if (!forced && !(ScriptIdle() && CitizenManagerMapReloaded())) return;
    MapPointList* list = GetMapPointList();
    // This empties the list for everyone, so whoever keeps points on it has to add them again
    // afterwards.
    MapPointList::Clear(list);
    for (CitizenContainerNode* n = lists[kPointMarkers].First(); n; n = n->Next()) AddMarkerPoint(n->Character());
    // Dormant citizens are gone through as well, so people outside the current area can still have
    // a point.
    const int order[4] = {kActivePoints, kDormantPoints, kFollowers, kEventCharacters};
    for (int l : order)
        for (CitizenContainerNode* n = lists[l].First(); n; n = n->Next()) AddCharacterPoint(n->Character());
    for (CitizenContainerNode* n = lists[kExtras].First(); n; n = n->Next()) {
        // Extras come in both forms: role 0x100 marks the ones that are map points by record key.
        if (n->Character()->roleFlags & 0x100)
            AddMarkerPoint(n->Character());
        else
            AddCharacterPoint(n->Character());
    }
    CityState* cs = Town();
    // A network town marks the players' characters (kind 11, the player id
    // choosing the colour): the host its fourth slot only, a guest every
    // active one.
    if (cs && cs->companions && CityState::IsNetworkMode()) {
        const bool host = CityState::IsNetworkHost();
        for (int i = host ? CompanionManager::kSlots - 1 : 0; i < CompanionManager::kSlots; ++i) {
            const CompanionManager::Slot& s = cs->companions->slots[i];
            CharacterBase* c = s.character;
            if (!c || (!host && !(c->stateFlags & CharacterBase::kActive))) continue;
            MapPointList::Add(list, 11, s.id, c, kCitizenManagerWhite, c->Position().x, c->Position().z, 0);
        }
    }
    // The stray cats put their points back on the emptied list.
    if (cs && cs->minimap && cs->currentMode != CityState::kModeEvent) cs->minimap->RefreshCatMarkers();
}
}  // namespace city
