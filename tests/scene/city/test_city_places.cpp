// The area triggers of a place and the place loader: which trigger wins,
// the place file's name, the door the player comes out of and a walk
// through a door into another place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/GameFlags.h"
#include "host/NetMission.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/RouteGraph.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/NetMissionControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CompanionAi.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/AreaTriggerTable.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/CityActions.h"
#include "scene/common/SceneMemory.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::AreaTrigger;
using city::AreaTriggerTable;
using city::PlaceLoader;
using city_test::Record;

AreaTrigger Trigger(int category, float x0, float z0, float x1, float z1, uint32_t priority = 0, int direction = -1) {
    AreaTrigger t{};
    t.category = category;
    t.min = Vector3{x0, 0, z0};
    t.max = Vector3{x1, 0, z1};
    t.priority = priority;
    t.direction = direction;
    return t;
}

TEST(CityAreaTriggers, RectangleIsStrictAndOrderedEitherWay) {
    StandIn::Reset();
    AreaTriggerTable table;
    ASSERT_TRUE(table.Allocate(4));
    AreaTrigger swapped = Trigger(3, 10, 10, -10, -10);
    ASSERT_TRUE(table.Add(&swapped));
    struct Case {
        float x, z;
        bool inside;
    } cases[] = {{0, 0, true}, {9.9f, -9.9f, true}, {10, 0, false}, {0, -10, false}, {11, 0, false}};
    for (const Case& c : cases) {
        const Vector3 at{c.x, 0, c.z};
        table.Evaluate(&at, 0.0f);
        EXPECT_EQ(table.GetBest(3) != nullptr, c.inside) << c.x << "," << c.z;
    }
    EXPECT_EQ(table.GetBest(10), nullptr);
    EXPECT_EQ(table.GetBest(-1), nullptr);
}

TEST(CityAreaTriggers, SmallerPriorityWinsAndTheFirstOnATie) {
    StandIn::Reset();
    AreaTriggerTable table;
    ASSERT_TRUE(table.Allocate(4));
    AreaTrigger a = Trigger(7, -5, -5, 5, 5, 2), b = Trigger(7, -5, -5, 5, 5, 2), c = Trigger(7, -5, -5, 5, 5, 1);
    a.name = 1, b.name = 2, c.name = 3;
    ASSERT_TRUE(table.Add(&a) && table.Add(&b));
    const Vector3 at{0, 0, 0};
    table.Evaluate(&at, 0.0f);
    ASSERT_NE(table.GetBest(7), nullptr);
    EXPECT_EQ(table.GetBest(7)->name, 1u);
    ASSERT_TRUE(table.Add(&c));
    table.Evaluate(&at, 0.0f);
    EXPECT_EQ(table.GetBest(7)->name, 3u);
    // A full table refuses.
    AreaTrigger d = Trigger(1, 0, 0, 1, 1), e = d;
    EXPECT_TRUE(table.Add(&d));
    EXPECT_FALSE(table.Add(&e));
}

TEST(CityAreaTriggers, FlagsAndFacing) {
    StandIn::Reset();
    AreaTriggerTable table;
    ASSERT_TRUE(table.Allocate(4));
    AreaTrigger needs = Trigger(1, -5, -5, 5, 5);
    needs.requiredFlagName = "door_open";
    AreaTrigger blocked = Trigger(2, -5, -5, 5, 5);
    blocked.blockingFlagName = "door_locked";
    AreaTrigger facing = Trigger(4, -5, -5, 5, 5, 0, 1);  // direction 1: 0 degrees
    ASSERT_TRUE(table.Add(&needs) && table.Add(&blocked) && table.Add(&facing));
    const Vector3 at{0, 0, 0};
    table.Evaluate(&at, 0.0f);
    EXPECT_EQ(table.GetBest(1), nullptr);
    EXPECT_NE(table.GetBest(2), nullptr);
    EXPECT_NE(table.GetBest(4), nullptr);
    GameFlagSet(HashName("door_open"));
    GameFlagSet(HashName("door_locked"));
    table.Evaluate(&at, 80.0f);  // more than 75 degrees off
    EXPECT_NE(table.GetBest(1), nullptr);
    EXPECT_EQ(table.GetBest(2), nullptr);
    EXPECT_EQ(table.GetBest(4), nullptr);
}

