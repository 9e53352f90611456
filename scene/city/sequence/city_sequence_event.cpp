/*
 * Connects four script commands to the town's event and network state. Each handler unpacks its
 * arguments and passes them on: a crime request and a mahjong setup are stored in records, a mode
 * change goes to the event hub and the place loader, and a network test reads or raises flags
 * shared by the party. The handlers use no member of the task, so its state lies wholly in those
 * outside objects. Raising a flag and waiting for it are separate network tests, and a script has
 * to issue both to meet its partners.
 */
#include "scene/city/sequence/city_sequence_event.h"

#include <boost/shared_ptr.hpp>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NetMission.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kEventUnit[] = "scene/city/sequence/city_sequence_event";
// Runs parallel to kModeBits: the key at index i switches the hub bit at index i, so the second
// key stands for bit 4.
constexpr uint32_t kModeKeys[3] = {0x75F25636u, 0x771B7F98u, 0x59D15ECEu};
constexpr int kModeBits[3] = {3, 4, 5};
constexpr int kAbortFlag = 4;
}  // namespace

void CitySequenceEvent::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceCommandTable* table = e->GetCommandTable();
    SequenceRegisterCommand(table, kCrimeRequest, &CrimeCommand, this);
    SequenceRegisterCommand(table, kEventMode, &ModeCommand, this);
    SequenceRegisterCommand(table, kNetTest, &NetCommand, this);
    SequenceRegisterCommand(table, kMahjongSetup, &MahjongCommand, this);
}

int CitySequenceEvent::SyncFlagIndex(uint32_t key) {
    // Different names may share a flag: two give 7 and two give 4. Since 4 is also kAbortFlag,
    // raising either of those two names ends a partner's wait for any other flag.
    static const struct {
        uint32_t key;
        int index;
    } kTable[7] = {{0x3BB54551u, 3}, {0x7CEBE04Cu, 4}, {0x869B534Fu, 5}, {0x77434C75u, 7},
                   {0x1100D4A0u, 8}, {0x41D83828u, 7}, {0xDE63EAF2u, 4}};
    for (const auto& e : kTable)
        if (e.key == key) return e.index;
    return -1;
}

// Only fills in the pending fields of the city record; nothing is started here. The start switch
// is reduced to 0 or 1, so 5 is stored as 1.
void CitySequenceEvent::RequestCrime(int place, int point, uint32_t key, int startNow) {
    GameRecord* city = CityStatePtr;
    city->SetS32(CrimeEventState::kPendingPlace, place);
    city->SetS32(CrimeEventState::kPendingPoint, point);
    city->SetU32(CrimeEventState::kPendingKey, key);
    city->SetU8(CrimeEventState::kPendingStartNow, startNow != 0 ? 1 : 0);
    HostTrace::Event("CitySequenceEvent::Crime", int(key));
}

void CitySequenceEvent::SetEventMode(uint32_t mode, uint32_t on, uint32_t peopleFile) {
    CityState* cs = CityState::Current();
    CityEventHub* hub = cs ? cs->eventHub : nullptr;
    if (!hub) return;
    // Cleared before the mode is looked up, so an unknown mode or switch key still resets the
    // event value, though it leaves the bits alone.
    hub->SetEventValue(0);
    int bit = -1;
    for (int i = 0; i < 3; ++i)
        if (kModeKeys[i] == mode) bit = kModeBits[i];
    if (bit < 0) return;
    if (on == kSwitchOn) {
        hub->SetEventBit(bit);
        // 0 and 48 both mean that no people file is given: the bit is set, but the event value
        // stays 0 and no people are loaded.
        if (peopleFile != 0 && peopleFile != 48) {
            hub->SetEventValue(int(peopleFile));
            if (cs->placeLoader) cs->placeLoader->LoadSpecialPeople(peopleFile);
        }
    } else if (on == kSwitchOff) {
        hub->ClearEventBit(bit);
        if (cs->placeLoader) cs->placeLoader->Apply();
    }
}

namespace {
// The player's own network data (null outside a network town).
CityNetworkDataManager* OwnNetData() {
    // Any missing link from town to player to controller gives null, so callers have to check the
    // result.
    CityState* cs = CityState::Current();
    PlayerCtrlPc* ctrl = cs && cs->player ? cs->player->Controller() : nullptr;
    return ctrl ? ctrl->NetRecord() : nullptr;
}

// Some party member (the peers' records) has raised flag `pos`.
bool PartyHasFlag(int pos) {
    CityNetworkDataManager::Group group = CityNetworkDataManager::TownGroup();
    return CityNetworkDataManager::AnyHasFlag(group.slot, CityNetworkDataManager::kGroupSlots - 1, pos);
}

// Every present party member stands in the player's place and camera area,
// and the session reports everyone ready.
bool PartyGathered() {
    CityState* cs = CityState::Current();
    CityNetworkDataManager* own = OwnNetData();
    if (!cs || !own) return false;
    const uint8_t* area = cs->bgMap && cs->bgMap->areas ? cs->bgMap->areas->GetCurrentArea() : nullptr;
    return own->AllInMyArea(CityNetworkDataManager::TownGroup(), area) && NetSession::AreAllReady(GetNetSession());
}
}  // namespace

