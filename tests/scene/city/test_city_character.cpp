// The town's character base and its two model families.
#include <gtest/gtest.h>

#include <vector>

#include "city_test_env.h"
#include "host/Camera.h"
#include "host/DrawList.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "scene/city/character/ShadowModel.h"
#include "scene/city/character/CharacterTypeC.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/world/CityTables.h"

namespace {
using city::CharacterBase;

// A type-C character as a citizen would be, placed from a record.
class Citizen : public city::CharacterTypeC {
public:
    // A null record stands for model id 0. Otherwise the id is the signed 16-bit number at the
    // start of the record.
    void Initialize(const uint8_t* r) override {
        SetRecord(r);
        CreateModel(r ? ReadS16LE(r) : 0, 0);
    }
    void Finalize() override { ReleaseModel(); }
};

// Builds a 68-byte record with the model id at offset 0, where Initialize above reads it.
std::vector<uint8_t> CitizenRecord(int modelId) { return city_test::Record(68).S16(0, modelId).S16(8, 10).bytes; }

class CityCharacter : public city_test::CityFixture {};

TEST_F(CityCharacter, ThePlayerBuildsDrawsWithItsShadowAndReleasesItsFigure) {
    city::CityState* city = Enter();
    city::PlayerTypeBMale* player = city->player;
    ASSERT_NE(player->GetModel(), nullptr);
    EXPECT_EQ(player->motionKey, city::CharacterTypeBBase::kStand);
    EXPECT_FALSE(player->IsNodeTracked()) << "not followed by its node while it stands";
    // One whole frame has to run before the draw counts are looked at, as entering the town alone
    // is not what draws the player and the shadow.
    Frame(city);
    EXPECT_GE(FigureControl::Draws(player->GetModel()), 1);
    EXPECT_GE(HostTrace::Count("StageLight::Begin"), 1u);
    ASSERT_TRUE(city->shadow->IsReady());
    EXPECT_GE(city->shadow->lod->Draws(), 1) << "the shadow is drawn under the player";
    // The number of live figures is taken just before Finalize, so the test sees that exactly one
    // figure goes, whatever else the town keeps alive.
    const size_t before = ObjectManagerControl::LiveFigures().size();
    player->Finalize();
    EXPECT_EQ(player->GetModel(), nullptr);
    EXPECT_EQ(ObjectManagerControl::LiveFigures().size(), before - 1);
}

TEST_F(CityCharacter, ChangeMotionSkipsTheCurrentKeyAndABlendFadesInAThirdOfASecond) {
    city::CityState* city = Enter();
    city::PlayerTypeBMale* player = city->player;
    // A request for the key already playing and one for key 0 are both refused, so neither starts
    // a blend.
    EXPECT_FALSE(player->ChangeMotion(player->motionKey, true));
    EXPECT_FALSE(player->ChangeMotion(0, true));
    EXPECT_TRUE(player->PlayMotionIndex(2));
    EXPECT_EQ(player->motionKey, 0xD12C9A66u);
    EXPECT_FLOAT_EQ(player->blendWeight, 1.0f);
    EXPECT_FLOAT_EQ(player->motion.length, 30.0f);
    // The weight falls from 1 to 0 over ten frames of 1/30 s, so after nine about a tenth is left.
    // The tenth frame may end a rounding error away from 0, so the check waits for the eleventh.
    for (int i = 0; i < 9; ++i) player->UpdateModel(1.0f / 30.0f);
    EXPECT_GT(player->blendWeight, 0.0f);
    player->UpdateModel(1.0f / 30.0f);
    player->UpdateModel(1.0f / 30.0f);
    EXPECT_EQ(player->blendWeight, 0.0f) << "0 after a third of a second, never below";
    EXPECT_FALSE(player->PlayMotionIndex(6));
}

TEST_F(CityCharacter, AnUnknownMotionFallsBackAndAMissingFallbackPlaysNothing) {
    city::CityState* city = Enter();
    city::PlayerTypeBMale* player = city->player;
    player->PlayMotion(0x12345678u, false);
    EXPECT_EQ(player->motionKey, CharacterBase::kFallbackPlayer);

    // This pack holds a single motion, so both the key asked for and its fallback are absent from
    // the library.
    files.files["city_motion.pack"] = PackWriter::Build({{0x3B736CA2u, city_test::MotionEntry(60)}});
    city->Leave();
    // The library has to be loaded again from the new pack, so the town is torn down completely
    // and entered afresh. The console is cleared so that the message found below comes from this
    // second town.
    city::CityState::Destroy();
    StandIn::Reset();
    Console::Clear();
    city = Enter();
    city->player->roleFlags = 2;
    city->player->PlayMotion(0x12345678u, false);
    EXPECT_EQ(city->player->motionKey, city::CharacterTypeBBase::kStand) << "nothing new plays";
    EXPECT_NE(Console::Text().find("no motion A198C219"), std::string::npos);
}

TEST_F(CityCharacter, TypeCPlaysByIndexFromTheListedOrUnlistedRow) {
    // Keys 100 + slot, so the slot played is visible.
    std::vector<uint8_t> table(8, 0);
    // The table is an 8-byte header with the count at offset 0, followed by 18 keys of four bytes
    // each, 80 bytes in all.
    WriteU32LE(table.data(), 18);
    for (uint32_t i = 0; i < 18; ++i) {
        uint8_t k[4];
        WriteU32LE(k, 100 + i);
        table.insert(table.end(), k, k + 4);
    }
    files.areaEntries.push_back({city::CharacterTypeC::kTableEntryKey, table});
    std::vector<uint8_t> ids(8, 0);
    WriteU32LE(ids.data(), 1);
    // The id is stored with its low byte first: 0x21 and 0x03 make 0x0321, which is 801. Model 5
    // is not in the list, so the two citizens cover both rows.
    ids.push_back(0x21), ids.push_back(0x03);  // 801
    files.areaEntries.push_back({city::CitizenIdList::kEntryKey, ids});
    Enter();
    const std::vector<uint8_t> plain = CitizenRecord(5), listed = CitizenRecord(801);
    Citizen a, b;
    a.roleFlags = b.roleFlags = 4;
    a.Initialize(plain.data());
    b.Initialize(listed.data());
    EXPECT_TRUE(a.PlayMotionIndex(2));
    EXPECT_TRUE(b.PlayMotionIndex(2));
    // Keys the library lacks fall back; the key asked for shows in the trace.
    const TraceRecord* r = HostTrace::Last("MotionLibrary::Find");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->args[1].AsInt(), 0xA198C219) << "the fallback after the unknown table key";
    // With keys numbered from 100, slot 6 + 2 = 8 is asked for as 108 and slot 12 + 2 = 14 as 114.
    // One request each shows that neither citizen also tried the other row.
    size_t asked8 = 0, asked14 = 0;
    for (const TraceRecord& c : HostTrace::Calls())
        if (c.op == "MotionLibrary::Find") asked8 += c.args[1].AsInt() == 108, asked14 += c.args[1].AsInt() == 114;
    EXPECT_EQ(asked8, 1u) << "unlisted: key 6 + 2";
    EXPECT_EQ(asked14, 1u) << "listed: key 12 + 2";
    a.Finalize();
    b.Finalize();
}

