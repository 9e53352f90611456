// The stand-in's town services: the background collision and materials, the
// placement files, the town stage, the draw list and the map file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/BgCollision.h"
#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/DrawList.h"
#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/PlaceFile.h"
#include "host/SceneManager.h"
#include "host/Screen.h"
#include "host/Stage.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/support/TownCollisionFixture.h"

namespace {
std::vector<PackManifest::Entry> Parse(const std::string& text) {
    PackManifest::Manifest m;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing. A
    // failed parse is reported and the caller gets whatever entries there are.
    EXPECT_TRUE(PackManifest::Parse(text, "fixture.manifest", ".", &m, &error)) << error;
    return m.entries;
}
std::vector<uint8_t> EntryFromManifest(const std::string& text) {
    // Only the first entry counts; a manifest without entries gives empty data.
    const auto entries = Parse(text);
    return entries.empty() ? std::vector<uint8_t>() : entries[0].data;
}

using town_fixture::kCollision;
using town_fixture::kMaterials;

TEST(HostBgCollision, GroundPushAndDistancesOfASmallMesh) {
    StandIn::Reset();
    const std::vector<uint8_t> cli = EntryFromManifest(kCollision);
    BgCollision c;
    ASSERT_TRUE(c.Load(cli.data(), uint32_t(cli.size()), 42.0f));
    ASSERT_EQ(c.GroupCount(), 3);
    EXPECT_EQ(c.GroupAt(1), HashName("W001"));

    BgCollisionResult r{};
    // The wall stands at x = 200, as the line distance further down also shows. From 195 it is 5
    // away, so a radius of 7 overlaps it by 2 and the push is -2 along x.
    Vector3 p{195, 0, 0};
    EXPECT_TRUE(c.Query(&p, &r, 7.0f));
    EXPECT_FLOAT_EQ(r.groundHeight, 2.0f);
    EXPECT_EQ(r.groundGroup, HashName("G001"));
    EXPECT_NEAR(r.push.x, -2.0f, 1e-4f) << "out of the wall on the side it came from";
    c.DisableGroup(HashName("W001"));
    // The ground group is still enabled, yet the answer is false: the return value tells of a push
    // and not of ground found.
    EXPECT_FALSE(c.Query(&p, &r, 7.0f));

    // The wall has to be back for the line test: from x = 100 a quarter turn points along +x and
    // meets it after 100, well within the 500 asked for.
    c.EnableGroup(HashName("W001"));
    Vector3 from{100, 0, 0};
    EXPECT_NEAR(c.LineDistance(&from, 500.0f, 1.5707964f), 100.0f, 1e-3f);
    float around[4];
    // The wall is 100 away and the reach is 50, so the first direction reports the full reach.
    c.GetRadialDistances(&from, around, 4, 50.0f);
    EXPECT_FLOAT_EQ(around[0], 50.0f);
}

TEST(HostBgCollision, ADamagedFileIsRefusedWhole) {
    StandIn::Reset();
    std::vector<uint8_t> cli = EntryFromManifest(kCollision);
    BgCollision c;
    // A face naming vertex 40 of 12.
    std::vector<uint8_t> bad = cli;
    // Changes the low byte of one vertex index within the last 12 bytes; all else in the file
    // stays good.
    bad[bad.size() - 12 + 2] = 40;
    EXPECT_FALSE(c.Load(bad.data(), uint32_t(bad.size()), 42.0f));
    EXPECT_EQ(c.GroupCount(), 0);
    // Counts beyond the data.
    EXPECT_FALSE(c.Load(cli.data(), uint32_t(cli.size() - 1), 42.0f));
    // The file was the good one less its last byte, so the size alone refuses it.
    EXPECT_FALSE(c.IsLoaded());

    MaterialTable m;
    const std::vector<uint8_t> mtl = EntryFromManifest(kMaterials);
    EXPECT_FALSE(m.Load(mtl.data(), uint32_t(mtl.size() - 4)));
    // After a refused load the table answers lookups with null.
    EXPECT_EQ(m.Find(HashName("G001")), nullptr);
}

TEST(HostPlaceFile, SectionsFollowTheHeaderAndOverrunsAreRefused) {
    StandIn::Reset();
    // One start record, one camera area, a 4-byte pool.
    std::vector<uint8_t> file = EntryFromManifest(
        "P 0x1 text:PLCE u32:4 u32:0,1,0,1,0,0 f32:1,2,3 f32:1,1,1 s16:2,0,7 zero:178 text:\"abc\\0\"");
    // The header is 32 bytes, the start record 24 and the camera area 6 + 178 = 184; with the pool
    // of 4 the file is 244 bytes long.
    PlaceFile place;
    ASSERT_TRUE(place.Open(file.data(), uint32_t(file.size())));
    EXPECT_EQ(place.Count(PlaceFile::kStart), 1u);
    EXPECT_EQ(place.Count(PlaceFile::kScene), 0u);
    // An empty section gives null and not the address of the section after it.
    EXPECT_EQ(place.Records(PlaceFile::kScene), nullptr);
    EXPECT_FLOAT_EQ(ReadF32LE(place.Records(PlaceFile::kStart) + 4), 2.0f);
    // The camera area begins at 32 + 24 = 56, and its third s16 is the 7.
    EXPECT_EQ(ReadS16LE(place.Records(PlaceFile::kCameraArea) + 4), 7);
    EXPECT_STREQ(reinterpret_cast<const char*>(place.StringPool()), "abc");

    file.resize(file.size() - 1);
    EXPECT_FALSE(place.Open(file.data(), uint32_t(file.size()))) << "the pool runs past the file";
    // The same object was open before; a refused Open also clears the counts of the earlier file.
    EXPECT_EQ(place.Count(PlaceFile::kStart), 0u);
    WriteU32LE(file.data() + 20, 0xFFFFFFFFu);
    EXPECT_FALSE(place.Open(file.data(), uint32_t(file.size()))) << "a count past the file";
}

TEST(HostStage, ObjectsComeFromTheMapPackAndKindTwoGoesToTheDrawList) {
    StandIn::Reset();
    // The stage is loaded with the same 0, 1 and 13 below, so the pack entry has to carry the name
    // these numbers give.
    const std::string name = std::string(GetMapFileName(1, 0, 1, 13, 1)) + ".stg";
    EXPECT_EQ(name, "stage_vesmor_013_01.stg");
    EXPECT_STREQ(GetMapFileName(2, 1, 1, 51, 1), "col_trevask_051_01");
    // Three records announced, two present: the count is cut to the entry.
    std::vector<PackWriter::Entry> entries;
    // Eight bytes come first, then 16 per record: the kind and three floats. The entry has 40
    // bytes, so (40 - 8) / 16 = 2 records fit, one of kind 2 and one of kind 1.
    for (const auto& e : Parse("MAP " + name + " u32:3 u32:0 u32:2 f32:1,2,3 u32:1 f32:4,5,6\n"))
        entries.push_back({e.key, e.data});
    const std::vector<uint8_t> pack = PackWriter::Build(entries);
    PackReader reader(pack.data(), uint32_t(pack.size()));
    Stage stage;
    ASSERT_TRUE(stage.Load(0, 1, 13, &reader));
    EXPECT_EQ(stage.GetAngle(), 13);
    EXPECT_EQ(stage.ObjectCount(2), 1);
    EXPECT_EQ(stage.ObjectCount(1), 1);
    // An index one past the last object of a kind gives null.
    EXPECT_EQ(stage.ObjectAt(2, 1), nullptr);

    DrawList list;
    // Room for one object, so the kind 2 object added first is the one that stays and is drawn
    // once by pass A.
    list.Reserve(1);
    list.Begin();
    list.Add(stage.ObjectAt(2, 0));
    list.Add(stage.ObjectAt(1, 0));
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 1) << "past its reserve the list takes nothing";
    list.DrawPassA();
    EXPECT_EQ(HostTrace::Count("Stage::Object::Draw"), 1u);
    stage.Unload();
    EXPECT_EQ(stage.GetAngle(), -1);
    EXPECT_FALSE(stage.Load(0, 1, 13, nullptr));
}

