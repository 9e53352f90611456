// Entering and leaving the town: what each session kind builds and loads,
// the data packs' order, the return position, and loads that fail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/GameMenu.h"
#include "host/Layout.h"
#include "host/SceneManager.h"
#include "host/NetState.h"
#include "hostcore/control/MemoryControl.h"
#include "scene/city/CDossierCommon.h"
#include "scene/city/CityArenas.h"
#include "scene/city/character/CDossierNet.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_data.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/ParamName.h"

namespace {
using city_test::CityFixture;

// One row describes what a session kind must leave behind after Enter. Arena sizes are in bytes
// and compared exactly. modelIndex is the player object's own value and need not be an index of a
// created model: the network row expects 7 with only four models made.
struct SessionCase {
    const char* name;
    int kind;
    size_t modelArena, textureArena;
    std::vector<int> costumes;  // of the player models, in creation order
    int modelIndex;
    bool mainScripts;
};

class CityEnterSession : public CityFixture, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(CityEnterSession, BuildsTheSessionsDossierArenasModelsAndScripts) {
    const SessionCase& c = GetParam();
    // Costume 7 goes into the record for both kinds. The normal row expects it back as its one
    // model, while the network row lists other costumes, so there the record's costume must not be
    // used.
    CityStatePtr->SetS32(::CityState::kCostume, 7);
    // The network words have to be in place before Enter, which builds the session from them. The
    // peer count of 4 goes with the four player models the network row expects.
    if (c.kind == 1) {
        NetStatePtr->SetU32(NetState::kModeWord, 0x100);
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, 2);
        GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
        GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 4);
    }
    city::CityState* city = Enter(c.kind);
    ASSERT_FALSE(city->LoadFailed()) << Console::Text();
    // Each object is loaded through its own slot only.
    if (c.kind == 1) {
        // The cast checks the dossier's run-time type. It is asserted because the next check calls
        // through the pointer.
        CDossierNet* net = dynamic_cast<CDossierNet*>(city->dossier);
        ASSERT_NE(net, nullptr);
        EXPECT_NE(net->Layout(), nullptr);
        EXPECT_EQ(HostTrace::Count("DossierPanel::Load"), 0u);
    } else {
        EXPECT_NE(dynamic_cast<city::CDossierCommon*>(city->dossier), nullptr);
        // Asserted so that Last has a record to return before its arguments are read.
        ASSERT_EQ(HostTrace::Count("DossierPanel::Load"), 1u);
        const TraceRecord* load = HostTrace::Last("DossierPanel::Load");
        EXPECT_NE(load->args[1].AsInt(), 0);  // the area data's panel entry
    }
    EXPECT_EQ(city->arenas->BlockSize(CityArenas::kPlayerModels), c.modelArena);
    EXPECT_EQ(city->arenas->BlockSize(CityArenas::kPlayerTextures), c.textureArena);
    // The trace keeps calls in the order they were made, so comparing whole vectors checks the
    // order of the costumes as well as their values and number.
    std::vector<int> costumes, indices;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "ObjectManager::CreatePlayerModel") continue;
        costumes.push_back(int(r.args[2].AsInt()));
        indices.push_back(int(r.args[3].AsInt()));
    }
    EXPECT_EQ(costumes, c.costumes);
    // The indices must count up from 0 without a gap: 0 for the normal session, and 0, 1, 2, 3 for
    // the network one.
    for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(indices[i], int(i));
    EXPECT_EQ(city->player->modelIndex, c.modelIndex);
    // Only the presence of the script is compared, not its address. The main script must be absent
    // in the network session, while the city's own script below has to be found in both kinds.
    EXPECT_EQ(city->sequenceManager->Data()->FindScript(int32_t(city_test::MainScriptKey())) != nullptr,
              c.mainScripts);
    EXPECT_NE(city->sequenceManager->Data()->FindScript(int32_t(HashName("city_idle"))), nullptr);
    EXPECT_EQ(city->requestedMode, 0);
}

