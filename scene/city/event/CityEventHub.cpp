/*
 * Owns the town's event managers, hands them the event pack on Enter and passes each frame and
 * place entry on to them. On a place entry the managers are asked in a fixed order, and what
 * earlier ones have placed can hold later ones back through the place flags. CityEventWatch state
 * 1, an event character at the place, shuts out new crimes, encounters and repayments. The hub
 * also caches the event bits and value, copying them back on each change and on Leave, and runs a
 * play clock that drives periodic callbacks.
 */
#include "scene/city/event/CityEventHub.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/PackReader.h"
#include "host/PlayerData.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/SkillNotice.h"
#include "host/Trace.h"
#include "scene/city/CityResourceNames.h"
#include "scene/city/CityState.h"
#include "scene/city/event/CityEventManagers.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/event/EncountManager.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CitizenRecord.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/city_sequence_data.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "host/ExpSystem.h"
#include "host/PlayerMoney.h"
#include "host/RewardSystem.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// A wrong magic leaves `records_` null, which makes Count 0 and every IndexOf fail. A null table
// returns early and keeps an earlier attachment.
const void* BinaryHeader::Attach(const void* table, uint32_t magic) {
    if (!table) return nullptr;
    data = static_cast<const uint8_t*>(table);
    records_ = ReadU32LE(data) == magic ? data + kHeaderSize : nullptr;
    return records_;
}

uint32_t BinaryHeader::Count() const { return records_ ? ReadU32LE(data + 8) : 0; }

