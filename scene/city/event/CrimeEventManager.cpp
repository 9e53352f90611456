/*
 * Runs the crimes a place can start, from the chance roll or a stored request through to the
 * reward or the failure text. OnPlaceEntered picks a crime from the point and crime tables that
 * Enter attached, and Update then steps a state machine through RunState. The script side is seen
 * through game flags, while the progress sits in one block that SaveCrime and RestoreCrime copy
 * whole. Enter has to come first, because it attaches the tables and collects the windows. Abort
 * empties the block, so each state reads what it still needs from it beforehand.
 */
#include "scene/city/event/CrimeEventManager.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/HonourRecord.h"
#include "host/InputState.h"
#include "host/ItemStore.h"
#include "host/MapPointList.h"
#include "host/MessageWindow.h"
#include "host/MissionPanel.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/PlayRecords.h"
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
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/CrimeWindows.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Seconds for one fade; the restart and wait-result states fade out and back in, so each spends
// about twice this on a change.
constexpr float kCrimeEventManagerFade = 0.5f;

// The keys of the flags "crime_001" to "crime_100", worked out when the code
// is built: a crime's end clears all of them in one frame.
struct CrimeNumberFlags {
    uint32_t keys[100];
};
constexpr CrimeNumberFlags MakeCrimeNumberFlags() {
    CrimeNumberFlags f{};
    for (int i = 1; i <= 100; ++i) {
        // Nine characters and the closing zero fill the array. For i = 60 the digits are 60 / 100
        // = 0, 60 / 10 % 10 = 6 and 60 % 10 = 0, giving "crime_060" in keys[59].
        char name[10] = {'c', 'r', 'i', 'm', 'e', '_', char('0' + i / 100), char('0' + i / 10 % 10), char('0' + i % 10),
                         0};
        f.keys[i - 1] = HashNameConst(name);
    }
    return f;
}
constexpr CrimeNumberFlags kCrimeNumberFlags = MakeCrimeNumberFlags();
static_assert(kCrimeNumberFlags.keys[59] == HashNameConst("crime_060"), "crime flags are formed as crime_%03d");

uint32_t Crime060() { return HashName("crime_060"); }


// Both directions name their start colour as well as their end, so a fade does not depend on what
// the fader showed before.
void Fade(bool toBlack) {
    const ColorArgb clear = ColorFromArgb(0x00000000u), black = ColorFromArgb(0xFF000000u);
    GetScreenFader()->FadeFromTo(toBlack ? clear : black, toBlack ? black : clear, kCrimeEventManagerFade);
}

// Clears the stored request word by word. A pending place of 0 is what OnPlaceEntered and Update
// read as no request, so this must run after the last use of the pending key.
void ZeroPending() {
    for (size_t i = 0; i < CrimeEventState::kPendingSize; i += 4)
        CityStatePtr->SetU32(CrimeEventState::kPendingPlace + i, 0);
}

// Gives the reward dialog an empty string in place of a null pointer when a key has no text.
const char* Text(uint32_t key) {
    const char* t = MessageTable::GetText(key);
    return t ? t : "";
}
}  // namespace

bool CrimeEventDataBase::Attach(const void* table, uint32_t size) {
    if (!BinaryHeader::Attach(table, kMagic) || size < kHeaderSize) {
        records_ = nullptr;
        return false;
    }
    // The product is taken in 64 bits because the count comes from the file: 63161284 records of
    // 68 bytes would wrap to 16 in 32 bits and pass the check.
    if (kHeaderSize + uint64_t(ReadU32LE(data + 8)) * kRecordSize > size) {
        std::printf("CrimeEventDataBase: %u records do not fit %u bytes\n", ReadU32LE(data + 8), size);
        records_ = nullptr;
        return false;
    }
    return true;
}

// An index outside the table yields key 0 rather than a read past the records.
uint32_t CrimeEventDataBase::GetKey(int index) const {
    return index >= 0 && uint32_t(index) < Count() ? ReadU32LE(records_ + uint32_t(index) * kRecordSize) : 0;
}

