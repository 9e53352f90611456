// The town's collision (hostcore's mesh and the town's checks), the object
// registry and the small tables with the alpha blend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city_test_env.h"
#include "host/BgCollision.h"
#include "host/Motion.h"
#include "host/ObjectManager.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/BlendAlpha.h"
#include "scene/city/world/CityTables.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "tests/support/TownCollisionFixture.h"

namespace {
using city_test::EntryFromManifest;
using city_test::PackFromManifest;

using town_fixture::kCollision;
using town_fixture::kMaterials;

class CityCollision : public city_test::CityFixture {
protected:
    // The map pack of the angle, with or without its ".cli".
    void Load(city::CityState* city, bool withCollision) {
        std::string text = std::string(kMaterials) + (withCollision ? kCollision : "");
        pack = PackFromManifest(text);
        ASSERT_TRUE(reader.Attach(pack.data(), uint32_t(pack.size())));
        city->bgMap->collision->LoadForAngle(0, 1, 13, &reader);
    }
    std::vector<uint8_t> pack;
    PackReader reader;
};

TEST_F(CityCollision, MaterialsSetTheGroupModesAndAMissingOneDisablesTheGroup) {
    city::CityState* city = Enter();
    Load(city, true);
    city::BgCollision* c = city->bgMap->collision;
    ASSERT_TRUE(c->HasData());
    EXPECT_EQ(c->GroupMode(HashName("G001")), 1) << "flags 1: mode A";
    EXPECT_EQ(c->GroupMode(HashName("W001")), 2) << "flags 5: mode B";
    EXPECT_TRUE(c->IsGroupEnabled(HashName("W001")));
    EXPECT_FALSE(c->IsGroupEnabled(HashName("K001"))) << "no material: disabled";
}

TEST_F(CityCollision, APackWithoutCollisionLeavesTheAngleWithNone) {
    city::CityState* city = Enter();
    Load(city, true);
    Load(city, false);
    city::BgCollision* c = city->bgMap->collision;
    EXPECT_FALSE(c->HasData());
    Vector3 p{195, 9, 0};
    c->SnapToGround(&p, 7.0f);
    EXPECT_FLOAT_EQ(p.y, 9.0f) << "no collision answers as if nothing were there";
    EXPECT_FLOAT_EQ(c->CastLine(&p, 33.0f, 0.0f), 33.0f);
}

TEST_F(CityCollision, ThePlayerIsSweptInSevenUnitStepsAndGrounded) {
    city::CityState* city = Enter();
    Load(city, true);
    city::PlayerTypeBMale* player = city->player;
    player->ChangeMotion(0x3B736CA0u, false);  // the root node rests at the figure's origin
    city::BgCollisionCheckPlayer check(player);
    struct Case {
        float from, to;
        size_t queries;
    } cases[] = {{0, 20, 3}, {0, 6.9f, 1}, {10, 10, 1}};
    for (const Case& k : cases) {
        player->previousPosition = Vector3{100 + k.from, 0, 0};
        player->Position() = Vector3{100 + k.to, 8, 0};
        const size_t before = HostTrace::Count("BgCollision::Query");
        check.Check(city->bgMap->collision, &city->bgMap->collision->materials);
        EXPECT_EQ(HostTrace::Count("BgCollision::Query") - before, k.queries) << k.to - k.from;
        EXPECT_FLOAT_EQ(player->Position().y, 2.0f);
        EXPECT_EQ(player->groundMaterial, 3);
    }
    // Into the wall: pushed back out of it, with the angle it met it at.
    player->previousPosition = Vector3{190, 0, 0};
    player->Position() = Vector3{198, 2, 0};
    EXPECT_TRUE(check.Check(city->bgMap->collision, &city->bgMap->collision->materials));
    EXPECT_NEAR(player->Position().x, 193.0f, 1e-3f);
    EXPECT_NE(player->wallAngle, 0.0f);
}

TEST(CityCollisionLists, AddCheckRefusesNullABadListAndAFullPool) {
    StandIn::Reset();
    city::BgCollision c;
    ASSERT_TRUE(c.Init(2, 1));
    city::BgCollisionCheckPlayer a(nullptr), b(nullptr), d(nullptr);
    EXPECT_FALSE(c.AddCheck(nullptr, 0, false));
    EXPECT_FALSE(c.AddCheck(&a, 1, false));
    EXPECT_TRUE(c.AddCheck(&a, 0, false));
    EXPECT_TRUE(c.AddCheck(&b, 0, false));
    EXPECT_FALSE(c.AddCheck(&d, 0, false));
    c.ResetLists();
    EXPECT_TRUE(c.AddCheck(&d, 0, false));
}

// --- the object registry ---

class CityRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        registry.Init(7, 150, -2500, -2500, 5000);
    }
    void TearDown() override { StandIn::Reset(); }
    city::ObjectCollisionRegistry registry;
};

