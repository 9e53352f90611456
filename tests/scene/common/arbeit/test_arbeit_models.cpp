// Hostess and character-builder figures, props and skeleton models.
#include <gtest/gtest.h>

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/ModelObjects.h"
#include "host/ObjectManager.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "scene/common/arbeit/ArbeitBattleCharacter.h"
#include "scene/common/arbeit/ArbeitCabaCharacter.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitItemModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitSkeletonModel.h"
#include "tests/scene/common/arbeit/arbeit_test_env.h"

using namespace arbeit_test;

namespace {

// Drives the figure, skeleton, prop and effect wrappers against a traced host and checks which
// host calls they make. The usual path is to load a pack through a factory or resource, create the
// object, update or draw it, then release it and see that later calls do nothing. The host trace
// is shared by all steps of a test, so a call count covers everything done before it and several
// checks compare with a count saved earlier. Motions come from the small helper here, with
// distinct keys where a test must tell which motion reached the host.
MotionRef Motion(int frames, uint32_t key = 0x10) { return MotionRef(new MotionData(key, frames)); }

class ArbeitModelsTest : public ArbeitPackTest {};

TEST_F(ArbeitModelsTest, HostessTableRowsAndANewHostessReleasesTheOldFigure) {
    int m = 0, t = 0;
    ASSERT_TRUE(ArbeitCabaCharacter::GetModelEntries(0, &m, &t));
    EXPECT_EQ(m, 138);
    EXPECT_EQ(t, 139);
    ASSERT_TRUE(ArbeitCabaCharacter::GetModelEntries(27, &m, &t));
    EXPECT_EQ(m, 192);
    // Row 27 fits a step of two entries per row, 138 + 2 * 27 = 192, but row 28 drops to 134. The
    // entries of the last rows therefore cannot be computed from the first row.
    ASSERT_TRUE(ArbeitCabaCharacter::GetModelEntries(28, &m, &t));
    EXPECT_EQ(m, 134);
    ASSERT_TRUE(ArbeitCabaCharacter::GetModelEntries(29, &m, &t));
    EXPECT_EQ(t, 137);
    EXPECT_FALSE(ArbeitCabaCharacter::GetModelEntries(30, &m, &t));
    ArbeitCabaCharacter hostess;
    hostess.Create(res.get(), 3);
    ASSERT_NE(hostess.figure, nullptr);
    hostess.Create(res.get(), 4);
    // The first Create had no figure to give back, so the single release belongs to the second
    // one.
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 1u);
    hostess.SetExpression(2);
    hostess.SetFaceBlend(0.5f);
    EXPECT_EQ(HostTrace::Last("ExpressionBlock::Select")->args[1].AsInt(), 2);
    // Row 30 is the first past the table. Create still drops the figure it had, which leaves the
    // hostess with none instead of keeping row 4's.
    hostess.Create(res.get(), 30);
    EXPECT_EQ(hostess.figure, nullptr);
    hostess.SetExpression(1);  // nothing without a figure
    EXPECT_EQ(HostTrace::Count("ExpressionBlock::Select"), 1u);
}

TEST_F(ArbeitModelsTest, BuilderCharacterCarriesItsNamesAndTextureMemory) {
    ArbeitBattleCharacter c;
    ASSERT_NE(c.textureMemory, nullptr);
    EXPECT_EQ(c.textureMemorySize, 0x40000u);
    c.Create(false);
    const TraceRecord* made = HostTrace::Last("ObjectManager::CreateCharacter");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args[0].Text(), "QZIM001_03_MDL");
    EXPECT_EQ(made->args[1].Text(), "QZIM001_03_TEX");
    EXPECT_EQ(made->args[4].AsInt(), 0x40000);
    c.Create(true);
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 1u);
    EXPECT_EQ(HostTrace::Last("ObjectManager::CreateCharacter")->args[0].Text(), "");
    c.SetLoopMotion(Motion(20), 0.1f);
    c.Update(1.0f / 30.0f);
    EXPECT_EQ(HostTrace::Count("Figure::AdvanceTime"), 1u);
    // Motion time runs at 33.33 frames a second, so 1/30 second gives 33.33 / 30 = 1.111 frames.
    EXPECT_NEAR(c.motion.time, 1.111f, 1e-3f);
    c.ReleaseFigure();
    EXPECT_EQ(c.IsFigureDone(), 0);
}