// The result points into the attached pack entry and is not a copy, so it lasts no longer than
// that entry. Null means the key is unknown, which callers must test.
const uint8_t* CrimeEventDataBase::Find(uint32_t key) const {
    const int i = IndexOf(key);
    return i < 0 ? nullptr : records_ + uint32_t(i) * kRecordSize;
}

CrimeEventManager::CrimeEventManager()
    : data(SceneNew<CrimeEventDataBase>()), points(SceneNew<EncountPoint>()), counter(SceneNew<ChanceCounter>()) {}

// The manager owns these three objects; the windows it points to belong to the town and are left
// alone.
CrimeEventManager::~CrimeEventManager() {
    SceneDelete(counter);
    SceneDelete(points);
    SceneDelete(data);
}

void CrimeEventManager::Enter(const void* pack) {
    uint32_t size = 0;
    const void* entry = EventPackEntry(pack, kPointsKey, &size);
    crimeKeys = nullptr;
    crimeKeyCount = 0;
    if (points->Attach(entry, size)) {
        crimeKeys = points->entries;
        // What follows the start of the entries, counted in 32-bit words, bounds every key index.
        // An entry of 100 bytes whose entries start at byte 60 leaves (100 - 60) / 4 = 10 keys.
        // When the attach fails the count stays 0 and no crime can be chosen.
        crimeKeyCount = uint32_t((size - (points->entries - points->data)) / 4);
    }
    entry = EventPackEntry(pack, kDataKey, &size);
    data->Attach(entry, size);
    counter->Reset(kBaseInterval, 1.0f);
    // The windows are borrowed from the town and may be null, so each use tests its pointer first.
    if (CityState* cs = Town()) {
        banner = cs->missionPanel;
        timer = cs->timerWindow;
        info = cs->informationFilter;
        dialog = cs->crimeDialog;
    }
}

// Looks the running crime up by its key at each call. Once Abort has emptied the block this no
// longer finds the crime, which is why the reward state keeps its own pointer.
const uint8_t* CrimeEventManager::Record() const { return data->Find(block.crimeKey); }

void CrimeEventManager::ResetCounter(int n) { counter->Reset(n, BalanceTable_GetCrimeFactor(BalanceTablePtr)); }

// Holds the player still or lets him move again. The calls are not counted, so a single release
// ends the hold however many times it was set.
void CrimeEventManager::Freeze(bool on) {
    CityState* cs = Town();
    if (!cs || !cs->player) return;
    if (on)
        cs->player->StandBy();
    else
        cs->player->StopMotion();
}

bool CrimeEventManager::Fading() const { return GetScreenFader()->IsFading(); }

// A refused call leaves lastPlace as it was, so while paused the manager still believes the player
// is in the earlier place.
bool CrimeEventManager::OnPlaceEntered(int place) {
    if (paused || CityState::IsNetworkMode()) return false;
    GameRecord* city = CityStatePtr;
    if (block.state == kIdle) {
        const int scaled = ChanceCounter::Scale(kBaseInterval, BalanceTable_GetCrimeFactor(BalanceTablePtr));
        // A changed balance factor shortens a wait already under way but does not lengthen it. If
        // the interval drops to 15 with 22 remaining, the counter restarts at 15; with 10
        // remaining it is left alone.
        if (scaled != interval) {
            interval = scaled;
            if (interval < counter->remaining) counter->Reset(interval, 1.0f);
        }
        const int pendingPlace = city->S32(CrimeEventState::kPendingPlace);
        // A request made for this place wins over the chance roll. The banner is shown from the
        // local copy of the key, and the request is then wiped so that it starts one crime.
        if (pendingPlace != 0 && pendingPlace == place) {
            const uint32_t key = city->U32(CrimeEventState::kPendingKey);
            StartCrime(place, city->U32(CrimeEventState::kPendingPoint), key);
            ShowCrimeBanner(key);
            ZeroPending();
            ResetCounter(interval);
            block.state = kStarted;
        } else {
            // Holding L starts a crime without waiting for the roll: a debugging
            // aid for trying a place's crimes one after another. L counts only
            // when the pad record's enable word lets it through too.
            const InputState* in = GetInputState();
            const bool forced = in && (in->held & in->enabled & kPadL);
            if (forced || counter->Roll(1)) {
                uint32_t point = 0, key = 0;
                if (ChooseCrime(place, &point, &key)) {
                    StartCrime(place, point, key);
                    ShowCrimeBanner(key);
                    ResetCounter(interval);
                    block.state = kStarted;
                    SaveCrime();
                } else {
                    // A roll that succeeds where no crime fits does not cost a full interval: the
                    // counter is set to one more than it has left, so another place gets its
                    // chance soon.
                    counter->Reset(counter->remaining + 1, 1.0f);
                }
            }
        }
    }
    lastPlace = place;
    return true;
}

