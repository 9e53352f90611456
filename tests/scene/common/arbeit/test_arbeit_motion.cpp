// The motion clock of job characters, the character's figure by type, and
// the effects' 1/30-second steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Figure.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "scene/common/arbeit/ArbeitCharacter.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "tests/scene/common/arbeit/arbeit_test_env.h"
#include "tests/support/ParamName.h"

using namespace arbeit_test;

namespace {

// Checks the motion clock alone, then the character that feeds it to a figure, then the effect
// model with its own stepping. The clock tests set and read time directly; the character and
// effect tests act through Create, Update and Draw and read the results from the host trace and
// from public fields. Because the trace gathers calls, tests that need an exact sequence reset it
// just before the step they examine. A one-shot motion lies over the base motion and is replaced
// by it on the update after it ends.
MotionRef MotionOf(int frames, uint32_t key = 0x10) { return MotionRef(new MotionData(key, frames)); }

class ArbeitCharacterTest : public ArbeitPackTest {};

TEST(ArbeitMotionTest, SixtiethOfASecondIsFiveNinthsOfAMotionFrame) {
    ArbeitMotion m;
    m.SetLoop(MotionOf(100), 0.0f);
    m.Advance(1.0f / 60.0f);
    // 1/60 second times 33.33 frames a second is 0.5556, or 5/9. Sixty such steps make 33.33
    // frames, which stays below the loop's 100 frames so that no wrap hides a drift.
    EXPECT_NEAR(m.time, 0.5556f, 1e-4f);
    for (int i = 1; i < 60; ++i) m.Advance(1.0f / 60.0f);
    EXPECT_NEAR(m.time, 33.33f, 0.01f);
}

TEST(ArbeitMotionTest, LoopWrapsAtEndPlusOne) {
    ArbeitMotion m;
    m.SetLoop(MotionOf(10), 0.0f);
    // The loop length is the end frame plus one, so 11.2 becomes 11.2 - 11 = 0.2. Advancing by 0
    // seconds isolates the wrap from the passing of time.
    m.time = 11.2f;
    m.Advance(0.0f);
    EXPECT_NEAR(m.time, 0.2f, 1e-5f);
    m.time = 10.5f;  // between end and end + 1: not yet
    m.Advance(0.0f);
    EXPECT_NEAR(m.time, 10.5f, 1e-5f);
}

TEST(ArbeitMotionTest, OneShotHoldsAtItsEndAndReportsEnded) {
    ArbeitMotion m;
    m.SetLoop(MotionOf(40), 0.0f);
    m.PlayUntil(MotionOf(10, 0x20), 0.0f, 10.0f);
    EXPECT_TRUE(m.IsPlaying());
    m.Advance(1.0f);  // 33 frames: held at 10
    EXPECT_EQ(m.time, 10.0f);
    EXPECT_EQ(m.ended, 1);
    EXPECT_FALSE(m.IsPlaying());
}

TEST_F(ArbeitCharacterTest, EndedOneShotGivesWayToTheBaseMotionWithABlend) {
    ArbeitCharacter c;
    c.Create(res.get(), 1);
    ASSERT_NE(c.figure, nullptr);
    const MotionRef base = MotionOf(40, 0x40), once = MotionOf(10, 0x41);
    c.SetLoopMotion(base, 0.0f);
    c.PlayMotion(once, 0.0f);
    // One second is 33 frames, well past the one-shot's 10, so this update ends it. The swap to
    // the base motion is left to the following update.
    c.Update(1.0f);
    EXPECT_FALSE(c.IsMotionPlaying());
    EXPECT_EQ(c.GetOneShotFrame(), 0.0f);
    EXPECT_EQ(c.motion.oneShotMotion, once);  // still on the figure until the next update
    // Changing the base motion now changes nothing visible yet.
    const MotionRef next = MotionOf(20, 0x42);
    const size_t sets = HostTrace::Count("Figure::SetMotion");
    // While the ended one-shot is still on the figure, a new base motion is only stored. The next
    // update then goes straight to key 0x42, and the earlier base, 0x40, is not shown again.
    c.SetLoopMotion(next, 0.0f);
    EXPECT_EQ(HostTrace::Count("Figure::SetMotion"), sets);
    c.Update(1.0f / 60.0f);
    EXPECT_EQ(c.motion.oneShotMotion, nullptr);
    EXPECT_EQ(HostTrace::Last("Figure::SetMotion")->args[1].AsInt(), 0x42);
    EXPECT_EQ(c.motion.blending, 1);
    EXPECT_FLOAT_EQ(c.motion.blendTotal, 0.3f);
    // The same update that starts the return blend also uses up its own 1/60 second. The weight
    // sent is the share left, (0.3 - 0.01667) / 0.3 = 0.944, and not 1.
    EXPECT_FLOAT_EQ(float(HostTrace::Last("Figure::SetBlendWeight")->args[1].AsFloat()), (0.3f - 1.0f / 60.0f) / 0.3f);
}

TEST_F(ArbeitCharacterTest, ZeroBlendEndsOnTheNextUpdate) {
    ArbeitCharacter c;
    c.Create(res.get(), 0);
    c.SetLoopMotion(MotionOf(30), 0.0f);
    // Setting a motion with no blend time does not close the blend at once; the blend stays open
    // until an update runs, and that update calls EndBlend exactly once.
    EXPECT_EQ(HostTrace::Count("Figure::EndBlend"), 0u);
    c.Update(1.0f / 60.0f);
    EXPECT_EQ(HostTrace::Count("Figure::EndBlend"), 1u);
    EXPECT_EQ(c.motion.blending, 0);
}

TEST_F(ArbeitCharacterTest, HiddenOrMotionlessCharacterDoesNotStep) {
    ArbeitCharacter c;
    c.Create(res.get(), 2);
    c.Update(0.5f);  // no base motion
    EXPECT_EQ(HostTrace::Count("Figure::Update"), 0u);
    c.SetLoopMotion(MotionOf(30), 0.0f);
    c.SetVisible(false);
    c.Update(0.5f);
    c.Draw();
    EXPECT_EQ(HostTrace::Count("Figure::Update"), 0u);
    EXPECT_EQ(HostTrace::Count("Figure::Draw"), 0u);
    // The half second spent hidden does not reach the clock, so the motion starts from frame 0
    // when the character is shown.
    EXPECT_EQ(c.motion.time, 0.0f);
}

TEST_F(ArbeitCharacterTest, CreatingAgainReleasesTheFigureItHad) {
    ArbeitCharacter c;
    c.Create(res.get(), 3);
    Figure* first = c.figure;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 0u);
    c.Create(res.get(), 4);
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 1u);
    EXPECT_NE(c.figure, nullptr);
}

