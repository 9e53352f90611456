// The ramen gauge: presses graded against the first target not yet judged,
// the asymmetric innermost window, widths kept in 8 signed bits, the special
// press window and the soul's flight.
#include "tests/scene/arbeit/ramen/ramen_test_env.h"

namespace ramen_test {
namespace {

class RamenGaugeTest : public RamenTest {
protected:
    // A sweep under way with targets of outer width 100 and middle `middle`.
    void Sweep(int middle = 40, int outer = 100) {
        Enter();
        RamenTimingControl& g = Gauge();
        for (int j = 0; j < 3; ++j) g.SetTarget(j, outer, middle, 1);
        g.Show();
        for (int i = 0; i < 30 && g.state != RamenTimingControl::kReady; ++i) g.Update(1.0f / 30.0f);
        ASSERT_EQ(g.state, RamenTimingControl::kReady);
        g.Start(3.0f);
    }
    int JudgeAt(float offset) {
        CursorAt(Gauge().CountJudged(), offset);
        Vector3 pos;
        return Gauge().Judge(&pos);
    }
};

struct GradeCase {
    int middle;
    float offset;
    int grade;
};

class RamenGrade : public RamenGaugeTest, public ::testing::WithParamInterface<GradeCase> {};

// Outer 100 (half 50), middle 40 (half 20), each widened by 0.5 px; the
// innermost window runs from 3.5 px before the centre to 2.5 after it.
TEST_P(RamenGrade, APressIsGradedAgainstTheTargetsWindows) {
    Sweep(GetParam().middle);
    EXPECT_EQ(JudgeAt(GetParam().offset), GetParam().grade) << GetParam().offset;
}

INSTANTIATE_TEST_SUITE_P(Windows, RamenGrade,
                         ::testing::Values(GradeCase{40, 0.0f, 3}, GradeCase{40, 2.49f, 3}, GradeCase{40, 2.6f, 2},
                                           GradeCase{40, -3.4f, 3}, GradeCase{40, -3.6f, 2}, GradeCase{40, 20.49f, 2},
                                           GradeCase{40, -21.0f, 1}, GradeCase{40, 50.49f, 1},
                                           GradeCase{40, 51.0f, -1}, GradeCase{40, -60.0f, -1},
                                           // No middle window: only the innermost half pixel and grade 1.
                                           GradeCase{0, 0.4f, 3}, GradeCase{0, -0.49f, 3}, GradeCase{0, 1.0f, 1},
                                           GradeCase{0, -3.0f, 1}));

TEST_F(RamenGaugeTest, PressesJudgeTheTargetsInOrderWhateverTheCursor) {
    Sweep();
    // The cursor at target 2's centre: the press still judges target 0
    // (far behind it: a miss), the next one target 1.
    Vector3 pos;
    CursorAt(2, 0.0f);
    EXPECT_EQ(Gauge().Judge(&pos), -1);
    EXPECT_EQ(Gauge().results[0], -1);
    CursorAt(1, 0.0f);
    EXPECT_EQ(Gauge().Judge(&pos), 3);
    EXPECT_EQ(Gauge().results[1], 3);
    EXPECT_EQ(Gauge().CountJudged(), 2);
    EXPECT_FLOAT_EQ(pos.x, RamenTimingControl::kLeft + Gauge().CentreOf(1));
}

// A width of 200 is kept as -56: the window is empty, every press misses.
TEST_F(RamenGaugeTest, AWidthOf200IsAnEmptyWindow) {
    Sweep(200, 200);
    EXPECT_EQ(Gauge().outer[0], -56);
    EXPECT_EQ(JudgeAt(0.0f), -1);
}

// Target 2's window (centre 396.4, half 50.5) reaches past the gauge's end
// (446): it is never passed, and counts as not hit when the sweep ends.
TEST_F(RamenGaugeTest, TargetsPassedUnpressedAreMissedAndTheSweepEndsAtTheRightEnd) {
    Sweep();
    RamenTimingControl& g = Gauge();
    int passed = 0;
    for (int i = 0; i < 200 && g.state == RamenTimingControl::kRunning; ++i) {
        g.Update(1.0f / 30.0f);
        passed += g.passedThisFrame ? 1 : 0;
    }
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(g.state, RamenTimingControl::kSlideOut);
    EXPECT_EQ(g.CountJudged(), 3);
    EXPECT_EQ(g.results[2], -1);
    EXPECT_FALSE(g.AllHit());
}

TEST_F(RamenGaugeTest, TheSpecialWindowCountsPressesForItsTime) {
    Enter();
    RamenSpecialControl& s = Res()->special;
    Vector3 pos;
    int n = -1;
    EXPECT_FALSE(s.Press(&pos, &n));
    s.Prepare();
    s.Update(0.0f);
    ASSERT_EQ(s.state, RamenSpecialControl::kReady);
    s.Start();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.Press(&pos, &n));
    EXPECT_EQ(n, 3);
    EXPECT_FLOAT_EQ(pos.x, 240.0f);
    s.Update(1.9f);
    EXPECT_EQ(s.state, RamenSpecialControl::kPressing);
    s.Update(0.1f);  // 2 s: the difficulty's special time
    EXPECT_EQ(s.state, RamenSpecialControl::kEnding);
    EXPECT_FALSE(s.Press(&pos, &n));
    s.Update(0.0f);
    EXPECT_EQ(s.state, RamenSpecialControl::kIdle);
}

// The cubic Hermite weights at s = 0.5: 0.5, 0.5, 0.125, -0.125.
TEST(RamenSoulFlight, HermiteWeightsAtTheMiddle) {
    const Vector3 o = {0, 0, 0}, x = {1, 0, 0};
    EXPECT_FLOAT_EQ(RamenSoulEffect::Hermite(x, o, o, o, 0.5f).x, 0.5f);
    EXPECT_FLOAT_EQ(RamenSoulEffect::Hermite(o, o, x, o, 0.5f).x, 0.5f);
    EXPECT_FLOAT_EQ(RamenSoulEffect::Hermite(o, x, o, o, 0.5f).x, 0.125f);
    EXPECT_FLOAT_EQ(RamenSoulEffect::Hermite(o, o, o, x, 0.5f).x, -0.125f);
    const Vector3 a = {2, 3, 4}, b = {5, 6, 7};
    EXPECT_FLOAT_EQ(RamenSoulEffect::Hermite(a, x, b, x, 0.0f).y, 3.0f);
    EXPECT_FLOAT_EQ(RamenSoulEffect::Hermite(a, x, b, x, 1.0f).z, 7.0f);
}

}  // namespace
}  // namespace ramen_test