TEST(CityAreaTriggers, NextTokenReadsAList) {
    int v = -1;
    const char* s = AreaTriggerTable::NextToken("501_502", '_', &v);
    EXPECT_EQ(v, 501);
    s = AreaTriggerTable::NextToken(s, '_', &v);
    EXPECT_EQ(v, 502);
    EXPECT_EQ(AreaTriggerTable::NextToken(s, '_', &v), nullptr);
    EXPECT_EQ(AreaTriggerTable::NextToken(nullptr, '_', &v), nullptr);
    // An empty token leaves the value alone.
    v = 7;
    s = AreaTriggerTable::NextToken("_12", '_', &v);
    EXPECT_EQ(v, 7);
    // A token longer than the buffer is cut, never copied past it.
    std::string longToken(600, '9');
    longToken += "_3";
    s = AreaTriggerTable::NextToken(longToken.c_str(), '_', &v);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "3");
}

TEST(CityPlaceLoader, FileNameByVariant) {
    StandIn::Reset();
    PlaceLoader loader;
    struct Case {
        int place;
        bool network, clock, reverse;
        const char* name;
    } cases[] = {
        {0, false, false, false, "Place_vesmor_000.plce"},    {12, false, false, true, "Place_vesmor_012_r.plce"},
        {12, false, true, true, "Place_vesmor_012_m.plce"},   {12, true, true, true, "Place_vesmor_012_net.plce"},
        {501, false, true, false, "Place_vesmor_501_m.plce"}, {502, false, true, true, "Place_vesmor_502.plce"},
        {501, true, false, true, "Place_vesmor_501.plce"},
    };
    for (const Case& c : cases) {
        NetStatePtr->SetU32(NetState::kModeWord, c.network ? 0x100u : 0u);
        PlayerDataPtr->SetU8(PlayerData::kClockHeld, c.clock ? 1 : 0);
        char name[64];
        loader.PlaceFileName(name, sizeof name, 0, c.place, c.reverse);
        EXPECT_STREQ(name, c.name);
    }
    NetStatePtr->SetU32(NetState::kModeWord, 0);
}

TEST(CityPlaceLoader, DoorPointStepsAwayFromTheDoor) {
    const Vector3 min{0, 0, 0}, max{20, 0, 10};
    struct Case {
        int direction;
        float x, z;
    } cases[] = {{0, 10, 10}, {1, 0, 5}, {2, 20, 5}, {3, 10, 0}};
    for (const Case& c : cases) {
        Vector3 out{};
        PlaceLoader::GetDoorPoint(&out, &min, &max, c.direction, false);
        EXPECT_FLOAT_EQ(out.x, c.x) << c.direction;
        EXPECT_FLOAT_EQ(out.z, c.z) << c.direction;
        PlaceLoader::GetDoorPoint(&out, &min, &max, c.direction, true);
        EXPECT_FLOAT_EQ(out.x, 10.0f);
        EXPECT_FLOAT_EQ(out.z, 5.0f);
    }
}

// A trigger record of a placement file: rectangle, category, name word or
// string (pool offset + 1), direction and priority.
std::vector<uint8_t> TriggerRecord(float x0, float z0, float x1, float z1, int category, uint32_t name,
                                   uint32_t nameRef, int direction, uint32_t value = 0) {
    Record r(52);
    r.F32(0, x0).F32(4, z0).F32(8, x1).F32(12, z1).U32(16, uint32_t(category)).U32(20, name).U32(24, value);
    r.U8(36, uint8_t(int8_t(direction))).U8(37, 0).U32(40, nameRef);
    return r.bytes;
}

