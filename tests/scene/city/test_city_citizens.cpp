// The citizen manager and its walkers: sending walkers out, switching
// standing citizens by the camera area, spawn points, scales, turning a
// walker into an avenger, walk styles and full lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/DrawList.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/MapPointList.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/NetMissionControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/CitizenAi.h"
#include "scene/city/ai/CompanionAi.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CharacterTypeB.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/OverheadPlate.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/common/SceneMemory.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::CitizenManager;
using city_test::Record;

// A 68-byte citizen record.
std::vector<uint8_t> CitizenRow(int model, int kind, int x, int z, int key = 0) {
    Record r(68);
    r.S16(0, model).S16(2, 0).U32(4, uint32_t(key)).S16(8, 10).S16(10, x).S16(12, z).S16(18, kind);
    r.U32(24, 0xA198C219u).U32(28, 0xA198C219u).U32(32, 0xA198C219u);
    return r.bytes;
}
std::vector<uint8_t> CitizenTable(const std::vector<std::vector<uint8_t>>& rows) {
    Record head(12);
    head.U32(0, city::CitizenInfo::kMagic).U32(4, uint32_t(rows.size()));
    std::vector<uint8_t> out = head.bytes;
    for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
    return out;
}

class CityCitizens : public city_test::CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        // The street's one area (angle 10, -1000..1000) with one start node
        // 1 leading to node 2; the nodes form a loop 1-2-3-1.
        Record area(184);
        const std::vector<uint8_t> base = city_test::AreaRecord(city_test::AreaSpec());
        area.bytes = base;
        area.S16(6, 1).S16(6 + 2 * 6, 2);
        files.place.areas[0] = area.bytes;
        // A scene record whose citizen count (word 5) is unset.
        files.place.scenes.push_back(Record(52).U32(20, 0xFFFFFFFFu).bytes);
        Record nodes(4 + 3 * 16);
        nodes.U32(0, 3);
        const float at[3][2] = {{200, 200}, {-200, 200}, {0, -200}};
        for (int i = 0; i < 3; ++i)
            nodes.U32(4 + 16 * i, uint32_t(i + 1))
                .U32(8 + 16 * i, 1)
                .F32(12 + 16 * i, at[i][0])
                .F32(16 + 16 * i, at[i][1]);
        Record links(4 + 3 * 8);
        links.U32(0, 3).U32(4, 1).U32(8, 2).U32(12, 2).U32(16, 3).U32(20, 3).U32(24, 1);
        files.areaEntries.push_back({HashName("vesmor_citizen_area.bin"), nodes.bytes});
        files.areaEntries.push_back({HashName("vesmor_citizen_route.bin"), links.bytes});
    }
    void Citizens(const std::vector<std::vector<uint8_t>>& rows) {
        files.areaEntries.push_back({HashName("Citizen_vesmor_000.ctif"), CitizenTable(rows)});
    }
    // The first frame in the street, then a map reload sends the table's one
    // walker out; null when it did not go.
    city::CharacterBase* SendOutTheWalker(city::CityState* town) {
        Frame(town);
        CitizenManager* m = town->citizens;
        town->bgMap->reloaded = true;
        m->Update(1.0f / 30);
        town->bgMap->reloaded = false;
        if (m->walkersOut != 1) return nullptr;
        return m->lists[CitizenManager::kActiveWalkers].First()->Character();
    }
    // The walker sent out and asking for request 6 (an avenger of kind 2)
    // after one more update; null when it did not go out.
    city::CharacterBase* TurnTheWalkerAvenger(city::CityState* town) {
        city::CharacterBase* walker = SendOutTheWalker(town);
        if (!walker) return nullptr;
        walker->ai->request = city::CityCharacterAiBase::kRequestAvenger2;
        town->citizens->Update(1.0f / 30);
        return walker;
    }
    static bool InList(const CitizenManager* m, int list, const city::CharacterBase* c) {
        for (city::CitizenContainerNode* n = m->lists[list].First(); n; n = n->Next())
            if (n->Character() == c) return true;
        return false;
    }
};

TEST_F(CityCitizens, OneWalkerGoesOutEveryTwoSecondsAndSevenAfterAReload) {
    Citizens(std::vector<std::vector<uint8_t>>(40, CitizenRow(803, 1, 0, 0)));
    city::CityState* town = Enter();
    CitizenManager* m = town->citizens;
    EXPECT_EQ(m->walkerLimit, 30) << "the table's 40 walkers, at most 30";
    EXPECT_EQ(m->lists[CitizenManager::kWalkerPool].Count(), 40);
    Frame(town);  // the area becomes current (the map's first load may send some out)
    const int out = m->walkersOut;
    town->bgMap->reloaded = false;
    m->respawnTimer = 0.0f;
    for (int i = 0; i < 59; ++i) m->Update(1.0f / 30);
    EXPECT_EQ(m->walkersOut, out);
    for (int i = 0; i < 2; ++i) m->Update(1.0f / 30);
    EXPECT_EQ(m->walkersOut, out + 1) << "after 2 s";
    for (int i = 0; i < 61; ++i) m->Update(1.0f / 30);
    EXPECT_EQ(m->walkersOut, out + 2);
    town->bgMap->reloaded = true;
    m->Update(1.0f / 30);
    EXPECT_EQ(m->walkersOut, out + 2 + 7) << "30 x 0.2 + 1 in the reload's frame";
    EXPECT_EQ(m->lists[CitizenManager::kActiveWalkers].Count(), out + 9);
}