const SessionCase kSessions[] = {
    {"normal", 0, 65536, 32768, {7}, 0, true},
    {"network", 1, 262144, 131072, {52, 51, 54, 53}, 7, false},
};
INSTANTIATE_TEST_SUITE_P(Sessions, CityEnterSession, ::testing::ValuesIn(kSessions),
                         test_names::By<SessionCase>([](const SessionCase& c) { return c.name; }));

using CityPacks = CityFixture;

TEST_F(CityPacks, AKeyInBothDataPacksIsTakenFromTheAreaData) {
    city::CityState* city = Enter();
    const void* both = city->FindPackEntry(city_test::kKeyInBoth);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(std::memcmp(both, "AREA", 4), 0);
    // A key that the area data lacks must fall through to the common pack, and a key in neither
    // pack gives null.
    const void* common = city->FindPackEntry(city_test::kKeyCommonOnly);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(std::memcmp(common, "ONLY", 4), 0);
    EXPECT_EQ(city->FindPackEntry(0x12345678u), nullptr);
}

// The script listeners in the order they hear a script start and end, in
// either session kind: each listener named by the object it is called with.
TEST_F(CityPacks, ScriptListenersHearInTheirOrder) {
    // The normal session runs first because the network words set in the second round are not put
    // back between the rounds.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        if (kind == 1) {
            NetStatePtr->SetU32(NetState::kModeWord, 0x100);
            GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
        }
        city::CityState* city = Enter(kind);
        ASSERT_FALSE(city->LoadFailed()) << Console::Text();
        // Only the first `count` entries are in use. The list is reduced to the argument of each
        // entry, so two listeners that share an object look the same here.
        const auto arguments = [](const city::SequenceListenerList& list) {
            std::vector<const void*> out;
            for (int i = 0; i < list.count; ++i) out.push_back(list.entries[i].argument);
            return out;
        };
        const std::vector<const void*> start = {city->player,       city->eventHub->crimes, city->chat,
                                                city->mailTriggers, city->companions,       city,
                                                city->eventHub->repayments};
        // The end list has nine entries against seven at the start. The town itself stands in it
        // twice in a row, as two separate listeners, and the stray cats come last.
        const std::vector<const void*> end = {city->player,     city->eventHub->crimes, city->chat,
                                              city->mailTriggers, city->companions,   city,
                                              city,             city->eventHub->repayments, city->strayCats};
        EXPECT_EQ(arguments(city->sequenceManager->startListeners), start);
        EXPECT_EQ(arguments(city->sequenceManager->endListeners), end);
        // The expected lists hold pointers into this town, so it is compared first and destroyed
        // afterwards. The next round then starts with an object of its own.
        city->Leave();
        city::CityState::Destroy();
    }
}

// The menu's suspend bit left from before is cleared as the town opens.
TEST_F(CityPacks, EnteringClearsTheMenusSuspendBit) {
    // The bit is set by hand and not through Open, so the test depends on nothing else that
    // opening the menu may do.
    GetGameMenu()->flags |= GameMenu::kOpen;
    city::CityState* city = Enter();
    ASSERT_FALSE(city->LoadFailed());
    EXPECT_FALSE(GetGameMenu()->IsOpen());
}

TEST_F(CityPacks, ADistrictEntryIsNamedWithTheDistrictsPrefix) {
    // This replaces the whole area pack with a single entry, keyed by the hash of the prefixed
    // name. The lookup below passes the bare name, so it can only succeed if district 1 adds
    // "trevask_" before hashing.
    files.files["CITY_DATA"] = PackWriter::Build({{HashName("trevask_citizen_area.bin"), city_test::Bytes("TREV")}});
    CityStatePtr->SetS32(::CityState::kDistrict, 1);
    city::CityState* city = Enter();
    const void* entry = city->FindDistrictEntry("citizen_area.bin");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::memcmp(entry, "TREV", 4), 0);
}