class CityPlaces : public city_test::CityFixture {
protected:
    // The street (place 0) has a door (kind 7) to the shop, place 501; the
    // shop has a door back to the street and two list doors naming it.
    void SetUp() override {
        CityFixture::SetUp();
        files.place.triggers.push_back(TriggerRecord(-10, -10, 10, 10, 7, 501, 0, 1, 2));
        city_test::PlaceSpec shop;
        shop.areas.push_back(city_test::AreaRecord(city_test::AreaSpec()));
        shop.starts.push_back(city_test::StartRecord(300, 0, 300));
        shop.pool = std::string("7_0\0") + std::string("0_9\0", 4);
        shop.triggers.push_back(TriggerRecord(100, 100, 120, 110, 7, 0, 0, 2));
        shop.triggers.push_back(TriggerRecord(200, 200, 220, 210, 8, 0, 1, 1));
        shop.triggers.push_back(TriggerRecord(400, 400, 420, 410, 8, 0, 5, 1));
        files.areaEntries.push_back({HashName("Place_vesmor_501.plce"), shop.Build()});
        files.areaEntries.push_back({HashName("WALKER_vesmor_001.cif"), WalkerTable()});
    }
    // Companion 5 (model 803, parameters 1) has an entry and is current.
    static GameRecord* MakeCompanionCurrent() {
        GameRecord* r = CompanionDataPtr;
        r->SetS32(CompanionData::kEntryCount, 1);
        r->SetS32(CompanionData::kEntries, 5);
        r->SetS32(CompanionData::kEntries + 4, 803);
        r->SetS32(CompanionData::kEntries + 16, 1);
        CompanionData::SetCurrent(r, 5);
        return r;
    }
    static std::vector<uint8_t> WalkerTable() {
        Record head(12 + 68);
        head.U32(0, city::CitizenInfo::kMagic).U32(4, 1);
        head.S16(12, 855).U32(16, 700).S16(12 + 18, 1);
        return head.bytes;
    }
};

TEST_F(CityPlaces, WalkingThroughADoorEntersTheOtherPlace) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    // The player stands on the door's rectangle facing it (the door's
    // direction 1 is 0 degrees, the player's yaw less 90) and presses circle.
    c->player->Position() = Vector3{0, 0, 0};
    c->player->rotate.angles.y = 90.0f;
    PadControl::SetHeld(kPadCircle);
    Frame(c);
    PadControl::SetHeld(0);
    EXPECT_EQ(c->placeLoader->GetState(), 1);
    EXPECT_TRUE(c->IsBusy());
    for (int i = 0; i < 80 && c->placeLoader->GetState() != 0; ++i) {
        FrameClockControl::Advance();
        Frame(c);
    }
    EXPECT_EQ(c->placeLoader->GetState(), 0);
    EXPECT_EQ(::CityState::GetPlace(CityStatePtr), 501);
    EXPECT_EQ(c->player->markPlace, 501) << "the player's place word follows the place";
    EXPECT_EQ(c->currentMode, city::CityState::kModeMovePlace);
    Frame(c);
    EXPECT_EQ(c->currentMode, city::CityState::kModeFreeRoam);
    // The street is place 0: the kind-7 door naming it (centre, no companion)
    // decides, and the list doors after it are not walked.
    EXPECT_FLOAT_EQ(c->player->Position().x, 110.0f);
    EXPECT_FLOAT_EQ(c->player->Position().z, 105.0f);
    EXPECT_EQ(HostTrace::EventCount("PlaceLoader::Door"), 1u);
}