TEST_F(CityCitizens, AStandingCitizenStaysActiveUpToFiftyOutsideItsArea) {
    Citizens({CitizenRow(803, 0, 1040, 0, 501), CitizenRow(803, 0, 1060, 0, 502), CitizenRow(803, 0, 0, 0, 503)});
    city::CityState* town = Enter();
    Frame(town);
    CitizenManager* m = town->citizens;
    EXPECT_TRUE(InList(m, CitizenManager::kActivePoints, m->FindById(501)));
    EXPECT_TRUE(InList(m, CitizenManager::kDormantPoints, m->FindById(502)));
    EXPECT_TRUE(InList(m, CitizenManager::kActivePoints, m->FindById(503)));
    EXPECT_EQ(m->placedCount, 3);
}

// The quick entry sets the standing citizens in the area going before it
// builds the collision list, so those in play are in it from the start.
// Place 777 has people but no place file: the street's camera area stays
// current, so the entry's own reset sets them going.
TEST_F(CityCitizens, TheQuickEntrysCollisionListHoldsTheCitizensItSetGoing) {
    files.areaEntries.push_back({HashName("Citizen_vesmor_777.ctif"),
                                 CitizenTable({CitizenRow(803, 0, 0, 0, 503), CitizenRow(803, 0, 1060, 0, 502)})});
    city::CityState* town = Enter();
    Frame(town);
    town->placeLoader->EnterQuick(777);
    CitizenManager* m = town->citizens;
    const auto registered = [town](const city::CharacterBase* c) {
        for (int i = 0; i < town->registry->nodeCount; ++i)
            if (town->registry->nodes[i].character == c) return true;
        return false;
    };
    ASSERT_TRUE(InList(m, CitizenManager::kActivePoints, m->FindById(503)));
    EXPECT_TRUE(registered(m->FindById(503)));
    EXPECT_FALSE(registered(m->FindById(502))) << "out of the area";
}

// Leaving the town stores the move scripts of the placed citizens (lists 0,
// 2 and 9, record kinds 0, 6 and 8) in place of whatever was stored; entering
// gives each back the state stored under its id and script chunk.
TEST_F(CityCitizens, TheStandingCitizensScriptsAreStoredAndGivenBackByIdAndChunk) {
    const uint32_t chunkKey = HashName("citizen_wait.ccmv");
    Record chunk(8 + 3 * 12);
    chunk.U32(0, 0x564D4343u).U32(4, 3);          // "CCMV", 3 instructions
    chunk.S16(8, 7).U32(12, 0xA198C219u).F32(16, 90.0f);  // motion and wait 1.5 s
    chunk.S16(20, 16).U32(24, 1);                  // hide
    chunk.S16(32, 25);                             // end
    files.areaEntries.push_back({chunkKey, chunk.bytes});
    auto row = [chunkKey](int kind, int x, int key) {
        std::vector<uint8_t> r = CitizenRow(803, kind, x, 0, key);
        WriteU32LE(&r[52], chunkKey);
        return r;
    };
    Citizens({row(0, 0, 501), row(8, 1060, 502), row(3, 30, 503)});
    city::CityState* town = Enter();
    Frame(town);
    CitizenManager* m = town->citizens;
    uint8_t stale[city::CharacterMoveScript::kStateSize] = {};
    WriteS32LE(stale, 999);
    WriteU32LE(stale + 4, chunkKey);
    ASSERT_TRUE(CityRecord::StoreScriptState(CityStatePtr, stale));
    city::CharacterMoveScript* standing = m->FindById(501)->ai->moveScript;
    ASSERT_TRUE(standing);
    ASSERT_EQ(standing->state, city::CharacterMoveScript::kMotionWait);
    m->SaveScriptStates();
    EXPECT_EQ(CityRecord::FindScriptState(CityStatePtr, 999, chunkKey), nullptr) << "emptied first";
    EXPECT_NE(CityRecord::FindScriptState(CityStatePtr, 501, chunkKey), nullptr) << "kind 0, active";
    EXPECT_NE(CityRecord::FindScriptState(CityStatePtr, 502, chunkKey), nullptr) << "kind 8, dormant";
    EXPECT_EQ(CityRecord::FindScriptState(CityStatePtr, 503, chunkKey), nullptr) << "a tailer's script";

    // The dormant citizen's state now stands under another chunk: not its own.
    uint8_t moved[city::CharacterMoveScript::kStateSize];
    std::memcpy(moved, CityRecord::FindScriptState(CityStatePtr, 502, chunkKey), sizeof moved);
    WriteS32LE(moved + 24, 2);
    WriteU32LE(moved + 4, chunkKey + 1);
    CityRecord::ClearScriptStates(CityStatePtr, 502);
    ASSERT_TRUE(CityRecord::StoreScriptState(CityStatePtr, moved));
    city::CharacterMoveScript* dormant = m->FindById(502)->ai->moveScript;
    ASSERT_TRUE(dormant);
    const int dormantPc = dormant->pc;
    standing->pc = 0;
    standing->state = city::CharacterMoveScript::kRunning;
    m->RestoreScriptStates();
    EXPECT_EQ(standing->pc, 1);
    EXPECT_EQ(standing->state, city::CharacterMoveScript::kMotionWait);
    EXPECT_EQ(dormant->pc, dormantPc);
}

