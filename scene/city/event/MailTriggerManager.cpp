/*
 * Arms mail triggers through game flags, fires them by the player's position and starts the script
 * of a mail that has arrived. Update drives it all: it sends immediate mails, arms a random
 * trigger from time to time, tests the armed ones and then takes arrivals, and at the end tells
 * the play records whether mails are to be held. A record's first word serves as both its key and
 * the flag that arms it, and firing clears that flag. Load must come first, as it sizes the timers
 * and the candidate list to the table.
 */
#include "scene/city/event/MailTriggerManager.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/GameMenu.h"
#include "host/MailData.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
CameraAreaTable* MailTriggerManagerAreas() {
    CityState* cs = CityState::Current();
    return cs && cs->bgMap ? cs->bgMap->areas : nullptr;
}

// The leading colons matter: inside this namespace a plain CityState is the scene's class, not the
// saved game's.
int District() { return ::CityState::GetDistrict(CityStatePtr); }
// Key 0 stands for no flag at all and so never blocks.
bool FlagClearOrNone(uint32_t key) { return key == 0 || !GameFlagTest(key); }
}  // namespace

bool MailTriggerData::Attach(const void* table, uint32_t size) {
    if (!BinaryHeader::Attach(table, kMagic) || size < kHeaderSize) {
        records_ = nullptr;
        return false;
    }
    // Worked out in 64 bits, so a large count cannot wrap and seem to fit.
    if (kHeaderSize + uint64_t(ReadU32LE(data + 8)) * kRecordSize > size) {
        std::printf("MailTriggerData: %u records do not fit %u bytes\n", ReadU32LE(data + 8), size);
        records_ = nullptr;
        return false;
    }
    return true;
}

uint32_t MailTriggerData::GetKey(int index) const {
    const uint8_t* r = GetRecord(index);
    return r ? ReadU32LE(r) : 0;
}

const uint8_t* MailTriggerData::GetRecord(int index) const {
    return index >= 0 && uint32_t(index) < Count() ? records_ + uint32_t(index) * kRecordSize : nullptr;
}

bool MailTriggerData::HasFlag(int index, uint32_t bit) const {
    const uint8_t* r = GetRecord(index);
    return r && (ReadU32LE(r + 24) & bit) != 0;
}

// The corners are signed offsets from the area's centre: with the centre at x 100 and offsets -10
// and 10, 90 and 110 are outside and 91 is inside. Without an area table they count from the
// origin.
bool MailTriggerData::IsInArea(int index, float x, float z) const {
    const uint8_t* r = GetRecord(index);
    if (!r) return false;
    Vector3 c{};
    if (CameraAreaTable* areas = MailTriggerManagerAreas()) areas->GetAreaCentre(&c, ReadS16LE(r + 34));
    return c.x + ReadS16LE(r + 36) < x && x < c.x + ReadS16LE(r + 40) && c.z + ReadS16LE(r + 38) < z &&
           z < c.z + ReadS16LE(r + 42);
}

// Both arrays get one slot per record, so a record index is valid in timers and PickRandom cannot
// overrun candidates. An empty or refused table leaves the manager released, with a count of 0.
void MailTriggerManager::Load(const void* table, uint32_t size) {
    Release();
    if (!data.Attach(table, size) || data.Count() == 0) return;
    const uint32_t n = data.Count();
    timers = SceneNewArray<float>(n);
    candidates = SceneNewArray<int32_t>(n);
    if (!timers || !candidates) {
        Release();
        return;
    }
    slots = n;
    for (uint32_t i = 0; i < n; ++i) timers[i] = 0.0f, candidates[i] = 0;
}

void MailTriggerManager::Release() {
    SceneDeleteArray(timers, slots);
    SceneDeleteArray(candidates, slots);
    slots = 0;
    // The table lives in the town's pack, gone with the visit.
    data.Detach();
    PlayRecords_SetMailHold(PlayRecordsPtr, true);
}

// Mails are held unless this frame gets as far as the trigger checks, so an open menu or a player
// in an end motion holds them too. Play mode 1 returns early and leaves the hold as it was.
void MailTriggerManager::Update(float dt, float x, float z) {
    if (GetPlayMode(PlayerDataPtr) == 1) return;
    bool hold = true;
    CityState* cs = CityState::Current();
    // A town without a trigger table still passes queued mails on and takes arrived ones.
    if (!CityState::IsNetworkMode() && !suppress) {
        // Comes before the stop test, so immediate mails go out even while the menu is open.
        CheckImmediate();
        const bool stopped = GetGameMenu()->IsOpen() || !enabled || (cs && cs->player && cs->player->IsMotionEnd());
        if (!stopped) {
            randomTimer += dt;
            if (randomTimer >= kRandomSeconds) {
                if (::CityState::GetPlace(CityStatePtr) != 0) {
                    // In a place other than 0 the timer waits at its full 420 seconds, so the draw
                    // comes as soon as the player is back in place 0 rather than one period later.
                    randomTimer = kRandomSeconds;
                } else {
                    PickRandom();
                    randomTimer = 0.0f;
                }
            }
            hold = false;
            if (checkTriggers) CheckTriggers(dt, x, z);
            StartArrivedMail(dt);
        }
    }
    PlayRecords_SetMailHold(PlayRecordsPtr, hold);
}

