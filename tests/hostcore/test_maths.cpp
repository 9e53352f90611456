// hostcore's pure maths helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "host/Types.h"

TEST(MathsTest, ClampLimitsToTheRangeAndTheLowEndWinsACrossedRange) {
    const float cases[][4] = {
        // value, low, high, expected
        {0.5f, 0.0f, 0.95f, 0.5f},
        {-0.2f, 0.0f, 0.95f, 0.0f},
        {1.5f, 0.0f, 0.95f, 0.95f},
        {3.0f, 2.0f, 1.0f, 2.0f},
    };
    // In the crossed case, 3.0 with low 2 and high 1 must give 2, not 1.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ClampFloat(c[0], c[1], c[2]), c[3]) << c[0];
}

TEST(MathsTest, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    Vector3 v{3, 0, 4};
    // The length is 5, so 3 and 4 become 0.6 and 0.8 in place; the returned pointer is the
    // argument itself.
    EXPECT_EQ(Vector3Normalize(&v), &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vector3 zero{0, 0, 0};
    // Dividing by a zero length would be 0/0, a NaN that spreads through later sums.
    Vector3Normalize(&zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_FALSE(std::isnan(zero.y));
}

TEST(MathsTest, DistanceCountsEveryAxisAndIgnoresTheOrder) {
    const float cases[][7] = {
        // a, b, expected
        {0, 0, 0, 3, 4, 0, 5},
        {1, 2, 3, 1, 2, 3, 0},
        {1, 1, 1, 3, 4, 7, 7},  // 2, 3, 6 apart
        {-2, 0, 0, 0, 0, -12, std::sqrt(148.0f)},
    };
    for (const auto& c : cases) {
        const Vector3 a{c[0], c[1], c[2]}, b{c[3], c[4], c[5]};
        EXPECT_FLOAT_EQ(Vector3Distance(&a, &b), c[6]) << c[6];
        EXPECT_FLOAT_EQ(Vector3Distance(&b, &a), c[6]) << c[6];
    }
}

TEST(MathsTest, TheEaseCurveRunsSlowlyAtBothEndsAndStopsThere) {
    // The expected shares fit 3t^2 - 2t^3: at t = 0.1 that is 0.03 - 0.002 = 0.028, giving 2.168.
    // Times outside 0..1 hold the end values.
    const float cases[][2] = {
        {-1.0f, 2.0f}, {0.0f, 2.0f}, {0.1f, 2.0f + 6.0f * 0.028f}, {0.5f, 5.0f}, {0.9f, 2.0f + 6.0f * 0.972f},
        {1.0f, 8.0f},  {4.0f, 8.0f}};
    for (const auto& c : cases) EXPECT_NEAR(EaseCurve(2.0f, 8.0f, c[0]), c[1], 1e-5f) << c[0];
}
