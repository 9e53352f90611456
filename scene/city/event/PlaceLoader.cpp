/*
 * Changes the place the player is in: loads the place file, replaces the people and moves player
 * and companions. Request and Update run the change as steps under a black screen, with Enter
 * doing the work in the middle; EnterQuick, Apply and LoadSpecialPeople do parts of it at once,
 * without a fade. They share one pattern: store what must survive, clear the citizens, load the
 * new ones, then reset them and rebuild the collision list. Files are found by the hash of a name
 * built from district, place or chapter, and a missing one is mostly passed over. All of it works
 * on the owner's managers, so owner has to be set first.
 */
#include "scene/city/event/PlaceLoader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/MapMarkers.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/NetMission.h"
#include "host/PlayerData.h"
#include "host/RouteGraph.h"
#include "host/ScreenFader.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/AreaTriggerTable.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CityEventManagers.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/ui/CXmlCreateScene.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/StaticInit.h"
#include "scene/common/city/CityAngles.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// These two flags, once set, keep the KOS and SUB people files out of the streets; the event bit
// below keeps out both.
constexpr uint32_t kKosOffFlag = 0x2442A7FFu;
constexpr uint32_t kSubOffFlag = 0x07EAE77Cu;
constexpr int kEventPeopleBit = 5;

bool IsStreet(int placeId) { return GetPlaceCategory(placeId) == 0; }

// Update passes 2 to hold the player during a change and 0 to give control back. Does nothing
// before a player or controller exists.
void SetControllerState(CityState* city, int s) {
    if (city && city->player)
        if (PlayerCtrlPc* ctrl = city->player->Controller()) ctrl->ChangeState(s);
}

// Directions 0 to 3 stand for 90, 0, 180 and 270 degrees, not for rising quarter turns; other
// values count as 0.
float DirectionAngle(int direction) {
    static const float kAngles[4] = {90.0f, 0.0f, 180.0f, 270.0f};
    return direction >= 0 && direction < 4 ? kAngles[direction] : 0.0f;
}

// Single-precision sines of the right angles are not exactly 0; they count as 0.
float Snap(float v) { return std::fabs(v) < 1e-6f ? 0.0f : v; }
}  // namespace

// A request made while a change is running is dropped, so the target cannot switch half way.
void PlaceLoader::Request(int placeId) {
    if (state != 0) return;
    targetPlace = placeId;
    state = 1;
    HostTrace::Event("PlaceLoader::Request", placeId);
}

// One step per frame: fade out and hold the player, play the door sound, wait for black, enter and
// fade in, then release the player. Without an owner nothing advances and a request stays waiting.
void PlaceLoader::Update(float) {
    if (!owner) return;
    ScreenFader* fader = GetScreenFader();
    switch (state) {
        case 1:
            fader->FadeTo(ColorFromArgb(0xFF000000u), 0.5f);
            SetControllerState(owner, 2);
            owner->RequestMode(CityState::kModeMovePlace);
            state = 2;
            break;
        case 2:
            // Has to come before Enter, while the saved place is still the one being left.
            if (owner->doorSounds) owner->doorSounds->Play(::CityState::GetPlace(CityStatePtr), targetPlace);
            state = 3;
            break;
        case 3:
            if (!fader->IsFading()) state = 4;
            break;
        case 4:
            // Runs once the fade has ended, so the swap of people and the player's jump happen
            // behind a black screen.
            Enter(targetPlace, true);
            fader->FadeFromTo(ColorFromArgb(0xFF000000u), ColorFromArgb(0x00000000u), 0.5f);
            targetPlace = -1;
            state = 5;
            break;
        case 5:
            if (fader->IsFading()) break;
            owner->RequestMode(CityState::kModeFreeRoam);
            SetControllerState(owner, 0);
            state = 0;
            break;
        default:
            break;
    }
}

