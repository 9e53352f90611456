// Camera areas, the town's cameras and the screen's zoom.
#include <gtest/gtest.h>

#include <vector>

#include "city_test_env.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/PlayerData.h"
#include "host/SceneOverlay.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/city/world/CameraAdjust.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/ScreenViewport.h"

namespace {
using city::CameraAreaTable;
using city_test::AreaRecord;
using city_test::AreaSpec;

// Only the x span varies between areas. All of them share z 0 to 100, which is why the tests below
// query at z = 50, and fields not set here keep the defaults of AreaSpec.
AreaSpec Area(int angle, int priority, float xMin, float xMax) {
    AreaSpec a;
    a.angle = angle, a.priority = priority, a.xMin = xMin, a.xMax = xMax, a.zMin = 0, a.zMax = 100;
    return a;
}

// Open hands the table a raw pointer and a length, so the built bytes are kept in a member beside
// the table and not in a local that would die when Open returns.
class CityAreas : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    void Open(const std::vector<AreaSpec>& areas) {
        city_test::PlaceSpec place;
        for (const AreaSpec& a : areas) place.areas.push_back(AreaRecord(a));
        data = place.Build();
        table.Open(data.data(), uint32_t(data.size()));
    }
    std::vector<uint8_t> data;
    CameraAreaTable table;
};

// Update takes the time step, the player's x and z, and the facing yaw, and returns true when the
// current area changes. The angle given to each area serves as its label, so GetCurrentAngle tells
// which area was chosen.
TEST_F(CityAreas, TheSmallerPriorityWinsAndZeroBeatsEvenTheCurrentArea) {
    Open({Area(1, 2, 0, 100), Area(2, 1, 0, 100), Area(3, 1, 0, 100)});
    EXPECT_TRUE(table.Update(0.0f, 50, 50, 0));
    EXPECT_EQ(table.GetCurrentAngle(), 2) << "priority 1 over 2; the earlier of two 1s";

    // The three areas overlap in steps: x = 10 lies in the first only, x = 50 in the first two,
    // which tie at priority 1, and x = 70 in all three.
    Open({Area(1, 1, 0, 100), Area(2, 1, 40, 100), Area(3, 0, 60, 100)});
    table.Update(0.0f, 10, 50, 0);
    EXPECT_EQ(table.GetCurrentAngle(), 1);
    table.Update(0.0f, 50, 50, 0);
    EXPECT_EQ(table.GetCurrentAngle(), 1) << "the current area holds while it contains the player";
    table.Update(0.0f, 70, 50, 0);
    EXPECT_EQ(table.GetCurrentAngle(), 3) << "priority 0 takes over the current area";
    // The area just left is the one with angle 1, which stands at index 0 in the table.
    EXPECT_EQ(table.previous, 0);
}

// FindAreaAt answers with an index in the order the areas were given, while GetAreaValueAt answers
// with the angle, so the numbers expected from the two are not comparable.
TEST_F(CityAreas, EdgesAFlagLeavingAndTheCandidateLimit) {
    // The flagged area has priority 0 and covers the whole of the first area, so it must win at x
    // = 50 as soon as its flag is set. Index 0 before and index 2 after can therefore only come
    // from the flag.
    AreaSpec flagged = Area(7, 0, 0, 100);
    flagged.flag = HashName("area_flag_test");
    Open({Area(1, 1, 0, 100), Area(2, 1, 100, 200), flagged});
    EXPECT_EQ(table.FindAreaAt(100, 50), 1) << "x = x max lies in the next area";
    EXPECT_EQ(table.FindAreaAt(0, 50), 0) << "x = x min is inside";
    EXPECT_EQ(table.FindAreaAt(50, 50), 0) << "an area whose flag is clear is never chosen";
    GameFlagSet(flagged.flag);
    EXPECT_EQ(table.FindAreaAt(50, 50), 2);
    GameFlagClear(flagged.flag);

    // x = 150 lies only in the second area, which gives a current area to keep when the player
    // then goes to x = 5000, outside every span.
    table.Update(0.0f, 150, 50, 0);
    EXPECT_FALSE(table.Update(0.0f, 5000, 50, 0));
    EXPECT_EQ(table.GetCurrentAngle(), 2) << "leaving all areas keeps the last";

    std::vector<AreaSpec> many;
    // Ten areas of priority 5 fill the candidate list, and the one added after them has priority
    // 1. It would win if it were looked at, so the answer 20, the first of the ten, shows that it
    // was not.
    for (int i = 0; i < 10; ++i) many.push_back(Area(20 + i, 5, 0, 100));
    many.push_back(Area(99, 1, 0, 100));
    Open(many);
    EXPECT_EQ(table.GetAreaValueAt(50, 50), 20) << "the 11th overlapping area does not count";

    // The centre starts at 1 in each component so that both results are visible: (0 + 100) / 2 =
    // 50 for a known angle, and 0 written over the old value for an angle that no area has.
    Vector3 centre{1, 1, 1};
    table.GetAreaCentre(&centre, 20);
    EXPECT_FLOAT_EQ(centre.x, 50.0f);
    table.GetAreaCentre(&centre, 12345);
    EXPECT_EQ(centre.x, 0.0f);
}

