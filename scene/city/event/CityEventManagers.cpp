/*
 * Runs the repayment, club, slot and job-offer sides of the town's events. Repayments read amounts
 * and thresholds from a table attached on Enter, look for a due entry when a place is entered,
 * then walk a state machine in Update from spawning the debtor to paying the reward. Progress and
 * thresholds sit in the crime-event record, so each payout has to write its new threshold back
 * there. The club and job managers add up dt, roll a chance and publish the outcome as game flags,
 * while the slot manager stores its setting in the ExecLink record.
 */
#include "scene/city/event/CityEventManagers.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/ClubState.h"
#include "host/ExecLink.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/ItemStore.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Random.h"
#include "host/ScreenFader.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/CrimeWindows.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr uint32_t kPointsKey = 0x54AF476Fu;


// A missing town or sequence manager counts as idle, so a state waiting on scripts cannot stall
// for want of one.
bool ScriptsIdle() {
    CityState* cs = Town();
    return !cs || !cs->sequenceManager || cs->sequenceManager->IsIdle();
}


// Results must lie in 0 to n-1, because callers use them directly as array indices; n must be at
// least 1.
int Draw(int n) { return int(GetRandom()->Next(uint32_t(n))); }

// Builds the numbered flag name and hashes it, so the format with id 111 in "caba_late_%03d_1"
// gives the hash of caba_late_111_1. Names longer than 255 characters would be cut before hashing.
uint32_t FlagName(const char* format, int id) {
    char name[256];
    std::snprintf(name, sizeof name, format, id);
    return HashName(name);
}

uint32_t FlagName(const char* format, int id, int n) {
    char name[256];
    std::snprintf(name, sizeof name, format, id, n);
    return HashName(name);
}
}  // namespace

// --- repayments ---------------------------------------------------------------

bool RepaymentDataBase::Attach(const void* table, uint32_t size) {
    // The steps are reset first, so a failed attach leaves none of the former table's steps
    // reachable. Both failure paths also null records_, which the base class may have left set.
    steps = nullptr;
    stepCount = 0;
    if (!BinaryHeader::Attach(table, kMagic) || size < kHeaderSize) {
        records_ = nullptr;
        return false;
    }
    // Steps begin right behind the last record. The 64-bit product keeps a huge record count from
    // wrapping round to a small end that would pass the size check.
    const uint64_t end = kHeaderSize + uint64_t(ReadU32LE(data + 8)) * kRecordSize;
    if (end > size) {
        std::printf("RepaymentDataBase: %u records do not fit %u bytes\n", ReadU32LE(data + 8), size);
        records_ = nullptr;
        return false;
    }
    steps = data + end;
    // The steps have no count of their own: they fill the rest of the entry, and a partial step at
    // the tail is dropped by the division.
    stepCount = uint32_t((size - end) / kStepSize);
    return true;
}

void RepaymentDataBase::Detach() {
    data = records_ = steps = nullptr;
    stepCount = 0;
}

uint32_t RepaymentDataBase::GetKey(int index) const {
    const uint8_t* r = GetRecord(index);
    return r ? ReadU32LE(r) : 0;
}

// Takes the -1 of IndexOf as well and returns null for it, so callers can pass a lookup result
// straight in.
const uint8_t* RepaymentDataBase::GetRecord(int index) const {
    return index >= 0 && uint32_t(index) < Count() ? records_ + uint32_t(index) * kRecordSize : nullptr;
}

const uint8_t* RepaymentDataBase::GetStep(uint32_t index) const {
    return index < stepCount ? steps + index * kStepSize : nullptr;
}

// Weighted choice between the ids at 12 and 20, with weights at 16 and 24. With weights 30 and 70
// the bound is 101: draws 0 to 30 give the first id, 31 to 100 the second. Two zero weights always
// give the first.
int RepaymentDataBase::PickValue(const uint8_t* step) {
    const int w1 = ReadS32LE(step + 16), w2 = ReadS32LE(step + 24);
    // A bound below 1 (negative weights) draws nothing: the first id.
    const int bound = w1 + w2 + 1;
    if (bound < 1) return ReadS32LE(step + 12);
    const int r = Draw(bound);
    return r - w1 < 1 ? ReadS32LE(step + 12) : ReadS32LE(step + 20);
}

