#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "host/Memory.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/camera/PauseViewCamera.h"
#include "tests/support/ParamName.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        BattleManager::DestroyInstance();
        m = BattleManager::Instance();
        m->pauseInput = &pause;
        m->pauseCamera = &pauseCamera;
        cameras.Initialize();
    }
    void TearDown() override {
        m->pauseInput = nullptr;
        m->pauseCamera = nullptr;
        BattleManager::DestroyInstance();
    }

    BattleManager* m = nullptr;
    BattlePauseInput pause;
    PauseViewCamera pauseCamera;
    BattleCameraManager cameras;
};

TEST_F(CameraTest, InitializeSetsTheProjectionAndStartsTheNormalCamera) {
    const float f = 1.0f / std::tan(0.69813174f / 2.0f);
    const float* p = cameras.ProjectionMatrix()->m;
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[0], f / 1.7647059f, 1e-5);
    EXPECT_NEAR(p[10], (10000.0f + 1.0f) / (1.0f - 10000.0f), 1e-5);
    EXPECT_EQ(cameras.GetCameraType(), 0);
    EXPECT_EQ(cameras.block.requestC, 1);
    ASSERT_NE(cameras.Follow(), nullptr);
    EXPECT_EQ(cameras.Current(), cameras.Follow());
}

TEST_F(CameraTest, StartRecordsTheRequestAndTheFollowCameraTakesItsMode) {
    EXPECT_EQ(cameras.Start(0, 4, 1, nullptr), 1);
    EXPECT_EQ(cameras.GetCameraType(), 4);
    EXPECT_EQ(cameras.Follow()->mode, 4);
    cameras.Start(0, 0, 1, nullptr);
    EXPECT_EQ(cameras.Follow()->mode, 0);
}

TEST_F(CameraTest, UpdatePlacesTheEyeBehindTheAnchorUnlessThePauseViewRuns) {
    BattleCameraNormal* follow = cameras.Follow();
    follow->anchor = Vector3{10.0f, 0.0f, 5.0f};
    follow->yaw = 90.0f;  // looking along +x
    cameras.Update(2.0f);
    Vector3 eye, target;
    cameras.GetEyeAndTarget(&eye, &target);
    EXPECT_NEAR(eye.x, 10.0f - follow->distance, 1e-4);
    EXPECT_NEAR(eye.z, 5.0f, 1e-4);
    EXPECT_NEAR(target.x, 10.0f, 1e-4);
    EXPECT_EQ(cameras.Angle(), 90.0f);
    EXPECT_EQ(cameras.Position().x, 10.0f);
    cameras.GetEyeAndTarget(nullptr, nullptr);  // either may be left out
    // The pause view starts from the battle camera's view.
    EXPECT_EQ(pauseCamera.eye.x, eye.x);

    pause.state = BattlePauseInput::kPauseView;
    follow->anchor = Vector3{-50.0f, 0.0f, 0.0f};
    cameras.Update(2.0f);
    EXPECT_EQ(cameras.EyePosition().x, eye.x);
}

TEST_F(CameraTest, MissingMotionCameraFallsBackToTheNormalCameraFinished) {
    cameras.Start(0, 4, 1, nullptr);
    Vector3 at{0.0f, 0.0f, 0.0f};
    cameras.StartMotionCamera(1, 0x1234, &at, true, nullptr, false, 0.0f);
    EXPECT_EQ(cameras.GetCameraType(), 0);
    EXPECT_EQ(cameras.Current()->finished, 1);
}

struct YawCase {
    float degrees;
    int packed;
};

class PackYawTest : public ::testing::TestWithParam<YawCase> {};

TEST_P(PackYawTest, PacksDegreesInto16Bits) { EXPECT_EQ(PackCameraYaw(GetParam().degrees), GetParam().packed); }

INSTANTIATE_TEST_SUITE_P(Yaws, PackYawTest,
                         ::testing::Values(YawCase{0.0f, 0}, YawCase{90.0f, 16383}, YawCase{180.0f, 32767},
                                           YawCase{-90.0f, 0x10000 - 16383}, YawCase{270.0f, 0x10000 - 16383},
                                           YawCase{-180.0f, 0x10000 - 32767}),
                         [](const auto& i) { return "Degrees" + NamePart(i.param.degrees); });

TEST(CameraZoom, StepsToTheViewThenEasesBack) {
    BattleCameraNormal camera;
    camera.ZoomTo(25.0f, 12.0f, 0.5f);
    for (int i = 0; i < 6; ++i) camera.Update(1.0f);
    EXPECT_NEAR(camera.fieldOfView, 32.5f, 1e-4);
    for (int i = 0; i < 6; ++i) camera.Update(1.0f);
    EXPECT_NEAR(camera.fieldOfView, 25.0f, 1e-4);
    camera.Update(10.0f);
    EXPECT_NEAR(camera.fieldOfView, 30.0f, 1e-4);
    camera.Update(100.0f);
    EXPECT_EQ(camera.fieldOfView, kCameraNormalFieldOfView);
    camera.Update(0.0f);  // a paused frame changes nothing
    EXPECT_EQ(camera.fieldOfView, kCameraNormalFieldOfView);
}

TEST(CameraFocus, SetFocusTakesFiveStepsForAReaction) {
    BattleCameraNormal camera;
    camera.SetFocus(nullptr, 2);
    EXPECT_EQ(camera.focusOn, 1);
    EXPECT_EQ(camera.focusSteps, 5);
    EXPECT_EQ(camera.focusDistance, 36.0f);
    camera.SetFocus(nullptr, 0);
    EXPECT_EQ(camera.focusSteps, 1);
}
}  // namespace