void PlaceLoader::Restart() {
    const int was = state;
    state = 0;
    if (was == 0) return;
    targetPlace = -1;
    // From step 2 on the screen fades to black and the player is held: a
    // change dropped there would leave both so.
    if (was < 2 || !owner) return;
    // In step 5 the fade back in is already running and is not started again.
    if (was < 5) GetScreenFader()->FadeFromTo(ColorFromArgb(0xFF000000u), ColorFromArgb(0x00000000u), 0.5f);
    owner->RequestMode(CityState::kModeFreeRoam);
    SetControllerState(owner, 0);
}

// Street names take one suffix, with network before held clock before reverse, so a reversed
// street with the clock held ends in _m. Other places have none except 501 while the clock is
// held. Numbers are padded to three digits, as in 007.
void PlaceLoader::PlaceFileName(char* out, size_t n, int district, int placeId, bool reverse) const {
    const char* prefix = GetDistrictPrefix(district);
    const bool clockHeld = PlayerData::IsClockHeld(PlayerDataPtr) != 0;
    if (!IsStreet(placeId)) {
        if (clockHeld && placeId == 501)
            std::snprintf(out, n, "Place_%s_501_m.plce", prefix);
        else
            std::snprintf(out, n, "Place_%s_%03d.plce", prefix, placeId);
        return;
    }
    const char* suffix = CityState::IsNetworkMode() ? "_net" : clockHeld ? "_m" : reverse ? "_r" : "";
    std::snprintf(out, n, "Place_%s_%03d%s.plce", prefix, placeId, suffix);
}

const void* PlaceLoader::FindPlaceFile(int district, int placeId, bool reverse, uint32_t* size) const {
    char name[64];
    PlaceFileName(name, sizeof name, district, placeId, reverse);
    return owner ? owner->FindPackEntry(HashName(name), size) : nullptr;
}

// The place variant selects the reverse file. Enter and EnterQuick go on when this fails, so the
// place still changes, but without doors.
bool PlaceLoader::LoadPlaceFile(int placeId) {
    if (!owner || !owner->placeSetup) return false;
    GameRecord* city = CityStatePtr;
    uint32_t size = 0;
    const void* data =
        FindPlaceFile(::CityState::GetDistrict(city), placeId, ::CityState::GetPlaceVariant(city, placeId) != 0, &size);
    if (!data) {
        // No stale doors: the old place's triggers must not lead anywhere here.
        std::printf("PlaceLoader: no place file for place %d\n", placeId);
        if (owner->areaTriggers) owner->areaTriggers->Clear();
        return false;
    }
    owner->placeSetup->Apply(data, size, owner);
    return true;
}

void PlaceLoader::CopyPlaceInfo() {
    if (!owner || !owner->citizens) return;
    CitizenManager* citizens = owner->citizens;
    // The place set-up's citizen settings: its citizen count (scene word 5;
    // negative sets none, as in the frame's update), the two set-up vectors
    // as the plain and the listed citizens' scales, and the negated first
    // scene byte. A place file without set-up records leaves the reader's
    // vectors, so the previous place's stay.
    if (const CXmlCreateScene* setup = owner->placeSetup) {
        if (setup->SceneWord(5) >= 0) citizens->walkerLimit = setup->SceneWord(5);
        citizens->defaultScale = setup->setupA;
        citizens->listedScale = setup->setupB;
        citizens->placeFlag = setup->SceneByte(0) == 0;
    }
}

// A missing or unreadable file adds nobody and is no error, which lets the callers try optional
// files freely.
void PlaceLoader::SpawnFile(const char* name, bool placeTable) {
    uint32_t size = 0;
    const void* data = owner->FindPackEntry(HashName(name), &size);
    if (!data) return;
    HostTrace::Event("PlaceLoader::People", int(HashName(name)));
    CitizenInfo table;
    if (!table.Attach(data, size)) return;
    if (placeTable)
        owner->citizens->SpawnTable(&table);
    else
        owner->citizens->SpawnRecords(&table);
}