// Sends at most one mail per call, the first in table order. Clearing the key flag before the send
// keeps the same record from going out again next frame.
void MailTriggerManager::CheckImmediate() {
    for (int i = 0; i < Count(); ++i) {
        const uint8_t* r = data.GetRecord(i);
        const uint32_t key = ReadU32LE(r);
        if (!data.HasFlag(i, MailTriggerData::kImmediate) || ReadS16LE(r + 32) != District() || !GameFlagTest(key) ||
            !FlagClearOrNone(ReadU32LE(r + 16)))
            continue;
        GameFlagClear(key);
        const uint8_t zeros[16] = {};
        MailRecord::Send(MailDataPtr, ReadS16LE(r + 28), key, ReadU32LE(r + 8), ReadS16LE(r + 30), zeros,
                         ReadU32LE(r + 44) != 0);
        timers[i] = 0.0f;
        return;
    }
}

// Arms a trigger in 30 of 100 draws and sends nothing itself; CheckTriggers fires it once the
// player meets its conditions. Records already armed are passed over.
void MailTriggerManager::PickRandom() {
    if (RandomInt(100) >= 30) return;
    // Keeps the shift below within 32 bits. The word at offset 4 has one bit per chapter, so 0x0C
    // allows chapters 2 and 3.
    const int chapter = GetStoryChapter() & 31;
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        const uint8_t* r = data.GetRecord(i);
        if (data.HasFlag(i, MailTriggerData::kRandom) && ReadS16LE(r + 32) == District() &&
            !GameFlagTest(ReadU32LE(r)) && FlagClearOrNone(ReadU32LE(r + 16)) && ((ReadU32LE(r + 4) >> chapter) & 1u))
            candidates[n++] = int32_t(ReadU32LE(r));
    }
    if (n > 0) GameFlagSet(uint32_t(candidates[RandomInt(n)]));
}

// Fires the first armed record that passes its tests, or else passes on one queued mail. Either
// way checkTriggers is cleared, and Update makes no further call until it is set again.
void MailTriggerManager::CheckTriggers(float dt, float x, float z) {
    CameraAreaTable* areas = MailTriggerManagerAreas();
    const int area = areas ? areas->GetCurrentAngle() : 0;
    for (int i = 0; i < Count(); ++i) {
        const uint8_t* r = data.GetRecord(i);
        const uint32_t key = ReadU32LE(r);
        if (!GameFlagTest(key)) continue;
        const int areaId = ReadS16LE(r + 34);
        // Area 0 in a record means anywhere in the district.
        bool ok = (areaId == 0 || areaId == area) && ReadS16LE(r + 32) == District();
        if (ok && data.HasFlag(i, MailTriggerData::kRect)) ok = data.IsInArea(i, x, z);
        if (ok && data.HasFlag(i, MailTriggerData::kDwell)) {
            // Time adds up while the tests above hold and is not reset on leaving, so 2 seconds
            // now and 3 later satisfy a record that asks for 5.
            timers[i] += dt;
            ok = timers[i] >= ReadF32LE(r + 52);
        }
        if (ok && ReadU32LE(r + 20) != 0) ok = !MailRecord::IsRead(MailDataPtr, ReadU32LE(r + 20));
        if (ok) ok = ::CityState::GetPlace(CityStatePtr) == 0;
        if (!ok) continue;
        if (ReadU32LE(r + 44) != 0) suppress = 1;
        GameFlagClear(key);
        GameFlagSet(ReadU32LE(r + 8));
        const uint8_t zeros[16] = {};
        MailRecord::Send(MailDataPtr, ReadS16LE(r + 28), key, ReadU32LE(r + 12), ReadS16LE(r + 30), zeros,
                         ReadU32LE(r + 44) != 0);
        HostTrace::Event("MailTriggerManager::Fired", int(key));
        timers[i] = 0.0f;
        checkTriggers = 0;
        return;
    }
    if (const uint8_t* q = MailRecord::PeekQueued(MailDataPtr, 0)) {
        // The 16 bytes are copied out and the mail is sent before the queue entry they come from
        // is dropped.
        uint8_t extra[16];
        for (int k = 0; k < 16; ++k) extra[k] = q[12 + k];
        MailRecord::Send(MailDataPtr, ReadS32LE(q + 8), ReadU32LE(q), 0, 0, extra, false);
        checkTriggers = 0;
        MailRecord::DropQueued(MailDataPtr, 0);
    }
}

// Starts the script named at offset 44, if there is one and a sequence manager exists, and then
// consumes the mail in either case, so the script is not started twice.
void MailTriggerManager::StartArrivedMail(float dt) {
    const uint8_t* e = MailRecord::GetArrived(MailDataPtr, dt);
    if (!e || !e[1]) return;
    // A mail the table does not know stays arrived until the next one is sent.
    const uint8_t* r = data.FindByKey(ReadU32LE(e + 4));
    if (!r) return;
    CityState* cs = CityState::Current();
    if (ReadU32LE(r + 44) != 0 && cs && cs->sequenceManager)
        cs->sequenceManager->StartScriptById(int(ReadU32LE(r + 44)), int(ReadU32LE(r + 48)));
    MailRecord::ConsumeArrived(MailDataPtr);
}
}  // namespace city