TEST_F(CityRegistry, CellsFollowTheSquareAroundTheCharacter) {
    EXPECT_EQ(registry.CellIndexOf(0, 0, 10), 0) << "a square over the centre lines goes to the root";
    EXPECT_EQ(registry.CellIndexOf(2495, 0, 10), -1) << "a square leaving the area is filed nowhere";
    const int fine = registry.CellIndexOf(1000, 1000, 10);
    EXPECT_GE(fine, registry.levelOffset[7]) << "a small square away from the lines sits in a finest cell";
}

TEST_F(CityRegistry, TheRootIsACandidateOfEveryQueryAndRolesAndAlphaFilter) {
    city::PlayerTypeBMale self, centre, far, faded, other;
    self.Position() = Vector3{1000, 0, 1000};
    centre.Position() = Vector3{1010, 0, 1000};  // near self, filed in a fine cell
    centre.roleFlags = 4;
    far.Position() = Vector3{0, 0, 0};  // the root cell
    far.roleFlags = 4;
    faded.Position() = Vector3{1005, 0, 1000};
    faded.roleFlags = 4;
    faded.alpha = 0.3f;
    other.Position() = Vector3{1002, 0, 1002};
    other.roleFlags = 0x100;
    for (city::CharacterBase* c : {(city::CharacterBase*)&self, (city::CharacterBase*)&centre,
                                   (city::CharacterBase*)&far, (city::CharacterBase*)&faded,
                                   (city::CharacterBase*)&other})
        registry.Register(c);
    city::CharacterBase* out[10];
    EXPECT_EQ(registry.QueryNeighbours(&self, out, 10, 0x8C, nullptr, 0, 20), 1);
    EXPECT_EQ(out[0], &centre) << "alpha 0.3 is never returned; other roles are filtered";
    EXPECT_EQ(registry.QueryNeighbours(&self, nullptr, 10, 0, nullptr, 0, 20), 2) << "mask 0: any role";
    EXPECT_EQ(registry.QueryNeighbours(&self, nullptr, 10, 0, nullptr, 0, 1450), 3)
        << "the root's character is a candidate of every query";
    EXPECT_EQ(registry.QueryNeighbours(&self, nullptr, 1, 0, nullptr, 0, 1450), 1) << "max stops the count";
}

TEST_F(CityRegistry, The151stRegistrationIsIgnored) {
    std::vector<city::PlayerTypeBMale> many(151);
    for (auto& c : many) registry.Register(&c);
    EXPECT_EQ(registry.NodeCount(), 150);
    registry.Clear();
    EXPECT_EQ(registry.NodeCount(), 0);
}

// --- small tables and the alpha blend ---

TEST(CityTables, CountsAreCheckedAgainstTheEntryAndLookUpsFallBack) {
    const std::vector<uint8_t> ids = EntryFromManifest("C 0x1 u32:5 u32:0 s16:801,-3");
    city::CitizenIdList list;
    list.Set(ids.data(), uint32_t(ids.size()));
    EXPECT_EQ(list.count, 2u) << "a count of 5 over an entry of 2 ids";
    EXPECT_TRUE(list.Contains(-3));
    EXPECT_FALSE(list.Contains(5));

    city::MotionSpeed speeds;
    EXPECT_FLOAT_EQ(speeds.Get(7), 1.0f) << "no table";
    const std::vector<uint8_t> sp = EntryFromManifest("C 0x1 u32:1 u32:0 u32:7 f32:1.5");
    speeds.Set(sp.data(), uint32_t(sp.size()));
    EXPECT_FLOAT_EQ(speeds.Get(7), 1.5f);
    EXPECT_FLOAT_EQ(speeds.Get(8), 1.0f);
}

TEST(CityTables, CrossedEventsCountFromAfterAToB) {
    const std::vector<uint8_t> ev = EntryFromManifest("C 0x1 u32:1 u32:0 u32:9 zero:2 u8:10,25,0,0,0,0");
    city::MotionFrameEventTable table;
    table.Set(ev.data(), uint32_t(ev.size()));
    const uint8_t* r = table.Find(9);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(city::MotionFrameEventTable::CrossedEvents(r, 8, 12), 0x1);
    EXPECT_EQ(city::MotionFrameEventTable::CrossedEvents(r, 28, 3), 0x3C) << "wrapped: the zero frames only";
    EXPECT_EQ(city::MotionFrameEventTable::CrossedEvents(r, 10, 25), 0x2) << "a = x is not crossed, b = x is";
}

TEST(CityBlendAlpha, FadesOverTicksAndADisabledBlendStaysOpaque) {
    StandIn::Reset();
    FrameClockControl::SetFrameTicks(1);
    Figure figure;
    city::BlendAlpha blend;
    blend.figure = &figure;
    blend.StartOverTicks(0, 30, 0.0f);
    int frames = 0;
    while (blend.running && frames < 40) {
        blend.Apply();
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(blend.alpha, 0.0f);
    EXPECT_FLOAT_EQ(FigureControl::Opacity(&figure), 0.0f);
    blend.enabled = false;
    blend.Apply();
    EXPECT_FLOAT_EQ(FigureControl::Opacity(&figure), 1.0f);
}
}  // namespace