TEST_F(CityAreas, AFacingAreaWinsAfterHalfASecondOfFacingItsDirection) {
    AreaSpec facing = Area(5, 1, 0, 100);
    facing.facing = 1;  // yaw 0 on yaw - 90: the player faces yaw 90
    Open({facing});
    const float dt = 0.1f;
    EXPECT_FALSE(table.Update(dt, 50, 50, 270.0f)) << "facing away changes nothing";
    // Three updates gather 0.3 s, short of the half second. If the turn away did not clear them,
    // the count below would end after fewer frames.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(table.Update(dt, 50, 50, 90.0f));
    EXPECT_FALSE(table.Update(dt, 50, 50, 270.0f)) << "turning away restarts the time";
    // frames counts the updates that returned false, so 5 means that the sixth one made the
    // change. The bound of 20 ends the loop if the change never comes.
    int frames = 0;
    while (!table.Update(dt, 50, 50, 90.0f) && frames < 20) ++frames;
    EXPECT_EQ(frames, 5) << "0.5 s of facing, then the change";
    EXPECT_EQ(table.GetCurrentAngle(), 5);
}

class CityCameraFixture : public city_test::CityFixture {};

TEST_F(CityCameraFixture, AFollowAreaLooksAtThePlayerAndAFixedOneDoesNot) {
    city::CityState* city = Enter();
    city::CCameraManager* cameras = city->cameraManager;
    AreaSpec follow, fixed, other;
    // Kind 3 brings its own look-at point, while the record left at its default kind follows the
    // player. Kind 5 is neither, and is applied last to see which mode it leaves behind.
    fixed.kind = 3, fixed.look = Vector3{7, 8, 9};
    other.kind = 5, other.eye = Vector3{1, 2, 3}, other.fov = 55.0f;
    const std::vector<uint8_t> a = AreaRecord(follow), b = AreaRecord(fixed), c = AreaRecord(other);

    // The player stands away from the origin so that a look-at x of 30 can only have been taken
    // from the player's position.
    city->player->Position() = Vector3{30, 0, 40};
    cameras->ApplyArea(a.data());
    cameras->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(cameras->fixCamera.lookAt.x, 30.0f);
    EXPECT_FLOAT_EQ(cameras->GetCurrentCameraData()->eye.y, follow.eye.y);

    cameras->ApplyArea(b.data());
    cameras->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(cameras->fixCamera.lookAt.x, 7.0f);

    // This area is applied straight after the fixed one, so the mode still set is the one from
    // kind 3. The eye and the field of view are nevertheless taken from the new record.
    cameras->ApplyArea(c.data());
    city->player->Position() = Vector3{-5, 0, 0};
    cameras->Update(1.0f / 30.0f);
    EXPECT_TRUE(cameras->fixCamera.fixed) << "another kind keeps the fixed mode";
    EXPECT_FLOAT_EQ(cameras->fixCamera.eye.x, 1.0f);
    EXPECT_FLOAT_EQ(cameras->fixCamera.fieldOfView, 55.0f);
}

