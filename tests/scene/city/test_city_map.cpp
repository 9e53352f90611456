// The background map: which map pack an area change loads, when, and what
// is rebuilt from it; the place set-up that feeds it; map marks and fog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city_test_env.h"
#include "tests/support/ParamName.h"
#include "host/Adhoc.h"
#include "host/DrawList.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/Graphics.h"
#include "host/NetState.h"
#include "host/Stage.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/AreaTriggerTable.h"
#include "scene/city/ui/CXmlCreateScene.h"
#include "scene/city/ui/FogSettings.h"
#include "host/Console.h"
#include "scene/city/ui/MapMarkManager.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/city/world/CameraAreaTable.h"

namespace {
using city_test::AreaRecord;
using city_test::AreaSpec;
using city_test::PackFromManifest;

// Gives an empty string when nothing was queued or the first argument is not text, so a comparison
// fails instead of reading a missing record. The text is taken by its recorded length and needs no
// terminator.
std::string LastQueued() {
    const TraceRecord* r = HostTrace::Last("ResourceManager::QueueFile");
    return r && !r->args.empty() && r->args[0].kind == HostTrace::Value::kText
               ? std::string(r->args[0].s, r->args[0].len)
               : std::string();
}

// A map pack: the ground at height 2 over the whole street.
std::vector<uint8_t> MapPack(const std::string& collisionName) {
    // The four corners lie at x and z of plus or minus 500, all with y 2, so a player grounded on
    // this map stands at exactly 2. Only the collision entry's name differs from pack to pack.
    return PackFromManifest("MAP " + collisionName +
                            " text:BGCL u32:1,4,1 text:G001 zero:12 "
                            "f32:-500,2,-500 f32:500,2,-500 f32:500,2,500 f32:-500,2,500 u8:0x2,0 u16:0,3,2,1,0\n"
                            "MAP MT_vesmor_N_000_01.mtl text:MTBL u32:1 u32:4 key:G001 u32:0,0\n");
}

class CityMap : public city_test::CityFixture {
protected:
    void AddMapPack(const char* packName, const char* collisionName) {
        // The pack is stored before its address is registered, since the registration needs bytes
        // that stay alive. When packs grows, the inner vectors are moved and keep their buffers,
        // so addresses registered earlier stay valid.
        packs.push_back(MapPack(collisionName));
        ResourceControl::Add(HashName(packName), packs.back().data(), uint32_t(packs.back().size()));
    }
    std::vector<std::vector<uint8_t>> packs;
};

// One row of the switch table: the first fields set up the town, while pack and marks are the
// results expected from it.
struct SwitchCase {
    const char* name;
    int district;
    bool flag;
    bool network;
    int chapter;
    const char* pack;
    uint32_t marks;
};

class CityMapSwitch : public CityMap, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CityMapSwitch, TheAreasAngleLoadsItsPackAndTheMarksKeepTheUnswitchedId) {
    const SwitchCase& c = GetParam();
    // The place file is changed before Enter, because entering the town is what applies it.
    files.place.areas[0] = AreaRecord([] {
        AreaSpec a;
        a.angle = 51;
        return a;
    }());
    city::CityState* city = Enter();
    // All three packs are available in every case, so the name queued shows which one was chosen
    // and not which one could be found.
    AddMapPack("map_vesmor_245_01.pack", "col_vesmor_245_01.cli");
    AddMapPack("map_vesmor_051_01.pack", "col_vesmor_051_01.cli");
    AddMapPack("map_trevask_051_01.pack", "col_trevask_051_01.cli");
    CityStatePtr->SetS32(::CityState::kDistrict, c.district);
    if (c.flag) GameFlagSet(HashName("map_angle07_on"));
    if (c.network) NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    StoryProgressPtr->SetS32(0, c.chapter);
    city::BgMapManager* map = city->bgMap;
    // After the reset, the Update below counts as entering the area anew. Update only notes the
    // change; LoadPending then fetches the pack and rebuilds the map from it.
    map->areas->Reset();
    map->Update(Vector3{0, 0, 0}, 0.0f, 0, 0, 0);
    map->LoadPending(0.0f);
    EXPECT_EQ(LastQueued(), c.pack);
    EXPECT_TRUE(map->reloaded);
    // The marks go by the area's own angle, so this is 51 even when the pack of angle 245 was
    // loaded.
    EXPECT_EQ(map->marks->currentVariant, c.marks);
    EXPECT_TRUE(map->collision->HasData());
}