// A script's command finds a citizen by its id before any script registered
// it; a registered key wins over a citizen of the same id.
TEST_F(CityCitizens, ScriptsFindCitizensByIdWhetherRegisteredOrNot) {
    Citizens({CitizenRow(803, 0, 30, 0, 501), CitizenRow(803, 0, 60, 0, 502)});
    city::CityState* town = Enter();
    CCitySequenceCharManager* reg = town->sequenceManager->Registry();
    city::CharacterBase* a = town->citizens->FindById(501);
    city::CharacterBase* b = town->citizens->FindById(502);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->motion.playing, 1) << "a placed citizen's motion controller is set playing";
    EXPECT_EQ(reg->Find(501), a);
    EXPECT_EQ(reg->Find(999), nullptr);
    ASSERT_TRUE(reg->Regist(501, b));
    EXPECT_EQ(reg->Find(501), b);
}

// A network town's scripts register the own network player as 1000000: the
// citizen the network mission assigned to it. Elsewhere the id is unknown.
TEST_F(CityCitizens, AScriptRegistersTheOwnNetworkCharacterUnderItsId) {
    Citizens({CitizenRow(803, 0, 30, 0, 501), CitizenRow(803, 0, 60, 0, 502)});
    files.AddCityScript("cast", "0xF3A1FE99 1000000\nwait 5\nend\n");
    NetMissionControl::SetOwnCharacterId(502);
    for (bool network : {true, false}) {
        SCOPED_TRACE(network ? "network" : "offline");
        NetStatePtr->SetU32(NetState::kModeWord, network ? 0x100 : 0);
        city::CityState* town = Enter();
        city::CitySequenceManager* m = town->sequenceManager;
        Console::Clear();
        ASSERT_EQ(m->StartScriptById(int(HashName("cast")), 0), 1);
        m->Update(1.0f / 30);
        EXPECT_EQ(m->TestVariable(1000000), network);
        if (network) {
            EXPECT_EQ(m->Registry()->Find(1000000), town->citizens->FindById(502));
        } else {
            EXPECT_NE(Console::Text().find("[id 1000000]"), std::string::npos) << Console::Text();
        }
        town->Leave();
        city::CityState::Destroy();
    }
}

TEST_F(CityCitizens, TheSpawnPointNearestBeyondTenOrElseTheFarthest) {
    const struct {
        std::vector<int> xs;
        int chosen;
    } cases[] = {{{3, 6, 9}, 9}, {{3, 30, 12, 60}, 12}, {{5, 6, 7, 8, 9, 40}, 9}};
    for (const auto& k : cases) {
        std::vector<std::vector<uint8_t>> rows;
        for (int x : k.xs) rows.push_back(CitizenRow(0, 10, x, 0));
        CitizenManager m;
        m.Initialize();
        city::CitizenInfo table;
        const std::vector<uint8_t> data = CitizenTable(rows);
        ASSERT_TRUE(table.Attach(data.data(), uint32_t(data.size())));
        m.SpawnRecords(&table);
        const CitizenManager::SpawnPoint* p = m.ChooseSpawnPoint();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(int(p->position.x), k.chosen) << k.xs.size() << " points (a sixth is ignored)";
        m.Finalize();
    }
}

// A network session is told each time a table of citizens was placed, and
// places a record whose presence flag is clear, which the offline town skips.
TEST_F(CityCitizens, ANetworkSessionIsToldOfEveryTablePlaced) {
    for (bool network : {true, false}) {
        SCOPED_TRACE(network ? "network" : "offline");
        NetStatePtr->SetU32(NetState::kModeWord, network ? 0x100 : 0);
        GetNetCityLink()->citizensPlaced = 0;
        Record absent(68);
        absent.bytes = CitizenRow(803, 0, 0, 0, 501);
        absent.U32(60, 0x00000828u);  // present only while this clear flag is set
        CitizenManager m;
        m.Initialize();
        city::CitizenInfo table;
        const std::vector<uint8_t> data = CitizenTable({absent.bytes});
        ASSERT_TRUE(table.Attach(data.data(), uint32_t(data.size())));
        m.SpawnRecords(&table);
        m.SpawnRecords(&table);
        EXPECT_EQ(GetNetCityLink()->citizensPlaced, network ? 2u : 0u);
        EXPECT_EQ(m.placedCount, network ? 2 : 0);
        m.Finalize();
    }
    NetStatePtr->SetU32(NetState::kModeWord, 0);
}