TEST_F(ArbeitModelsTest, SkeletonWithoutReturnToBaseStopsOnTheOneShotsEnd) {
    ArbeitSkeletonModelFactory factory;
    factory.Load(res.get(), 40, 41);
    ArbeitSkeletonModel tool;
    tool.Create(3);
    ASSERT_NE(tool.model, nullptr);
    tool.SetLoopMotion(Motion(30, 0x30), 0.0f);
    tool.SetReturnToBase(false);
    tool.PlayMotion(Motion(10, 0x31), 0.0f);
    tool.Update(0.2f);  // 6.67 frames
    // 0.2 seconds is 6.667 frames, and 10 - 6.667 leaves 3.333. The clock keeps the fraction even
    // though the model is given frame 6.
    EXPECT_NEAR(tool.GetRemainingFrames(), 3.333f, 1e-3f);
    EXPECT_EQ(HostTrace::Last("SkeletonModel::SetFrame")->args[1].AsFloat(), 6.0);  // whole frames
    tool.Update(1.0f);
    EXPECT_FALSE(tool.IsMotionPlaying());
    EXPECT_EQ(tool.GetRemainingFrames(), 0.0f);
    // The count is saved after the one-shot has ended, because the next update is where a switch
    // to the base motion would show. With the return turned off that update clears oneShotMotion
    // but sends no new motion to the model.
    const size_t sets = HostTrace::Count("SkeletonModel::SetMotion");
    tool.Update(0.1f);
    EXPECT_EQ(HostTrace::Count("SkeletonModel::SetMotion"), sets);  // keeps the one-shot's pose
    EXPECT_EQ(tool.motion.oneShotMotion, nullptr);
    Matrix4 bone;
    const size_t copies = HostTrace::Count("Matrix::Copy");
    EXPECT_TRUE(tool.GetBoneMatrix(&bone, 2));
    EXPECT_EQ(bone.m[12], 2.0f);
    EXPECT_EQ(HostTrace::Count("Matrix::Copy"), copies + 1) << "the bone's matrix is copied by the host";
    // Bone 99 does not exist here. The matrix still held 2 in this element from the call before,
    // so reading 0 shows that a failed lookup overwrites the output as well as returning false.
    EXPECT_FALSE(tool.GetBoneMatrix(&bone, 99));
    EXPECT_EQ(bone.m[12], 0.0f);
    tool.Release();
    factory.Unload();
    tool.Create(3);
    EXPECT_EQ(tool.model, nullptr);  // no pack, no model
}

TEST_F(ArbeitModelsTest, SkeletonReturnsToItsBaseMotionByDefault) {
    ArbeitSkeletonModelFactory factory;
    factory.Load(res.get(), 40, 41);
    ArbeitSkeletonModel tool;
    tool.Create(1);
    tool.SetLoopMotion(Motion(30, 0x30), 0.0f);
    tool.PlayMotion(Motion(10, 0x31), 0.0f);
    tool.Update(1.0f);
    // The switch takes two updates: the first runs the one-shot to its end, the second puts the
    // base motion, key 0x30, back. That return blends over 0.3 seconds although both motions were
    // given a blend of 0.
    tool.Update(0.01f);
    EXPECT_EQ(HostTrace::Last("SkeletonModel::SetMotion")->args[1].AsInt(), 0x30);
    EXPECT_FLOAT_EQ(tool.motion.blendTotal, 0.3f);
    // Hidden, it neither draws nor steps: its time stands until it is shown.
    tool.SetVisibleFlag(0);
    tool.Draw();
    EXPECT_EQ(HostTrace::Count("SkeletonModel::Draw"), 0u);
    // Starting a motion while hidden still sets the clock to 0. The hidden 0.2 seconds are not
    // saved up: after showing, one update gives 6.667 frames and not 13.333.
    tool.PlayMotion(Motion(10, 0x31), 0.0f);
    const size_t updates = HostTrace::Count("SkeletonModel::Update");
    tool.Update(0.2f);
    EXPECT_EQ(HostTrace::Count("SkeletonModel::Update"), updates);
    EXPECT_EQ(tool.GetMotionFrame(), 0.0f);
    tool.SetVisibleFlag(1);
    tool.Update(0.2f);
    EXPECT_NEAR(tool.GetMotionFrame(), 6.667f, 1e-3f);
}