// The first three conditions are set up before Leave; returnPosition and crimeKept are what must
// be found in the city record afterwards.
struct LeaveCase {
    const char* name;
    bool movePending;
    int pendingScene;  // the scene requested next (0: none)
    bool menuOpen;
    uint8_t returnPosition;
    bool crimeKept;  // the running crime waits in hostcore's record
};

class CityLeave : public CityFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CityLeave, KeepsTheReturnPositionAndARunningCrimeOnlyWithTheAreaSettled) {
    const LeaveCase& c = GetParam();
    city::CityState* city = Enter();
    ASSERT_FALSE(city->LoadFailed());
    // The byte starts at the opposite of the expected value, so a Leave that never writes it is
    // caught: a row expecting 1 starts from 0, and the one expecting 0 starts from 1.
    CityStatePtr->SetU8(::CityState::kReturnPosition, 1 - c.returnPosition);
    if (c.movePending) ::CityState::SetAreaState(CityStatePtr, 1);
    if (c.pendingScene) {
        const SceneRequest next{c.pendingScene, {0, 0, 0}};
        GetSceneManager()->AppendScene(&next);
    }
    if (c.menuOpen) GetGameMenu()->Open(0);
    // The crime is put into its running state by hand; without it no row would have a crime to
    // keep or drop.
    city->eventHub->crimes->block.state = city::CrimeEventManager::kRunning;
    // The counts below must cover Leave alone, so the calls made while entering and setting up are
    // dropped here.
    HostTrace::Reset();
    city->Leave();
    EXPECT_EQ(CityStatePtr->U8(::CityState::kReturnPosition), c.returnPosition);
    // The words only give the loader somewhere to write. What counts is whether it returns a
    // record at all.
    uint32_t words[9];
    EXPECT_EQ(CrimeEventState::LoadSavedCrime(CityStatePtr, 0, words) != nullptr, c.crimeKept);
    // A dropped crime must be cleared explicitly, at least once, and a kept one must not be
    // touched by a clear.
    EXPECT_EQ(HostTrace::Count("CrimeEventState::ClearSavedCrime") > 0, !c.crimeKept);
    // The arena block has to be gone after Leave itself, before the town object is destroyed.
    EXPECT_FALSE(city->arenas->HasBlock(CityArenas::kPlayerModels));
    EXPECT_EQ(HostTrace::Count("ReleaseSkillNotice"), 1u);
    // hostcore's shared texture manager is emptied of what the layouts gave it.
    ASSERT_EQ(HostTrace::Count("LayoutTextureManager::Clear"), 1u);
    // The trace records objects by id, so the shared manager is turned into its id before the two
    // are compared.
    EXPECT_EQ(HostTrace::Last("LayoutTextureManager::Clear")->args[0].AsInt(),
              HostTrace::ObjectIdSlow(GetTextureManager().get()));
    // The menu left open over the town takes the next request with it.
    EXPECT_EQ(HostTrace::Count("SceneManager::ReleasePending"), c.menuOpen ? 1u : 0u);
    EXPECT_FALSE(GetGameMenu()->IsOpen());
    city::CityState::Destroy();
}

TEST_F(CityPacks, TheNextVisitPutsThePlayerAtThePositionTheTownWasLeftAt) {
    city::CityState* city = Enter();
    // The height is set too, but only x and z are checked on the next visit.
    city->player->Position() = Vector3{120.0f, 2.0f, -40.0f};
    city->Leave();
    city::CityState::Destroy();
    city = Enter();
    EXPECT_EQ(city->player->Position().x, 120.0f);
    EXPECT_EQ(city->player->Position().z, -40.0f);
    // Leaving a settled area sets this byte to 1, and the next entry uses it up and puts it back
    // to 0.
    EXPECT_EQ(CityStatePtr->U8(::CityState::kReturnPosition), 0);
}