void PlaceLoader::LoadRouteGraph() {
    RouteGraph* graph = owner->routeGraph;
    if (!graph) return;
    uint32_t areaSize = 0, routeSize = 0;
    const void* area = owner->FindDistrictEntry("citizen_area.bin", &areaSize);
    const void* route = owner->FindDistrictEntry("citizen_route.bin", &routeSize);
    // Cleared before loading, so the old routes do not mix with the new ones.
    graph->Clear();
    graph->Load(area, areaSize, route, routeSize);
    HostTrace::Event("PlaceLoader::Routes", graph->Count());
}

// Spawns the main people table and, on streets, the common one after it. The main table is looked
// up under one key and then, if that finds nothing, under the place's Citizen name.
void PlaceLoader::LoadNpcFiles(int placeId) {
    const char* prefix = GetDistrictPrefix(-1);
    const bool street = IsStreet(placeId);
    const bool network = CityState::IsNetworkMode();
    char name[256];
    int number = placeId;
    if (street) {
        LoadRouteGraph();
        // In session kind 0 a street's people go by story chapter, not by place: chapter 4 asks
        // for number 004 whichever street it is.
        if (owner->sessionKind == 0) number = GetStoryChapter();
    }
    if (street && network)
        GetNetworkNpcFileName(name, int(sizeof name), 0);
    else
        std::snprintf(name, sizeof name, "NPC_DATA_%s_%03d.cif", prefix, number);
    uint32_t key = HashName(name);
    // An event value other than 0 is itself the hash of a file and replaces the name built above,
    // though not the fallback name below.
    if (street && !network && owner->eventHub && owner->eventHub->GetEventValue() != 0)
        key = uint32_t(owner->eventHub->GetEventValue());
    uint32_t size = 0;
    const void* data = owner->FindPackEntry(key, &size);
    if (!data) {
        // The sample disc's streets name their table by place.
        std::snprintf(name, sizeof name, "Citizen_%s_%03d.ctif", prefix, placeId);
        data = owner->FindPackEntry(HashName(name), &size);
    }
    CitizenInfo table;
    if (data && table.Attach(data, size)) owner->citizens->SpawnTable(&table);
    if (street) {
        std::snprintf(name, sizeof name, "NPC_DATA_%s_COMMON.cif", prefix);
        SpawnFile(name, false);
    }
}

// Adds the optional street people. The KOS file needs its flag clear and no event people; the SUB
// file needs that and session kind 0 as well. Network streets take their second file instead,
// where an empty name means there is none.
void PlaceLoader::LoadExtraNpcFiles(int placeId) {
    if (!IsStreet(placeId)) return;
    const bool network = CityState::IsNetworkMode();
    const char* prefix = GetDistrictPrefix(-1);
    const bool eventPeople = owner->eventHub && owner->eventHub->TestEventBit(kEventPeopleBit);
    char name[256];
    if (network) {
        GetNetworkNpcFileName(name, int(sizeof name), 1);
        if (name[0] != '\0') SpawnFile(name, false);
    } else if (!GameFlagTest(kKosOffFlag) && !eventPeople) {
        std::snprintf(name, sizeof name, "NPC_DATA_%s_KOS.cif", prefix);
        SpawnFile(name, false);
    }
    if (!network && !GameFlagTest(kSubOffFlag) && !eventPeople && owner->sessionKind == 0) {
        std::snprintf(name, sizeof name, "NPC_DATA_%s_SUB.cif", prefix);
        SpawnFile(name, false);
    }
    PlaceEntryHook();
}

void PlaceLoader::LoadWalkers(int placeId) {
    if (!IsStreet(placeId)) return;
    const char* prefix = GetDistrictPrefix(-1);
    char name[64];
    std::snprintf(name, sizeof name, "WALKER_%s_%03d.cif", prefix, GetStoryChapter());
    // A chapter without its own walker file falls back to that of chapter 1.
    if (!owner->FindPackEntry(HashName(name))) std::snprintf(name, sizeof name, "WALKER_%s_001.cif", prefix);
    SpawnFile(name, false);
}

// While a script runs, its registry may still point at citizens the callers have just cleared. It
// is emptied and the player entered again under id 1; an idle manager is left alone.
void PlaceLoader::ResetRegistry() {
    CitySequenceManager* scripts = owner->sequenceManager;
    if (!scripts || scripts->IsIdle()) return;
    if (CCitySequenceCharManager* reg = scripts->Registry()) {
        reg->count = 0;
        reg->Regist(1, owner->player);
    }
}