TEST_F(CityPlaces, LaterListDoorDecidesAndWalkersFallBackToChapterOne) {
    // Without a kind-7 door the later of the two list doors wins.
    files.areaEntries.erase(files.areaEntries.end() - 2);
    city_test::PlaceSpec shop;
    shop.areas.push_back(city_test::AreaRecord(city_test::AreaSpec()));
    shop.pool = std::string("7_0\0", 4) + std::string("0_9\0", 4);
    shop.triggers.push_back(TriggerRecord(200, 200, 220, 210, 8, 0, 1, 1));
    shop.triggers.push_back(TriggerRecord(400, 400, 420, 410, 8, 0, 5, 1));
    files.areaEntries.push_back({HashName("Place_vesmor_501.plce"), shop.Build()});
    StoryProgressPtr->SetS32(0, 4);
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    c->placeLoader->Enter(501, true);
    EXPECT_FLOAT_EQ(c->player->Position().x, 410.0f);
    EXPECT_FLOAT_EQ(c->player->Position().z, 405.0f);
    EXPECT_EQ(HostTrace::EventCount("PlaceLoader::Door"), 2u);
    // Back in the street at chapter 4: no chapter-4 walkers, chapter 1's come.
    HostTrace::Reset();
    c->placeLoader->Enter(0, true);
    bool walkers = false;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "PlaceLoader::People" && r.args.size() == 1 &&
            r.args[0].AsInt() == int(HashName("WALKER_vesmor_001.cif")))
            walkers = true;
    EXPECT_TRUE(walkers);
}

// The town's place word changes once the new place's people are in and the
// player stands at its door, not before.
TEST_F(CityPlaces, ThePlaceWordChangesAfterThePlayerIsAtTheDoor) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    HostTrace::Reset();
    c->placeLoader->Enter(501, true);
    long door = -1, place = -1;
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "PlaceLoader::Door" && door < 0) door = long(i);
        if (calls[i].op == "CityState::SetPlace" && place < 0) place = long(i);
    }
    ASSERT_GE(door, 0);
    ASSERT_GE(place, 0);
    EXPECT_LT(door, place);
    EXPECT_EQ(::CityState::GetPlace(CityStatePtr), 501);
}

TEST_F(CityPlaces, MissingPlaceFileLeavesNoDoors) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    ASSERT_EQ(c->areaTriggers->count, 1);
    c->placeLoader->Enter(777, true);
    EXPECT_EQ(c->areaTriggers->count, 0);
    // Entering the same place again does not move the player.
    c->player->Position() = Vector3{5, 0, 5};
    c->placeLoader->placeChanged = 0;
    c->placeLoader->Enter(777, true);
    EXPECT_FLOAT_EQ(c->player->Position().x, 5.0f);
    EXPECT_EQ(c->placeLoader->placeChanged, 0);
}

// The old place's people are gone before the new ones load: the heaps are
// compacted in between, on a place change and on a special people file.
TEST_F(CityPlaces, HeapsAreCompactedBetweenTheOldPeopleAndTheNew) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    const auto order = [] {
        std::string ops;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "CompactHeaps" || r.op == "MemoryCleanupSecond" || r.op == "PlaceLoader::CopyPlaceInfo")
                ops += std::string(r.op) + ";";
        return ops;
    };
    HostTrace::Reset();
    c->placeLoader->Enter(501, true);
    EXPECT_EQ(order().rfind("CompactHeaps;MemoryCleanupSecond;", 0), 0u) << order();
    HostTrace::Reset();
    c->placeLoader->LoadSpecialPeople(HashName("missing.cif"));
    EXPECT_EQ(order().rfind("CompactHeaps;MemoryCleanupSecond;", 0), 0u) << order();
}

// Shops, clubs and the other special places send the current companion away;
// an ordinary place keeps it.
TEST_F(CityPlaces, ASpecialPlaceDismissesTheCompanion) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    GameRecord* r = MakeCompanionCurrent();
    c->companions->AddById(5, false);
    c->companions->SetSelectedById(5);
    c->placeLoader->Enter(777, true);
    EXPECT_EQ(CompanionData::GetCurrent(r), 5);
    c->placeLoader->Enter(501, true);
    EXPECT_EQ(CompanionData::GetCurrent(r), -1);
    EXPECT_EQ(c->companions->GetSelectedId(), -1);
}