TEST_F(CityCharacter, AModelLessTypeCIsNeverPosedOrDrawnThroughANullFigure) {
    Enter();
    const std::vector<uint8_t> none = CitizenRecord(0);
    Citizen c;
    // Model id 0 builds no figure, so the calls that follow all run with a null model. The motion
    // key is still recorded.
    c.Initialize(none.data());
    EXPECT_EQ(c.GetModel(), nullptr);
    c.PlayMotion(0xD12C9A66u, true);
    c.Update(1.0f / 30.0f);
    c.Draw();
    EXPECT_EQ(c.motionKey, 0xD12C9A66u);
    EXPECT_EQ(c.ResolveVariant(3), 3);
    // A negative variant is replaced by one from 4 to 7. The result is kept in a variable so that
    // both bounds test the same value and not two separate calls.
    const int r = c.ResolveVariant(-2);
    EXPECT_TRUE(r >= 4 && r <= 7);
}

TEST_F(CityCharacter, TypeBKindsOutsideTheTableKeepTheModelButStillStand) {
    city::CityState* city = Enter();
    city::PlayerTypeBMale* player = city->player;
    Figure* before = player->GetModel();
    // Clearing the key first makes the check meaningful: kStand afterwards must have been set by
    // CreateModel, even though kind 3 built no new model.
    player->motionKey = 0;
    player->CreateModel(3, 0);
    EXPECT_EQ(player->GetModel(), before);
    EXPECT_EQ(player->motionKey, city::CharacterTypeBBase::kStand);
}

TEST_F(CityCharacter, TheCameraFadeFollowsHeightAndDistance) {
    city::CityState* city = Enter();
    Frame(city);
    ::Camera* camera = CharacterBase::GetCamera();
    ASSERT_NE(camera, nullptr);
    city::PlayerTypeBMale* p = city->player;
    // The eye is placed relative to the player's height, 40 units above and then 10. Under the
    // limit of 30 a close camera, here 5 units away, fades the character out completely.
    camera->eye = Vector3{0, p->Position().y + 40, 0};
    EXPECT_EQ(p->GetCameraFade(), 1.0f) << "30 or more units above";
    camera->eye = Vector3{0, p->Position().y + 10, 0};
    p->cameraDistance = 5.0f;
    EXPECT_EQ(p->GetCameraFade(), 0.0f);
}
}  // namespace