// A binary search, so the records must be sorted by ascending unsigned key. Among equal keys it
// returns whichever one the halving meets first, not necessarily the lowest index.
int BinaryHeader::IndexOf(uint32_t key) const {
    int lo = 0, hi = int(Count()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uint32_t k = GetKey(mid);
        if (k == key) return mid;
        if (k < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

const void* EventPackEntry(const void* pack, uint32_t key, uint32_t* size) {
    *size = 0;
    if (!pack) return nullptr;
    PackReader reader(pack);
    *size = reader.EntrySize(key);
    return reader.EntryData(key);
}

bool ICityEvent::IsOnStreet() const { return GetPlaceCategory(placeId) == 0; }

// Turns a rate factor into a number of draws, where fewer means likelier. With base 10, a factor
// of 0.5 gives 15, 1.25 gives 100 / 25 = 4 and 1.5 gives 2. A factor of 2 or more gives 1, and 0
// or less gives 0, which Roll never lets hit.
int ChanceCounter::Scale(int base, float factor) {
    if (factor >= 2.0f) return 1;
    if (factor <= 0.0f) return 0;
    if (factor <= 1.0f) return int(float(base) * (2.0f - factor));
    const int p = int((factor - 1.0f) * 100.0f);
    // A factor less than a hundredth above 1 truncates to 0 and would divide by zero below.
    if (p <= 0) return base;
    // The result may not exceed the base: with base 3 and factor 1.25, the 4 is cut to 3.
    const int upper = ClampInt(base, 2, 10);
    return ClampInt(100 / p, 2, upper);
}

void ChanceCounter::Reset(int newBase, float factor) {
    remaining = Scale(newBase, factor);
    // `base` keeps the scaled count, not the `newBase` passed in.
    base = remaining;
}

// Each miss shrinks the next draw's range, for example 3, then 2, then 1, so a hit grows likelier
// from try to try and across calls. A hit leaves `remaining` where it is; only Reset starts a new
// count.
bool ChanceCounter::Roll(unsigned tries) {
    if (remaining == 0) return false;
    for (unsigned i = 0; i < tries; ++i) {
        if (RandomInt(remaining) == 0) return true;
        if (--remaining == 0) return false;
    }
    return false;
}
}  // namespace city

CityEventHub::CityEventHub() {
    watch = SceneNew<CityEventWatch>();
    crimes = SceneNew<city::CrimeEventManager>();
    encounters = SceneNew<city::EncountManager>();
    repayments = SceneNew<city::RepaymentManager>();
    marker = SceneNew<city::EventPointMarker>();
    nightclub = SceneNew<city::CityNightclubManager>();
    slot = SceneNew<city::CitySlotManager>();
    jobs = SceneNew<city::CityArbeitManager>();
}

CityEventHub::~CityEventHub() {
    SceneDelete(jobs);
    SceneDelete(slot);
    SceneDelete(nightclub);
    SceneDelete(repayments);
    SceneDelete(watch);
    SceneDelete(encounters);
    SceneDelete(crimes);
    SceneDelete(marker);
}

// Null `names` is allowed: the managers then get a null pack and the crime info is left out.
void CityEventHub::Enter(CityResourceNames* names) {
    const void* pack = names ? names->EventData() : nullptr;
    encounters->Enter(pack);
    crimes->Enter(pack);
    watch->Enter(pack);
    repayments->Enter(pack);
    marker->Enter(pack);
    nightclub->Enter(pack);
    slot->Enter(pack);
    jobs->Enter(pack);
    const bool network = city::CityState::IsNetworkMode();
    if (CrimeEventState::IsCrimeInfoPending(CityStatePtr) && !network && names) {
        crimeInfoData = names->CrimeInfo();
        crimes->SetCrimeInfo(crimeInfoData, kCrimeInfoLayout);
    }
    // Every call appends an entry, so Reenter must not repeat this, or OnMinute would run twice
    // per interval. `slot` is handed over as the user pointer and must live as long as the clock
    // runs.
    if (!network) AddPeriodicCallback(&city::CitySlotManager::OnMinute, 60, slot);
    playSeconds = 0;
    secondFraction = 0.0f;
    // The cached copies must be read before Leave, which writes them back over the stored state.
    eventBits = CrimeEventState::GetEventBits(CityStatePtr);
    eventValue = CrimeEventState::GetEventValue(CityStatePtr);
}

// Moves the managers to new event data without a full Enter: the play clock and its callbacks
// carry on untouched.
void CityEventHub::Reenter(CityResourceNames* names) {
    Leave();
    // The old event data went with the district's area data.
    const void* pack = names ? names->EventData() : nullptr;
    encounters->Enter(pack);
    crimes->Enter(pack);
    watch->Enter(pack);
    repayments->Enter(pack);
    marker->Enter(pack);
    nightclub->Enter(pack);
    jobs->Enter(pack);
    // Reuses the pointer kept by Enter instead of asking `names` again, so that data must still be
    // in memory.
    if (CrimeEventState::IsCrimeInfoPending(CityStatePtr) && crimeInfoData)
        crimes->SetCrimeInfo(crimeInfoData, kCrimeInfoLayout);
}

void CityEventHub::Leave() {
    jobs->Leave();
    slot->Leave();
    nightclub->Leave();
    repayments->Leave();
    watch->Leave();
    encounters->Leave();
    crimes->Leave();
    marker->Leave();
    CrimeEventState::SetEventBits(CityStatePtr, eventBits);
    CrimeEventState::SetEventValue(CityStatePtr, eventValue);
}

void CityEventHub::Update(float dt) {
    if (!city::CityState::IsNetworkMode()) {
        // Play mode 1 stops all of these but keeps the watch, encounters and clock; network mode
        // drops the watch as well.
        if (GetPlayMode(PlayerDataPtr) != 1) {
            crimes->Update(dt);
            repayments->Update(dt);
            marker->Update(dt);
            nightclub->Update(dt);
            slot->Update(dt);
            jobs->Update(dt);
        }
        watch->Update(dt);
    }
    encounters->Update(dt);
    TickClock(dt);
}

void CityEventHub::Draw3D() { marker->Draw(); }

namespace {
using city::citizen_record::RecArea;
using city::citizen_record::RecEvent;
using city::citizen_record::RecEventLabel;
using city::citizen_record::RecKey;
using city::citizen_record::RecKind;
using city::citizen_record::Required;

// The lists of characters placed from the area's records.
const int kPointLists[3] = {city::CitizenManager::kActivePoints, city::CitizenManager::kDormantPoints,
                            city::CitizenManager::kPointMarkers};

// Without sequence data the result stays zeroed, and callers read label 0 or marker 0 as no event.
city::SequenceEventInfo LookUpEvent(const uint8_t* r) {
    city::SequenceEventInfo info{};
    city::CityState* cs = city::CityState::Current();
    if (cs && cs->sequenceManager && cs->sequenceManager->Data())
        cs->sequenceManager->Data()->FindEvent(&info, RecEvent(r), uint32_t(RecEventLabel(r)), false);
    return info;
}
}  // namespace

// Sums up what already waits at a place: 2 for a point character whose event has marker 1, 4 for a
// higher marker, 8 for a crime. A place with one marker 1 event and a crime gives 10.
int CityEventHub::PlaceEventFlags(int placeId) {
    city::CityState* cs = city::CityState::Current();
    city::CitizenManager* m = cs ? cs->citizens : nullptr;
    if (!m) return 0;
    int flags = 0;
    for (int list : kPointLists) {
        for (city::CitizenContainerNode* n = m->lists[list].First(); n; n = n->Next()) {
            const uint8_t* r = n->Character() ? n->Character()->record : nullptr;
            if (!r || RecArea(r) != placeId || RecEvent(r) == 0) continue;
            const int marker = LookUpEvent(r).marker;
            if (marker == 1) flags |= 2;
            if (marker > 1) flags |= 4;
        }
    }
    for (city::CitizenContainerNode* n = m->lists[city::CitizenManager::kCrimes].First(); n; n = n->Next()) {
        const uint8_t* r = n->Character() ? n->Character()->record : nullptr;
        if (!r || RecEvent(r) == 0) continue;
        // Records of kind 6 are matched by the crime manager's current crime place, not by the
        // area in the record.
        if (RecKind(r) == 6 ? placeId == crimes->block.crimePlace : RecArea(r) == placeId) flags |= 8;
    }
    return flags;
}

bool CityEventWatch::IsEventCharacterActive(int placeId, float radius, float x, float z) {
    // The query also resets the watch: the state is 0 afterwards even if the answer is true, and
    // OnPlaceEntered sets it to 1 itself.
    SetState(0);
    city::CityState* cs = city::CityState::Current();
    city::CitizenManager* m = cs ? cs->citizens : nullptr;
    if (!m) return false;
    Vector3 ref{x, 0.0f, z};
    // An x of 0 stands for no position given, whatever z is, and the area table is asked for the
    // place's centre instead.
    if (x == 0.0f && cs->bgMap && cs->bgMap->areas) cs->bgMap->areas->GetAreaCentre(&ref, placeId);
    const bool useRef = (ref.x != 0.0f || ref.y != 0.0f || ref.z != 0.0f) && radius > 0.0f;
    auto qualifies = [&](const city::CharacterBase* c) {
        const uint8_t* r = c->record;
        if (r && RecArea(r) == placeId) return true;
        if (!useRef) return false;
        const float dx = c->Position().x - ref.x, dz = c->Position().z - ref.z;
        // Distance is measured on the ground only, and the limit is excluded: offsets of 3 and 4
        // make 5, which is outside a radius of 5.
        return (dx == 0.0f && dz == 0.0f) || std::sqrt(dx * dx + dz * dz) < radius;
    };
    for (city::CitizenContainerNode* n = m->lists[city::CitizenManager::kEventCharacters].First(); n; n = n->Next()) {
        const city::CharacterBase* c = n->Character();
        const uint8_t* r = c ? c->record : nullptr;
        if (!r || !Required(r)) continue;
        const city::SequenceEventInfo info = LookUpEvent(r);
        if (info.label == 0) continue;
        // Keys 101 and 102 count with any marker; the point lists below have no such exception.
        if (info.marker != 1 && info.marker != 2 && RecKey(r) != 101 && RecKey(r) != 102) continue;
        if (qualifies(c)) return true;
    }
    for (int list : kPointLists) {
        for (city::CitizenContainerNode* n = m->lists[list].First(); n; n = n->Next()) {
            const city::CharacterBase* c = n->Character();
            const uint8_t* r = c ? c->record : nullptr;
            if (!r || RecEvent(r) == 0 || !Required(r)) continue;
            const city::SequenceEventInfo info = LookUpEvent(r);
            if (info.label == 0 || (info.marker != 1 && info.marker != 2)) continue;
            if (qualifies(c)) return true;
        }
    }
    return false;
}

void CityEventWatch::OnPlaceEntered(int placeId) {
    SetState(0);
    // A radius of 0 switches the distance test off, so only characters recorded for this very
    // place count.
    if (IsEventCharacterActive(placeId, 0.0f, 0.0f, 0.0f)) SetState(1);
}

namespace {
// Skills whose game flag announces them, with that flag.
const struct {
    int skill;
    // Skill 10 is listed twice because either of two flags can announce it.
    uint32_t flag;
} kSkillNotices[] = {{11, 0xCC7B24FFu}, {3, 0xCC7B24FCu}, {6, 0xCC7B24FDu},
                     {4, 0xCC7B24FBu},  {10, 0xCC7B24F8u}, {10, 0xCC7B24F9u}};
}  // namespace

void CityEventWatch::Update(float) {
    city::CityState* cs = city::CityState::Current();
    if (city::CityState::IsNetworkMode() || !cs || !cs->sequenceManager || !cs->sequenceManager->IsIdle()) return;
    SkillNotice* notice = GetSkillNotice();
    if (!notice || notice->IsBusy(1)) return;
    // Reached once the notice is no longer busy. StopMotion undoes the StandBy from below and
    // gives the pad back, and further notices wait for a later frame.
    if (noticeShown) {
        if (cs->player) cs->player->StopMotion();
        noticeShown = 0;
        return;
    }
    for (const auto& row : kSkillNotices) {
        // An owned skill is passed over even while its flag is still set.
        if (HasSkill(PlayerDataPtr, row.skill) || !GameFlagTest(row.flag)) continue;
        if (cs->player) cs->player->StandBy();
        notice->Show(row.skill, 1);
        noticeShown = 1;
    }
}

// The watch goes first because its state decides whether the block of new events runs at all. When
// it is 1, `placeFlags` keeps the value from an earlier place.
bool CityEventHub::OnPlaceEntered(int placeId) {
    watch->OnPlaceEntered(placeId);
    city::CityState* cs = city::CityState::Current();
    const bool idle = cs && cs->sequenceManager && cs->sequenceManager->IsIdle();
    const bool playMode1 = GetPlayMode(PlayerDataPtr) == 1;
    const bool network = city::CityState::IsNetworkMode();
    if (watch->state != 1) {
        placeFlags = PlaceEventFlags(placeId);
        if (!playMode1 && !network && idle && !GameFlagTest(kCrimesOffFlag) && !(placeFlags & (2 | 4)))
            crimes->OnPlaceEntered(placeId);
        // Counted again because the crime manager may just have placed a crime here; its bit 8
        // then keeps encounters and repayments away.
        placeFlags = PlaceEventFlags(placeId);
        if (idle && !(placeFlags & (2 | 4 | 8))) {
            // A network session ignores the two switch-off flags for encounters.
            if (network || (!GameFlagTest(kEventsOffFlag) && !GameFlagTest(kEncountersOffFlag)))
                encounters->OnPlaceEntered(placeId);
        }
        if (!playMode1 && !GameFlagTest(kCrimesOffFlag) && placeFlags == 0) repayments->OnPlaceEntered(placeId);
    }
    if (playMode1) return true;
    crimes->SetLastPlace(placeId);
    jobs->OnPlaceEntered(placeId);
    nightclub->OnPlaceEntered(placeId);
    slot->OnPlaceEntered(placeId);
    if (::CityState::GetDistrict(CityStatePtr) == 1 && GameFlagTest(kMarkerFlag))
        marker->OnPlaceEntered(placeId, watch->state != 1 && PlaceEventFlags(placeId) == 0);
    return true;
}

bool CityEventHub::IsEnabled() const { return watch->state != 1 && !GameFlagTest(kEventsOffFlag); }

// Only kinds 3 and 4 can be asked for; other kinds give false even if their bit is set.
bool CityEventHub::HasEventOfKind(int kind) const { return (kind == 3 || kind == 4) && TestEventBit(kind); }

// The range test comes first because shifting a 32-bit value by 32 or more is undefined.
bool CityEventHub::TestEventBit(int bit) const { return bit >= 0 && bit < 32 && (eventBits >> bit) & 1u; }

void CityEventHub::SetEventBit(int bit) {
    if (bit < 0 || bit >= 32) return;
    eventBits |= 1u << bit;
    // Stored at once, so code reading CrimeEventState directly does not have to wait for Leave.
    CrimeEventState::SetEventBits(CityStatePtr, eventBits);
}

void CityEventHub::ClearEventBit(int bit) {
    if (bit < 0 || bit >= 32) return;
    eventBits &= ~(1u << bit);
    CrimeEventState::SetEventBits(CityStatePtr, eventBits);
}

void CityEventHub::SetEventValue(int value) {
    eventValue = value;
    CrimeEventState::SetEventValue(CityStatePtr, value);
}

void CityEventHub::GrantReward(int exp, int money, int rewardId) {
    HostTrace::Event("CityEventHub::GrantReward", money);
    AddMoney(PlayerDataPtr, money);
    ExpSystem* expSystem = GetExpSystem();
    expSystem->SetOptions(0, 0, 1, 1, 1);
    expSystem->AddExp(exp);
    GetRewardSystem()->Grant(rewardId, 1, 0, 1);
}

bool CityEventHub::AddPeriodicCallback(void (*callback)(void*), int intervalSeconds, void* user) {
    // The clock takes the play seconds modulo the interval.
    if (!callback || intervalSeconds <= 0) return false;
    callbacks.push_back({callback, intervalSeconds, user});
    return true;
}

// Collects frame times and acts only when a whole second is reached. A fraction of 0.9 plus a dt
// of 1.3 gives 2.2: the clock moves on by 2 seconds and 0.2 is carried over, so no time is lost.
void CityEventHub::TickClock(float dt) {
    secondFraction += dt;
    if (secondFraction < 1.0f) return;
    const float whole = std::floor(secondFraction);
    playSeconds += int(whole);
    secondFraction -= whole;
    if (!city::CityState::IsNetworkMode() && !PlayerData::IsClockHeld(PlayerDataPtr)) {
        city::CityState* cs = city::CityState::Current();
        const bool idle = cs && cs->sequenceManager && cs->sequenceManager->IsIdle();
        PlayRecords_AdvancePlayTime(PlayRecordsPtr, idle ? 1 : 0);
    }
    // The size is read again on each round, so a callback may add another one; the new one is then
    // tested in the same tick.
    for (size_t i = 0; i < callbacks.size(); ++i) {
        const city::PeriodicCallback& c = callbacks[i];
        if (unsigned(playSeconds) % unsigned(c.intervalSeconds) == 0) c.callback(c.user);
    }
}