// Pairs each point of the place with each crime it allows in this chapter and returns the number
// of pairs written, at most max. A crime listed at two points is written twice, and so is twice as
// likely to be drawn.
int CrimeEventManager::CollectCandidates(int place, uint32_t* outPoints, uint32_t* outKeys, int max) const {
    const int chapter = GetStoryChapter();
    int n = 0;
    for (int i = 0; n < max; ++i) {
        const uint8_t* r = points->GetRecord(i);
        if (!r) break;
        const uint32_t id = ReadU32LE(r);
        // The point used last is left out, so chance does not pick the same spot twice running. A
        // lastPoint of -1 excludes nothing.
        if (ReadU16LE(r + 4) != place || (lastPoint >= 0 && id == uint32_t(lastPoint))) continue;
        const uint32_t count = ReadU16LE(r + 6), first = ReadU32LE(r + 8);
        for (uint32_t k = 0; k < count && n < max; ++k) {
            // The sum is widened to 64 bits so that a large first index cannot wrap round and slip
            // under the bound.
            if (uint64_t(first) + k >= crimeKeyCount) break;
            const uint32_t key = ReadU32LE(crimeKeys + 4 * (first + k));
            const uint8_t* crime = data->Find(key);
            // The halfword at 8 holds one bit per chapter: in chapter 3 a crime needs bit 3, so a
            // mask of 0x0008 allows it and 0x0007 does not. Chapters outside 0 to 15 have no bit
            // and offer nothing.
            if (!crime || chapter < 0 || chapter > 15 || !((ReadU16LE(crime + 8) >> chapter) & 1u)) continue;
            outPoints[n] = id;
            outKeys[n] = key;
            ++n;
        }
    }
    return n;
}

// Draws evenly among the candidate pairs. On false the outputs are left unwritten, so callers may
// read them after true and not otherwise.
bool CrimeEventManager::ChooseCrime(int place, uint32_t* point, uint32_t* key) {
    CityEventHub* hub = Town() ? Town()->eventHub : nullptr;
    if (hub && hub->watch && hub->watch->IsEventCharacterActive(place, 70.0f, 0.0f, 0.0f)) return false;
    uint32_t ids[100], keys[100];
    const int n = CollectCandidates(place, ids, keys, 100);
    if (n == 0) return false;
    const int pick = RandomInt(n);
    *point = ids[pick];
    *key = keys[pick];
    return true;
}

// Fills the block from the crime's record but leaves the state to the caller, which must set it
// for Update to carry the crime on. An unknown key changes nothing.
void CrimeEventManager::StartCrime(int place, uint32_t point, uint32_t key) {
    const uint8_t* r = data->Find(key);
    if (!r) return;
    block.crimeKey = key;
    block.crimePoint = int32_t(point);
    block.crimePlace = place;
    block.npcNumber = ReadU32LE(r + 4);
    block.stage = 0;
    // Both times start from the record's limit; timeLeft then counts down while timeLimit stays as
    // the measure for the halfway text.
    block.timeLeft = block.timeLimit = ReadF32LE(r + 16);
    lastPoint = int(point);
    HostTrace::Event("CrimeEventManager::Start", int(key));
    // Characters are created here for places of category 0; elsewhere the crime starts without
    // them.
    if (GetPlaceCategory(place) == 0) SpawnCrimeCharacters(place, point, block.npcNumber);
}