TEST_F(CityCitizens, Place850TakesTheDefaultOrListedScale) {
    Record scales(8 + 12);
    scales.U32(0, 1).U32(8, 803).F32(12, 1.2f).F32(16, 1.1f);
    files.areaEntries.push_back({CitizenManager::kScaleTableKey, scales.bytes});
    Record listed(10);
    listed.U32(0, 1).S16(8, 803);
    files.areaEntries.push_back({0xA1BA4BDBu, listed.bytes});
    city::CityState* town = Enter();
    CitizenManager* m = town->citizens;
    Vector3 s{};
    const struct {
        int place, model;
        float scale;
    } cases[] = {{0, 803, 1.2f}, {501, 803, 1.1f}, {850, 803, 0.95f}, {850, 804, 1.0f}, {0, 804, 1.0f}};
    for (const auto& k : cases) {
        m->place = k.place;
        m->GetScale(k.model, &s);
        EXPECT_FLOAT_EQ(s.x, k.scale) << "place " << k.place << " model " << k.model;
    }
}

TEST_F(CityCitizens, AWalkerAskingForRequestSixInDistrictZeroBecomesAKindTwoAvenger) {
    Citizens({CitizenRow(855, 1, 0, 0)});
    StoryProgressPtr->SetS32(0, 3);
    city::CityState* town = Enter();
    CitizenManager* m = town->citizens;
    city::CharacterBase* walker = TurnTheWalkerAvenger(town);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(m->walkersOut, 0);
    ASSERT_TRUE(InList(m, CitizenManager::kEnemies, walker));
    const auto* ai = dynamic_cast<const city::EnemyAiAvenger*>(walker->ai);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(uint32_t(ai->spawn.ScriptId()), 0xC078B524u);
    EXPECT_EQ(ai->spawn.BattleId(), 5003);
    EXPECT_EQ(ai->spawn.BehaviourKind(), 2);
    EXPECT_EQ(ai->spawn.EnemyGroup(), 160);
    EXPECT_EQ(ai->spawn.EnemyIdA(), 855);
    EXPECT_EQ(walker->roleFlags, 0x10u);
}

// A witness (an unlisted 855) bumped by the player asks to turn avenger once
// its reaction has played, but not while the town's events are switched off.
TEST_F(CityCitizens, ABumpedWitnessAsksToTurnAvengerOnlyWhileTheTownsEventsRun) {
    Citizens({CitizenRow(855, 1, 0, 0)});
    city::CityState* town = Enter();
    city::CharacterBase* walker = SendOutTheWalker(town);
    ASSERT_NE(walker, nullptr);
    auto* ai = dynamic_cast<city::CitizenPasserbyAi*>(walker->ai);
    ASSERT_NE(ai, nullptr);
    for (bool eventsOff : {false, true}) {
        if (eventsOff) GameFlagSet(CityEventHub::kEventsOffFlag);
        ai->request = city::CityCharacterAiBase::kNoRequest;
        walker->blend.alpha = 1.0f;
        ai->reactionKey = 0x300F1656u;
        ai->ChangeState(city::CitizenPasserbyAi::kBumped);
        walker->motion.ended = 1;
        ai->Update(1.0f / 30);
        EXPECT_EQ(ai->request,
                  eventsOff ? city::CityCharacterAiBase::kNoRequest : city::CityCharacterAiBase::kRequestAvenger1)
            << (eventsOff ? "events off" : "events on");
    }
}

