/*
 * Checks the battle's angle, heading, shape and random-number helpers against small values worked
 * out by hand. The angle and blend checks are tables fed to parameterised fixtures, where each row
 * becomes its own named case; the geometry checks build their vectors in place. Angles are in
 * degrees, and headings lie in the XZ plane with height ignored. The random checks share one
 * global generator, so each seeds it before drawing, and their fixture unlocks it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/Random.h"
#include "scene/battle/BattleMath.h"
#include "tests/support/ParamName.h"

namespace {

// The expected value is a minus b in degrees, brought back by at most one full turn. For 170 and
// -170 the raw difference is 340, and taking off 360 gives -20. The sign matters: swapping the two
// angles gives +20.
struct AngleCase {
    float a, b, expected;
};

class AngleDiffTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleDiffTest, TakesTheShortWayRound) {
    const AngleCase& c = GetParam();
    EXPECT_FLOAT_EQ(AngleDiff(c.a, c.b), c.expected);
}

// GoogleTest needs a distinct name for each case, and the name here is built from a and b alone,
// so two rows with the same pair would clash.
INSTANTIATE_TEST_SUITE_P(Table, AngleDiffTest,
                         ::testing::Values(AngleCase{170, -170, -20}, AngleCase{-170, 170, 20}, AngleCase{10, 200, 170},
                                           AngleCase{30, 10, 20}, AngleCase{180, 0, 180},
                                           // one turn only: a difference beyond 540 stays outside -180..180
                                           AngleCase{600, 0, 240}),
                         [](const auto& i) { return NamePart(i.param.a) + "To" + NamePart(i.param.b); });

// Both ends of the range are kept as they are: 540 comes down to 180 and -540 comes up to -180, so
// neither is folded into the other. Unlike the difference above, more than one turn is removed:
// 720 passes through 360 to reach 0.
struct WrapCase {
    float deg, expected;
};

class AngleWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(AngleWrapTest, KeepsMinus180To180) { EXPECT_FLOAT_EQ(AngleWrap(GetParam().deg), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Table, AngleWrapTest,
                         ::testing::Values(WrapCase{540, 180}, WrapCase{-540, -180}, WrapCase{190, -170},
                                           WrapCase{-190, 170}, WrapCase{720, 0}, WrapCase{45, 45}),
                         [](const auto& i) { return "Degrees" + NamePart(i.param.deg); });

TEST(AngleAdd, WrapsTheSum) { EXPECT_FLOAT_EQ(AngleAdd(170, 30), -160); }

// The whole frames each close `rate` of the gap that is left, and the fraction then closes its
// linear share. At rate 0.5 over 2.5 frames, two frames give 0.75, and the half frame adds 0.5 x
// 0.5 x 0.25 = 0.0625, making 0.8125. A true power would give about 0.823. A rate of 2 still ends
// at 1.
struct BlendCase {
    float rate, frames, expected;
};

class FrameBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(FrameBlendTest, CompoundsWholeFramesAndAddsTheFractionLinearly) {
    EXPECT_FLOAT_EQ(FrameBlend(GetParam().rate, GetParam().frames), GetParam().expected);
}

// At 3.0e7 a float can no longer represent a step of one, so a loop that takes 1 off the count
// would never reach zero. Infinity has the same problem. NaN must give 0, so that it does not
// spread into whatever is being blended.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameBlendTest,
    ::testing::Values(BlendCase{0.5f, 2.0f, 0.75f}, BlendCase{0.5f, 2.5f, 0.8125f}, BlendCase{2.0f, 1.0f, 1.0f},
                      BlendCase{0.5f, 0.0f, 0.0f}, BlendCase{0.25f, 0.5f, 0.125f},
                      // Counts past float precision end instead of looping forever.
                      BlendCase{0.5f, 3.0e7f, 1.0f}, BlendCase{0.5f, std::numeric_limits<float>::infinity(), 1.0f},
                      BlendCase{0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f}),
    [](const auto& i) { return "Rate" + NamePart(i.param.rate) + "Frames" + NamePart(i.param.frames); });

TEST(Headings, ZeroDegreesIsPlusZAndNinetyIsPlusX) {
    Vector3 origin = {0, 0, 0};
    Vector3 ahead = {0, 5, 2};
    Vector3 right = {3, -1, 0};
    EXPECT_FLOAT_EQ(AngleToXZ(&origin, &ahead), 0.0f);
    EXPECT_NEAR(AngleToXZ(&origin, &right), 90.0f, 1e-4);
    // The offsets are 3 in x and 4 in z, so the distance is 5; the height difference of 107 must
    // not count.
    Vector3 a = {1, 100, 1}, b = {4, -7, 5};
    EXPECT_FLOAT_EQ(DistanceXZ(&a, &b), 5.0f);

    Vector3 dir;
    DirectionFromAngle(&dir, 90.0f, 2.0f);
    // The component that should vanish comes out of a sine or cosine as a tiny remainder, so these
    // checks use an absolute tolerance. EXPECT_FLOAT_EQ scales with the values and would be too
    // strict around zero.
    EXPECT_NEAR(dir.x, 2.0f, 1e-5);
    EXPECT_NEAR(dir.z, 0.0f, 1e-5);

    // Rotating a heading by d degrees turns it to heading + d.
    Vector3 turned;
    RotateXZ(&ahead, &turned, 90.0f);
    EXPECT_NEAR(AngleToXZ(&origin, &turned), 90.0f, 1e-4);
    EXPECT_FLOAT_EQ(turned.y, 5.0f);

    Vector3 out;
    // The offset is turned first and then added to the base: (0, 1) in x and z becomes (1, 0) at
    // 90 degrees, giving 11 and 10. The offset's height of 9 is dropped and the base's height of 1
    // is kept.
    Vector3 base = {10, 1, 10}, offset = {0, 9, 1};
    TransformOffsetXZ(&base, &offset, &out, 90.0f);
    EXPECT_NEAR(out.x, 11.0f, 1e-5);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    EXPECT_NEAR(out.z, 10.0f, 1e-5);
}

// A vector too short to have a reliable direction is overwritten with zero and reported as false,
// so a caller can tell it apart from a unit vector. The normal case is the 3-4-5 triangle, scaled
// to 0.6 and 0.8.
TEST(Vec3NormalizeSafe, ZeroesANearZeroVector) {
    Vector3 tiny = {0, 1e-6f, 0};
    EXPECT_FALSE(Vec3NormalizeSafe(&tiny));
    EXPECT_EQ(tiny.y, 0.0f);
    Vector3 v = {3, 0, 4};
    EXPECT_TRUE(Vec3NormalizeSafe(&v));
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(Ellipse, RadiusTowardAPoint) {
    Ellipse circle = {{3, 0, 3}, {0, 0, 0}, 30};
    Vector3 anywhere = {17, 0, -4};
    EXPECT_FLOAT_EQ(EllipseRadiusToward(&circle, &anywhere), 3.0f);

    // The centre is off the origin, so the direction has to be taken from the centre: (1, 6) lies
    // straight along z from (1, 1) and meets the radius 2, while (9, 1) lies along x and meets the
    // radius 4.
    Ellipse e = {{4, 0, 2}, {1, 0, 1}, 0};
    Vector3 alongZ = {1, 0, 6};
    Vector3 alongX = {9, 0, 1};
    EXPECT_FLOAT_EQ(EllipseRadiusToward(&e, &alongZ), 2.0f);
    EXPECT_FLOAT_EQ(EllipseRadiusToward(&e, &alongX), 4.0f);

    // Turned a quarter, the long axis lies along z.
    Ellipse turned = {{4, 0, 2}, {0, 0, 0}, 90};
    Vector3 onZ = {0, 0, 3.5f};
    EXPECT_TRUE(EllipseContains(&turned, &onZ, 0.0f));
    // On x the turned ellipse reaches only 2, so 3.5 is outside until the margin of 2 extends the
    // reach to 4.
    Vector3 onX = {3.5f, 0, 0};
    EXPECT_FALSE(EllipseContains(&turned, &onX, 0.0f));
    EXPECT_TRUE(EllipseContains(&turned, &onX, 2.0f));
}

// The margin of 1 widens the corridor sideways and also lengthens it at both ends, so x from -1 to
// 11 counts. That is why -0.5 and 10.5 are inside while -2 is not.
TEST(IsInCorridor, MeasuresAlongTheSegmentWithMargins) {
    Vector3 from = {0, 0, 0}, to = {10, 0, 0};
    Vector3 inside = {5, 0, 0.5f}, wide = {5, 0, 1.5f}, behind = {-0.5f, 0, 0}, farBehind = {-2, 0, 0},
            pastEnd = {10.5f, 0, 0};
    EXPECT_TRUE(IsInCorridor(&inside, &from, &to, 1.0f));
    EXPECT_FALSE(IsInCorridor(&wide, &from, &to, 1.0f));
    EXPECT_TRUE(IsInCorridor(&behind, &from, &to, 1.0f));
    EXPECT_FALSE(IsInCorridor(&farBehind, &from, &to, 1.0f));
    EXPECT_TRUE(IsInCorridor(&pastEnd, &from, &to, 1.0f));
}

class BattleRandomTest : public ::testing::Test {
protected:
    void TearDown() override { BattleRandomUnlock(); }
};

TEST_F(BattleRandomTest, LockedDrawsRepeatWithinAFrameAndChangeOnAdvance) {
    // Locking with a seed only restarts the sequence; draws stay fresh until the separate
    // SetLocked call makes them repeat.
    BattleRandomLock(1234);
    BattleRandomSetLocked();
    float first = BattleRandom01();
    EXPECT_EQ(BattleRandom01(), first);
    // The integer is derived from the same locked value, scaled to 16 bits before the remainder is
    // taken. A value of 0.5 would give 32768 % 1000 = 768.
    EXPECT_EQ(BattleRandomInt(1000), int(unsigned(first * 65536.0f) % 1000));

    // Another machine with the same seed draws the same sequence frame by frame.
    float seq[4];
    for (float& v : seq) {
        BattleRandomAdvance(1.0f);
        v = BattleRandom01();
    }
    BattleRandomLock(1234);
    BattleRandomSetLocked();
    EXPECT_EQ(BattleRandom01(), first);
    for (float v : seq) {
        BattleRandomAdvance(1.0f);
        EXPECT_EQ(BattleRandom01(), v);
    }
}

// Only a locked generator draws on the frame's advance: unlocked, advancing
// leaves the sequence of draws as it was.
TEST_F(BattleRandomTest, AdvanceDrawsNothingWhileUnlocked) {
    BattleRandomLock(4321);
    std::vector<float> plain;
    for (int i = 0; i < 5; ++i) plain.push_back(BattleRandom01());
    // The same seed again, now with two advances before each draw. If an advance used up a value,
    // this list would skip ahead of the first one.
    BattleRandomLock(4321);
    std::vector<float> advanced;
    for (int i = 0; i < 5; ++i) {
        BattleRandomAdvance(1.0f);
        BattleRandomAdvance(1.0f);
        advanced.push_back(BattleRandom01());
    }
    EXPECT_EQ(advanced, plain);
}

TEST_F(BattleRandomTest, UnlockedDrawsFreshValuesInRange) {
    BattleRandomLock(99);
    float a = BattleRandom01(), b = BattleRandom01();
    EXPECT_NE(a, b);
    for (int i = 0; i < 1000; ++i) {
        float v = BattleRandom01();
        ASSERT_GE(v, 0.0f);
        // One itself is excluded, and the integers below likewise stop short of their bound, at 6
        // for 7.
        ASSERT_LT(v, 1.0f);
        int n = BattleRandomInt(7);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
    }
}

TEST_F(BattleRandomTest, IntOfZeroDrawsNothing) {
    BattleRandomLock(5);
    // A copy of the generator taken before the call, because the returned 0 alone would not show
    // whether a value had been used up.
    RandomSource before = BattleRandomSource;
    EXPECT_EQ(BattleRandomInt(0), 0);
    EXPECT_EQ(BattleRandomSource.state, before.state);
}

TEST_F(BattleRandomTest, ChanceAndMissAtTheirBounds) {
    BattleRandomLock(5);
    EXPECT_FALSE(BattleRandomChance(0.0f));
    EXPECT_FALSE(BattleRandomChance(-1.0f));
    EXPECT_TRUE(BattleRandomChance(1.0f));
    EXPECT_TRUE(BattleRandomMiss(0.0f));
    EXPECT_FALSE(BattleRandomMiss(1.5f));
    // Locked, a chance and a miss of the same p read the same value.
    BattleRandomSetLocked();
    float v = BattleRandom01();
    // Both comparisons include equality, so a chance and a miss are not exact opposites: a draw of
    // exactly 0.5 satisfies both.
    EXPECT_EQ(BattleRandomChance(0.5f), v <= 0.5f);
    EXPECT_EQ(BattleRandomMiss(0.5f), 0.5f <= v);
}

}  // namespace