// One row of the type table as the test expects it: the host call that builds the figure, the two
// pack entries and the id. Rows with a null builder leave the other numbers unread.
struct TypeCase {
    int type;
    const char* builder;  // null: no figure
    int model, texture, id;
};
// The test framework does not accept a minus sign in a parameter name, so type -1 cannot be used
// as plain text.
std::string TypeName(const TypeCase& c) { return "Type" + test_names::Sanitize(std::to_string(c.type)); }

// The second base is WithParamInterface and not TestWithParam, because the fixture already derives
// from the framework's Test class and a second copy of that base would be ambiguous.
class ArbeitCharacterTypeTest : public ArbeitCharacterTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ArbeitCharacterTypeTest, BuildsTheFigureOfItsTypeAndNothingOutsideTheTable) {
    const TypeCase& t = GetParam();
    ArbeitCharacter c;
    // Type 0 is built first so that every case, including those outside the table, has an old
    // figure to release. It is also why the type 0 case counts its builder twice below.
    c.Create(res.get(), 0);
    ASSERT_NE(c.figure, nullptr);
    c.Create(res.get(), t.type);
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 1u);  // the old figure goes in every case
    if (!t.builder) {
        EXPECT_EQ(c.figure, nullptr);
        return;
    }
    ASSERT_NE(c.figure, nullptr);
    int m = 0, x = 0, id = 0;
    ASSERT_TRUE(ArbeitCharacter::GetTypeEntries(t.type, &m, &x, &id));
    EXPECT_EQ(m, t.model);
    EXPECT_EQ(x, t.texture);
    EXPECT_EQ(id, t.id);
    EXPECT_EQ(HostTrace::Count(t.builder), t.type == 0 ? 2u : 1u);
}
// Types 5 and 12 share a builder but not a formula for their entries: 74 + 2 * 5 = 84 holds for
// type 5, while type 12 has 76 and not 98. Types 14 and 30 carry an id, and 31 and -1 lie just
// outside either end of the table.
INSTANTIATE_TEST_SUITE_P(Types, ArbeitCharacterTypeTest,
                         ::testing::Values(TypeCase{0, "ObjectManager::CreateFigureFromPackA", 74, 75, 0},
                                           TypeCase{5, "ObjectManager::CreateFigureFromPack", 84, 85, 0},
                                           TypeCase{12, "ObjectManager::CreateFigureFromPack", 76, 77, 0},
                                           TypeCase{13, "ObjectManager::CreateFigureFromPackB", 132, 133, 0},
                                           TypeCase{14, "ObjectManager::CreateFigureWithId", 98, 99, 21},
                                           TypeCase{30, "ObjectManager::CreateFigureWithId", 130, 131, 907},
                                           TypeCase{31, nullptr, 0, 0, 0}, TypeCase{-1, nullptr, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<TypeCase>& i) { return TypeName(i.param); });

// Type 12 switches parts 1, 2 and 4 on as it is built.
TEST_F(ArbeitCharacterTest, TypeTwelveSwitchesItsPartsOn) {
    ArbeitCharacter c;
    HostTrace::Reset();
    c.Create(res.get(), 12);
    ASSERT_NE(c.figure, nullptr);
    // The three flags combine as 1 | 2 | 4 = 7. The trace below also checks that they are set one
    // by one and in this order.
    EXPECT_EQ(c.figure->PartFlags(), 7u);
    std::vector<int64_t> flags;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "Figure::SetPartFlag") continue;
        ASSERT_EQ(r.args.size(), 3u);
        EXPECT_EQ(r.args[2].AsInt(), 1);  // on
        flags.push_back(r.args[1].AsInt());
    }
    EXPECT_EQ(flags, (std::vector<int64_t>{1, 2, 4}));
}

