// The gauge: grading a press against the markers' zones at each zoom, the
// shrinking passes, the forced presses of the last pass and the weighted
// draws of marker positions.
#include "tests/scene/arbeit/gelato/gelato_test_env.h"

namespace gelato_test {
namespace {

class GelatoGaugeTest : public GelatoTest {
protected:
    // A run of pattern 0 (markers 0 at x 240 and 1 at x 160 at zoom 1) after
    // `passes` passes, the bar shrunk to its zoom.
    void Run(int passes, uint8_t pattern = 0) {
        Enter();
        Gauge().Prepare(pattern, false);
        Gauge().Start();
        Gauge().passes = uint8_t(passes);
        Gauge().zoom = Gauge().Layout(1.0f, 1.0f);
    }
};

struct ZoneCase {
    int passes;
    float offset;  // px from marker 0, in zoom-1 pixels unless `fixed`
    bool fixed;
    int grade;
};

class GelatoZone : public GelatoGaugeTest, public ::testing::WithParamInterface<ZoneCase> {};

// Marker 0: good zone 40 px, great 20 px (halves 20 and 10 at zoom 1); the
// perfect zone is 3 px at any zoom.
TEST_P(GelatoZone, APressIsGradedByTheZoneItFallsIn) {
    const ZoneCase c = GetParam();
    Run(c.passes);
    const float z = Gauge().zoom;
    PressAt(0, c.fixed ? c.offset : c.offset * z);
    EXPECT_EQ(Gauge().results[0].grade, c.grade) << "zoom " << z << " offset " << c.offset;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, GelatoZone,
    ::testing::Values(ZoneCase{0, 3.0f, true, 4}, ZoneCase{1, -3.0f, true, 4}, ZoneCase{2, 3.0f, true, 4},
                      ZoneCase{0, 3.5f, true, 3}, ZoneCase{0, 10.0f, false, 3}, ZoneCase{1, -10.0f, false, 3},
                      ZoneCase{2, 10.0f, false, 3}, ZoneCase{0, 10.5f, false, 2}, ZoneCase{2, 20.0f, false, 2},
                      ZoneCase{1, -20.0f, false, 2}, ZoneCase{0, 21.0f, false, 1}, ZoneCase{2, -21.0f, false, 1}));

TEST_F(GelatoGaugeTest, TheZoomShrinksAfterEachPassAndTheThirdPassForcesThePresses) {
    Run(0);
    EXPECT_FLOAT_EQ(Gauge().zoom, 1.0f);
    const float speed = Gauge().speed;
    ASSERT_GT(speed, 0.0f);
    // Out to the right end and back to the left: one pass, then the bar
    // shrinks for half a second.
    const float expected[2] = {0.8f, 0.6f};
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 200 && Gauge().state == GelatoTimingControl::kRunning; ++i) {
            Gauge().Update(1.0f / 30.0f);
            Gauge().MoveCursor(1.0f / 30.0f);
        }
        ASSERT_EQ(Gauge().state, GelatoTimingControl::kShrinking);
        EXPECT_EQ(Gauge().passes, pass + 1);
        // A press while shrinking is ignored.
        Gauge().Press();
        EXPECT_EQ(Gauge().pressIndex, 0);
        for (int i = 0; i < 30 && Gauge().state == GelatoTimingControl::kShrinking; ++i) Gauge().Update(1.0f / 30.0f);
        EXPECT_NEAR(Gauge().zoom, expected[pass], 1e-5f);
        EXPECT_NEAR(Gauge().LeftEnd(), 240.0f - 210.0f * expected[pass], 1e-3f);
    }
    for (int i = 0; i < 400 && Gauge().state == GelatoTimingControl::kRunning; ++i) {
        Gauge().Update(1.0f / 30.0f);
        Gauge().MoveCursor(1.0f / 30.0f);
    }
    // Both markers judged at the left end (x 114; the markers sit at 240 and
    // 192): two misses, and the run finishes.
    EXPECT_EQ(Gauge().passes, 3);
    EXPECT_EQ(Gauge().pressIndex, 2);
    EXPECT_EQ(Gauge().results[0].grade, GelatoTimingControl::kMiss);
    EXPECT_EQ(Gauge().results[1].grade, GelatoTimingControl::kMiss);
    EXPECT_EQ(Gauge().state, GelatoTimingControl::kFinishing);
}

// Pattern 1: markers 1 and 2 both at x 160 (overlapping) and marker 0 at
// 240. A press 15 px from them is in marker 2's good zone; marker 1 gives
// the same, but the highest index wins, and it is used up.
TEST_F(GelatoGaugeTest, OverlappingMarkersGoToTheHighestIndex) {
    Run(0, 1);
    ASSERT_EQ(Gauge().markerCount, 3);
    PressAt(2, 0.0f);
    EXPECT_EQ(Gauge().results[0].grade, GelatoTimingControl::kPerfect);
    EXPECT_EQ(Gauge().results[0].marker, 2);
    EXPECT_FALSE(Gauge().markers[2].active);
    EXPECT_TRUE(Gauge().markers[1].active);
    // Now marker 1 takes the next press at the same spot.
    PressAt(1, 15.0f);
    EXPECT_EQ(Gauge().results[1].grade, GelatoTimingControl::kGood);
    EXPECT_EQ(Gauge().results[1].marker, 1);
}

TEST_F(GelatoGaugeTest, AMissUsesAMarkerUpOnlyWhenTheRunHasOne) {
    Run(0);
    PressAt(0, 100.0f);
    EXPECT_EQ(Gauge().results[0].grade, GelatoTimingControl::kMiss);
    EXPECT_TRUE(Gauge().markers[0].active);
    EXPECT_TRUE(Gauge().markers[1].active);
    // The miss's distance is to the last marker looked at (marker 0, the scan
    // runs down from the highest index).
    EXPECT_FLOAT_EQ(Gauge().results[0].distance, -100.0f);

    Tuning t = Tuning::Standard();
    t.SetPattern(2, 2, {1});
    Leave();
    UseTuning(t.bytes);
    Run(0, 2);
    ASSERT_EQ(Gauge().markerCount, 1);
    PressAt(0, -100.0f);
    EXPECT_EQ(Gauge().results[0].grade, GelatoTimingControl::kMiss);
    EXPECT_FALSE(Gauge().markers[0].active);
    EXPECT_FLOAT_EQ(Gauge().results[0].screenX, 240.0f);
    EXPECT_EQ(Gauge().state, GelatoTimingControl::kFinishing);
}

// Weights 10, 0, 30, 0, 0, 0, 0, 20 (sum 60): r below 10 is position 0,
// 10..39 position 2, 40..59 position 7, and 60..99, above every running
// sum, position 8.
TEST(GelatoPositionDraw, PositionsFollowTheRunningSumsOfTheWeights) {
    const uint8_t weights[8] = {10, 0, 30, 0, 0, 0, 0, 20};
    int counts[9] = {0};
    for (int r = 0; r < 100; ++r) ++counts[GelatoTimingControl::PickPosition(weights, r)];
    EXPECT_EQ(counts[0], 10);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 30);
    EXPECT_EQ(counts[7], 20);
    EXPECT_EQ(counts[8], 40);
    const uint8_t none[8] = {0};
    EXPECT_EQ(GelatoTimingControl::PickPosition(none, 0), 8);
    // Running sums are bytes: 200 + 100 wraps to 44.
    const uint8_t wrap[8] = {200, 100, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GelatoTimingControl::PickPosition(wrap, 99), 0);
}

}  // namespace
}  // namespace gelato_test