void CrimeEventManager::ShowCrimeBanner(uint32_t key) {
    const uint8_t* r = data->Find(key);
    if (!r) return;
    if (banner) {
        banner->SetMessage(ReadU32LE(r + 36), ReadU32LE(r + 40), 5.0f);
        banner->Open();
    }
    if (timer) timer->Request(1, false);
}

// Replaces the crime's characters with those in its character file. The old ones go first, so a
// missing or unreadable file leaves the crime with none.
void CrimeEventManager::SpawnCrimeCharacters(int place, uint32_t point, uint32_t number) {
    CityState* cs = Town();
    if (!cs || !cs->citizens) return;
    CitizenManager* citizens = cs->citizens;
    citizens->ClearCrimeCharacters();
    char name[64];
    // The number is padded to six digits: 12 gives a name ending in "_CRIME_000012.cif".
    std::snprintf(name, sizeof name, "NPC_DATA_%s_CRIME_%06d.cif", GetDistrictPrefix(-1), int(number));
    uint32_t size = 0;
    const void* entry = cs->FindPackEntry(HashName(name), &size);
    CitizenInfo table;
    if (!entry || !table.Attach(entry, size)) return;
    for (uint32_t i = 0; i < table.count; ++i) {
        const uint8_t* r = table.Record(i);
        const uint32_t required = ReadU32LE(r + 44), forbidden = ReadU32LE(r + 48);
        // A record may name a flag that must be set and one that must not be; 0 in either word
        // means no such condition.
        if ((required && !GameFlagTest(required)) || (forbidden && GameFlagTest(forbidden))) continue;
        const int type = ReadS16LE(r + 18);
        const bool hasEvent = ReadS32LE(r + 36) != 0;
        CharacterBase* c = nullptr;
        if (type == 5) {
            CitizenPoint* p = SceneNew<CitizenPoint>();
            if (!p) continue;
            p->Initialize(r);
            // 384 is 256 + 128, so a point with an event carries the bit 128 that the other
            // characters get below as well as its own 256.
            p->roleFlags = hasEvent ? 384u : 256u;
            c = p;
        } else {
            CitizenTypeC* t = SceneNew<CitizenTypeC>();
            if (!t) continue;
            t->Initialize(r);
            // Type 6 is placed relative to the camera area, which lets one file serve several
            // points. With a centre x of 100, a record offset of -20 and a point offset of 5 the
            // character stands at 85. Other types keep the position Initialize gave them.
            if (type == 6) {
                t->cameraArea = place;
                Vector3 at;
                t->GetCameraAreaCentre(&at);
                at.x += float(ReadS16LE(r + 10)) + points->GetOffsetX(point);
                at.z += float(ReadS16LE(r + 12)) + points->GetOffsetZ(point);
                at.y = 0.0f;
                t->Position() = at;
            }
            citizens->GetScale(ReadS16LE(r), &t->scale);
            t->PlayMotion(ReadU32LE(r + 24), true);
            t->roleFlags = 128;
            if (hasEvent) {
                t->AttachItem(0);
                // Opaque yellow marks the item of a character that has an event.
                if (t->item) t->item->colour = ColorFromArgb(0xFFFFFF00u);
            }
            t->Update(0.0001f);
            c = t;
        }
        citizens->AddCrimeCharacter(c);
    }
    HostTrace::Event("CrimeEventManager::Characters", int(citizens->lists[CitizenManager::kCrimes].Count()));
}