// The flag or chapter 10 is enough to turn angle 51 into 245, but only in district 0 and outside
// network mode. The last row has both the flag and the chapter, and still gets the plain pack.
const SwitchCase kSwitchCases[] = {
    {"district 0 with the flag", 0, true, false, 0, "map_vesmor_245_01.pack", 51},
    {"district 0 in chapter 10", 0, false, false, 10, "map_vesmor_245_01.pack", 51},
    {"district 0 without the switch", 0, false, false, 0, "map_vesmor_051_01.pack", 51},
    {"district 1 with the flag", 1, true, false, 0, "map_trevask_051_01.pack", 51},
    {"network mode ignores the flag", 0, true, true, 10, "map_vesmor_051_01.pack", 51},
};
INSTANTIATE_TEST_SUITE_P(Angles, CityMapSwitch, ::testing::ValuesIn(kSwitchCases),
                         test_names::By<SwitchCase>([](const SwitchCase& c) { return c.name; }));

// The loader waits for the archive only while hostcore says its load is
// not over.
TEST_F(CityMap, TheLoaderWaitsOnlyForALoadNotOver) {
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        HostTrace::Reset();
        // Fixes the answer of IsLoaded for this pass, so both branches can be tested without a
        // real load.
        HostTrace::SetResult("ResourceManager::IsLoaded", loaded);
        city::BgMapPackLoader loader;
        loader.WaitIdle();
        // The loader asks once and does not poll: if the load is not over, a single WaitLoad does
        // the waiting.
        EXPECT_EQ(HostTrace::Count("ResourceManager::IsLoaded"), 1u);
        EXPECT_EQ(HostTrace::Count("ResourceManager::WaitLoad"), loaded ? 0u : 1u);
        // The fixed answer is removed so that it does not reach the next pass or a later test.
        HostTrace::ClearResults();
    }
}

TEST_F(CityMap, APackOverItsSlotIsRefusedAndTheOldMapStays) {
    city::CityState* city = Enter();
    AddMapPack("map_vesmor_010_01.pack", "col_vesmor_010_01.cli");
    city::BgMapManager* map = city->bgMap;
    map->areas->Reset();
    map->Update(Vector3{0, 0, 0}, 0.0f, 0, 0, 0);
    map->LoadPending(0.0f);
    ASSERT_TRUE(map->reloaded);
    // This test sets no area of its own, so angle 10 comes from the fixture's default place file.
    ASSERT_EQ(map->stage->GetAngle(), 10);

    // Another area whose pack is one byte over the slot.
    city_test::PlaceSpec place;
    AreaSpec big;
    big.angle = 11;
    place.areas.push_back(AreaRecord(big));
    const std::vector<uint8_t> data = place.Build();
    // Replaces the area table with a single area of angle 11, so the next Update sees a change and
    // asks for the pack registered below.
    map->areas->Open(data.data(), uint32_t(data.size()));
    // One byte over the slot is the smallest size that must be refused, so this tests the exact
    // limit.
    std::vector<uint8_t> huge(city::BgMapPackLoader::kSlotSize + 1, 0);
    ResourceControl::Add(HashName("map_vesmor_011_01.pack"), huge.data(), uint32_t(huge.size()));
    map->Update(Vector3{0, 0, 0}, 0.0f, 0, 0, 0);
    map->LoadPending(0.0f);
    // reloaded tells about the latest attempt: it was true after the first pack and is false again
    // after the refusal.
    EXPECT_FALSE(map->reloaded);
    EXPECT_NE(Console::Text().find("does not fit"), std::string::npos);
    EXPECT_EQ(map->stage->GetAngle(), 10) << "the old map stays";
    // The loader keeps the name of the pack it holds, not of the one it was last asked for.
    EXPECT_STREQ(map->loader->name, "map_vesmor_010_01.pack");
    EXPECT_TRUE(map->collision->HasData());
}

