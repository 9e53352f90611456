// The town's angle arithmetic, its two followers and the screen viewport.
#include <gtest/gtest.h>

#include <cmath>

#include "host/Graphics.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/city/world/CRotate.h"
#include "scene/city/world/CTranslate.h"
#include "scene/city/world/CityAngles.h"
#include "scene/city/world/ScreenViewport.h"

// city's names stay inside this file: test sources compile in unity batches.
namespace {
namespace angles {
using namespace city;

struct AngleCase {
    const char* what;
    float got;
    float want;
};

// Both normalisers have half-open ranges: 360 folds to 0, and 180 folds to -180 while -180 stays
// as it is. The turn takes the shorter way round, so 300 to 10 is positive across zero, and an
// exact half circle, 10 to 190, counts as negative. In the approach rows one frame of 1/30 second
// at 5 moves 350 to 355, and a gap of half a degree lands on the target without overshooting.
TEST(CityAngles, TheArithmeticMeetsItsTable) {
    const AngleCase cases[] = {
        {"normalise 360 of -0.5", AngleNormalize360(-0.5f), 359.5f},
        {"normalise 360 of 360", AngleNormalize360(360.0f), 0.0f},
        {"normalise 180 of 180", AngleNormalize180(180.0f), -180.0f},
        {"normalise 180 of -180", AngleNormalize180(-180.0f), -180.0f},
        {"turn 10 to 10", TurnDirection(10, 10), 0.0f},
        {"turn 10 to 100", TurnDirection(10, 100), 1.0f},
        {"turn 10 to 190", TurnDirection(10, 190), -1.0f},
        {"turn 100 to 10", TurnDirection(100, 10), -1.0f},
        {"turn 300 to 10", TurnDirection(300, 10), 1.0f},
        {"approach 350 to 10 at 5", AngleApproach(350, 10, 1.0f / 30.0f, 5), 355.0f},
        {"approach 9.5 to 10 snaps", AngleApproach(9.5f, 10, 1.0f / 30.0f, 5), 10.0f},
        {"direction 0", DirectionYaw(0), 90.0f},
        {"direction 4 is none", DirectionYaw(4), 0.0f},
        {"vector yaw of +x", VectorYaw(1, 0), 90.0f},
    };
    for (const AngleCase& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(CityAngles, FacingNeedsAnIndexInRangeAndAPositiveLimit) {
    EXPECT_TRUE(IsFacingDirection(1, 10.0f, 45.0f));
    EXPECT_FALSE(IsFacingDirection(1, 60.0f, 45.0f));
    // DirectionYaw answers 0 for index 4, so a yaw of 0 would match it perfectly. Only a range
    // check on the index itself makes this false.
    EXPECT_FALSE(IsFacingDirection(4, 0.0f, 45.0f));
    EXPECT_FALSE(IsFacingDirection(-1, 0.0f, 45.0f));
    // Equal angles differ by 0, yet a limit of 0 still refuses them.
    EXPECT_FALSE(IsWithinAngle(30.0f, 30.0f, 0.0f));
}

TEST(CityRotate, TurningFrom350To10Over20TicksGoesOneDegreeATickAndEndsAt10) {
    CRotate r;
    r.angles.y = 350.0f;
    // Start takes the target angles and a duration in ticks of 1/60 second. From 350 to 10 the
    // short way is 20 degrees, so 20 ticks give a speed of 1.
    r.Start(Vector3{0, 10, 0}, 20.0f);
    EXPECT_FLOAT_EQ(r.speed[1], 1.0f);
    for (int tick = 0; tick < 19 && r.IsTurning(); ++tick) r.Update(1.0f / 60.0f);
    EXPECT_TRUE(r.IsTurning()) << "the turn took fewer ticks than its duration";
    // One more tick finishes the turn. The other four must leave the angle exactly at 10.
    for (int tick = 0; tick < 5; ++tick) r.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(r.angles.y, 10.0f);
    EXPECT_FALSE(r.IsTurning());
}

TEST(CityRotate, LessThanAWholeDegreeJumpsAndTheSameTurnTwiceKeepsItsSpeed) {
    CRotate r;
    r.angles.y = 90.0f;
    r.Start(Vector3{0, 90.5f, 0}, 20.0f);
    EXPECT_FLOAT_EQ(r.angles.y, 90.5f);
    EXPECT_FALSE(r.IsTurning());

    r.Start(Vector3{0, 180, 0}, 30.0f);
    r.Update(1.0f / 60.0f);
    const float speed = r.speed[1];
    // After one tick the remaining angle is smaller, so working the speed out again over 30 ticks
    // would lower it. An exactly equal speed shows that repeating the same target and duration
    // leaves the running turn alone, so a caller may repeat it each frame.
    r.Start(Vector3{0, 180, 0}, 30.0f);
    EXPECT_EQ(r.speed[1], speed);
    r.Start(Vector3{0, 180, 0}, 10.0f);
    EXPECT_GT(r.speed[1], speed);
}

TEST(CityTranslate, StartNearStopsShortOnTheLineAndKeepsTheHeight) {
    CTranslate t;
    t.position = Vector3{0, 3, 0};
    // The target is 10 away and the stopping distance is 2, so the walk ends at x 8. The target's
    // height of 0 is ignored.
    t.StartNear(Vector3{10, 0, 0}, 2.0f, 1.0f);
    for (int i = 0; i < 40 && t.IsMoving(); ++i) t.Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(t.position.x, 8.0f);
    EXPECT_FLOAT_EQ(t.position.y, 3.0f);
    EXPECT_FLOAT_EQ(t.position.z, 0.0f);
}

TEST(CityTranslate, SpeedZeroPlacesAtOnceAndTheCurrentPointDoesNothing) {
    CTranslate t;
    t.Start(Vector3{5, 6, 7}, 0.0f);
    EXPECT_FLOAT_EQ(t.position.y, 6.0f);
    EXPECT_FALSE(t.IsMoving());
    t.Start(Vector3{5, 6, 7}, 2.0f);
    EXPECT_FALSE(t.IsMoving());
}

class CityViewport : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override {
        // The viewport is a shared instance, so it is destroyed after each test to keep one test's
        // focus and zoom out of the next.
        ScreenViewport::Destroy();
        StandIn::Reset();
    }
};

TEST_F(CityViewport, AZoomBelowOneIsThePlainScreen) {
    ScreenViewport* v = ScreenViewport::Instance();
    // The focus is off centre on purpose: a zoom below 1 must neither shrink the picture nor shift
    // it.
    v->SetFocus(Vector3{0.5f, 0, 0}, 0.5f);
    v->Apply();
    int rect[4];
    GraphicsControl::GetViewport(rect);
    EXPECT_EQ(rect[0], 2048);
    EXPECT_EQ(rect[1], 2048);
    EXPECT_EQ(rect[2], 480);
    EXPECT_EQ(rect[3], 272);
}

TEST_F(CityViewport, AFocusFarOffScreenShiftsNoFurtherThanTheEdge) {
    // Identity matrices: a world point is its own clip position (W 1).
    ScreenViewport* v = ScreenViewport::Instance();
    // Zoom 2 makes the picture 960 wide on a 480 screen, which leaves 240 spare on each side. That
    // is the largest shift that still keeps the screen covered.
    v->SetFocus(Vector3{50.0f, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(v->centreX, 2048.0f - 240.0f);
    EXPECT_FLOAT_EQ(v->width, 960.0f);
    v->SetFocus(Vector3{1.0f, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(v->centreX, 2048.0f - 240.0f);
}

TEST_F(CityViewport, APointInTheCameraPlaneProjectsToADefinedPlace) {
    // A view-projection whose W is always 0.
    Matrix4 zero{};
    Graphics::SetViewMatrix(&zero);
    // The nines show that Project really writes its result when it cannot divide by W.
    Vector3 out{9, 9, 9};
    ScreenViewport::Project(Vector3{3, 4, 5}, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    ScreenViewport::Instance()->WorldToScreen(&out, Vector3{3, 4, 5});
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_TRUE(std::isfinite(out.y));
}

TEST_F(CityViewport, TheScreenCentreAtZoomOneIsPixel240By136) {
    ScreenViewport* v = ScreenViewport::Instance();
    v->SetFocus(Vector3{0, 0, 0}, 1.0f);
    Vector3 out;
    // The result is in pixels from the screen's corner, so the centre is half of 480 by 272, not
    // the 2048 that the viewport's own centre uses.
    v->WorldToScreen(&out, Vector3{0, 0, 0});
    EXPECT_FLOAT_EQ(out.x, 240.0f);
    EXPECT_FLOAT_EQ(out.y, 136.0f);
}
}  // namespace angles
}  // namespace