// Drops the crime with its characters, flags and saved copy, leaving the state at kIdle. It does
// not touch rewardRecord or lastPoint, and it does not release a held player: callers do that
// themselves.
void CrimeEventManager::Abort() {
    if (CityState::IsNetworkMode()) return;
    if (CityState* cs = Town())
        if (cs->citizens) cs->citizens->ClearCrimeCharacters();
    ClearCrimeFlags();
    CrimeEventState::ClearSavedCrime(CityStatePtr);
    block = Block{};
}

// Empties the block except for state and subState, so a state that calls this partway through its
// steps keeps its position.
void CrimeEventManager::ClearCrimeFlags() {
    const int32_t state = block.state, sub = block.subState;
    block = Block{};
    block.state = state;
    block.subState = sub;
    for (uint32_t key : kCrimeNumberFlags.keys) GameFlagClear(key);
    GameFlagClear(kSuccessFlag);
    GameFlagClear(kFailureFlag);
    GameFlagClear(kHideTimerFlag);
}

void CrimeEventManager::SaveCrime() {
    if (CityState::IsNetworkMode()) return;
    // Other states are not stored, since they depend on open windows or a fade that a restored
    // block could not bring back.
    if (block.state != kRunning && block.state != kRunningHidden && block.state != kWaitResult) return;
    // Nine words match the nine four-byte fields of Block; adding a field means changing this
    // size, the one in RestoreCrime and the stored layout together.
    uint32_t words[9];
    std::memcpy(words, &block, sizeof words);
    CrimeEventState::SaveCrime(CityStatePtr, 0, words);
    CityStatePtr->SetS32(CrimeEventState::kLastCrimePoint, lastPoint);
}

void CrimeEventManager::RestoreCrime() {
    if (CityState::IsNetworkMode()) return;
    uint32_t words[9];
    if (CrimeEventState::LoadSavedCrime(CityStatePtr, 0, words)) {
        const int32_t state = int32_t(words[0]);
        if (state == kRunning || state == kRunningHidden || state == kWaitResult) {
            std::memcpy(&block, words, sizeof block);
            // The characters are created directly rather than through StartCrime, which would
            // reset the stage and the time left to their starting values.
            SpawnCrimeCharacters(block.crimePlace, uint32_t(block.crimePoint), block.npcNumber);
        }
    }
    // Read back even when no crime was saved, so the rule against repeating a point still holds.
    lastPoint = CityStatePtr->S32(CrimeEventState::kLastCrimePoint);
}

void CrimeEventManager::HideTimer() {
    if (block.state != kRunning) return;
    if (timer) timer->Request(2, false);
    block.state = kRunningHidden;
}

// Pauses the crime for the length of a script, which also stops its countdown because Update
// returns early. A monologue leaves the banner open.
void CrimeEventManager::OnScriptStart(bool monologue) {
    if (block.state == kRunning && timer) timer->Request(2, true);
    paused = true;
    if (!monologue && banner) {
        banner->Clear();
        banner->Close(2, 1);
    }
}

void CrimeEventManager::OnScriptEnd(bool sceneChangePending) {
    if (!sceneChangePending) {
        if (block.state == kRunning && timer) timer->Request(1, true);
        // With a scene change pending the pause stays on, so the crime does not run on in the town
        // being left.
        paused = false;
    }
    if (IsHoldingPlayer()) Freeze(true);
}

const uint8_t* CrimeEventManager::GetCurrentPoint() const {
    return block.crimePlace != 0 ? points->Find(uint32_t(block.crimePoint)) : nullptr;
}

bool CrimeEventManager::IsHoldingPlayer() const {
    // Two tests are needed because Abort clears the success flag on the way into kReward, while
    // the player must stay held until the reward dialog has closed.
    return block.state != kIdle && (GameFlagTest(kSuccessFlag) || block.state == kReward);
}