// Gives the box's centre or, for a player with a companion, the middle of one side. For a box from
// x 0 to 4 and z 0 to 2, direction 1 turns to 180 degrees and moves the centre (2, 1) to (0, 1).
void PlaceLoader::GetDoorPoint(Vector3* out, const Vector3* min, const Vector3* max, int direction, bool centreOnly) {
    out->x = (min->x + max->x) * 0.5f;
    out->y = 0.0f;
    out->z = (min->z + max->z) * 0.5f;
    if (centreOnly) return;
    const float halfW = (max->x - min->x) * 0.5f, halfD = (max->z - min->z) * 0.5f;
    const float a = float(int(DirectionAngle(direction) + 180.0f) % 360) * 3.14159265f / 180.0f;
    // The tests below look at the sign alone, so without the snap a sine of about -0.0000001 at
    // 180 degrees would shift z by half the box.
    const float c = Snap(std::cos(a)), s = Snap(std::sin(a));
    if (c < 0.0f) out->x -= halfW;
    if (c > 0.0f) out->x += halfW;
    if (s < 0.0f) out->z += halfD;
    if (s > 0.0f) out->z -= halfD;
}

// Finds the door of the new place that leads back to the old one and stands the player there. It
// needs the new place's triggers, so the place file must be applied first; with no matching door
// the player stays put.
void PlaceLoader::PlaceAtDoor(int placeId, int prev) {
    if (placeId == prev || !owner || !owner->areaTriggers || !owner->player) return;
    bool centreOnly = true;
    if ((!CityState::IsNetworkMode() || CityState::IsNetworkHost()) && owner->companions &&
        owner->companions->FindCurrent())
        centreOnly = false;
    CharacterBase* player = owner->player;
    const AreaTriggerTable* triggers = owner->areaTriggers;
    for (int i = 0; i < triggers->count; ++i) {
        const AreaTrigger* t = triggers->GetAt(unsigned(i));
        bool match = false;
        if (t->category == 7) {
            // In kind 7 the name field holds the place number itself; in kind 8 it points to text
            // with numbers joined by underscores, and one equal to the old place is enough.
            match = int(int32_t(t->name)) == prev;
        } else if (t->category == 8) {
            const char* s = reinterpret_cast<const char*>(t->name);
            int id = -1;
            while ((s = AreaTriggerTable::NextToken(s, '_', &id)))
                if (id == prev) match = true;
        }
        if (!match) continue;
        GetDoorPoint(&player->Position(), &t->min, &t->max, t->direction, centreOnly);
        // The turn is 270 degrees on from the door's own angle: direction 0, at 90, faces the
        // player to 0.
        player->rotate.angles.y = AngleNormalize360(float(int(DirectionAngle(t->direction) + 270.0f) % 360));
        HostTrace::Event("PlaceLoader::Door", i);
        // A kind-7 door ends the walk; a later list door overrides an earlier one.
        if (t->category == 7) break;
    }
}