TEST_F(ArbeitCharacterTest, TheFigureOptionGoesToTheFigureItWasGivenFor) {
    ArbeitCharacter c;
    c.SetFigureOption(2);  // no figure yet: nothing to set
    EXPECT_EQ(HostTrace::Count("Figure::SetOption"), 0u);
    c.Create(res.get(), 17);
    ASSERT_NE(c.figure, nullptr);
    c.SetFigureOption(4);
    ASSERT_EQ(HostTrace::Count("Figure::SetOption"), 1u);
    const TraceRecord* set = HostTrace::Last("Figure::SetOption");
    // The trace holds the figure as a value, so the pointer is converted in the same way before
    // comparing.
    EXPECT_EQ(set->args[0].AsInt(), HostTrace::Value(static_cast<const void*>(c.figure)).AsInt());
    EXPECT_EQ(set->args[1].AsInt(), 4);
}

// The character's turn about every axis carries its bones: the spine
// (11 above the figure's origin) turned a quarter about x lies 11 ahead.
// The placement is the character's translation and rotation matrices, the
// node through them, copied out.
TEST_F(ArbeitCharacterTest, BoneMatrixTurnsWithAllThreeAngles) {
    ArbeitCharacter c;
    c.Create(res.get(), 17);
    ASSERT_NE(c.figure, nullptr);
    const Vector3 at = {1, 2, 3};
    // A quarter turn about x carries the offset (0, 11, 0) to (0, 0, 11). Added to the position
    // (1, 2, 3), it gives the (1, 2, 14) expected in elements 12 to 14.
    const Vector3 turn = {1.5707964f, 0.0f, 0.0f};
    c.SetPosition(&at);
    c.SetRotation(&turn);
    Matrix4 m;
    HostTrace::Reset();
    ASSERT_TRUE(c.GetBoneMatrix(&m, HashName("n_spine")));
    EXPECT_NEAR(m.m[12], 1.0f, 1e-4f);
    EXPECT_NEAR(m.m[13], 2.0f, 1e-4f);
    EXPECT_NEAR(m.m[14], 14.0f, 1e-4f);
    std::vector<std::string> calls;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op.rfind("Matrix::", 0) != 0) continue;
        std::string line(r.op);
        // Arguments are scaled by 100 and cut to whole numbers so that they compare as text: the
        // angle 1.5707964 becomes 157.
        for (const TraceValue& v : r.args) line += " " + std::to_string(int(v.AsFloat() * 100.0));
        calls.push_back(line);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Matrix::Translation 100 200 300", "Matrix::Rotation 157 0 0",
                                               "Matrix::Copy"}));
}