// Finds the step due at this progress and the threshold for the payment after it. With steps at
// 10, 20 and 30, progress 25 and threshold 20, the step at 20 is chosen and next becomes 30. On
// failure out is untouched, but next and isLast have been reset.
bool RepaymentDataBase::FindStep(uint32_t key, int progress, int threshold, Payment* out, int* next,
                                 bool* isLast) const {
    *next = 0;
    *isLast = false;
    const uint8_t* r = GetRecord(IndexOf(key));
    if (!r) return false;
    const uint32_t first = ReadU32LE(r + 4), count = ReadU32LE(r + 8);
    int matched = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* step = GetStep(first + i);
        if (!step) break;
        // Progress has to reach both the step's own value and the stored threshold, which holds
        // back steps already paid. Later matches overwrite earlier ones, so the steps must be in
        // ascending order for the highest reached one to win.
        if (ReadS32LE(step) > progress || progress < threshold) continue;
        out->exp = ReadS32LE(step + 4);
        out->money = ReadS32LE(step + 8);
        out->rewardId = PickValue(step);
        out->tableKey = ReadU32LE(r + 12);
        out->recordId = ReadS32LE(r + 16);
        matched = int(i);
    }
    if (matched < 0) return false;
    const uint8_t* following = uint32_t(matched) + 1 < count ? GetStep(first + uint32_t(matched) + 1) : nullptr;
    // The step after the match supplies the next threshold. Without one, the matched step's own
    // value is returned and isLast tells the caller to close the repayment.
    if (following) {
        *next = ReadS32LE(following);
    } else {
        *next = ReadS32LE(GetStep(first + uint32_t(matched)));
        *isLast = true;
    }
    return true;
}

RepaymentManager::RepaymentManager() {}
RepaymentManager::~RepaymentManager() {}

void RepaymentManager::Enter(const void* pack) {
    uint32_t size = 0;
    const void* entry = EventPackEntry(pack, kTableKey, &size);
    table.Attach(entry, size);
    entry = EventPackEntry(pack, kPointsKey, &size);
    points.Attach(entry, size);
}

void RepaymentManager::Leave() { table.Detach(); }

// Fills payment, nextThreshold and isLast for one entry of the crime-event record. Each call draws
// the reward id anew, so the values of the latest call are the ones that count.
bool RepaymentManager::FindEntryStep(int entry) {
    GameRecord* city = CityStatePtr;
    uint32_t key = 0;
    int place = 0, point = 0;
    if (!CrimeEventState::GetRepaymentEntry(city, entry, &key, &place, &point)) return false;
    const int index = table.IndexOf(key);
    if (index < 0) return false;
    const int threshold = CrimeEventState::GetRepaymentThreshold(city, key, 4 * index);
    const int progress = CrimeEventState::GetRepaymentProgress(city, key);
    bool last = false;
    const bool ok = table.FindStep(key, progress, threshold, &payment, &nextThreshold, &last);
    isLast = last ? 1 : 0;
    return ok;
}

bool RepaymentManager::OnPlaceEntered(int place) {
    placeId = place;
    GameRecord* city = CityStatePtr;
    if (state == 0) {
        // The loop does not stop at a hit: with several due entries for the place, the last one is
        // kept. Later entries may overwrite payment and nextThreshold, which is why state 1
        // evaluates the chosen entry again.
        for (int i = 0; i < CrimeEventState::GetRepaymentCount(city); ++i) {
            uint32_t key = 0;
            int entryPlace = 0, point = 0;
            CrimeEventState::GetRepaymentEntry(city, i, &key, &entryPlace, &point);
            if (entryPlace != place || !CrimeEventState::IsRepaymentActive(city, key)) continue;
            if (!FindEntryStep(i)) continue;
            entryIndex = i;
            Request(1);
        }
    } else if (GetPlaceCategory(place) != 0) {
        Request(0);
    }
    return true;
}