// A script's target: the look-at swings from the player to it over 0.6 s,
// stays on it, and swings back over the same time when let go.
TEST_F(CityCameraFixture, AScriptTargetIsReachedAndLeftOverSixTenthsOfASecond) {
    city::CityState* city = Enter();
    city::CCameraManager* cameras = city->cameraManager;
    auto* keeper = SceneNew<city::CitizenTypeC>();
    // The look-at is only driven by the player or a target while the camera is not in fixed mode,
    // so the mode is cleared here whatever area the town started in.
    cameras->fixCamera.fixed = false;
    city->player->Position() = Vector3{0, 0, 0};
    keeper->Position() = Vector3{60, 0, -30};
    cameras->FollowTarget(keeper);
    EXPECT_EQ(cameras->followState, city::CCameraManager::kFollowing);
    // The last step overshoots the 0.6 s: the look-at stops on the target.
    const struct {
        // The swing is linear in time: the target is 60 units away in x, so each 0.1 s adds 0.1 /
        // 0.6 * 60 = 10. The final 0.2 s brings the total to 0.7 s.
        float dt, x;
    } steps[] = {{0.1f, 10}, {0.1f, 20}, {0.1f, 30}, {0.1f, 40}, {0.1f, 50}, {0.2f, 60}};
    for (const auto& step : steps) {
        // Repeating the call with the same target must not restart the swing, or x would never get
        // past its first step of 10.
        cameras->FollowTarget(keeper);  // the camera command repeats it every frame
        cameras->Update(step.dt);
        EXPECT_NEAR(cameras->fixCamera.lookAt.x, step.x, 1e-3f);
    }
    EXPECT_EQ(cameras->followState, city::CCameraManager::kFollowed);
    EXPECT_NEAR(cameras->fixCamera.lookAt.z, -30.0f, 1e-3f);
    keeper->Position() = Vector3{80, 0, 0};
    cameras->Update(0.1f);
    EXPECT_NEAR(cameras->fixCamera.lookAt.x, 80.0f, 1e-3f) << "a followed target is kept in view";

    cameras->ReleaseTarget();
    EXPECT_EQ(cameras->followState, city::CCameraManager::kReturning);
    // The script's end may release the target: the return swings back from
    // where it was last seen.
    SceneDelete(keeper);
    // The target was last seen at x = 80 and the player is at 0, so 0.3 s of the 0.6 s leaves the
    // look-at at 40.
    cameras->Update(0.3f);
    EXPECT_NEAR(cameras->fixCamera.lookAt.x, 40.0f, 1e-3f) << "half way back";
    // The total is now 0.7 s, past the end of the return, so the state goes idle and the player
    // becomes the followed character again.
    cameras->Update(0.4f);
    EXPECT_EQ(cameras->followState, city::CCameraManager::kIdle);
    EXPECT_EQ(cameras->followed, city->player);
    EXPECT_NEAR(cameras->fixCamera.lookAt.x, 0.0f, 1e-3f);
    cameras->ReleaseTarget();
    EXPECT_EQ(cameras->followState, city::CCameraManager::kIdle) << "nothing to let go";
}

// The state runs from 0 at rest through 1 while zooming in and 2 while holding to 3 while zooming
// out, and then back to 0.
TEST_F(CityCameraFixture, ZoomingInStepsFourteenHundredthsAFrameAndHolds) {
    city::CityState* city = Enter();
    city::CameraAdjust* adjust = city->cameraAdjust;
    adjust->distanceZoom = false;
    adjust->StartZoom(city->player);
    // Four steps of 0.14 make 0.56. A fifth would make 0.70, so it is cut to the limit of 0.6, and
    // that is where the state turns to 2.
    const float want[5] = {0.14f, 0.28f, 0.42f, 0.56f, 0.6f};
    for (float w : want) {
        adjust->Update(1.0f / 30.0f);
        EXPECT_NEAR(adjust->zoomOffset, w, 1e-5f);
    }
    EXPECT_EQ(adjust->state, 2);
    adjust->StartZoom(city->player);
    EXPECT_EQ(adjust->state, 2) << "a second zoom-in only changes the followed character";
    adjust->EndZoom();
    EXPECT_EQ(adjust->state, 3);
    for (int i = 0; i < 5; ++i) adjust->Update(1.0f / 30.0f);
    EXPECT_EQ(adjust->state, 0);
    EXPECT_EQ(adjust->zoomOffset, 0.0f);
    // Ending a zoom that is not running must leave the state at 0 and not start a zoom out.
    adjust->EndZoom();
    EXPECT_EQ(adjust->state, 0);
}