TEST_F(ArbeitCharacterTest, BoneMatrixWithoutAFigureIsIdentityAndFalse) {
    ArbeitCharacter c;
    Matrix4 m;
    // A value that is not in the identity matrix is put in first, so that reading 1 afterwards
    // shows the failed call wrote the output.
    m.m[0] = 5.0f;
    EXPECT_FALSE(c.GetBoneMatrix(&m, 0x1234));
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[1], 0.0f);
    EXPECT_FALSE(c.GetBoneMatrix(nullptr, 0x1234));
    Vector3 p = {1, 2, 3};
    c.SetPosition(&p);  // nothing without a figure
    Vector3 out = {9, 9, 9};
    c.GetPosition(&out);
    EXPECT_EQ(out.x, 0.0f);
}

// Effects --------------------------------------------------------------------

// The effect factory hands the holder both entries: the effects and their textures.
TEST_F(ArbeitCharacterTest, TheEffectFactoryLoadsTheEffectsWithTheirTextures) {
    ArbeitEffectModelFactory factory;
    HostTrace::Reset();
    factory.Load(res.get(), 40, 41);
    const TraceRecord* load = HostTrace::Last("EffectPack::Load");
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->args.size(), 4u);
    EXPECT_GT(load->args[1].AsInt(), 0);
    EXPECT_GT(load->args[3].AsInt(), 0);
}

TEST_F(ArbeitTest, EffectAdvancesInWholeThirtiethsAndKeepsTheRest) {
    ArbeitEffectModelFactory factory;
    ArbeitEffectModel model;
    factory.Create(0xABCD, false, &model);
    ASSERT_NE(model.effect, nullptr);
    const float expected[3] = {0.0f, 1.0f / 30.0f, 0.0f};
    const float rest[3] = {0.02f, 0.04f - 1.0f / 30.0f, 0.06f - 1.0f / 30.0f};
    // The passed time gathers until it holds a whole 1/30 second. The first 0.02 is too little,
    // 0.04 gives one step and leaves 0.00667, and 0.02667 is too little again. The effect is still
    // updated each time, with 0 seconds when no step is due.
    for (int i = 0; i < 3; ++i) {
        model.Update(0.02f);
        EXPECT_NEAR(HostTrace::Last("Effect::Update")->args[1].AsFloat(), expected[i], 1e-6) << "step " << i;
        EXPECT_NEAR(model.time, rest[i], 1e-6f) << "step " << i;
    }
    EXPECT_EQ(HostTrace::Count("Effect::Update"), 3u);
}

TEST_F(ArbeitTest, HiddenEffectNeitherAdvancesNorDrawsAndKeepsItsTime) {
    ArbeitEffectModelFactory factory;
    ArbeitEffectModel model;
    factory.Create(0xABCD, true, &model);
    model.Update(0.02f);
    model.visible = 0;
    // Hidden time is dropped, not stored: the rest stays at the 0.02 from the visible update, so
    // showing the effect again causes no jump.
    model.Update(0.5f);
    model.Draw();
    EXPECT_EQ(HostTrace::Count("Effect::Update"), 1u);
    EXPECT_EQ(HostTrace::Count("Effect::Draw"), 0u);
    EXPECT_NEAR(model.time, 0.02f, 1e-6f);
    EXPECT_EQ(HostTrace::Count("EffectPack::CreateVariant"), 1u);
}

TEST_F(ArbeitTest, AttachingAnotherEffectReleasesTheFirstAndRestartsTheTime) {
    ArbeitEffectModelFactory factory;
    ArbeitEffectModel model;
    factory.Create(1, false, &model);
    model.Update(0.02f);
    factory.Create(2, false, &model);
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 1u);
    // The 0.02 seconds left over from the first effect must not carry into the second one, or its
    // first step would come early.
    EXPECT_EQ(model.time, 0.0f);
    EXPECT_TRUE(model.IsPlaying());
    // IsPlaying follows the host effect's own ended flag, so setting it here is enough to stop it
    // without any update.
    model.effect->ended = 1;
    EXPECT_FALSE(model.IsPlaying());
    factory.Create(3, false, nullptr);  // nothing for no handle
    EXPECT_EQ(HostTrace::Count("EffectPack::Create"), 2u);
}

}  // namespace