bool CrimeEventManager::AllowsInterruption() const {
    switch (block.state) {
        case kStarted:
        case kInfoShown:
        case kInfoClosing:
        case kSolved:
        case kFailed:
        case kRestart:
        case kReward:
            return false;
        default:
            return true;
    }
}

// Shows a later text of the crime under its title. For n = 1 the text key is read at 44 + 4 = 48,
// or at 52 once "crime_060" is set.
void CrimeEventManager::ShowStageMessage(int n) {
    const uint8_t* r = Record();
    if (paused || !r) return;
    // Text n counts from the word at 44; the "crime_060" variant two words on.
    const size_t at = 44 + 4 * size_t(n) + (GameFlagTest(Crime060()) ? 4 : 0);
    if (!banner) return;
    banner->SetMessage(ReadU32LE(r + 36), ReadU32LE(r + at), 5.0f);
    banner->Open();
}

// Tells whether an event character is active near one of the crime's own characters. Although
// const, it sets a game flag, so calling it can change which texts appear later.
bool CrimeEventManager::IsCrimeDisturbed() const {
    CityEventHub* hub = Town() ? Town()->eventHub : nullptr;
    CitizenManager* citizens = Town() ? Town()->citizens : nullptr;
    if (block.state <= 0 || !hub || !hub->watch || !citizens) return false;
    for (CitizenContainerNode* n = citizens->lists[CitizenManager::kCrimes].First(); n; n = n->Next()) {
        const CharacterBase* c = n->Character();
        if (c && hub->watch->IsEventCharacterActive(block.crimePlace, 70.0f, c->Position().x, c->Position().z)) {
            // The second-stage and failure texts switch to their other variant.
            GameFlagSet(Crime060());
            return true;
        }
    }
    return false;
}

// Picks the text by "crime_060", so it has to run before Abort clears that flag.
void CrimeEventManager::ShowFailure(const uint8_t* r) {
    const uint32_t text = ReadU32LE(r + (GameFlagTest(Crime060()) ? 64 : 56));
    if (!banner) return;
    banner->SetMessage(ReadU32LE(r + 36), text, 5.0f);
    banner->Open();
}

void CrimeEventManager::FillDialog(const uint8_t* r) {
    if (dialog) dialog->ShowReward(Text(ReadU32LE(r + 36)), ReadU16LE(r + 10), ReadU16LE(r + 12), ReadU16LE(r + 14), 20);
}

// One step of a running crime. True asks for the next state to run in the same frame; a countdown
// that ends here returns false, so its failure is handled at the next update.
bool CrimeEventManager::Running(float dt, bool withWindow) {
    const uint8_t* r = Record();
    // Failure first: both flags in one frame fail.
    if (IsCrimeDisturbed() || GameFlagTest(kFailureFlag)) {
        block.state = kFailed;
        return true;
    }
    if (GameFlagTest(kSuccessFlag)) {
        if (withWindow) Freeze(true);
        block.state = kSolved;
        return true;
    }
    // A countdown that runs out changes state in the same call, so no time left at this point
    // means the crime began without a limit. Such a crime goes on until the player leaves its
    // place.
    if (withWindow && block.timeLeft <= 0.0f) {
        if (!paused && lastPlace != block.crimePlace) {
            // If a script still has to settle the matter, the failure text is shown but the crime
            // waits for the script's flag instead of ending at once.
            block.state = GameFlagTest(kWaitScriptsFlag) ? kLeftPlace : kFailed;
            return true;
        }
        return false;
    }
    block.timeLeft -= dt;
    if (block.timeLeft <= 0.0f) {
        block.timeLeft = 0.0f;
        block.state = kFailed;
    }
    // The second-stage text comes with the window hidden too.
    if (block.timeLeft <= block.timeLimit * 0.5f && !paused && block.stage == 0 && r) {
        block.stage = 1;
        ShowStageMessage(1);
    }
    if (withWindow) {
        // The map's marked points blink from the second stage on.
        GetMapPointList()->blink = block.stage != 0 ? 1 : 0;
        if (timer) timer->SetTime(block.timeLeft);
    }
    return false;
}