// After each update the town records where the walker nearest the player
// stands among those a bump turns avenger (unlisted 855s and 823s on their
// way), so that a pad can go and meet it; other walkers, and one reacting
// to a bump, are no such walker, and with none about nothing is recorded.
TEST_F(CityCitizens, TheNearestWalkerABumpTurnsAvengerIsRecorded) {
    Citizens({CitizenRow(855, 1, 0, 0), CitizenRow(823, 1, 0, 0), CitizenRow(803, 1, 0, 0)});
    city::CityState* town = Enter();
    CitizenManager* m = town->citizens;
    Frame(town);
    for (int i = 0; i < 3; ++i) m->Update(2.0f);  // one walker sent out every two seconds
    std::map<int, city::CharacterBase*> walkers;
    for (city::CitizenContainerNode* n = m->lists[CitizenManager::kActiveWalkers].First(); n; n = n->Next())
        walkers[ReadS16LE(n->Character()->record)] = n->Character();
    ASSERT_EQ(walkers.size(), 3u);
    struct Case {
        const char* name;
        float x855, x823, x803;  // east of the player, at his z
        bool reacting855;
        float wantX;
    };
    const Case cases[] = {
        {"the nearer of two", 10, -30, 5, false, 10},
        {"the other walkers are none", 50, -40, 1, false, -40},
        {"a reacting one is none", 10, 30, -2, true, 30},
    };
    town->player->Position() = Vector3{100.0f, 2.0f, 50.0f};
    for (const Case& c : cases) {
        const float xs[3] = {c.x855, c.x823, c.x803};
        const int models[3] = {855, 823, 803};
        for (int i = 0; i < 3; ++i) {
            walkers[models[i]]->Position() = Vector3{100.0f + xs[i], 2.0f, 50.0f};
            auto* ai = dynamic_cast<city::CitizenPasserbyAi*>(walkers[models[i]]->ai);
            ASSERT_NE(ai, nullptr);
            ai->passerbyState = models[i] == 855 && c.reacting855 ? city::CitizenPasserbyAi::kReacting
                                                                 : city::CitizenPasserbyAi::kWalking;
        }
        const size_t before = HostTrace::EventCount("CitizenManager::WitnessAt");
        m->TraceWitness();
        ASSERT_EQ(HostTrace::EventCount("CitizenManager::WitnessAt") - before, 1u) << c.name;
        const TraceRecord* r = HostTrace::Last("CitizenManager::WitnessAt");
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(float(r->args[0].AsFloat()), 100.0f + c.wantX) << c.name;
        EXPECT_FLOAT_EQ(float(r->args[2].AsFloat()), 50.0f) << c.name;
    }
    // Neither witness on its way (the 855 still reacting): nothing.
    dynamic_cast<city::CitizenPasserbyAi*>(walkers[823]->ai)->passerbyState = city::CitizenPasserbyAi::kFading;
    const size_t before = HostTrace::EventCount("CitizenManager::WitnessAt");
    m->TraceWitness();
    EXPECT_EQ(HostTrace::EventCount("CitizenManager::WitnessAt"), before);
}

// At a node the next link is drawn by the links' weights: a way point of
// weight 0 is never taken, and a node whose only other ways weigh 0 sends
// the walker back the way it came, fading.
TEST_F(CityCitizens, TheNextLinkIsDrawnByWeightAndWeightlessWaysAreNeverTaken) {
    Citizens({CitizenRow(100, 1, 0, 0)});
    city::CityState* town = Enter();
    city::CharacterBase* walker = SendOutTheWalker(town);
    ASSERT_NE(walker, nullptr);
    auto* ai = dynamic_cast<city::CitizenPasserbyAi*>(walker->ai);
    ASSERT_NE(ai, nullptr);
    // Way points {id, weight}: 1 behind, 2 the node reached, 3 of weight 0,
    // 4 of weight 5; links 1-2, 2-3 and (in the first graph) 2-4.
    auto graphOf = [](bool withFour, RouteGraph* g) {
        Record nodes(4 + 4 * 16);
        nodes.U32(0, 4);
        const int weights[4] = {1, 1, 0, 5};
        for (int i = 0; i < 4; ++i)
            nodes.U32(4 + 16 * i, uint32_t(i + 1)).U32(8 + 16 * i, uint32_t(weights[i])).F32(12 + 16 * i, 100.0f * float(i)).F32(
                16 + 16 * i, 0.0f);
        Record links(4 + 3 * 8);
        links.U32(0, withFour ? 3 : 2).U32(4, 1).U32(8, 2).U32(12, 2).U32(16, 3).U32(20, 2).U32(24, 4);
        return g->Load(nodes.bytes.data(), uint32_t(nodes.bytes.size()), links.bytes.data(),
                       uint32_t(links.bytes.size()));
    };
    const struct {
        bool withFour;
        int to, state;
    } cases[] = {
        {true, 4, city::CitizenPasserbyAi::kWalking},
        {false, 1, city::CitizenPasserbyAi::kFading},
    };
    for (const auto& c : cases) {
        RouteGraph graph;
        ASSERT_TRUE(graphOf(c.withFour, &graph));
        ai->graph = &graph;
        for (int draw = 0; draw < 12; ++draw) {
            ai->fromNode = 1;
            ai->toNode = 2;
            ai->ChangeState(city::CitizenPasserbyAi::kAtNode);
            EXPECT_EQ(ai->toNode, c.to) << (c.withFour ? "with" : "without") << " way point 4, draw " << draw;
            EXPECT_EQ(ai->passerbyState, c.state) << draw;
        }
        ai->graph = town->routeGraph;
    }
}