// The tests return the label when they hold and 0 when they don't. Raise and sync act instead of
// testing, so they return 0 in every case.
int CitySequenceEvent::TestNetwork(uint32_t test, uint32_t flagName, int label, SequenceWaitRef* wait) {
    const bool network = CityState::IsNetworkMode();
    switch (test) {
        case kTestProceed:
            // The label is returned if any of the three conditions holds. PartyGathered is reached
            // only by a player in network mode who is not the host; offline play and the host pass
            // at once.
            return !network || NetState::IsHost(NetStatePtr) || PartyGathered() ? label : 0;
        case kTestRaise: {
            const int i = SyncFlagIndex(flagName);
            // A name not in the table raises nothing.
            if (i < 0) return 0;
            // Player numbers count from 1 and bits from 0: player 3 sets bit 2 of the flag. The
            // own record is marked first, then the session is told; without a record the value is
            // still sent.
            if (CityNetworkDataManager* own = OwnNetData()) own->SetPositionBit(i, own->playerNumber - 1);
            GetNetSession()->SendValue(i, 15);
            return 0;
        }
        case kTestSync: {
            const int i = SyncFlagIndex(flagName);
            // An unknown name sets no wait, so the script runs on instead of sitting out the
            // timeout.
            if (i >= 0 && wait) wait->reset(new CitySequenceSyncNetFlagWait(i));
            return 0;
        }
        case kTestLinkHost:
            // Asks the link itself and does not need network mode, unlike the two tests after it.
            return GetNetLink()->IsHost() ? label : 0;
        case kTestBattleArranged:
            // -1 in this word means that no battle is arranged.
            return network && ReadS32LE(NetMission::Get()->Bytes() + NetMission::kBattleWord) != -1 ? label : 0;
        case kTestMissionReady:
            return network && NetMission::Get()->IsReady() ? label : 0;
        default:
            return 0;
    }
}

bool CitySequenceSyncNetFlagWait::Update(float dt) {
    elapsed += dt;
    // Checked before the flags, so the update that reaches the limit counts as a timeout even if a
    // partner's flag has just come up. With steps of 0.5 seconds that is the 120th update.
    if (elapsed >= timeout) {
        // Nobody answered: the own flag goes down again.
        if (CityNetworkDataManager* own = OwnNetData()) own->ClearPositionFlag(flagIndex);
        HostTrace::Event("CitySequenceSyncNetFlagWait::Timeout", flagIndex);
        return false;
    }
    // Keeps waiting while neither flag is up. When a partner ends the wait, the own flag is not
    // lowered here.
    return !PartyHasFlag(kAbortFlag) && !PartyHasFlag(flagIndex);
}

void CitySequenceEvent::CrimeCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*) {
    using namespace SequenceArgs;
    Count(argc, 4, kEventUnit, __LINE__);
    // The crime key is read as a plain integer and cast, so its bits are kept even when the
    // integer is negative.
    RequestCrime(Int(argc, args, 0, kEventUnit, __LINE__), Int(argc, args, 1, kEventUnit, __LINE__),
                 uint32_t(Int(argc, args, 2, kEventUnit, __LINE__)), Int(argc, args, 3, kEventUnit, __LINE__));
}

void CitySequenceEvent::ModeCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*) {
    using namespace SequenceArgs;
    Count(argc, 3, kEventUnit, __LINE__);
    SetEventMode(Key(argc, args, 0, kEventUnit, __LINE__), Key(argc, args, 1, kEventUnit, __LINE__),
                 Key(argc, args, 2, kEventUnit, __LINE__));
}

void CitySequenceEvent::NetCommand(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void*) {
    using namespace SequenceArgs;
    Count(argc, 3, kEventUnit, __LINE__);
    const int label = TestNetwork(Key(argc, args, 0, kEventUnit, __LINE__), Key(argc, args, 1, kEventUnit, __LINE__),
                                  int(Key(argc, args, 2, kEventUnit, __LINE__)), wait);
    // A result of 0 is not written, so the script's slot keeps its earlier value when a test fails
    // or a wait is set.
    if (label != 0 && result) *result = label;
}

void CitySequenceEvent::MahjongCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*) {
    using namespace SequenceArgs;
    Count(argc, 5, kEventUnit, __LINE__);
    int32_t words[MiniGameRecords::kMahjongScriptWords];
    // Argument 0 is passed on separately below, so the words start at argument 1: words[0] is
    // argument 1, words[1] is argument 2.
    for (int i = 0; i < MiniGameRecords::kMahjongScriptWords; ++i) words[i] = Int(argc, args, i + 1, kEventUnit, __LINE__);
    MiniGameRecords::SetScriptedMahjong(MiniGameRecordsPtr, Int(argc, args, 0, kEventUnit, __LINE__), words);
}
}  // namespace city