TEST_F(ArbeitModelsTest, PropIsMadeFromTheLoadedPackAndReplacedOnCreate) {
    ArbeitItemModelFactory factory;
    ArbeitItemModel prop;
    factory.Create(5, &prop);
    EXPECT_EQ(prop.model, nullptr);  // no pack yet
    factory.Load(res.get(), 42, 43);
    factory.Create(5, &prop);
    ASSERT_NE(prop.model, nullptr);
    EXPECT_EQ(prop.model->Id(), 5);
    factory.Create(6, &prop);
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 1u);
    Vector3 p = {1, 2, 3}, out = {0, 0, 0};
    prop.SetPosition(&p);
    EXPECT_EQ(prop.GetPosition(&out)->z, 3.0f);
    // A null handle must be accepted without creating or releasing anything on the prop made
    // before.
    factory.Create(7, nullptr);
    prop.Release();
    // The vector held z = 3 from the earlier read, so 0 proves that GetPosition writes zeros when
    // there is no model.
    EXPECT_EQ(prop.GetPosition(&out)->z, 0.0f);
}

TEST_F(ArbeitModelsTest, EffectDrawsWithoutDepthWritesAndTurnsThemBackOn) {
    ArbeitEffectModelFactory factory;
    factory.Load(res.get(), 44, 45);
    ArbeitEffectModel steam;
    factory.Create(0x51, false, &steam);
    steam.Draw();
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    std::vector<std::string> order;
    // Only these three operations are kept, so other host calls made while creating or drawing
    // cannot disturb the order. Depth writes and render mode must be changed before the effect
    // draws and set again after it, in reverse order.
    for (const TraceRecord& r : calls)
        if (r.op == "Graphics::SetDepthWrite" || r.op == "Effect::Draw" || r.op == "Effect::SetRenderMode")
            order.push_back(std::string(r.op));
    const std::vector<std::string> expected = {"Graphics::SetDepthWrite", "Effect::SetRenderMode", "Effect::Draw",
                                               "Effect::SetRenderMode", "Graphics::SetDepthWrite"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(HostTrace::Last("Graphics::SetDepthWrite")->args[0].AsInt(), 1);
    steam.FadeColor(ColorFromArgb(0x80FFFFFF), 0.5f);
    EXPECT_EQ(HostTrace::Count("Effect::FadeColor"), 1u);
    steam.Release();
    steam.SetColor(ColorFromArgb(0));
    EXPECT_EQ(HostTrace::Count("Effect::SetColor"), 0u);
}

TEST_F(ArbeitModelsTest, CharacterRecordIsReadWithinItsFieldsAndGraphicsMemory) {
    uint8_t record[CharacterRecord::kSize] = {};
    // One byte short of a full record is refused before any figure is built.
    EXPECT_EQ(GetObjectManager()->CreateCharacter(record, CharacterRecord::kSize - 1), nullptr);
    // Texture memory reaching past graphics memory builds nothing.
    WriteU32LE(record + CharacterRecord::kTextureMemory, 0xFFFFFF00u);
    // The end of this range, 0xFFFFFF00 + 0x200, wraps to 0x100 in 32 bits. A limit check made on
    // a wrapped sum would accept it, so this pair also covers overflow.
    WriteU32LE(record + CharacterRecord::kTextureMemorySize, 0x200);
    EXPECT_EQ(GetObjectManager()->CreateCharacter(record, CharacterRecord::kSize), nullptr);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateCharacter"), 2u);  // both refusals, no figure
    // A name that fills its field ends at the field's end.
    WriteU32LE(record + CharacterRecord::kTextureMemory, 0);
    WriteU32LE(record + CharacterRecord::kTextureMemorySize, 0);
    // The fill leaves no terminator in either field. The reader must stop by itself, keeping
    // kNameSize - 1 characters, and must not run on into the bytes that follow.
    std::memset(record + CharacterRecord::kModel, 'M', CharacterRecord::kNameSize);
    std::memset(record + CharacterRecord::kTexture, 'T', CharacterRecord::kNameSize);
    Figure* figure = GetObjectManager()->CreateCharacter(record, CharacterRecord::kSize);
    ASSERT_NE(figure, nullptr);
    const TraceRecord* made = HostTrace::Last("ObjectManager::CreateCharacter");
    EXPECT_EQ(made->args[0].Text(), std::string(CharacterRecord::kNameSize - 1, 'M'));
    EXPECT_EQ(made->args[1].Text(), std::string(CharacterRecord::kNameSize - 1, 'T'));
    GetObjectManager()->Release(figure);
}

}  // namespace