// Start weights are read from the disc: two of the largest still give a
// walker (their sum passes what a 32-bit int holds).
TEST_F(CityCitizens, TheHeaviestStartWeightsStillSendAWalkerOut) {
    Record area(184);
    area.bytes = files.place.areas[0];
    area.S16(8, 3).S16(6 + 2 * 7, 1);  // a second start, node 3 towards node 1
    files.place.areas[0] = area.bytes;
    Citizens({CitizenRow(100, 1, 0, 0)});
    city::CityState* town = Enter();
    city::CharacterBase* walker = SendOutTheWalker(town);
    ASSERT_NE(walker, nullptr);
    auto* ai = dynamic_cast<city::CitizenPasserbyAi*>(walker->ai);
    ASSERT_NE(ai, nullptr);
    Record nodes(4 + 3 * 16);
    nodes.U32(0, 3);
    for (int i = 0; i < 3; ++i)
        nodes.U32(4 + 16 * i, uint32_t(i + 1)).U32(8 + 16 * i, 0x7FFFFFFFu).F32(12 + 16 * i, 10.0f * float(i));
    Record links(4 + 2 * 8);
    links.U32(0, 2).U32(4, 1).U32(8, 2).U32(12, 3).U32(16, 1);
    RouteGraph graph;
    ASSERT_TRUE(graph.Load(nodes.bytes.data(), uint32_t(nodes.bytes.size()), links.bytes.data(),
                           uint32_t(links.bytes.size())));
    ai->graph = &graph;
    ai->ChangeState(city::CitizenPasserbyAi::kSpawn);
    EXPECT_EQ(ai->passerbyState, city::CitizenPasserbyAi::kWalking);
    EXPECT_TRUE(ai->fromNode == 1 || ai->fromNode == 3) << ai->fromNode;
    ai->graph = town->routeGraph;
}

// A bump counts in the play records and the town's record, a stagger once
// more; the quiet bump counts nowhere.
TEST_F(CityCitizens, BumpsAndStaggersAreCountedByTheirOwnCalls) {
    Citizens({CitizenRow(100, 1, 0, 0)});
    city::CityState* town = Enter();
    city::CharacterBase* walker = SendOutTheWalker(town);
    ASSERT_NE(walker, nullptr);
    auto* ai = dynamic_cast<city::CitizenPasserbyAi*>(walker->ai);
    ASSERT_NE(ai, nullptr);
    const struct {
        uint32_t key;
        int bumps, staggers;
    } cases[] = {
        {0x300F1656u, 1, 0},
        {city::CitizenPasserbyAi::kStagger, 1, 1},
        {city::CitizenPasserbyAi::kQuietBump, 0, 0},
    };
    for (const auto& c : cases) {
        const int records3 = PlayRecords_GetCount(PlayRecordsPtr, 3), records4 = PlayRecords_GetCount(PlayRecordsPtr, 4);
        const int townBumps = ::CityState::GetBumpCount(CityStatePtr);
        const size_t bumpCalls = HostTrace::Count("PlayRecords_CountBump");
        const size_t townCalls = HostTrace::Count("CityState::CountBump");
        const size_t staggerCalls = HostTrace::Count("PlayRecords_CountStagger");
        ai->reactionKey = c.key;
        ai->ChangeState(city::CitizenPasserbyAi::kBumped);
        EXPECT_EQ(HostTrace::Count("PlayRecords_CountBump") - bumpCalls, size_t(c.bumps)) << std::hex << c.key;
        EXPECT_EQ(HostTrace::Count("CityState::CountBump") - townCalls, size_t(c.bumps)) << std::hex << c.key;
        EXPECT_EQ(HostTrace::Count("PlayRecords_CountStagger") - staggerCalls, size_t(c.staggers)) << std::hex << c.key;
        EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 3) - records3, c.bumps) << std::hex << c.key;
        EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 4) - records4, c.staggers) << std::hex << c.key;
        EXPECT_EQ(::CityState::GetBumpCount(CityStatePtr) - townBumps, c.bumps) << std::hex << c.key;
    }
}

// Marked citizens carry a red item and avengers a blue one; in an encounter
// only the engaged enemy and the script's characters (not the player) are
// drawn, each once, and so are their items.
TEST_F(CityCitizens, AnEncounterDrawsTheEngagedEnemyAndTheScriptsCharactersOnce) {
    Citizens({CitizenRow(855, 1, 0, 0), CitizenRow(803, 0, 30, 0, 501), CitizenRow(803, 8, 60, 0, 502)});
    city::CityState* town = Enter();
    CitizenManager* m = town->citizens;
    city::CharacterBase* enemy = TurnTheWalkerAvenger(town);
    ASSERT_NE(enemy, nullptr);
    city::CharacterBase* standing = m->FindById(501);
    city::CharacterBase* marked = m->FindById(502);
    ASSERT_TRUE(InList(m, CitizenManager::kEnemies, enemy));
    ASSERT_TRUE(standing && marked && enemy->item && marked->item);
    EXPECT_EQ(enemy->item->colour.argb, 0xFF0000FFu);
    EXPECT_EQ(marked->item->colour.argb, 0xFFFF3030u);
    EXPECT_EQ(marked->item->owner, marked);

    dynamic_cast<city::EnemyAiBase*>(enemy->ai)->flags |= city::EnemyAiBase::kRequestWritten;
    CCitySequenceCharManager* reg = town->sequenceManager->Registry();
    ASSERT_TRUE(reg->RegistPlayer());
    ASSERT_TRUE(reg->Regist(855, enemy));
    ASSERT_TRUE(reg->Regist(501, standing));
    m->encounterView = true;
    auto times = [town](const DrawObject* o) {
        int n = 0;
        for (int i = 0; i < town->drawList->Count(); ++i) n += town->drawList->At(i) == o;
        return n;
    };
    town->drawList->Begin();
    m->Draw();
    EXPECT_EQ(times(enemy), 1);
    EXPECT_EQ(times(standing), 1) << "a script's character";
    EXPECT_EQ(times(marked), 0);
    EXPECT_EQ(times(town->player), 0);
    town->drawList->Begin();
    m->DrawItems();
    EXPECT_EQ(times(enemy->item), 1);
    EXPECT_EQ(times(marked->item), 0);

    m->encounterView = false;
    town->drawList->Begin();
    m->DrawItems();
    EXPECT_EQ(times(enemy->item), 1);
    EXPECT_EQ(times(marked->item), 1);
}