// Runs one step of the current state. True means the new state should run at once in this frame,
// false that the rest waits for the next update.
bool CrimeEventManager::RunState(float dt) {
    GameRecord* city = CityStatePtr;
    switch (block.state) {
        case kStarted:
            if (CrimeEventState::IsCrimeInfoPending(city) && info) {
                info->Unload();
                if (infoPack) {
                    PackReader reader(infoPack);
                    info->Load(&reader, infoKey ? infoKey : kInfoLayout);
                }
                info->Open();
                infoTimer = 0.0f;
                Freeze(true);
                // The pending mark is cleared as the window opens, so later crimes skip it unless
                // the mark is set again.
                CrimeEventState::SetCrimeInfoPending(city, false);
                block.state = kInfoShown;
            } else {
                block.state = kRunning;
            }
            return true;
        case kInfoShown:
            infoTimer += dt;
            // The window stays for 0.8 seconds, then gets its own state to finish closing, since
            // it must be inactive before it is unloaded and the player released.
            if (infoTimer >= 0.8f) {
                if (info) info->Close();
                block.state = kInfoClosing;
            }
            return false;
        case kInfoClosing:
            if (info && info->IsActive()) return false;
            if (info) info->Unload();
            Freeze(false);
            block.state = kRunning;
            return false;
        case kRunning:
            return Running(dt, true);
        case kRunningHidden:
            return Running(dt, false);
        case kSolved: {
            const uint8_t* r = Record();
            if (!r) return false;
            // The result and the solved entry are written from the block, so they must come before
            // the Abort further down.
            CrimeEventState::SetCrimeResult(city, block.crimeKey, 1);
            CrimeEventState::RecordSolvedCrime(city, block.crimePlace, block.crimePoint, block.crimeKey);
            if (banner) {
                banner->Clear();
                banner->Close(4, 0);
            }
            if (!dialog || !dialog->IsBusy()) {
                FillDialog(r);
                PlayRecords_AddCount(PlayRecordsPtr, 3, 1);
                if (CrimeEventState::TestCompletion(city)) HonourRecord_Update(HonourRecordPtr);
            }
            Abort();
            // The record is kept by pointer because Abort has just wiped the key that Record()
            // searches by. The state is set after Abort too, or it would be reset to kIdle.
            rewardRecord = r;
            block.state = kReward;
            return false;
        }
        case kReward: {
            // The reward is granted after the dialog closes, not when it opens; with no dialog it
            // follows at the next update.
            if (dialog && dialog->IsBusy()) return false;
            Freeze(false);
            if (CityEventHub* hub = Town() ? Town()->eventHub : nullptr)
                hub->GrantReward(ReadU16LE(rewardRecord + 10), ReadU16LE(rewardRecord + 12),
                                 ReadU16LE(rewardRecord + 14));
            PlayRecords_AddCount(PlayRecordsPtr, 15, 1);
            rewardRecord = nullptr;
            block.state = kIdle;
            return false;
        }
        case kFailed: {
            const uint8_t* r = Record();
            if (!r) return false;
            // The failure text and the trace need the flag and the key that Abort clears on the
            // next line but one.
            ShowFailure(r);
            HostTrace::Event("CrimeEventManager::Failed", int(block.crimeKey));
            Abort();
            if (timer) timer->Request(2, false);
            block.state = kIdle;
            return false;
        }
        case kLeftPlace:
            if (const uint8_t* r = Record()) ShowFailure(r);
            block.state = kWaitResult;
            return true;
        case kRestart:
            // Swaps in the requested crime behind a black screen: fade out, replace people and
            // crime, fade in, then announce it.
            if (block.subState == 0) {
                Fade(true);
                Freeze(true);
                block.subState = 1;
            } else if (block.subState == 1) {
                if (Fading()) return false;
                const int place = city->S32(CrimeEventState::kPendingPlace);
                const uint32_t point = city->U32(CrimeEventState::kPendingPoint);
                const uint32_t key = city->U32(CrimeEventState::kPendingKey);
                Abort();
                if (CityState* cs = Town())
                    if (cs->placeLoader) cs->placeLoader->ReloadPeople();
                StartCrime(place, point, key);
                ResetCounter(kBaseInterval);
                Fade(false);
                // Abort has emptied the block and StartCrime does not set the state, so both words
                // are put back here to continue with the last step.
                block.state = kRestart;
                block.subState = 2;
            } else {
                if (Fading()) return false;
                // The banner reads the key from the stored request, so it has to be shown before
                // ZeroPending. Until then the request stays in place; Update does not act on it
                // again during kRestart.
                ShowCrimeBanner(city->U32(CrimeEventState::kPendingKey));
                ZeroPending();
                Freeze(false);
                block.state = kStarted;
                block.subState = 0;
                SaveCrime();
                return true;
            }
            return false;
        case kWaitResult:
            if (block.subState == 0) {
                // Waits for a script to set either flag. Both lead to the same end, a result of 0,
                // because the player had already left the place.
                if (!GameFlagTest(kFailureFlag) && !GameFlagTest(kSuccessFlag)) return false;
                CrimeEventState::SetCrimeResult(city, block.crimeKey, 0);
                Fade(true);
                Freeze(true);
                block.subState = 1;
            } else if (block.subState == 1) {
                if (Fading()) return false;
                if (CityState* cs = Town()) {
                    if (cs->placeLoader) cs->placeLoader->ReloadPeople();
                    if (cs->citizens) cs->citizens->ClearCrimeCharacters();
                }
                Fade(false);
                block.subState = 2;
            } else {
                if (Fading()) return false;
                ResetCounter(kBaseInterval);
                Freeze(false);
                // The flags are cleared once the screen is back; left set, they would decide the
                // next crime as soon as it ran.
                ClearCrimeFlags();
                block.state = kIdle;
                block.subState = 0;
            }
            return false;
        default:
            return false;
    }
}