// A place hands its set-up's citizen settings to the citizen manager; only a
// street reloads the district's route graph.
TEST_F(CityPlaces, APlaceHandsOverItsCitizenSettingsAndAStreetReloadsTheRoutes) {
    files.areaEntries.push_back({HashName("vesmor_citizen_area.bin"), Record(4 + 32)
                                                                          .U32(0, 2)
                                                                          .U32(4, 1)
                                                                          .U32(8, 1)
                                                                          .F32(12, 0)
                                                                          .F32(16, 0)
                                                                          .U32(20, 2)
                                                                          .U32(24, 1)
                                                                          .F32(28, 50)
                                                                          .F32(32, 0)
                                                                          .bytes});
    files.areaEntries.push_back({HashName("vesmor_citizen_route.bin"), Record(12).U32(0, 1).U32(4, 1).U32(8, 2).bytes});
    city_test::PlaceSpec hall;
    hall.areas.push_back(city_test::AreaRecord(city_test::AreaSpec()));
    hall.scenes.push_back(Record(52).U32(20, 7).U8(48, 0).bytes);
    hall.setups.push_back(Record(36).Vec(0, 2, 2, 2).Vec(12, 3, 3, 3).bytes);
    files.areaEntries.push_back({HashName("Place_vesmor_502.plce"), hall.Build()});
    city_test::PlaceSpec office = hall;
    office.scenes[0] = Record(52).U32(20, 4).U8(48, 1).bytes;
    office.setups.clear();
    files.areaEntries.push_back({HashName("Place_vesmor_503.plce"), office.Build()});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    ASSERT_EQ(c->routeGraph->Count(), 2);
    c->routeGraph->Clear();

    c->placeLoader->Enter(502, true);
    const city::CitizenManager* m = c->citizens;
    EXPECT_EQ(m->walkerLimit, 7);
    EXPECT_FLOAT_EQ(m->defaultScale.x, 2.0f);
    EXPECT_FLOAT_EQ(m->listedScale.z, 3.0f);
    EXPECT_TRUE(m->placeFlag);
    EXPECT_EQ(c->routeGraph->Count(), 0);
    // No set-up records: the vectors stay; the scene record is the new one.
    c->placeLoader->Enter(503, true);
    EXPECT_EQ(m->walkerLimit, 4);
    EXPECT_FLOAT_EQ(m->defaultScale.y, 2.0f);
    EXPECT_FALSE(m->placeFlag);

    c->placeLoader->Enter(0, true);
    ASSERT_EQ(c->routeGraph->Count(), 2);
    EXPECT_FLOAT_EQ(RouteGraph::GetNode(c->routeGraph, 2)->x, 50.0f);
}

// Leaving the street at the town's start hides the characters that outlive
// the change and forgets the talk target; their next update shows them.
TEST_F(CityPlaces, LeavingTheStreetHidesWhatStaysAndForgetsTheTalkTarget) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    Record rec(68);
    rec.S16(0, 803).U32(4, 900);
    auto* guard = SceneNew<city::CitizenTypeC>();
    guard->Initialize(rec.bytes.data());
    c->citizens->AddEventCharacter(guard);
    c->citizenAccess->nearest[0] = city::ActionCitizenAccess::Slot{5.0f, guard};
    c->citizenAccess->candidateCount = 1;
    c->placeLoader->EnterQuick(501);
    EXPECT_FALSE(guard->stateFlags & city::CharacterBase::kVisible);
    EXPECT_EQ(c->citizenAccess->nearest[0].character, nullptr);
    EXPECT_EQ(c->citizenAccess->candidateCount, 0);
    Frame(c);
    EXPECT_TRUE(guard->stateFlags & city::CharacterBase::kVisible);
    EXPECT_EQ(c->player->markPlace, 501);
    // From a building nothing is hidden; ShowAll shows what HideAll hid.
    c->placeLoader->EnterQuick(0);
    EXPECT_EQ(c->player->markPlace, 0);
    EXPECT_TRUE(guard->stateFlags & city::CharacterBase::kVisible);
    c->citizens->HideAll();
    EXPECT_FALSE(guard->stateFlags & city::CharacterBase::kVisible);
    c->citizens->ShowAll();
    EXPECT_TRUE(guard->stateFlags & city::CharacterBase::kVisible);
}
}  // namespace