// Places the debtor named by payment, so FindEntryStep must have succeeded before. Earlier extras
// are cleared even when the spawn then fails.
bool RepaymentManager::SpawnDebtor(int place, uint32_t point) {
    CityState* cs = Town();
    if (!cs || !cs->citizens) return false;
    uint32_t size = 0;
    const void* entry = cs->FindPackEntry(payment.tableKey, &size);
    cs->citizens->ClearExtras();
    CitizenInfo info;
    if (!entry || !info.Attach(entry, size)) return false;
    const uint8_t* r = nullptr;
    for (uint32_t i = 0; i < info.count && !r; ++i)
        if (ReadS32LE(info.Record(i) + 4) == payment.recordId) r = info.Record(i);
    if (!r) return false;
    CitizenTypeC* c = SceneNew<CitizenTypeC>();
    if (!c) return false;
    c->Initialize(r);
    c->roleFlags = 0x408;
    c->AttachItem(0);
    if (c->item) c->item->colour = ColorFromArgb(0xFFFF00FFu);
    // Set before the centre is asked for, since GetCameraAreaCentre gets no place argument.
    c->cameraArea = place;
    Vector3 at;
    c->GetCameraAreaCentre(&at);
    // The record's offset and the point's offset add up on the area centre: centre 100, record -20
    // and point 3.5 give x 83.5. Height is fixed at 0.
    at.x += float(ReadS16LE(r + 10)) + points.GetOffsetX(point);
    at.z += float(ReadS16LE(r + 12)) + points.GetOffsetZ(point);
    at.y = 0.0f;
    c->Position() = at;
    cs->citizens->AddExtra(c);
    HostTrace::Event("RepaymentManager::Debtor", payment.recordId);
    return true;
}

void RepaymentManager::Abort() {
    if (CityState::IsNetworkMode()) return;
    state = 0;
    // A pending request has to go too, or the next Update would enter that state after the abort.
    requestedState = kNoRequest;
    subState = 0;
    if (CityState* cs = Town())
        if (cs->citizens) cs->citizens->ClearExtras();
}

void RepaymentManager::OnScriptEnd(bool) {
    if (state == 2 && accepted)
        if (CityState* cs = Town())
            if (cs->player) cs->player->StandBy();
}

// States: 0 idle, 1 spawn, 2 wait for acceptance and fade the debtor out, 3 show the reward, 4 pay
// it. A request is taken up at the start of a tick and restarts subState at 0.
void RepaymentManager::Update(float) {
    if (requestedState != kNoRequest) {
        state = requestedState;
        requestedState = kNoRequest;
        subState = 0;
    }
    CityState* cs = Town();
    GameRecord* city = CityStatePtr;
    ScreenFader* fader = GetScreenFader();
    const ColorArgb clear = ColorFromArgb(0x00000000u), black = ColorFromArgb(0xFF000000u);
    switch (state) {
        case 1: {
            if (!ScriptsIdle()) break;
            isLast = 0;
            uint32_t key = 0;
            int place = 0, point = 0;
            // The order matters: the entry yields place and point, FindEntryStep fills payment,
            // and SpawnDebtor uses all three. Any failure returns to idle.
            const bool ok = CrimeEventState::GetRepaymentEntry(city, entryIndex, &key, &place, &point) &&
                            FindEntryStep(entryIndex) && SpawnDebtor(place, uint32_t(point));
            if (ok) {
                accepted = 0;
                repaymentKey = key;
                Request(2);
            } else {
                Request(0);
            }
            break;
        }
        case 2:
            if (subState == 0) {
                if (!accepted || !ScriptsIdle()) break;
                fader->FadeFromTo(clear, black, 0.5f);
                subState = 1;
            } else if (subState == 1) {
                if (fader->IsFading()) break;
                // The debtor is removed only once the screen is fully black, so the player does
                // not see the character vanish.
                if (cs && cs->citizens) cs->citizens->ClearExtras();
                fader->FadeFromTo(black, clear, 0.5f);
                subState = 2;
            } else if (!fader->IsFading()) {
                Request(3);
            }
            break;
        case 3: {
            CityDialogCrime* dialog = cs ? cs->crimeDialog : nullptr;
            if (dialog && dialog->IsBusy()) break;
            if (dialog) dialog->ShowReward("", payment.exp, payment.money, payment.rewardId, 255);
            Request(4);
            break;
        }
        case 4:
            // Nothing is granted until the reward window has closed. Without a dialog the payout
            // goes ahead at once.
            if (cs && cs->crimeDialog && cs->crimeDialog->IsBusy()) break;
            if (cs && cs->player) cs->player->StopMotion();
            if (cs && cs->eventHub) cs->eventHub->GrantReward(payment.exp, payment.money, payment.rewardId);
            if (isLast) CrimeEventState::CloseRepayment(city, repaymentKey, 0);
            // Moves the threshold past the step just paid. After the payment at 20 with next 30,
            // progress 25 finds nothing due until it reaches 30.
            CrimeEventState::SetRepaymentThreshold(city, repaymentKey, nextThreshold);
            HostTrace::Event("RepaymentManager::Paid", payment.money);
            Request(0);
            break;
        default:
            break;
    }
}