TEST_F(CityMap, CrossingAnAreaEdgeSetsTheCameraAreaAndLoadsItsPackAFrameLater) {
    AreaSpec west, east;
    // The two areas meet at x = 0. The player starts at x -10 in the west one and is later moved
    // to 10, in the east one.
    west.angle = 12, west.xMin = -500, west.xMax = 0;
    // Only the east area has kind 3 and an eye of its own. Its x of 100 is what the fixed camera
    // must show after the crossing.
    east.angle = 13, east.xMin = 0, east.xMax = 500, east.kind = 3, east.eye = Vector3{100, 150, -300};
    files.place.areas = {AreaRecord(west), AreaRecord(east)};
    files.place.starts = {city_test::StartRecord(-10, 20, 0)};
    city::CityState* city = Enter();
    AddMapPack("map_vesmor_012_01.pack", "col_vesmor_012_01.cli");
    AddMapPack("map_vesmor_013_01.pack", "col_vesmor_013_01.cli");
    Frame(city);
    EXPECT_EQ(CityStatePtr->S32(::CityState::kCameraArea), 12);
    EXPECT_EQ(HostTrace::Count("Stage::Load"), 0u) << "the change and the load are a frame apart";
    // The first frame only noted the area; this second one loads its stage.
    Frame(city);
    EXPECT_EQ(city->bgMap->stage->GetAngle(), 12);
    // The start record puts the player at height 20, so a y of 2 can come only from the newly
    // loaded ground.
    EXPECT_FLOAT_EQ(city->player->Position().y, 2.0f) << "the collision grounds the player";

    city->player->Position().x = 10.0f;
    Frame(city);
    EXPECT_EQ(CityStatePtr->S32(::CityState::kCameraArea), 13);
    EXPECT_EQ(city->bgMap->stage->GetAngle(), 12) << "the frame of the change still shows the old stage";
    // The camera follows the new area in the very frame of the crossing, one frame ahead of the
    // stage.
    EXPECT_FLOAT_EQ(city->cameraManager->fixCamera.eye.x, 100.0f);
    Frame(city);
    EXPECT_EQ(city->bgMap->stage->GetAngle(), 13);
    EXPECT_EQ(LastQueued(), "map_vesmor_013_01.pack");
}

// --- the place set-up ---

std::vector<uint8_t> Trigger(uint32_t nameRef, uint32_t nameWord, int category) {
    // A trigger record with its larger corner first, so the reader has to sort the two. The name
    // is either the word at 20 or, when the reference at 40 is not 0, a string in the pool. That
    // reference counts from 1.
    return city_test::Record(52)
        .F32(0, 20)
        .F32(4, 20)
        .F32(8, -20)
        .F32(12, -20)
        .U32(16, uint32_t(category))
        .U32(20, nameWord)
        .U32(28, 0xAB)
        .U8(36, 2)
        .U8(37, 3)
        .U32(40, nameRef)
        .bytes;
}

TEST_F(CityMap, ThePlaceSetsTheLastStartTheTriggersAndTheSceneRecord) {
    city::CityState* city = Enter();
    city_test::PlaceSpec place;
    // Two starts, of which the last one counts; its scale of 1.5 is passed on to the player as
    // well.
    place.starts = {city_test::StartRecord(1, 2, 3), city_test::StartRecord(40, 20, 30, 1.5f)};
    place.triggers = {Trigger(1, 7, 2), Trigger(0, 9, 7), Trigger(6, 11, 2), Trigger(8, 12, 2)};
    // The length is given because the zero inside would otherwise end the string. The pool has 7
    // bytes: reference 1 is offset 0, "save"; 6 is offset 5, "ab" without an end; and 8 is offset
    // 7, just past the pool.
    place.pool = std::string("save\0ab", 7);  // "ab" runs to the pool's end unterminated
    // The word at offset 20 is read back as SceneWord(5), as 5 x 4 = 20, and the byte at 48 as
    // SceneByte(0).
    place.scenes = {city_test::Record(52).U32(20, 5).U8(48, 4).U8(49, 1).bytes};
    std::vector<uint8_t> data = place.Build();
    city->placeSetup->Apply(data.data(), uint32_t(data.size()), city);

    EXPECT_FLOAT_EQ(city->player->Position().x, 40.0f);
    EXPECT_FLOAT_EQ(city->player->scale.y, 1.5f);
    // This pointer is used until the end of the test: later calls of Apply refill the same table
    // and do not replace it.
    const city::AreaTriggerTable* t = city->areaTriggers;
    ASSERT_EQ(t->count, 4);
    // For a reference that resolves, name holds the address of the string and not the plain word,
    // hence the cast.
    EXPECT_STREQ(reinterpret_cast<const char*>(t->GetAt(0)->name), "save") << "reference 1: the pool's first byte";
    EXPECT_EQ(t->GetAt(1)->name, 9u) << "reference 0: the plain word";
    EXPECT_EQ(t->GetAt(2)->name, 11u) << "a string that does not end in the pool";
    EXPECT_EQ(t->GetAt(3)->name, 12u) << "a reference past the pool";
    EXPECT_FLOAT_EQ(t->GetAt(0)->min.x, -20.0f) << "the corners are ordered";
    EXPECT_EQ(t->GetAt(0)->priority, 3u);
    EXPECT_EQ(t->GetAt(0)->direction, 2);
    EXPECT_EQ(t->GetAt(0)->requiredFlag, 0xABu);
    EXPECT_EQ(city->placeSetup->SceneWord(5), 5);
    EXPECT_EQ(city->placeSetup->SceneByte(0), 4);

    // A file with no triggers and no scene still empties both.
    city_test::PlaceSpec empty;
    data = empty.Build();
    city->placeSetup->Apply(data.data(), uint32_t(data.size()), city);
    EXPECT_EQ(t->count, 0);
    EXPECT_EQ(city->placeSetup->SceneWord(5), 0);
    // The empty file has no start either, so the player stays where the first file put him.
    EXPECT_FLOAT_EQ(city->player->Position().x, 40.0f);

    // A file whose counts overrun it does not open: nothing changes.
    data = place.Build();
    // The counts at the front still promise the 10 bytes cut from the end. The file is refused as
    // a whole, so the table keeps the 0 of the empty file and does not go back to 4.
    data.resize(data.size() - 10);
    city->placeSetup->Apply(data.data(), uint32_t(data.size()), city);
    EXPECT_EQ(t->count, 0);
}