TEST(HostSceneManager, ReleasePendingDropsTheFirstRequestOnly) {
    StandIn::Reset();
    SceneManager* scenes = GetSceneManager();
    scenes->ReleasePending();
    const SceneRequest a = {2, {1, 0, 0}}, b = {1, {0, 0, 0}};
    scenes->AppendScene(&a);
    scenes->AppendScene(&b);
    // Requests leave in the order they were appended: scene 2 goes and scene 1 becomes the pending
    // one.
    scenes->ReleasePending();
    ASSERT_NE(scenes->GetPendingScene(), nullptr);
    EXPECT_EQ(scenes->GetPendingScene()->sceneId, 1);
}

// A value posted to the screen hands it over to the scene that was queued:
// no scene queued, or nothing posted (0), and the running scene goes on.
TEST(HostScreen, APostedValueEndsTheSceneForTheQueuedOne) {
    struct Case {
        int value;
        bool queued;
        bool ends;
    };
    for (const Case& c : {Case{1, true, true}, Case{0, true, false}, Case{1, false, false}}) {
        // Gives 11, 1 and 10 for the three cases, so a failure names its case.
        SCOPED_TRACE(c.value * 10 + c.queued);
        // Needed for each case: the request queued by an earlier one would otherwise let the last
        // case, which queues none, end the scene.
        StandIn::Reset();
        SceneManager* scenes = GetSceneManager();
        const SceneRequest battle = {2, {4001, 0, 0}};
        if (c.queued) scenes->AppendScene(&battle);
        Screen::PostValue(GetScreen(), c.value);
        EXPECT_EQ(scenes->IsChanging(), c.ends);
    }
    StandIn::Reset();
}

TEST(HostGraphics, TheViewProjectionIsTheProductOfTheLastMatrices) {
    StandIn::Reset();
    Matrix4 view{}, projection{};
    // Every fifth element is on the diagonal of a 4x4 matrix, so these scale by 2 and by 3. Their
    // product has 6 there whichever is multiplied first, so the test does not fix the order.
    for (int i = 0; i < 4; ++i) view.m[i * 5] = 2.0f, projection.m[i * 5] = 3.0f;
    Graphics::SetViewMatrix(&view);
    Graphics::SetProjectionMatrix(&projection);
    Matrix4 vp;
    Graphics::GetViewProjection(&vp);
    // With w taken as 1 the point becomes (6, 12, 18, 6), of which the second and the last are
    // checked.
    const Vector3 p{1, 2, 3};
    float out[4];
    Graphics::TransformPoint(&vp, &p, out);
    EXPECT_FLOAT_EQ(out[1], 12.0f);
    EXPECT_FLOAT_EQ(out[3], 6.0f);
    StandIn::Reset();
    Graphics::GetViewProjection(&vp);
    EXPECT_FLOAT_EQ(vp.m[5], 1.0f) << "identity again after the reset";
}
}  // namespace