// --- the club -----------------------------------------------------------------

namespace {
// One row per district, the second for district 1. All six candidates also appear in kMailFlags,
// so a new choice clears the previous one.
const uint32_t kMailCandidates[2][3] = {{0x2672B13Eu, 0x38E00F3Eu, 0x38E00F3Du},
                                        {0x58EC2488u, 0xCFDAB410u, 0xCFDAB413u}};
const uint32_t kMailFlags[12] = {0x2672B13Eu, 0x38E00F3Eu, 0x38E00F3Du, 0xD720A4F7u, 0xE9A39AF7u, 0x4367EDD0u,
                                 0x58EC2488u, 0xCFDAB410u, 0xCFDAB413u, 0x3A7B5F81u, 0xF0CC2B39u, 0x81A841C6u};
// Indexed like kDistricts in HostessDistrict; both orders must stay in step.
const uint32_t kHostessFlags[7] = {0x47914DD8u, 0xFF7F5F93u, 0x0DFB6D0Au, 0x0D10F09Du,
                                   0x1B8CFE34u, 0xD37B10CFu, 0xE1F71E66u};

void ClearMailFlags() {
    for (uint32_t f : kMailFlags) GameFlagClear(f);
}

void ClearLateVisitFlags() {
    for (int id = 111; id <= 117; ++id) {
        GameFlagClear(FlagName("caba_late_%03d_1", id));
        GameFlagClear(FlagName("caba_late_%03d_2", id));
        for (int n = 1; n <= 3; ++n) GameFlagClear(FlagName("caba_late_%03d_2_%02d", id, n));
    }
    // Cleared along with the rest so that a clear request is carried out once, not on every tick.
    GameFlagClear(HashName("caba_late_clear"));
}

bool IsKnown(int index) {
    const uint8_t* h = ClubState::GetHostess(ClubStatePtr, index);
    return h && ReadU32LE(h) != 0;
}
}  // namespace

int CityNightclubManager::HostessDistrict(int index) {
    static const int kDistricts[kHostesses] = {1, 0, 0, 1, 0, 1, 0};
    return index >= 0 && index < kHostesses ? kDistricts[index] : -1;
}

bool CityNightclubManager::HasKnownHostessHere() const {
    const int district = ::CityState::GetDistrict(CityStatePtr);
    for (int i = 0; i < kHostesses; ++i)
        if (HostessDistrict(i) == district && IsKnown(i)) return true;
    return false;
}

bool CityNightclubManager::IsHostessFlagSet() const {
    const int district = ::CityState::GetDistrict(CityStatePtr);
    for (int i = 0; i < kHostesses; ++i)
        if (HostessDistrict(i) == district && GameFlagTest(kHostessFlags[i])) return true;
    return false;
}