namespace {
// The quick entry drops a saved crime left in the record (the town's entry
// has taken it back already) and keeps a running one again on a street.
TEST_F(CityPlaces, TheQuickEntryDropsTheSavedCrimeAndKeepsARunningOne) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    const uint32_t stale[CrimeEventState::kSavedCrimeWords] = {4, 0, 0x123, 1, 0, 1};
    CrimeEventState::SaveCrime(CityStatePtr, 0, stale);
    c->placeLoader->EnterQuick(501);
    EXPECT_EQ(CityStatePtr->U8(CrimeEventState::kSavedCrimeValid), 0) << "a building keeps nothing";
    CrimeEventState::SaveCrime(CityStatePtr, 0, stale);
    city::CrimeEventManager* crimes = c->eventHub->crimes;
    crimes->block.state = city::CrimeEventManager::kRunning;
    crimes->block.crimeKey = 0x456;
    c->placeLoader->EnterQuick(0);
    ASSERT_EQ(CityStatePtr->U8(CrimeEventState::kSavedCrimeValid), 1) << "the running crime is kept";
    EXPECT_EQ(CityStatePtr->U32(CrimeEventState::kSavedCrime + 8), 0x456u) << "not the stale one";
    crimes->block.state = 0;
}
}  // namespace

namespace {
// Through a door the player enters the new place's camera area at once, even
// one that asks for a facing direction the player does not face.
TEST_F(CityPlaces, ADoorEntersAFacingAreaWithoutTheWait) {
    files.areaEntries.erase(files.areaEntries.end() - 2);
    city_test::PlaceSpec shop;
    city_test::AreaSpec area;
    area.angle = 11;
    area.facing = 2;  // 180 degrees; the door back faces the player at 0
    shop.areas.push_back(city_test::AreaRecord(area));
    shop.triggers.push_back(TriggerRecord(100, 100, 120, 110, 7, 0, 0, 2));
    files.areaEntries.push_back({HashName("Place_vesmor_501.plce"), shop.Build()});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    c->placeLoader->Enter(501, true);
    Frame(c);
    EXPECT_EQ(c->bgMap->areas->GetCurrentAngle(), 11);
}
}  // namespace

namespace {
// The town's quick entry brings the current companion in beside the player,
// wherever the companion's record last left it.
TEST_F(CityPlaces, TheQuickEntryBringsTheCompanionInBesideThePlayer) {
    GameRecord* r = MakeCompanionCurrent();
    CompanionData::SetSlotId(r, 0, 5);
    const float far[3] = {500.0f, 0.0f, 500.0f};
    CompanionData::SetSlotPosition(r, 0, far);
    files.place.starts[0] = city_test::StartRecord(40, 2, 30);
    // The street's people file, empty: loading it loads the companion.
    Record people(12);
    people.U32(0, city::CitizenInfo::kMagic);
    files.areaEntries.push_back({HashName("NPC_DATA_vesmor_000.cif"), people.bytes});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    const city::CharacterBase* companion = c->companions->GetCurrent();
    ASSERT_NE(companion, nullptr);
    // Free room all round: the companion stands 8 to the player's side
    // (its yaw plus 90 degrees), facing the player's way.
    const Vector3& p = c->player->Position();
    ASSERT_FLOAT_EQ(p.x, 40.0f) << "the player stands at the street's start";
    EXPECT_NEAR(companion->Position().x, p.x + 8.0f, 1e-3f);
    EXPECT_NEAR(companion->Position().y, p.y, 1e-3f);
    EXPECT_NEAR(companion->Position().z, p.z, 1e-3f);
    EXPECT_NEAR(companion->Yaw(), c->player->Yaw(), 1e-3f);
}
}  // namespace