TEST_F(CityCitizens, CrowdPointsFadeBetweenTheirRadiiAndBadOnesAreIgnored) {
    // Key 103 marks a crowd point: outer radius in the yaw field, inner behind it.
    std::vector<uint8_t> good = CitizenRow(0, 5, 0, 0, 103), bad = CitizenRow(0, 5, 500, 0, 103);
    WriteU16LE(&good[14], 60);
    WriteU16LE(&good[16], 20);
    WriteU16LE(&bad[14], 20);
    WriteU16LE(&bad[16], 20);
    Citizens({good, bad});
    Enter();
    city::CitizenAiBase ai;
    const struct { float x, factor; } cases[] = {{40, 0.5f}, {10, 0.0f}, {59, 0.975f}, {70, 1.0f}, {500, 1.0f}};
    for (const auto& k : cases) {
        const float at[2] = {k.x, 0};
        EXPECT_NEAR(ai.GetCrowdPointFactor(at), k.factor, 1e-4f) << k.x;
    }
    const float inside[2] = {30, 0}, outside[2] = {505, 0};
    EXPECT_TRUE(ai.IsInCrowdPoint(inside));
    EXPECT_FALSE(ai.IsInCrowdPoint(outside)) << "inner not below outer";
}

TEST_F(CityCitizens, APlayerStandingThreeFromACitizenIsPushedToFive) {
    Citizens({CitizenRow(803, 0, 3, 0, 501)});
    city::CityState* town = Enter();
    Frame(town);
    const Vector3 c = town->citizens->FindById(501)->Position();
    town->player->Position() = Vector3{c.x - 3, town->player->Position().y, c.z};
    Frame(town);
    const Vector3 p = town->player->Position();
    EXPECT_NEAR(std::sqrt((p.x - c.x) * (p.x - c.x) + (p.z - c.z) * (p.z - c.z)), 5.0f, 1e-3f);
    EXPECT_EQ(town->citizens->FindById(501)->Position().x, c.x) << "the citizen stays";
}

// A companion the running player bumps into plays its bump motion (state 6)
// and the player is pushed back; a walking player only is pushed back.
TEST_F(CityCitizens, ACompanionBumpedByTheRunningPlayerPlaysItsBumpMotion) {
    const struct {
        int movePhase;
        bool reacts;
    } cases[] = {{3, true}, {2, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.movePhase);
        city::CityState* town = Enter();
        CitizenManager* m = town->citizens;
        const std::vector<uint8_t> row = CitizenRow(803, 7, 0, 0, 601);
        town->companions->AddFromRecord(row.data());
        m->RegisterCompanions();
        city::CharacterBase* companion = town->companions->GetCharacter(0);
        ASSERT_NE(companion, nullptr);
        ASSERT_TRUE(companion->roleFlags & 0x2u);
        companion->stateFlags |= city::CharacterBase::kActive;
        const Vector3 c = companion->Position();
        town->player->Position() = Vector3{c.x - 3, c.y, c.z};
        town->RebuildCollisionList(false);
        town->player->Controller()->state = 1;
        town->player->Controller()->movePhase = k.movePhase;
        m->Update(0.0001f);
        EXPECT_EQ(companion->ai->GetState() == city::CompanionAiBase::kSpecial, k.reacts);
        const Vector3 p = town->player->Position();
        EXPECT_NEAR(std::sqrt((p.x - c.x) * (p.x - c.x) + (p.z - c.z) * (p.z - c.z)), 5.0f, 1e-3f);
        TearDown();
        SetUp();
    }
}