// The full change of place. The saved place keeps its old value until the people are loaded, so
// the new number is passed along by hand, and prev decides what is hidden, restored and which door
// is used.
void PlaceLoader::Enter(int placeId, bool withTransition) {
    if (!owner || !owner->citizens) return;
    GameRecord* city = CityStatePtr;
    const int prev = ::CityState::GetPlace(city);
    HostTrace::Event("PlaceLoader::Enter", placeId);
    // Taken before the companions are reloaded and put back at the very end, so the change does
    // not alter it.
    const float follow = owner->companions ? owner->companions->GetFollowDistance() : 0.0f;
    CityEventHub* hub = owner->eventHub;
    if (withTransition) HideForChange(prev);
    LoadPlaceFile(placeId);
    owner->citizens->place = placeId;
    owner->citizens->Clear();
    if (hub && hub->repayments) hub->repayments->Abort();
    // Compacted between removing the old people and spawning the new ones, when the fewest
    // characters hold memory.
    CompactHeaps();
    MemoryCleanupSecond();
    CopyPlaceInfo();
    LoadNpcFiles(placeId);
    LoadExtraNpcFiles(placeId);
    LoadWalkers(placeId);
    PlaceAtDoor(placeId, prev);
    if (placeId != prev) placeChanged = 1;
    if (owner->companions) owner->companions->LoadFromRecord();
    ::CityState::SetPlace(city, placeId);
    SetPlayerPlace(placeId);
    if (owner->ambience && !PartnerArranged()) owner->ambience->OnPlaceEntered(placeId);
    if (withTransition) ShowAfterChange(prev);
    // Shops, clubs and the like take no companion along.
    if (IsSpecialPlace(placeId) && owner->companions) owner->companions->Dismiss();
    owner->citizens->Reset();
    owner->RebuildCollisionList(true);
    // The player came through a door, not facing into the new place: its
    // camera area is taken without the facing wait.
    if (owner->bgMap && owner->bgMap->areas) owner->bgMap->areas->facingTimer = CameraAreaTable::kFacingSeconds;
    ResetRegistry();
    PlaceEntryHook();
    EnterCompanions();
    PlaceCompanion();
    if (owner->companions) owner->companions->SetFollowDistance(follow);
}

// Changes place without door placement, heap clean-up or storing the companions. Unlike Enter it
// writes the saved place before the people are loaded.
void PlaceLoader::EnterQuick(int placeId) {
    if (!owner || !owner->citizens) return;
    GameRecord* city = CityStatePtr;
    const int prev = ::CityState::GetPlace(city);
    // The town's entry has taken a saved crime back already; a copy left
    // behind would come back again on the next entry.
    CrimeEventState::ClearSavedCrime(city);
    LoadPlaceFile(placeId);
    if (IsStreet(prev) && !IsStreet(placeId)) owner->citizens->HideAll();
    ::CityState::SetPlace(city, placeId);
    SetPlayerPlace(placeId);
    CityEventHub* hub = owner->eventHub;
    // Done before the citizens are cleared, while those involved in the crime can still be read.
    if (IsStreet(placeId) && hub && hub->crimes) hub->crimes->SaveCrime();
    owner->citizens->place = placeId;
    owner->citizens->Clear();
    CopyPlaceInfo();
    LoadNpcFiles(placeId);
    LoadExtraNpcFiles(placeId);
    LoadWalkers(placeId);
    owner->citizens->Reset();
    specialPeople = 0;
    owner->RebuildCollisionList(true);
    GetMapMarkers()->Refresh();
    EnterCompanions();
}

void PlaceLoader::EnterCompanions() {
    if (!owner->companions || !owner->player) return;
    owner->companions->Enter(owner->player);
    owner->companions->CopyPlayerScale(owner->player);
}

// The player's place word: its icons and whether an enemy may engage it go by it.
void PlaceLoader::SetPlayerPlace(int placeId) {
    if (owner && owner->player) owner->player->markPlace = placeId;
}

// In network mode a battle word other than -1 counts as arranged, and Enter then leaves the
// ambience as it is.
bool PlaceLoader::PartnerArranged() {
    return CityState::IsNetworkMode() && ReadS32LE(NetMission::Get()->Bytes() + NetMission::kBattleWord) != -1;
}

// Writes just the place number, and that for a place off the street whose file exists; no people
// are loaded and the player is not moved. A pending reload is carried out first, while the saved
// place is still the one it was meant for.
void PlaceLoader::ChangeTo(int placeId) {
    if (reloadPending) {
        reloadPending = 0;
        Apply();
    }
    uint32_t size = 0;
    if (!IsStreet(placeId) && FindPlaceFile(::CityState::GetDistrict(CityStatePtr), placeId, false, &size)) {
        ::CityState::SetPlace(CityStatePtr, placeId);
        SetPlayerPlace(placeId);
    }
    placeChanged = 0;
}

