// The town's collision (hostcore's mesh and the town's checks), the object
// registry and the small tables with the alpha blend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city_test_env.h"
#include "host/BgCollision.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/ObjectManager.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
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

// The pack bytes and the reader are members rather than locals of Load, because the collision is
// read and then queried by the test body after Load has returned. Declaring the pack first also
// means the reader is destroyed before the bytes it is attached to.
class CityCollision : public city_test::CityFixture {
protected:
    // The map pack of the angle, with or without its ".cli".
    void Load(city::CityState* city, bool withCollision) {
        // Without collision the materials are still there, so the pack is valid and lacks just its
        // collision entry.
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
    // The second load goes over an angle that already holds data, so HasData turning false shows
    // that the old collision is dropped and not merely that none was ever loaded.
    Load(city, false);
    city::BgCollision* c = city->bgMap->collision;
    EXPECT_FALSE(c->HasData());
    Vector3 p{195, 9, 0};
    c->SnapToGround(&p, 7.0f);
    EXPECT_FLOAT_EQ(p.y, 9.0f) << "no collision answers as if nothing were there";
    // With nothing to hit, the cast hands back the full length it was given, here 33.
    EXPECT_FLOAT_EQ(c->CastLine(&p, 33.0f, 0.0f), 33.0f);
}

// Each sweep starts at previousPosition and ends at Position. Twenty units across take three
// queries, 6.9 take one, and a player who did not move across still gets one, since it has to be
// grounded too.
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
        // The trace keeps a running total, so the count before the check is subtracted to get the
        // queries of this row alone.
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
    // The wall stands at x = 200 and the player is held seven units off it: a move that aimed at
    // 198 ends at 193, five units back.
    EXPECT_NEAR(player->Position().x, 193.0f, 1e-3f);
    EXPECT_NE(player->wallAngle, 0.0f);
}

// A second wall at x = 300 in W002, a group citizens do not walk through.
const char* const kCitizenWalls =
    "MAP col_vesmor_013_01.cli text:BGCL u32:3,12,3 "
    "text:G001 zero:12 text:W001 zero:12 text:W002 zero:12 "
    "f32:0,2,-500 f32:500,2,-500 f32:500,2,500 f32:0,2,500 "
    "f32:200,0,-100 f32:200,0,100 f32:200,30,100 f32:200,30,-100 "
    "f32:300,0,-100 f32:300,0,100 f32:300,30,100 f32:300,30,-100 "
    "u8:0x2,0 u16:0,3,2,1,0 u8:0x2,0 u16:4,5,6,7,1 u8:0x2,0 u16:8,9,10,11,2\n"
    "MAP MT_vesmor_N_000_01.mtl text:MTBL u32:3 u32:3 key:G001 u32:0,1 u32:7 key:W001 u32:0,5 "
    "u32:8 key:W002 u32:0,0\n";

// The least that makes a concrete character. It starts at y 8, six units above the floor at y 2,
// so a height that is still 8 afterwards means the check never reached it.
class Bystander : public city::CharacterBase {
public:
    Bystander(float x, uint32_t roles = 0) {
        Position() = Vector3{x, 8, 0};
        roleFlags = roles;
    }
    // The AI given through SetAi is made with SceneNew, so it is released here with SceneDelete
    // when the character goes out of scope.
    ~Bystander() override { SceneDelete(ai); }
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
};

// Neither method does anything, so a change of position in the test comes from the collision check
// and not from the AI.
class StillAi : public city::CityCharacterAiBase {
public:
    void SetCharacter(city::CharacterBase*) override {}
    void Update(float) override {}
};