// With a hostess flag of the current district set, the reload ends the wait for the club at once
// instead of after the full 600.
void CityNightclubManager::OnDistrictReload() {
    if (IsHostessFlagSet()) GameFlagSet(kClubTimeFlag);
    CrimeEventState::SetClubTime(CityStatePtr, 0.0f);
}

void CityNightclubManager::Update(float dt) {
    if (!HasKnownHostessHere() || GameFlagTest(HashName("senden_mail_off"))) return;
    // The random draws run only in places of category 0; the variant choice and the club timer go
    // on everywhere.
    if (GetPlaceCategory(placeId) == 0) {
        UpdateLateVisit(dt);
        UpdateMailFlags(dt);
    }
    UpdateLateVariant();
    UpdateClubTimer(dt);
}

void CityNightclubManager::UpdateLateVisit(float dt) {
    if (GameFlagTest(HashName("caba_late_clear"))) ClearLateVisitFlags();
    // While one visit flag is set the function leaves before the timer moves, so visits do not
    // pile up and the wait resumes where it stopped.
    for (int id = 111; id <= 117; ++id)
        if (GameFlagTest(FlagName("caba_late_%03d_1", id))) return;
    lateVisitTimer += dt;
    if (lateVisitTimer > kTimerCap) lateVisitTimer = kTimerCap;
    if (lateVisitTimer < 180.0f) return;
    // The timer restarts whether or not the roll succeeds. One roll in ten passes, so a visit
    // takes ten periods of 180 on average.
    lateVisitTimer = 0.0f;
    if (Draw(100) >= 10) return;
    int known[kHostesses], n = 0;
    for (int i = 0; i < kHostesses; ++i)
        if (IsKnown(i)) known[n++] = i;
    if (n == 0) return;
    GameFlagSet(FlagName("caba_late_%03d_1", LateVisitId(known[Draw(n)])));
}

void CityNightclubManager::UpdateLateVariant() {
    for (int id = 111; id <= 117; ++id) {
        const uint32_t second = FlagName("caba_late_%03d_2", id);
        if (!GameFlagTest(second)) continue;
        // The general flag is swapped for one of three numbered ones, so the draw happens once per
        // visit: caba_late_113_2 becomes caba_late_113_2_02 when Draw gives 1.
        GameFlagClear(second);
        GameFlagSet(FlagName("caba_late_%03d_2_%02d", id, 1 + Draw(3)));
    }
}

void CityNightclubManager::UpdateMailFlags(float dt) {
    mailTimer += dt;
    if (mailTimer > kTimerCap) mailTimer = kTimerCap;
    if (mailTimer < 180.0f) return;
    mailTimer = 0.0f;
    if (Draw(100) >= 30) return;
    const int district = ::CityState::GetDistrict(CityStatePtr) == 1 ? 1 : 0;
    const uint32_t* c = kMailCandidates[district];
    const int d = Draw(3);
    uint32_t chosen = c[d];
    // Starts at the drawn candidate and goes round to the first one not set: d = 2 tries 2, 0, 1.
    // If all three are set, the drawn one stays. This must precede ClearMailFlags, which would
    // make every candidate look free.
    for (int i = 0; i < 3; ++i)
        if (!GameFlagTest(c[(d + i) % 3])) {
            chosen = c[(d + i) % 3];
            break;
        }
    ClearMailFlags();
    GameFlagSet(chosen);
}

// Time counts only while a hostess flag of this district is set, and falls back to 0 without one.
// At 600 it is capped and kClubTimeFlag is raised; from then on the time stands still.
void CityNightclubManager::UpdateClubTimer(float dt) {
    GameRecord* city = CityStatePtr;
    if (!IsHostessFlagSet()) {
        CrimeEventState::SetClubTime(city, 0.0f);
        return;
    }
    if (GameFlagTest(kClubTimeFlag)) return;
    const float t = CrimeEventState::GetClubTime(city) + dt;
    if (t >= 600.0f) {
        CrimeEventState::SetClubTime(city, 600.0f);
        GameFlagSet(kClubTimeFlag);
    } else {
        CrimeEventState::SetClubTime(city, t);
    }
}