void CrimeEventManager::Update(float dt) {
    if (CityState::IsNetworkMode()) return;
    // Handled ahead of the pause test, so a script can hide the countdown while it is still
    // running.
    if (block.state == kRunning && GameFlagTest(kHideTimerFlag)) {
        HideTimer();
        GameFlagClear(kHideTimerFlag);
    }
    if (paused) return;
    GameRecord* city = CityStatePtr;
    if (block.state == kIdle || block.state == kRunning || block.state == kRunningHidden) {
        const int pendingPlace = city->S32(CrimeEventState::kPendingPlace);
        // A request marked to start now takes effect wherever the player is; others wait until he
        // is in their place. Either replaces a crime that is already running.
        if (pendingPlace != 0 && (city->U8(CrimeEventState::kPendingStartNow) || pendingPlace == lastPlace)) {
            block.state = kRestart;
            block.subState = 0;
        }
    }
    if (block.state != kIdle) {
        const uint8_t* r = Record();
        // A crime can raise a flag at a set time left and have the place reloaded. With a limit of
        // 90 and 60 in the word at 28, that comes after 30 seconds. The flag test keeps the reload
        // from being asked for again each frame.
        if (r && ReadU32LE(r + 20) == 0 && block.timeLeft <= float(ReadS32LE(r + 28))) {
            const uint32_t flag = ReadU32LE(r + 24);
            if (flag && !GameFlagTest(flag)) {
                GameFlagSet(flag);
                if (CityState* cs = Town())
                    if (cs->placeLoader) cs->placeLoader->RequestReload();
            }
        }
    }
    // Follows quick changes such as kStarted to kRunning within one frame. The cap of 16 ends the
    // loop should states keep handing over to each other.
    for (int guard = 0; guard < 16 && RunState(dt); ++guard) {
    }
}
}  // namespace city