TEST_F(CityCollision, CitizensAreGroundedAndPushedOutOnlyWhereTheirContainerAndAiAllow) {
    files.AddCityScript("talking", "wait 5\nend\n");
    city::CityState* city = Enter();
    pack = PackFromManifest(kCitizenWalls);
    ASSERT_TRUE(reader.Attach(pack.data(), uint32_t(pack.size())));
    city->bgMap->collision->LoadForAngle(0, 1, 13, &reader);
    using M = city::CitizenManager;
    // A character with role bit 0x40 ends its container's check.
    Bystander guest(100, 0x40), behind(100);
    // The order of adding matters: the guest comes first, so ending the check at it also leaves
    // out the one behind, which has no role bits and would otherwise be grounded.
    city->citizens->lists[M::kActiveWalkers].Add(&guest);
    city->citizens->lists[M::kActiveWalkers].Add(&behind);
    city->bgMap->collision->Update();
    EXPECT_FLOAT_EQ(guest.Position().y, 8.0f);
    EXPECT_FLOAT_EQ(behind.Position().y, 8.0f) << "not reached";
    // The guest would end the check for later walkers too, so the list is emptied before the table
    // below uses it again.
    city->citizens->lists[M::kActiveWalkers].Clear();
    // The last row starts a script (it runs on past the test).
    struct Case {
        int list;
        bool ai, scriptRunning;
        // The walls stand at 200 (W001, flags 5) and 300 (W002, flags 0), so 198 and 298 are each
        // two units in front of one.
        float x;
        bool pushed;
        const char* what;
    } cases[] = {
        {M::kActiveWalkers, true, false, 298, true, "a walker with an idle AI is pushed out of the wall"},
        {M::kActiveWalkers, false, false, 298, false, "no AI: only grounded"},
        {M::kActiveWalkers, true, false, 198, false, "W001 is passable for citizens"},
        {M::kActivePoints, true, false, 298, false, "standing points are never pushed"},
        {M::kCompanions, true, false, 298, true, "companions while no script runs"},
        {M::kEnemies, true, false, 298, true, "enemies"},
        {M::kCompanions, true, true, 298, false, "companions stay while a script runs"},
    };
    for (const Case& k : cases) {
        city::CitySequenceManager* m = city->sequenceManager;
        // The script stays running once started, so this row has to come after the companion row
        // that needs an idle sequence manager.
        if (k.scriptRunning) {
            ASSERT_EQ(m->StartScriptById(int(HashName("talking")), 0), 1);
            m->Update(1.0f / 30.0f);
            ASSERT_FALSE(m->IsIdle());
        }
        Bystander c(k.x);
        if (k.ai) c.SetAi(SceneNew<StillAi>());
        city->citizens->lists[k.list].Add(&c);
        city->bgMap->collision->Update();
        EXPECT_FLOAT_EQ(c.Position().y, 2.0f) << k.what;
        // A push counts from one unit of movement in x; the wall angle below must agree with it,
        // being zero where the character was left in place.
        EXPECT_EQ(c.Position().x < k.x - 1.0f, k.pushed) << k.what << ": x " << c.Position().x;
        EXPECT_EQ(c.wallAngle != 0.0f, k.pushed) << k.what;
        // This holds for the rows that are not pushed as well: at 298 the correction is worked out
        // and stored in each case, and the AI, the list and the script decide just whether it is
        // applied to the position.
        if (k.x == 298) {
            EXPECT_GT(std::fabs(c.correction.x), 1.0f) << k.what << ": the push a blocked walk watches";
        }
        // The character is a local of this pass, so it must leave the list before it is destroyed,
        // or the next update would follow a dangling pointer.
        city->citizens->lists[k.list].Remove(&c);
    }
}

TEST(CityCollisionLists, AddCheckRefusesNullABadListAndAFullPool) {
    StandIn::Reset();
    city::BgCollision c;
    // Room for two checks and a single list, so list 0 is valid and list 1 is already out of
    // range.
    ASSERT_TRUE(c.Init(2, 1));
    // The checks are filed but not run here, so they need no character.
    city::BgCollisionCheckPlayer a(nullptr), b(nullptr), d(nullptr);
    EXPECT_FALSE(c.AddCheck(nullptr, 0, false));
    EXPECT_FALSE(c.AddCheck(&a, 1, false));
    EXPECT_TRUE(c.AddCheck(&a, 0, false));
    EXPECT_TRUE(c.AddCheck(&b, 0, false));
    EXPECT_FALSE(c.AddCheck(&d, 0, false));
    // Resetting gives the pool entries back: the check refused a moment ago now fits.
    c.ResetLists();
    EXPECT_TRUE(c.AddCheck(&d, 0, false));
}

// --- the object registry ---

class CityRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // Finest level 7, 150 nodes, and an area that runs from -2500 to 2500 on both axes.
        registry.Init(7, 150, -2500, -2500, 5000);
    }
    void TearDown() override { StandIn::Reset(); }
    city::ObjectCollisionRegistry registry;
};