// A network guest draws its companions' overhead markers; the host does not.
TEST_F(CityCitizens, OnlyANetworkGuestDrawsItsCompanionsMarkers) {
    const struct {
        int ownPlayer;
        bool drawn;
    } cases[] = {{2, true}, {0, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.ownPlayer);
        NetStatePtr->SetU32(NetState::kModeWord, 0x100);
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, k.ownPlayer);
        city::CityState* town = Enter();
        town->companions->Create(0, 11, 1, 0, false);
        town->citizens->RegisterCompanions();
        auto* companion = dynamic_cast<city::CharacterTypeBBase*>(town->companions->GetCharacter(0));
        ASSERT_NE(companion, nullptr);
        ASSERT_NE(companion->marker, nullptr);
        companion->marker->visible = 1;
        const size_t before = HostTrace::Count("DrawFilledRect");
        town->citizens->DrawCompanionMarkers();
        EXPECT_EQ(HostTrace::Count("DrawFilledRect") > before, k.drawn);
        // A female type-B companion (kind 3) carries none; a new figure keeps
        // the male's plate.
        town->companions->Create(1, 12, 3, 0, false);
        auto* female = dynamic_cast<city::CharacterTypeBBase*>(town->companions->GetCharacter(1));
        ASSERT_NE(female, nullptr);
        EXPECT_EQ(female->marker, nullptr);
        city::OverheadPlate* plate = companion->marker;
        companion->CreateModel(5, 0);
        EXPECT_EQ(companion->marker, plate);
        TearDown();
        SetUp();
    }
    NetStatePtr->SetU32(NetState::kModeWord, 0);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 0);
}

// A network town marks the players' characters on the minimap (kind 11, the
// player id as the selector): a guest every active slot's, the host only
// the fourth slot's.
TEST_F(CityCitizens, ANetworkTownMarksThePlayersCharactersOnTheMinimap) {
    const struct {
        int ownPlayer;
        std::vector<int> ids;
    } cases[] = {{2, {11, 12}}, {0, {}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.ownPlayer);
        NetStatePtr->SetU32(NetState::kModeWord, 0x100);
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, k.ownPlayer);
        city::CityState* town = Enter();
        town->companions->Create(0, 11, 1, 0, false);
        town->companions->Create(1, 12, 2, 0, false);
        town->companions->Create(2, 13, 2, 0, false);
        town->companions->GetCharacter(2)->stateFlags &= uint8_t(~city::CharacterBase::kActive);
        town->citizens->UpdateMinimapPoints(true);
        std::vector<int> ids;
        const MapPointList* list = GetMapPointList();
        for (int i = 0; i < list->count; ++i)
            if (list->points[i].kind == 11) ids.push_back(list->points[i].id);
        EXPECT_EQ(ids, k.ids);
        TearDown();
        SetUp();
    }
    NetStatePtr->SetU32(NetState::kModeWord, 0);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 0);
}

// Clearing a place empties the companion list, except on a session's guest.
TEST_F(CityCitizens, ClearingAPlaceKeepsTheCompanionListOnlyOnASessionsGuest) {
    city::CityState* town = Enter();
    CitizenManager* m = town->citizens;
    const struct {
        uint32_t mode;
        int ownPlayer, left;
    } cases[] = {{0, 0, 0}, {0x100, 0, 0}, {0x100, 2, 1}};
    const std::vector<uint8_t> row = CitizenRow(803, 7, 0, 0, 601);
    for (const auto& c : cases) {
        NetStatePtr->SetU32(NetState::kModeWord, c.mode);
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, c.ownPlayer);
        town->companions->AddFromRecord(row.data());
        m->RegisterCompanions();
        const size_t flushed = HostTrace::Count("ObjectManager::FlushReleased");
        m->ClearPlaced();
        EXPECT_EQ(m->lists[CitizenManager::kCompanions].Count(), c.left) << c.mode << " " << c.ownPlayer;
        EXPECT_EQ(town->companions->GetCharacter(0) != nullptr, c.left == 1) << "the slots follow the list";
        EXPECT_EQ(HostTrace::Count("ObjectManager::FlushReleased"), flushed + 1) << "the released figures go at once";
    }
    // Clearing everything flushes once more after the enemies.
    const size_t flushed = HostTrace::Count("ObjectManager::FlushReleased");
    m->Clear();
    EXPECT_EQ(HostTrace::Count("ObjectManager::FlushReleased"), flushed + 2);
    NetStatePtr->SetU32(NetState::kModeWord, 0);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 0);
}

TEST(CityWalkStyles, ARollPicksTheStyleByItsChancesWhenItHasAMotion) {
    city::WalkStyle style{{1, 2, 3, 4}, {20, 30, 40}, {1, 1, 1, 1}};
    const struct { int roll, style; } cases[] = {{0, 0}, {19, 0}, {20, 1}, {49, 1}, {55, 2}, {89, 2}, {95, 3}};
    for (const auto& k : cases) EXPECT_EQ(style.Pick(k.roll), k.style) << k.roll;
    style.keys[0] = 48;  // no motion: the roll falls through to the next
    EXPECT_EQ(style.Pick(10), 1);
}

TEST_F(CityCitizens, AnEnemyAddedToAFullListIsDeletedWithAMessage) {
    city::CityState* town = Enter();
    CitizenManager* m = town->citizens;
    Console::Clear();
    for (int i = 0; i < 11; ++i) {
        city::CitizenPoint* p = SceneNew<city::CitizenPoint>();
        m->AddEnemy(p);
    }
    EXPECT_EQ(m->lists[CitizenManager::kEnemies].Count(), 10);
    EXPECT_NE(Console::Text().find("list 5 is full"), std::string::npos);
}
}  // namespace