// The player record's zoom request zooms on the player at a camera-area
// change only while a script runs; the request is taken either way.
TEST_F(CityCameraFixture, AZoomRequestZoomsOnThePlayerOnlyUnderAScript) {
    for (bool scripted : {true, false}) {
        SCOPED_TRACE(scripted);
        // The script has to be among the files before Enter builds the town. Its long wait keeps
        // it running while the area is refreshed.
        files.AddCityScript("long", "wait 100\nend\n");
        city::CityState* city = Enter();
        if (scripted) {
            ASSERT_EQ(city->sequenceManager->StartScriptById(int(HashName("long")), 0), 1);
        }
        PlayerDataPtr->SetU8(PlayerData::kZoomRequest, 1);
        ASSERT_NE(city->bgMap->areas, nullptr);
        // Raising the flag by hand makes RefreshArea see an area change without moving the player
        // across a border.
        city->bgMap->areas->changed = true;
        city->RefreshArea(0.0f);
        EXPECT_EQ(city->cameraAdjust->state, scripted ? 1 : 0);
        EXPECT_EQ(PlayerDataPtr->U8(PlayerData::kZoomRequest), 0);
        // Each pass needs a town of its own, since the script and the zoom started in the first
        // pass would otherwise still be active in the second.
        TearDown();
        SetUp();
    }
}

TEST_F(CityCameraFixture, TheOverlayScreenDropsTheBaseZoom) {
    city::CityState* city = Enter();
    city::CameraAdjust* adjust = city->cameraAdjust;
    // With the distance part off and no zoom started, the base zoom is the only contribution. On
    // the overlay screen that leaves an offset of 0, which is raised to 1.
    adjust->distanceZoom = false;
    adjust->baseZoom = 1.5f;
    adjust->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(ScreenViewport::Instance()->zoom, 1.5f);
    HostTrace::SetResult("SceneOverlay::IsOpen", 1);
    adjust->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(ScreenViewport::Instance()->zoom, 1.0f) << "the zoom offset alone, at least 1";
}

// Off the overlay screen the zoom grows with the followed character's
// straight-line distance from the eye, one step per 400 units.
TEST_F(CityCameraFixture, TheZoomGrowsWithTheFollowedCharactersDistanceFromTheEye) {
    city::CityState* city = Enter();
    city::CameraAdjust* adjust = city->cameraAdjust;
    adjust->distanceZoom = true;
    adjust->baseZoom = 1.5f;
    // The followed character is set directly and not through StartZoom, so the zoom offset stays 0
    // and does not add to the result.
    adjust->followed = city->player;
    city->cameraManager->fixCamera.eye = Vector3{10, 20, 30};
    // 120, 160 and 480 give the square root of 14400 + 25600 + 230400 = 270400, which is 520, and
    // 520 / 400 = 1.3. The height counts: without it the distance would be about 495.
    city->player->Position() = Vector3{10 + 120, 20 - 160, 30 + 480};  // 520 apart
    adjust->Update(1.0f / 30.0f);
    EXPECT_NEAR(ScreenViewport::Instance()->zoom, 1.5f + 1.3f, 1e-4f);
}

TEST(CityCameraSpeed, ASlowRowIsRaisedAndASecondSetupKeepsTheFirstRow) {
    StandIn::Reset();
    // The two floats are the acceleration and the maximum speed. The slow row's 0.02 lies under
    // the floor of 0.1, and both floats of the fast row differ from what is expected, so a second
    // row taken by mistake would show.
    const std::vector<uint8_t> slow = city_test::EntryFromManifest("C 0x1 u32:1 u32:0 u32:4 f32:0.5,0.02 u32:0");
    const std::vector<uint8_t> fast = city_test::EntryFromManifest("C 0x1 u32:1 u32:0 u32:4 f32:0.7,0.9 u32:0");
    city::CameraAdjust adjust;
    adjust.Setup(nullptr, slow.data(), uint32_t(slow.size()));
    EXPECT_FLOAT_EQ(adjust.pan.maximumSpeed, 0.1f);
    adjust.Setup(nullptr, fast.data(), uint32_t(fast.size()));
    EXPECT_FLOAT_EQ(adjust.speedAcceleration, 0.5f);
    EXPECT_FLOAT_EQ(adjust.pan.maximumSpeed, 0.1f);
}

TEST(CityEase, AReversalStartsFromRestAndTheSpeedKeepsAFloor) {
    city::EaseFollower f{};
    f.Reset(true);
    f.SetTarget(0.0f);
    f.Step();
    EXPECT_EQ(f.value, 0.0f) << "a target equal to the value does not move";
    f.SetTarget(0.8f);
    f.Step();
    EXPECT_NEAR(f.speed, 0.01f, 1e-6f) << "the speed never drops below 0.01 while moving";
    // Two more steps leave the follower moving upwards, so there is a speed to lose when the
    // target jumps below the value. SetTarget itself clears it, before any further Step.
    f.Step();
    f.Step();
    f.SetTarget(-0.5f);
    EXPECT_EQ(f.speed, 0.0f);
}
}  // namespace