// A pending area move loses both the position and the crime. Scene 4 loses only the crime, while
// scene 5 keeps both, so a pending scene alone is not what drops it.
const LeaveCase kLeaves[] = {
    {"area settled", false, 0, false, 1, true},
    {"area move pending", true, 0, false, 0, false},
    {"a fight next", false, 4, false, 1, false},
    {"another scene next", false, 5, false, 1, true},
    {"menu open", false, 0, true, 1, true},
};
INSTANTIATE_TEST_SUITE_P(AreaState, CityLeave, ::testing::ValuesIn(kLeaves),
                         test_names::By<LeaveCase>([](const LeaveCase& c) { return c.name; }));

// A crime left running comes back with the next visit only on the main
// street; elsewhere the place's entry drops it.
TEST_F(CityPacks, ASavedCrimeComesBackOnlyOnTheMainStreet) {
    const struct {
        int place;
        bool back;
    } cases[] = {{0, true}, {7, false}, {501, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        // The first word carries the running state that is looked for after entry. Any words past
        // the six listed are zero.
        const uint32_t words[CrimeEventState::kSavedCrimeWords] = {
            uint32_t(city::CrimeEventManager::kRunning), 0, 0x123, 1, 0, 1};
        CrimeEventState::SaveCrime(CityStatePtr, 0, words);
        ::CityState::SetPlace(CityStatePtr, c.place);
        city::CityState* city = Enter();
        ASSERT_FALSE(city->LoadFailed()) << Console::Text();
        EXPECT_EQ(city->eventHub->crimes->block.state == city::CrimeEventManager::kRunning, c.back);
        // With the state back at 0, Leave has no running crime to write to the record, and each
        // round depends only on its own SaveCrime.
        city->eventHub->crimes->block.state = 0;
        city->Leave();
        city::CityState::Destroy();
    }
}

// The town's layout textures go into a manager made as the town is entered,
// before any file is loaded; the town object made one of its own first.
TEST_F(CityPacks, TheLayoutTextureManagerIsMadeWithTheObjectAndAgainAtEntry) {
    // Installing the files, making the town and entering it are separate steps here, so the trace
    // can be checked and reset between the last two.
    files.Install();
    city::CityState* city = city::CityState::Instance();
    ASSERT_EQ(HostTrace::Count("Layout_CreateTextureManager"), 1u);
    const LayoutTexturesPtr made = city->textureManager.Get();
    ASSERT_TRUE(made);
    HostTrace::Reset();
    city->Enter(0);
    ASSERT_FALSE(city->LoadFailed()) << Console::Text();
    const auto& calls = HostTrace::Calls();
    // An index equal to calls.size() means "not seen yet". That lets the loop keep the first match
    // of an operation and notice a second texture manager, and an ambient effect that never came
    // fails the order check below.
    size_t ambient = calls.size(), created = calls.size(), firstModel = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string_view op = calls[i].op;
        if (op == "ScreenEffect::EnableMode" && ambient == calls.size()) ambient = i;
        if (op == "Layout_CreateTextureManager") {
            EXPECT_EQ(created, calls.size()) << "made once at entry";
            created = i;
        }
        if (op == "ObjectManager::CreatePlayerModel" && firstModel == calls.size()) firstModel = i;
    }
    ASSERT_LT(created, calls.size());
    EXPECT_LT(ambient, created) << "after the ambient effect";
    EXPECT_LT(created, firstModel);
    // Entry must replace the manager made with the object, not fill the old one.
    EXPECT_NE(city->textureManager.Get(), made);
}

// The hostcore objects the town owns are made in its own order.
TEST_F(CityPacks, TheTownsHostObjectsAreMadeInTheirOrder) {
    city::CityState* city = city::CityState::Instance();
    // The town is only made here, not entered, so these objects must come with the object itself.
    // A lower trace id stands for an object made earlier.
    const std::vector<const void*> order = {city->motionLibrary, city->shopWindow, city->drawList};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(HostTrace::ObjectIdSlow(order[i - 1]), HostTrace::ObjectIdSlow(order[i])) << i;
}

// --- loads that fail ---