namespace {
// A place change reloads the companion; the distance it keeps from the
// player survives.
TEST_F(CityPlaces, ThePlaceChangeKeepsTheCompanionsFollowDistance) {
    GameRecord* r = MakeCompanionCurrent();
    CompanionData::SetSlotId(r, 0, 5);
    Record people(12);
    people.U32(0, city::CitizenInfo::kMagic);
    files.areaEntries.push_back({HashName("NPC_DATA_vesmor_000.cif"), people.bytes});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    ASSERT_NE(c->companions->GetCurrent(), nullptr);
    EXPECT_FLOAT_EQ(c->companions->GetFollowDistance(), city::CompanionAiBase::kNear);
    c->companions->SetFollowDistance(35.0f);
    c->companions->SetFollowDistance(0.0f);  // ignored
    c->placeLoader->Enter(777, true);
    ASSERT_NE(c->companions->GetCurrent(), nullptr);
    EXPECT_FLOAT_EQ(c->companions->GetFollowDistance(), 35.0f);
    c->placeLoader->Apply();
    EXPECT_FLOAT_EQ(c->companions->GetFollowDistance(), 35.0f);

    c->companions->Dismiss();
    EXPECT_FLOAT_EQ(c->companions->GetFollowDistance(), 0.0f);
}

// Rebuilding a street's people keeps a running crime: it is saved before the
// people go and taken back once the new ones are in.
TEST_F(CityPlaces, RebuildingAStreetsPeopleSavesAndRestoresTheRunningCrime) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    ASSERT_EQ(::CityState::GetPlace(CityStatePtr), 0);
    c->eventHub->crimes->block.state = city::CrimeEventManager::kRunning;
    HostTrace::Reset();
    c->placeLoader->Apply();
    EXPECT_EQ(HostTrace::Count("CrimeEventState::SaveCrime"), 1u);
    EXPECT_EQ(c->eventHub->crimes->block.state, city::CrimeEventManager::kRunning);
    c->eventHub->crimes->block.state = 0;
}

// A network town's people files are named by the mission: the place's table
// and the extra file; the story's own extra files stay away.
TEST_F(CityPlaces, ANetworkTownTakesItsPeopleFilesFromTheMission) {
    Record people(12);
    people.U32(0, city::CitizenInfo::kMagic);
    files.areaEntries.push_back({HashName("NET_EXTRA.cif"), people.bytes});
    files.areaEntries.push_back({HashName("NPC_DATA_vesmor_KOS.cif"), people.bytes});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    const auto loaded = [](const char* name) {
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "PlaceLoader::People" && r.args.size() == 1 && r.args[0].AsInt() == int(HashName(name)))
                return true;
        return false;
    };
    const auto reenterStreet = [c] {
        c->placeLoader->Enter(501, true);
        HostTrace::Reset();
        c->placeLoader->Enter(0, true);
    };
    NetMissionControl::SetNpcFileName(1, "NET_EXTRA.cif");
    reenterStreet();
    EXPECT_TRUE(loaded("NPC_DATA_vesmor_KOS.cif"));
    EXPECT_FALSE(loaded("NET_EXTRA.cif"));

    NetState::SetActive(NetStatePtr, 1);
    reenterStreet();
    EXPECT_FALSE(loaded("NPC_DATA_vesmor_KOS.cif"));
    EXPECT_TRUE(loaded("NET_EXTRA.cif"));

    // The stand-in's own names: the current place's table, no extra file.
    char name[256];
    NetMissionControl::SetNpcFileName(1, nullptr);
    GetNetworkNpcFileName(name, int(sizeof name), 0);
    EXPECT_STREQ(name, "NPC_DATA_vesmor_000.cif");
    GetNetworkNpcFileName(name, int(sizeof name), 1);
    EXPECT_STREQ(name, "");
    GetNetworkNpcFileName(name, int(sizeof name), 2);
    EXPECT_STREQ(name, "");
    GetNetworkNpcFileName(name, 9, 0);
    EXPECT_STREQ(name, "NPC_DATA");
}
}  // namespace