// --- the slot machine ---------------------------------------------------------

int CitySlotManager::DrawSetting() {
    // Off the street the stored setting is returned unchanged, so it does not shift during a
    // visit; on the street a new one from 1 to 6 is drawn and stored.
    if (!IsOnStreet()) return ExecLinkRecord::GetSlotSetting(ExecLinkPtr);
    const int setting = 1 + Draw(6);
    ExecLinkRecord::SetSlotSetting(ExecLinkPtr, setting);
    return setting;
}

// Has the signature of a PeriodicCallback, with the manager as user. The drawn value is dropped
// here because DrawSetting has already stored it.
void CitySlotManager::OnMinute(void* user) {
    if (user) static_cast<CitySlotManager*>(user)->DrawSetting();
}

// --- job offers ---------------------------------------------------------------

namespace {
// An offer can be chosen while its blocking flag is off; a blocking value of 0 means that nothing
// blocks it.
struct OfferPair {
    uint32_t blocking;
    uint32_t offer;
};
const OfferPair kOffers0[5] = {{0x2B63FB89u, 0x2DC7122Bu},
                               {0x2B63FB89u, 0xED5EF851u},
                               {0xDB957948u, 0x48A1BAFBu},
                               {0xDB957949u, 0x62C862ADu},
                               {0xDB957948u, 0xDFB8E781u}};
const OfferPair kOffers1[2] = {{0u, 0x79854CF8u}, {0u, 0xCC3C383Du}};
// Holds the offers of both districts and seven further flags, so a draw in one district also
// withdraws an offer left from the other.
const uint32_t kOfferFlags[14] = {0x79854CF8u, 0xCC3C383Du, 0x2DC7122Bu, 0xED5EF851u, 0x48A1BAFBu,
                                  0x62C862ADu, 0xDFB8E781u, 0x79854CFDu, 0xCC3C3838u, 0x2DC7122Eu,
                                  0xED5EF854u, 0x7EA113D5u, 0xED061D34u, 0xA728BCF0u};
}  // namespace

void CityArbeitManager::ClearOfferFlags() {
    for (uint32_t f : kOfferFlags) GameFlagClear(f);
}

bool CityArbeitManager::IsOfferEnabled() const {
    const int district = ::CityState::GetDistrict(CityStatePtr);
    return GameFlagTest(district == 1 ? 0xB903078Eu : 0xC1E7F668u);
}

void CityArbeitManager::Update(float dt) {
    if (IsOfferEnabled() && GetPlaceCategory(placeId) == 0) UpdateOffer(dt);
}

void CityArbeitManager::UpdateOffer(float dt) {
    timer += dt;
    if (timer > kTimerCap) timer = kTimerCap;
    if (timer < 180.0f) return;
    timer = 0.0f;
    if (Draw(100) >= 30) return;
    const bool second = ::CityState::GetDistrict(CityStatePtr) == 1;
    const OfferPair* pairs = second ? kOffers1 : kOffers0;
    const int n = second ? 2 : 5;
    const int d = Draw(n);
    const OfferPair* chosen = nullptr;
    for (int i = 0; i < n && !chosen; ++i) {
        const OfferPair& p = pairs[(d + i) % n];
        // An offer that is already set is passed over, so with two offers and one of them set, the
        // other is taken. The search goes round from d: 4 of 5 tries 4, 0, 1, 2, 3.
        if ((p.blocking == 0 || !GameFlagTest(p.blocking)) && !GameFlagTest(p.offer)) chosen = &p;
    }
    // Runs after the choice, which depends on the old flags, and also when nothing was found; in
    // that case the old offers lapse and no new one is set.
    ClearOfferFlags();
    if (chosen) GameFlagSet(chosen->offer);
}
}  // namespace city