TEST_F(CityMap, EnteringTheTownAppliesThePlace) {
    // Here too the last of several starts is used, this time through Enter and not a direct call
    // of Apply.
    files.place.starts = {city_test::StartRecord(5, 0, 5), city_test::StartRecord(-30, 9, 12)};
    city::CityState* city = Enter();
    EXPECT_FLOAT_EQ(city->player->Position().x, -30.0f);
    EXPECT_FLOAT_EQ(city->player->Position().z, 12.0f);
    // Only the starts were changed, so the single area is the one in the fixture's default place
    // file.
    EXPECT_EQ(city->bgMap->areas->Count(), 1);
}

// --- map marks ---

std::vector<uint8_t> Mark(float x, uint32_t kind, uint32_t required, uint32_t forbidding, uint32_t key0 = 0,
                          float size0 = 1.0f, uint32_t key1 = 0, float size1 = 0.0f) {
    // Builds a 64-byte mark record. From offset 24 it holds pairs of a variant and the size the
    // mark has in that variant, 8 bytes apart.
    return city_test::Record(64)
        .Vec(0, x, 0, 0)
        .U32(12, kind)
        .U32(16, required)
        .U32(20, forbidding)
        .U32(24, key0)
        .F32(28, size0)
        .U32(32, key1)
        .F32(36, size1)
        .bytes;
}

TEST_F(CityMap, MarksArePlacedByFlagsAndKindAndSizedByTheVariant) {
    std::vector<uint8_t> file(8, 0);
    std::vector<std::vector<uint8_t>> marks;
    // Seven marks compete for five nodes, so two are left out. A 48 in a flag field holds nothing
    // back, just as 0 does not.
    for (int i = 0; i < 7; ++i) marks.push_back(Mark(float(i), 1, 0, 48));  // 5 kind-1 nodes only
    marks.push_back(Mark(50, 2, HashName("mark_on"), 0));
    // This mark is 1.5 in size in variant 13 and 0.5 in variant 12. It stays away while mark_off
    // is set.
    marks.push_back(Mark(60, 2, 48, HashName("mark_off"), 13, 1.5f, 12, 0.5f));
    marks.push_back(Mark(70, 3, 0, 0));  // a kind no node has
    // The header claims 15 marks but the entry holds 10, so the reader has to cut the count to
    // what is there.
    WriteU32LE(file.data(), uint32_t(marks.size()) + 5);  // a count past the entry's end
    for (const auto& m : marks) file.insert(file.end(), m.begin(), m.end());
    files.areaEntries.push_back({HashName("map_mark_000.bin"), file});
    // Set before the town is entered, so the first placement leaves that mark out: five of kind 1,
    // and none of kind 2 because mark_on is still missing.
    GameFlagSet(HashName("mark_off"));
    city::CityState* city = Enter();
    city::MapMarkManager* mm = city->bgMap->marks;
    EXPECT_EQ(mm->count, 10u);
    EXPECT_EQ(mm->PlacedCount(), 5);
    GameFlagSet(HashName("mark_on"));
    GameFlagClear(HashName("mark_off"));
    // Places the marks again by the changed flags: the five of kind 1 and now both of kind 2 make
    // 7.
    mm->Refresh();
    EXPECT_EQ(mm->PlacedCount(), 7);

    // 12 is the sized mark's second key, so it takes the second size, 0.5, and not the first.
    mm->currentVariant = 12;
    mm->Update(0.0f);
    // Walks the linked list of placed nodes to the one mark whose first key is 13.
    const city::MapMarkManager::Node* sized = mm->placed;
    while (sized && sized->variantKey[0] != 13) sized = sized->next;
    ASSERT_NE(sized, nullptr);
    EXPECT_TRUE(sized->model->visible);
    EXPECT_FLOAT_EQ(sized->model->scale.x, 0.5f);
    // 99 matches neither of its keys, so the mark is hidden although it remains placed.
    mm->currentVariant = 99;
    mm->Update(0.0f);
    EXPECT_FALSE(sized->model->visible);

    city->drawList->Begin();
    mm->Draw();
    // One entry for each of the seven placed marks, the hidden one included.
    EXPECT_EQ(city->drawList->Count(), 7);
}