// Counterpart of ShowAfterChange, to be called before the citizens are cleared. Companions are
// stored from anywhere, but citizens are hidden and a crime saved just when leaving a street.
void PlaceLoader::HideForChange(int prev) {
    if (owner->companions) owner->companions->StoreToRecord();
    if (!IsStreet(prev)) return;
    owner->citizens->HideAll();
    CityEventHub* hub = owner->eventHub;
    if (hub && hub->crimes) hub->crimes->SaveCrime();
}

// Tests the place left, not the one entered, so it restores exactly when HideForChange saved. The
// crime comes back before all are shown.
void PlaceLoader::ShowAfterChange(int prev) {
    if (owner->companions) owner->companions->LoadFromRecord();
    if (!IsStreet(prev)) return;
    CityEventHub* hub = owner->eventHub;
    if (hub && hub->crimes) hub->crimes->RestoreCrime();
    owner->citizens->ShowAll();
}

// Reloads the people of the current place. Place file, walkers and player position are not
// touched, and since the same place is both left and entered, a street's crime is saved and
// restored around the clearing.
void PlaceLoader::Apply() {
    if (!owner || !owner->citizens) return;
    const int place = ::CityState::GetPlace(CityStatePtr);
    const float follow = owner->companions ? owner->companions->GetFollowDistance() : 0.0f;
    HideForChange(place);
    owner->citizens->Clear();
    CompactHeaps();
    MemoryCleanupSecond();
    owner->citizens->place = place;
    CopyPlaceInfo();
    LoadNpcFiles(place);
    LoadExtraNpcFiles(place);
    ShowAfterChange(place);
    owner->citizens->Reset();
    owner->RebuildCollisionList(true);
    ResetRegistry();
    specialPeople = 0;
    if (owner->companions) owner->companions->SetFollowDistance(follow);
}

// Replaces the place's people with those of a single file, leaving out common, extra and walker
// files. If the file is missing the place stays without citizens, yet specialPeople is still set;
// Apply and EnterQuick clear it.
void PlaceLoader::LoadSpecialPeople(uint32_t fileKey) {
    if (!owner || !owner->citizens) return;
    const float follow = owner->companions ? owner->companions->GetFollowDistance() : 0.0f;
    // Stored before the citizens are cleared and read back after the new ones are in, so the
    // companions outlast the swap.
    if (owner->companions) owner->companions->StoreToRecord();
    owner->citizens->Clear();
    if (owner->eventHub && owner->eventHub->repayments) owner->eventHub->repayments->Abort();
    CompactHeaps();
    MemoryCleanupSecond();
    owner->citizens->place = ::CityState::GetPlace(CityStatePtr);
    CopyPlaceInfo();
    uint32_t size = 0;
    const void* data = owner->FindPackEntry(fileKey, &size);
    CitizenInfo table;
    if (data && table.Attach(data, size)) owner->citizens->SpawnTable(&table);
    if (owner->companions) owner->companions->LoadFromRecord();
    owner->citizens->Reset();
    ResetRegistry();
    specialPeople = 1;
    owner->RebuildCollisionList(true);
    if (owner->companions) owner->companions->SetFollowDistance(follow);
}

// Moves the current companion to a spawn point of the new place; without a companion or a free
// choice of point it stays where it is.
void PlaceLoader::PlaceCompanion() {
    CharacterBase* c = owner && owner->companions ? owner->companions->GetCurrent() : nullptr;
    const CitizenManager::SpawnPoint* p = c && owner->citizens ? owner->citizens->ChooseSpawnPoint() : nullptr;
    if (!p) return;
    c->Position() = p->position;
    c->rotate.angles.y = AngleNormalize360(p->yaw);
    // The point's two words are motion keys, kept in float slots.
    const bool busy = !c->IsNotBusy();
    uint32_t motion;
    // Copied bit by bit, since converting the float to an integer would change the key. A busy
    // companion takes the second key, another the first.
    std::memcpy(&motion, &p->values[busy ? 1 : 0], sizeof motion);
    c->ChangeMotion(motion, true);
    HostTrace::Event("PlaceLoader::PlaceCompanion", int(motion));
}
}  // namespace city