TEST_F(CityPacks, TheOpeningScriptIsStartedOnceAndCleared) {
    // The five-tick wait keeps the script running, so its state and id can still be read once
    // Enter returns.
    files.AddCityScript("opening", "label here\nwait 5\nend\n");
    CityStatePtr->SetU32(::CityState::kPendingScript, HashName("opening"));
    CityStatePtr->SetU32(::CityState::kPendingLabel, HashName("here"));
    city::CityState* city = Enter();
    EXPECT_EQ(city->sequenceManager->state, 1);
    EXPECT_EQ(uint32_t(city->sequenceManager->currentScriptId), HashName("opening"));
    // The request is cleared once taken, so a later entry does not start the same script again.
    EXPECT_EQ(CityStatePtr->U32(::CityState::kPendingScript), 0u);
}

struct MissingCase {
    const char* file;
};

class CityMissingFile : public CityFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(CityMissingFile, FailsTheLoadingWithAMessageNamingIt) {
    files.Drop(GetParam().file);
    city::CityState* city = Enter();
    EXPECT_TRUE(city->LoadFailed());
    ASSERT_FALSE(Console::Errors().empty());
    // The first error has to name the missing file; later messages are not checked.
    EXPECT_NE(Console::Errors()[0].find(GetParam().file), std::string::npos) << Console::Errors()[0];
    // The failed town runs and draws nothing but the cleared screen, and can be left.
    const size_t draws = HostTrace::Count("ScreenEffect::DisableMode");
    Frame(city);
    EXPECT_EQ(HostTrace::Count("ScreenEffect::DisableMode"), draws);
    city->Leave();
    city::CityState::Destroy();
}

// Each name serves both as the file to drop and as the name of the test.
const MissingCase kMissing[] = {{"CITY_DATA"},        {"CITY_DATA_COMMON"},    {"SEQ_MAIN"},
                                {"SEQ_CITY"},         {"CITY_COMMON_CSE"},     {"PLAYER_MDL00.bin"},
                                {"PLAYER_TEX00.bin"}, {"NPC_TEX_S"},           {"MINIMAP_TEXTURE"},
                                {"stringtable.st"},   {"city_effect_tex.pack"}};
INSTANTIATE_TEST_SUITE_P(Files, CityMissingFile, ::testing::ValuesIn(kMissing),
                         test_names::By<MissingCase>([](const MissingCase& c) { return c.file; }));

TEST_F(CityPacks, MemoryThatCannotBeHadFailsTheLoading) {
    files.Install();
    city::CityState* city = city::CityState::Instance();
    // The failure is armed after the town object exists, so it hits the first allocation of Enter
    // and not the making of the town.
    MemoryControl::FailNextAllocations(1);
    city->Enter(0);
    EXPECT_TRUE(city->LoadFailed());
    EXPECT_FALSE(Console::Errors().empty());
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreatePlayerModel"), 0u);
}

TEST_F(CityPacks, AFileLargerThanItsArenaFailsTheLoading) {
    // One byte more than the 65536 of the normal session's model arena, the smallest size that
    // cannot fit.
    files.files["PLAYER_MDL00.bin"] = std::vector<uint8_t>(65537, 1);
    city::CityState* city = Enter();
    EXPECT_TRUE(city->LoadFailed());
    ASSERT_FALSE(Console::Errors().empty());
    EXPECT_NE(Console::Errors()[0].find("no room for \"PLAYER_MDL00.bin\""), std::string::npos);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreatePlayerModel"), 0u);
}

TEST_F(CityPacks, ADamagedDataPackFailsTheLoading) {
    // The file is present and begins with HPAK, so the failure has to come from reading its
    // contents, not from a missing file.
    files.files["CITY_DATA"] = city_test::Bytes("HPAK but not a pack at all");
    city::CityState* city = Enter();
    EXPECT_TRUE(city->LoadFailed());
    EXPECT_FALSE(Console::Errors().empty());
}
}  // namespace