TEST_F(CityMap, AnEmptyMarkFilePlacesNothing) {
    std::vector<uint8_t> file(8, 0);
    files.areaEntries.push_back({HashName("map_mark_000.bin"), file});
    city::CityState* city = Enter();
    EXPECT_EQ(city->bgMap->marks->PlacedCount(), 0);
}

// --- fog ---

TEST(CityFog, DefaultsApplyWithoutEditingAndTheAdjusterKeepsItsBounds) {
    StandIn::Reset();
    // The fog values are static and outlive a test, so they are reset here and again at the end.
    city::FogSettings::ResetDefaults();
    city::FogSettings* fog = city::FogSettings::Instance();
    fog->SetEnabled(true);
    fog->Apply();
    uint32_t colour = 0;
    float nearZ = 0, farZ = 0;
    GraphicsControl::GetFog(&colour, &nearZ, &farZ);
    EXPECT_EQ(colour, 0xFF3C3232u);
    EXPECT_FLOAT_EQ(nearZ, 64.0f);
    EXPECT_FLOAT_EQ(farZ, 980.0f);
    EXPECT_TRUE(GraphicsControl::IsStateEnabled(Graphics::kFog));
    fog->Disable();
    EXPECT_FALSE(GraphicsControl::IsStateEnabled(Graphics::kFog));

    city::FogSettings::editing = 1;
    // The red byte starts at its top value, where one more step would wrap it round to 0 if the
    // adjuster did not stop.
    city::FogSettings::colour[2] = 255;
    city::FogSettings::selected = 4;  // red
    PadControl::SetHeld(kPadUp);
    fog->Apply();
    EXPECT_EQ(city::FogSettings::colour[2], 255) << "a byte at 255 stays";
    city::FogSettings::selected = 0;
    PadControl::SetHeld(0, 0, -128);
    // Near starts at 64 and far at 980, so the 40 calls must move near by more than 916 together,
    // or about 23 a call.
    for (int i = 0; i < 40; ++i) fog->Apply();
    EXPECT_GT(city::FogSettings::fogNear, city::FogSettings::fogFar) << "near may pass far";
    city::FogSettings::ResetDefaults();
}

// The town never sets the editing flag, not even under a developer's debug
// level: the pad tunes the fog only for whoever sets the flag.
TEST(CityFog, TheTownNeverLetsThePadTuneTheFog) {
    for (int level : {0, 1}) {
        StandIn::Reset();
        EditorDebugLevel = level;
        city::FogSettings::ResetDefaults();
        EXPECT_EQ(city::FogSettings::editing, 0) << level;
        // DOWN is the button that would lower the near distance, so an unchanged 64 shows that the
        // pad had no effect.
        PadControl::SetHeld(kPadDown);
        city::FogSettings::Instance()->Apply();
        EXPECT_FLOAT_EQ(city::FogSettings::fogNear, 64.0f) << "in play the pad is never read";
    }
    // DOWN is still held from the loop. The same call now takes one step from 64 to 63, which
    // proves that the flag alone made the difference.
    city::FogSettings::editing = 1;
    city::FogSettings::Instance()->Apply();
    EXPECT_FLOAT_EQ(city::FogSettings::fogNear, 63.0f) << "the flag set, DOWN lowers the near distance";
    StandIn::Reset();
    city::FogSettings::ResetDefaults();
}
}  // namespace