TEST_F(CityRegistry, CellsFollowTheSquareAroundTheCharacter) {
    EXPECT_EQ(registry.CellIndexOf(0, 0, 10), 0) << "a square over the centre lines goes to the root";
    // The square reaches from 2485 to 2505, five units past the edge at 2500.
    EXPECT_EQ(registry.CellIndexOf(2495, 0, 10), -1) << "a square leaving the area is filed nowhere";
    const int fine = registry.CellIndexOf(1000, 1000, 10);
    // levelOffset[7] is the first index of the finest level, so any index from there on lies in
    // it.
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
    // Five units from self and with a matching role, so its low alpha is the one thing that keeps
    // it out of the results.
    faded.alpha = 0.3f;
    other.Position() = Vector3{1002, 0, 1002};
    other.roleFlags = 0x100;
    for (city::CharacterBase* c : {(city::CharacterBase*)&self, (city::CharacterBase*)&centre,
                                   (city::CharacterBase*)&far, (city::CharacterBase*)&faded,
                                   (city::CharacterBase*)&other})
        registry.Register(c);
    city::CharacterBase* out[10];
    // Mask 0x8C contains the role bit 4 but not 0x100, so within 20 units the centre character
    // alone passes. Self is not counted.
    EXPECT_EQ(registry.QueryNeighbours(&self, out, 10, 0x8C, nullptr, 0, 20), 1);
    EXPECT_EQ(out[0], &centre) << "alpha 0.3 is never returned; other roles are filtered";
    // A null output array is allowed and the matches are merely counted. The two are centre and
    // other.
    EXPECT_EQ(registry.QueryNeighbours(&self, nullptr, 10, 0, nullptr, 0, 20), 2) << "mask 0: any role";
    // The character at the origin is about 1414 units away (1000 times the square root of 2), so a
    // range of 1450 takes it in as the third.
    EXPECT_EQ(registry.QueryNeighbours(&self, nullptr, 10, 0, nullptr, 0, 1450), 3)
        << "the root's character is a candidate of every query";
    EXPECT_EQ(registry.QueryNeighbours(&self, nullptr, 1, 0, nullptr, 0, 1450), 1) << "max stops the count";
}

TEST_F(CityRegistry, The151stRegistrationIsIgnored) {
    // The vector gets its full size at once, so its elements do not move and the registered
    // pointers stay valid.
    std::vector<city::PlayerTypeBMale> many(151);
    for (auto& c : many) registry.Register(&c);
    EXPECT_EQ(registry.NodeCount(), 150);
    registry.Clear();
    EXPECT_EQ(registry.NodeCount(), 0);
}

// --- small tables and the alpha blend ---

TEST(CityTables, CountsAreCheckedAgainstTheEntryAndLookUpsFallBack) {
    // The header claims five ids, but after its eight bytes the entry has four left, enough for
    // two 16-bit ids. Set must limit the count to these or Contains would read past the end.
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
    // An id without a record gets the same neutral 1.0 as a missing table.
    EXPECT_FLOAT_EQ(speeds.Get(8), 1.0f);
}

TEST(CityTables, CrossedEventsCountFromAfterAToB) {
    // One record for id 9 with six event frames: 10, 25 and four zeros. Bit k of the result stands
    // for the k-th frame.
    const std::vector<uint8_t> ev = EntryFromManifest("C 0x1 u32:1 u32:0 u32:9 zero:2 u8:10,25,0,0,0,0");
    city::MotionFrameEventTable table;
    table.Set(ev.data(), uint32_t(ev.size()));
    const uint8_t* r = table.Find(9);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(city::MotionFrameEventTable::CrossedEvents(r, 8, 12), 0x1);
    // The span wraps past the end of the motion, so it covers frames after 28 and those up to 3.
    // The four zeros fall in it, giving bits 2 to 5: 4 + 8 + 16 + 32 = 0x3C.
    EXPECT_EQ(city::MotionFrameEventTable::CrossedEvents(r, 28, 3), 0x3C) << "wrapped: the zero frames only";
    EXPECT_EQ(city::MotionFrameEventTable::CrossedEvents(r, 10, 25), 0x2) << "a = x is not crossed, b = x is";
}

TEST(CityBlendAlpha, FadesOverTicksAndADisabledBlendStaysOpaque) {
    StandIn::Reset();
    // With one tick a frame, a fade of 30 ticks takes 30 calls of Apply.
    FrameClockControl::SetFrameTicks(1);
    Figure figure;
    city::BlendAlpha blend;
    blend.figure = &figure;
    blend.StartOverTicks(0, 30, 0.0f);
    int frames = 0;
    // The limit of 40 ends the loop even if the blend never stops, so that a failure shows in the
    // frame count instead of hanging.
    while (blend.running && frames < 40) {
        blend.Apply();
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(blend.alpha, 0.0f);
    EXPECT_FLOAT_EQ(FigureControl::Opacity(&figure), 0.0f);
    blend.enabled = false;
    // The fade left alpha at 0, yet a disabled blend writes full opacity to the figure.
    blend.Apply();
    EXPECT_FLOAT_EQ(FigureControl::Opacity(&figure), 1.0f);
}
}  // namespace
