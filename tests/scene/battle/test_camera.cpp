// The battle cameras: the manager's camera table, pause and yaw packing,
// the follow camera's framing, the near-eye fade, the kneel-and-beg camera,
// the motion camera, sway and shake.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Motion.h"
#include "host/Pad.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleEntryQueue.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraMotion.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/camera/BattleCameraShake.h"
#include "scene/battle/camera/BattleCameraSway.h"
#include "scene/battle/camera/BattleEventCameras.h"
#include "scene/battle/camera/PauseViewCamera.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "test_scene_fixture.h"
#include "tests/support/ParamName.h"

namespace {

class CameraTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        ASSERT_NE(manager_, nullptr);
        cameras_ = manager_->cameras;
        ASSERT_NE(cameras_, nullptr);
        player_ = manager_->fighters->PlayerFighterGet();
        ASSERT_NE(player_, nullptr);
        enemy_ = player_->opponent;
        ASSERT_NE(enemy_, nullptr);
        // Follow-camera tuning: field of view 40, target height 8, low 5,
        // distances 10..60 with 20 of far range, pitch -10 near to -25 far.
        SetInt(440, 40), SetInt(444, 8), SetInt(448, 5), SetInt(452, 10), SetInt(456, 60), SetInt(460, 20);
        SetInt(464, -10), SetInt(468, -25);
        SetFloat(472, 12.0f), SetFloat(476, 1.0f), SetFloat(480, 3.0f);
        Stand(player_, -10.0f, 0.0f);
        Stand(enemy_, 10.0f, 0.0f);
    }

    void SetInt(size_t at, int32_t v) { WriteU32LE(manager_->parameterTable + at, uint32_t(v)); }
    void SetFloat(size_t at, float v) { WriteF32LE(manager_->parameterTable + at, v); }

    // The fighter's root at (x, 0, z), every body point 10 above it.
    static void Stand(Fighter* f, float x, float z) {
        f->body->position = Vector3{x, 0.0f, z};
        for (Vector3& p : f->body->points) p = Vector3{x, 10.0f, z};
    }

    BattleCameraState& State() { return SharedCameraState(); }

    BattleCameraManager* cameras_ = nullptr;
    Fighter* player_ = nullptr;
    Fighter* enemy_ = nullptr;
};

TEST_F(CameraTest, ResetSetsTheProjectionAndSnapsTheFollowCamera) {
    cameras_->Start(0, 2, true, nullptr);
    cameras_->sway->Start(player_, 1);
    cameras_->Reset();
    const float f = 1.0f / std::tan(0.69813174f / 2.0f);
    const float* p = cameras_->ProjectionMatrix()->m;
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[0], f / 1.7647059f, 1e-5);
    EXPECT_NEAR(p[10], (10000.0f + 1.0f) / (1.0f - 10000.0f), 1e-5);
    EXPECT_EQ(cameras_->Current(), cameras_->Follow());
    EXPECT_EQ(cameras_->GetType(), 0);
    EXPECT_EQ(State().requestFlags, kCameraSnap);
    EXPECT_FALSE(cameras_->sway->active);
    // The first update frames the pair at once and hands it to the scene's block.
    cameras_->Update(1.0f);
    EXPECT_EQ(State().requestFlags, 0u);
    EXPECT_EQ(cameras_->EyePosition().x, State().eye.x);
    EXPECT_EQ(cameras_->Angle(), State().yaw);
    Vector3 eye, target;
    cameras_->GetEyeAndTarget(&eye, &target);
    cameras_->GetEyeAndTarget(nullptr, nullptr);  // either may be left out
    EXPECT_EQ(target.z, State().target.z);
}

struct TypeCase {
    const char* name;
    unsigned type;
    int camera;  // 0 follow, 1 dogeza, 2 vanish, 3 dash crash, 4 fist fight, 5 its finish
};

class CameraTypeTest : public CameraTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(CameraTypeTest, StartMakesTheTypesCameraCurrent) {
    const TypeCase& c = GetParam();
    BattleCameraBase* expected[] = {cameras_->normal,    cameras_->dogeza,   cameras_->vanish,
                                    cameras_->dashCrash, cameras_->naguriai, cameras_->naguriaiFinish};
    EXPECT_EQ(cameras_->Start(0, c.type, true, player_), 1);
    EXPECT_EQ(cameras_->Current(), expected[c.camera]);
    EXPECT_EQ(cameras_->GetType(), int(c.type));
    EXPECT_EQ(State().requestFlags, kCameraSnap);
}

INSTANTIATE_TEST_SUITE_P(Types, CameraTypeTest,
                         ::testing::Values(TypeCase{"Normal", 0, 0}, TypeCase{"GrabExchange", 1, 0},
                                           TypeCase{"Dogeza", 2, 1}, TypeCase{"Vanish", 3, 2},
                                           TypeCase{"Decided", 4, 0}, TypeCase{"Fatality", 5, 0},
                                           TypeCase{"DashCrash", 6, 3}, TypeCase{"Plain", 7, 0},
                                           TypeCase{"Throw", 8, 0}, TypeCase{"FistFight", 9, 4},
                                           TypeCase{"FistFightFinish", 10, 5}),
                         [](const ::testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

TEST_F(CameraTest, UnknownTypeKeepsTheCurrentCameraAndStartsItAgain) {
    cameras_->Start(0, 2, true, nullptr);
    cameras_->dogeza->Begin();
    cameras_->Update(1.0f);
    ASSERT_TRUE(cameras_->dogeza->begun);
    cameras_->Start(0, 11, false, nullptr);
    EXPECT_EQ(cameras_->Current(), cameras_->dogeza);
    EXPECT_EQ(cameras_->GetType(), 11);
    EXPECT_FALSE(cameras_->dogeza->begun);
}

TEST_F(CameraTest, DogezaRestartsWhenStartedAgainWhileCurrent) {
    cameras_->Start(0, 2, true, nullptr);
    cameras_->dogeza->fighterA = player_;
    cameras_->dogeza->fighterB = enemy_;
    cameras_->dogeza->Begin();
    for (int i = 0; i < 10; ++i) cameras_->Update(1.0f);
    EXPECT_GT(cameras_->dogeza->distance, 2.0f);
    cameras_->Start(0, 2, true, nullptr);
    EXPECT_EQ(cameras_->Current(), cameras_->dogeza);
    EXPECT_FALSE(cameras_->dogeza->begun);
    EXPECT_EQ(cameras_->dogeza->distance, 0.0f);
    EXPECT_EQ(cameras_->dogeza->fighterA, nullptr);
}

TEST_F(CameraTest, KneelAndBegPullsBackFrom2To25In742Frames) {
    BattleCameraDogeza* dogeza = cameras_->dogeza;
    cameras_->Start(0, 2, true, nullptr);
    dogeza->fighterA = player_;
    dogeza->fighterB = enemy_;
    cameras_->Update(1.0f);  // the establishing view
    EXPECT_NEAR(State().target.y, 9.0f, 1e-4);
    dogeza->Begin();
    cameras_->Update(1.0f);  // snapped onto the beggar
    EXPECT_EQ(dogeza->distance, 2.0f);
    EXPECT_NEAR(State().eye.x, enemy_->body->points[1].x, 1e-4);
    for (int i = 0; i < 741; ++i) cameras_->Update(1.0f);
    EXPECT_FALSE(dogeza->IsZoomedOut());
    EXPECT_TRUE(dogeza->IsLongRunning());
    cameras_->Update(1.0f);
    EXPECT_TRUE(dogeza->IsZoomedOut());
    for (int i = 0; i < 10; ++i) cameras_->Update(1.0f);
    EXPECT_EQ(dogeza->distance, 25.0f);
    // Looking across the winner-to-beggar line from the side.
    EXPECT_NEAR(State().yaw, 0.0f, 1e-3);
}

TEST_F(CameraTest, PauseViewFreezesTheStateSwayAndShake) {
    cameras_->Start(0, 0, true, nullptr);
    cameras_->Update(1.0f);
    cameras_->sway->Start(player_, 2);
    cameras_->shake->StartForHit(player_, enemy_, 30.0f);
    cameras_->Update(1.0f);
    const BattleCameraState before = State();
    const float offset = cameras_->sway->offset, roll = cameras_->shake->roll;
    const Vector3 eye = cameras_->EyePosition();
    Stand(enemy_, 40.0f, 40.0f);
    manager_->pauseInput->state = BattlePauseInput::kPauseView;
    for (int i = 0; i < 5; ++i) cameras_->Update(1.0f);
    EXPECT_EQ(std::memcmp(&before, &State(), sizeof before), 0);
    EXPECT_EQ(cameras_->sway->offset, offset);
    EXPECT_EQ(cameras_->shake->roll, roll);
    EXPECT_EQ(cameras_->EyePosition().x, eye.x);
    manager_->pauseInput->state = 0;
    cameras_->Update(1.0f);
    EXPECT_NE(State().target.x, before.target.x);
}

TEST_F(CameraTest, PairTwentyApartWithFov40IsFramedFrom27_47) {
    cameras_->Start(0, 0, true, nullptr);
    cameras_->Update(1.0f);
    EXPECT_NEAR(State().distance, 10.0f / std::tan(20.0f * 3.14159265f / 180.0f), 1e-3);
    EXPECT_NEAR(State().distance, 27.47f, 0.01f);
    EXPECT_FALSE(cameras_->normal->far);
    // Side-on: the pair lies along x, so the eye looks along z.
    EXPECT_NEAR(std::sin(State().yaw * 3.14159265f / 180.0f), 0.0f, 1e-5);
    EXPECT_GE(State().eye.y, 3.0f);
    EXPECT_GE(State().target.y, 2.0f);
}

TEST_F(CameraTest, PairBeyondTheFarRangeGoesIntoFarMode) {
    Stand(player_, -200.0f, 0.0f);
    Stand(enemy_, 200.0f, 0.0f);
    cameras_->Start(0, 0, true, nullptr);
    cameras_->Update(1.0f);
    EXPECT_TRUE(cameras_->normal->far);
    EXPECT_EQ(cameras_->normal->farRatio, 1.0f);
    EXPECT_NEAR(State().distance, 55.0f, 1e-4);
    // The target sits max x tan(fov / 2) from the focus towards the other.
    EXPECT_NEAR(State().target.x, -200.0f + 60.0f * std::tan(20.0f * 3.14159265f / 180.0f), 1e-3);
}

TEST_F(CameraTest, FightersOnOneSpotKeepTheEyeSound) {
    // Four fighters on one point (a disc without start points) give the
    // framing no spread; the eye must stay a real point, with the tuned
    // table and with an empty one (field of view 0).
    for (int slot = 0; slot < 4; ++slot)
        if (Fighter* f = manager_->fighters->AliveFighterGet(slot)) Stand(f, 5.0f, 5.0f);
    for (bool empty : {false, true}) {
        if (empty) {
            for (size_t at = 440; at <= 480; at += 4) SetInt(at, 0);
        }
        cameras_->Start(0, 0, true, nullptr);
        for (int frame = 0; frame < 30; ++frame) {
            cameras_->Update(1.0f);
            const BattleCameraState& s = State();
            for (float v :
                 {s.eye.x, s.eye.y, s.eye.z, s.target.x, s.target.y, s.target.z, s.yaw, s.pitch, s.heading, s.distance})
                ASSERT_TRUE(std::isfinite(v)) << (empty ? "empty table" : "tuned table") << ", frame " << frame;
        }
        if (!empty) {
            EXPECT_GE(State().distance, 10.0f);
        }
    }
}

TEST_F(CameraTest, ALooseWeaponFadesByItsDistanceFromTheEye) {
    // Alpha 0.3 nearer than 10, 1 beyond 20, linear between.
    SetFloat(708, 0.3f), SetFloat(712, 10.0f), SetFloat(716, 20.0f);
    BattleWeapon* w = manager_->weapons->GetWeapon(0);
    ASSERT_NE(w, nullptr);
    w->Init(1);
    w->ResetFlags(true);
    struct Case {
        float distance, alpha;
    } cases[] = {{5.0f, 0.3f}, {15.0f, 0.65f}, {30.0f, 1.0f}};
    for (const Case& c : cases) {
        cameras_->Start(0, 0, true, nullptr);
        cameras_->Update(1.0f);
        const Vector3 eye = State().eye;
        w->position = Vector3{eye.x + c.distance, 0.0f, eye.z};
        manager_->weapons->UpdateFade();
        EXPECT_NEAR(w->alpha, c.alpha, 1e-4) << c.distance;
    }
    w->ResetFlags(false);
}

// A held weapon is as opaque as whoever holds it, however near the eye.
TEST_F(CameraTest, AHeldWeaponTakesItsHoldersOpacity) {
    SetFloat(708, 0.3f), SetFloat(712, 10.0f), SetFloat(716, 20.0f);
    BattleWeapon* w = manager_->weapons->GetWeapon(0);
    ASSERT_NE(w, nullptr);
    cameras_->Start(0, 0, true, nullptr);
    cameras_->Update(1.0f);
    CrowdMember bystander;
    bystander.alpha = 0.4f;
    bystander.position = State().eye;
    bystander.angles[1] = 90.0f;
    w->Init(1);
    w->HoldByBystander(&bystander);
    w->Animate(1.0f);
    manager_->weapons->UpdateFade();
    EXPECT_FLOAT_EQ(w->alpha, 0.4f);
    EXPECT_NEAR(w->rotation.y, 90.0f, 1e-4);  // turned with the bystander

    player_->fade->Set(0.7f);
    w->Hold(player_);
    manager_->weapons->UpdateFade();
    EXPECT_FLOAT_EQ(w->alpha, 0.7f);
}

// With the player alone in the frame, the camera frames a point ahead of it
// while a wave's fighter is being brought in, else the fixed point.
TEST_F(CameraTest, AloneInTheFrameTheCameraLooksAheadWhileAFighterIsBroughtIn) {
    for (int slot = 0; slot < 4; ++slot)
        if (FighterAt(slot) != player_ && FighterAt(slot)->slot != -1) FighterAt(slot)->flags |= kFighterWithdrawn;
    for (int state : {3, 0}) {
        manager_->entryQueue->state = state;
        cameras_->Start(0, 0, true, nullptr);
        cameras_->Update(1.0f);
        const BattleCameraNormal* follow = cameras_->Follow();
        ASSERT_NE(follow, nullptr);
        if (state == 3) {
            EXPECT_NEAR(DistanceXZ(&follow->pointA, &follow->pointB), 10.0f, 1e-3) << state;
        } else {
            EXPECT_FLOAT_EQ(follow->pointB.x, 0.0f);
            EXPECT_FLOAT_EQ(follow->pointB.z, 0.0f);
        }
    }
    manager_->entryQueue->state = 0;
}

TEST_F(CameraTest, GrabExchangeFramesFromSixWithALevelPitch) {
    Stand(enemy_, 50.0f, 0.0f);  // whatever the spread
    cameras_->Start(0, 1, true, nullptr);
    cameras_->Update(1.0f);
    EXPECT_EQ(State().distance, 6.0f);
    EXPECT_NEAR(State().eye.y, State().target.y, 1e-4);
    EXPECT_NEAR(State().pitch, 0.0f, 1e-3);
}

TEST_F(CameraTest, SnapWithFlipLandsOnTheOtherSide) {
    cameras_->Start(0, 0, true, nullptr);
    cameras_->Update(1.0f);
    const float yaw = State().yaw;
    cameras_->Start(0, 0, true, nullptr);
    State().requestFlags |= kCameraFlip;
    cameras_->Update(1.0f);
    EXPECT_NEAR(std::fabs(AngleDiff(State().yaw, yaw)), 180.0f, 1e-3);
    EXPECT_EQ(State().requestFlags, 0u);
}

// A grapple's hold cut short by a camera switch takes its yaw lock with it:
// the next framing turns round the pair again.
TEST_F(CameraTest, ASwitchDuringAHoldFreesTheYaw) {
    cameras_->Start(0, 0, true, nullptr);
    cameras_->Update(1.0f);
    const float yaw = State().yaw;
    cameras_->normal->StartHold(player_, true, true, 0.0f);
    cameras_->Start(0, 0, true, nullptr);
    Stand(enemy_, -10.0f, 20.0f);  // the pair turned a quarter
    cameras_->Update(1.0f);
    EXPECT_GT(std::fabs(AngleDiff(State().yaw, yaw)), 45.0f);
}

TEST_F(CameraTest, FollowTypesKeepTheFollowCameraAndOnlyChangeItsFraming) {
    for (unsigned type : {4u, 5u, 7u, 8u}) {
        cameras_->Start(0, type, false, player_);
        cameras_->Update(1.0f);
        EXPECT_EQ(cameras_->Current(), cameras_->normal) << type;
        EXPECT_EQ(State().type, int(type));
    }
}

struct FadeCase {
    const char* name;
    float distance;
    float opacity;
};

class CameraFadeTest : public CameraTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(CameraFadeTest, FighterNearTheEyeThatIsNoSubjectFades) {
    const FadeCase& c = GetParam();
    State().eye = Vector3{0.0f, 5.0f, 0.0f};
    Stand(enemy_, c.distance, 0.0f);
    BattleCameraBase::FadeNearObjects(player_, nullptr, nullptr);
    EXPECT_NEAR(enemy_->fade->GetAlpha(), c.opacity, 1e-5);
    EXPECT_EQ(player_->fade->GetAlpha(), 1.0f);
    // A subject never fades.
    BattleCameraBase::FadeNearObjects(enemy_, nullptr, nullptr);
    EXPECT_EQ(enemy_->fade->GetAlpha(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Distances, CameraFadeTest,
                         ::testing::Values(FadeCase{"Fourteen", 14.0f, 0.75f}, FadeCase{"Nine", 9.0f, 0.5f},
                                           FadeCase{"Twenty", 20.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<FadeCase>& i) { return std::string(i.param.name); });

TEST_F(CameraTest, YawPacksInto16BitsAndBackAndPeersSendTheirs) {
    State().yaw = -90.0f;
    EXPECT_EQ(cameras_->PackYaw(), 0xC001);
    EXPECT_NEAR(CameraMath::UnpackYaw(uint16_t(cameras_->PackYaw())), -90.0f, 0.02f);
    EXPECT_EQ(cameras_->GetYawFor(enemy_), -90.0f);
    // In an ad hoc battle each fighter's stick turns by its peer's yaw.
    manager_->adhoc = 1;
    manager_->padInput->yaws[enemy_->slot][0] = uint16_t(CameraMath::PackYaw(45.0f));
    EXPECT_NEAR(cameras_->GetYawFor(enemy_), 45.0f, 0.01f);
    manager_->adhoc = 0;
}

struct YawCase {
    float degrees;
    int packed;
};

class PackYawTest : public ::testing::TestWithParam<YawCase> {};

TEST_P(PackYawTest, PacksDegreesInto16Bits) { EXPECT_EQ(CameraMath::PackYaw(GetParam().degrees), GetParam().packed); }

INSTANTIATE_TEST_SUITE_P(Yaws, PackYawTest,
                         ::testing::Values(YawCase{0.0f, 0}, YawCase{90.0f, 16383}, YawCase{180.0f, 32767},
                                           YawCase{-90.0f, 0xC001}, YawCase{-180.0f, 0x10000 - 32767}),
                         [](const auto& i) { return "Degrees" + NamePart(i.param.degrees); });

TEST_F(CameraTest, MissingCameraMotionFallsBackToTheFollowCameraWithASnap) {
    // A library read from a pack answers for any key in the stand-in: the
    // motion is missing when there is no library to look in.
    MotionLibrary* const common = manager_->motionLibrary;
    manager_->motionLibrary = nullptr;
    cameras_->Start(0, 4, false, nullptr);
    const Vector3 at{0.0f, 0.0f, 0.0f};
    cameras_->StartMotionCamera(2, 0x1234, &at, true, nullptr, false, 0.0f);
    EXPECT_EQ(cameras_->Current(), cameras_->normal);
    EXPECT_EQ(cameras_->GetType(), 0);
    EXPECT_EQ(State().requestFlags & kCameraSnap, kCameraSnap);
    cameras_->StartMotionCamera(2, 0x1234, &at, false, nullptr, false, 0.0f);  // nor without an owner
    EXPECT_EQ(cameras_->Current(), cameras_->normal);
    manager_->motionLibrary = common;
}

class MotionCameraTest : public CameraTest, public ::testing::WithParamInterface<int> {};

TEST_P(MotionCameraTest, MotionOfLengthLEndsAfter2LFrames) {
    const int length = GetParam();
    const uint32_t key = 0xCA3E0001;
    uint8_t entry[8];
    WriteU32LE(entry, 0);
    WriteU32LE(entry + 4, uint32_t(length));
    manager_->motionLibrary->AddEntry(key, entry, sizeof entry);
    const Vector3 at{5.0f, 0.0f, 0.0f};
    cameras_->StartMotionCamera(2, key, &at, true, nullptr, false, 90.0f);
    ASSERT_EQ(cameras_->Current(), cameras_->motion);
    EXPECT_EQ(cameras_->motion->end, 2.0f * float(length));
    EXPECT_EQ(cameras_->motion->speed, 1.0f);
    HostTrace::Reset();
    cameras_->Update(1.0f);  // the first pose, time held
    EXPECT_EQ(cameras_->motion->time, 0.0f);
    // Placed through the view matrix: moved to the anchor, turned by the heading.
    EXPECT_EQ(HostTrace::Count("MatrixStack::TranslateF"), 1u);
    EXPECT_EQ(HostTrace::Count("MatrixStack::RotateXYZF"), 1u);
    EXPECT_NEAR(State().target.x, 5.0f, 1e-4);
    EXPECT_NEAR(State().eye.x, 5.0f + 30.0f, 1e-3);
    for (int i = 0; i < 2 * length; ++i) cameras_->Update(1.0f);
    EXPECT_EQ(cameras_->Current(), cameras_->motion);
    EXPECT_FALSE(cameras_->motion->ended);
    // The state follows the motion's pose.
    EXPECT_NEAR(State().distance, DistanceXZ(&State().eye, &State().target), 1e-4);
    cameras_->Update(1.0f);
    EXPECT_TRUE(cameras_->motion->ended);
    EXPECT_EQ(cameras_->Current(), cameras_->normal);  // mode 2 returns by itself
}

INSTANTIATE_TEST_SUITE_P(Lengths, MotionCameraTest, ::testing::Values(1, 30),
                         [](const ::testing::TestParamInfo<int>& i) { return "Length" + std::to_string(i.param); });

TEST_F(CameraTest, ModeOneMotionStaysOnItsLastPoseAndLoopsRepeat) {
    const uint32_t key = 0xCA3E0002;
    uint8_t entry[8];
    WriteU32LE(entry, 0);
    WriteU32LE(entry + 4, 4);
    manager_->motionLibrary->AddEntry(key, entry, sizeof entry);
    cameras_->StartMotionCamera(1, key, nullptr, true, nullptr, false, 0.0f);
    for (int i = 0; i < 20; ++i) cameras_->Update(1.0f);
    EXPECT_TRUE(cameras_->motion->finished);
    EXPECT_EQ(cameras_->Current(), cameras_->motion);

    cameras_->StartMotionCamera(1, key, nullptr, true, nullptr, true, 0.0f);
    for (int i = 0; i < 50; ++i) cameras_->Update(1.0f);
    EXPECT_FALSE(cameras_->motion->ended);
    EXPECT_LE(cameras_->motion->time, cameras_->motion->end);
}

TEST_F(CameraTest, ShakeOnlyForThePlayersHitsAndRestartsFromTheCurrentRoll) {
    BattleCameraShake* shake = cameras_->shake;
    Fighter* other = FighterAt(2);
    shake->StartForHit(other, other, 30.0f);
    EXPECT_FALSE(shake->active);
    shake->StartForHit(enemy_, player_, 5.0f);
    ASSERT_TRUE(shake->active);
    EXPECT_NEAR(std::fabs(shake->rollStep), 12.0f * 3.14159265f / 180.0f * 0.25f, 1e-5);
    Vector3 target{0.0f, 0.0f, 0.0f};
    shake->Update(&target, 1.0f);
    shake->Update(&target, 1.0f);
    const float roll = shake->roll;
    shake->StartForHit(player_, enemy_, 25.0f);
    const float amplitude = std::copysign(24.0f * 3.14159265f / 180.0f, shake->rollStep + roll * 0.25f);
    EXPECT_NEAR(shake->rollStep, (amplitude - roll) * 0.25f, 1e-5);
    EXPECT_EQ(shake->pitchSpeed, 0.4f);
    // Out for 4 frames, back for 6, then at rest.
    for (int i = 0; i < 10; ++i) shake->Update(&target, 1.0f);
    EXPECT_FALSE(shake->active);
    EXPECT_EQ(shake->roll, 0.0f);
}

TEST_F(CameraTest, SwayOnlyForStrengthsZeroToTwoAndDiesOut) {
    BattleCameraSway* sway = cameras_->sway;
    sway->Start(player_, 3);
    sway->Start(player_, -1);
    EXPECT_FALSE(sway->active);
    sway->Start(player_, 2);
    ASSERT_TRUE(sway->active);
    EXPECT_EQ(sway->offset, 1.5f);
    int frames = 0;
    while (sway->active && frames < 1000) {
        const Vector3 v = sway->Update(1.0f);
        EXPECT_EQ(v.x, 0.0f);
        ++frames;
    }
    EXPECT_FALSE(sway->active);
    EXPECT_EQ(sway->Update(1.0f).y, 0.0f);
    // A motion's signal for the player's fighter reaches the sway.
    BattleCameraShake::StartLevel(player_, 0);
    EXPECT_TRUE(sway->active);
    EXPECT_EQ(sway->limit, 0.8f);
}

TEST_F(CameraTest, FovTransitionStepsToItsTargetThenHolds) {
    BattleCameraBase::SetFovTransition(25.0f, 12.0f, 0.5f);
    State().fieldOfView = 40.0f;
    for (int i = 0; i < 11; ++i) BattleCameraBase::UpdateFov(1.0f);
    EXPECT_NEAR(State().fieldOfView, 25.0f, 1e-3);
    BattleCameraBase::UpdateFov(1.0f);  // the transition ends; this frame holds
    EXPECT_FALSE(State().fovActive);
    EXPECT_NEAR(State().fieldOfView, 25.0f, 1e-3);
    BattleCameraBase::UpdateFov(1.0f);  // then eases back at the rate
    EXPECT_NEAR(State().fieldOfView, 32.5f, 1e-3);
    // The fist-fight camera's start clears the rate: the view then holds.
    cameras_->Start(0, 9, true, player_);
    const float held = State().fieldOfView;
    BattleCameraBase::UpdateFov(1.0f);
    EXPECT_EQ(State().fieldOfView, held);
}

TEST_F(CameraTest, FocusLastsThirtySixFramesOnTheReactionNode) {
    BattleCameraNormal* follow = cameras_->normal;
    follow->SetFocus(enemy_, 2);
    EXPECT_TRUE(follow->focusActive);
    EXPECT_EQ(follow->focusNodeIndex, 5);
    EXPECT_EQ(follow->focusFrames, 36.0f);
    follow->SetFocus(enemy_, 0);
    EXPECT_EQ(follow->focusNodeIndex, 1);
    cameras_->Start(0, 0, false, nullptr);
    follow->SetFocus(enemy_, 0);
    for (int i = 0; i < 36; ++i) cameras_->Update(1.0f);
    EXPECT_FALSE(follow->focusActive);
}

TEST_F(CameraTest, SideCheckAsksTheFollowCameraToFlip) {
    cameras_->Start(0, 0, true, nullptr);
    cameras_->Update(1.0f);
    // The follow camera keeps its focus on the view side; the other fighter
    // of the pair is on the far side, and a move framed from it flips.
    EXPECT_TRUE(cameras_->CheckSideFor(player_));
    EXPECT_EQ(State().requestFlags & kCameraFlip, 0u);
    EXPECT_FALSE(cameras_->CheckFighterInView(enemy_));
    EXPECT_EQ(State().requestFlags & kCameraFlip, kCameraFlip);
    const float yaw = State().yaw;
    cameras_->Start(0, 8, true, player_);
    State().requestFlags |= kCameraFlip;
    cameras_->Update(1.0f);
    EXPECT_TRUE(cameras_->normal->flipped);
    EXPECT_NEAR(std::fabs(AngleDiff(cameras_->normal->sideHeading, yaw)), 180.0f, 1e-3);
}

TEST_F(CameraTest, VanishHoldsSixtyFramesThenWaitsForTheFighter) {
    enemy_->action->ChangeAction(30);
    cameras_->Start(0, 3, true, enemy_);
    for (int i = 0; i < 70; ++i) cameras_->Update(1.0f);
    EXPECT_EQ(cameras_->Current(), cameras_->vanish);
    enemy_->action->ChangeAction(0);
    cameras_->Update(1.0f);
    EXPECT_EQ(cameras_->Current(), cameras_->normal);
}

// The finish camera leaves the exchange's screen filter on while it holds and
// turns it off once, as it hands back to the follow camera.
TEST_F(CameraTest, FistFightFinishTurnsTheFilterOffOnlyAsItHandsBack) {
    enemy_->action->ChangeAction(30);
    cameras_->Start(0, 10, true, enemy_);
    HostTrace::Reset();
    for (int i = 0; i < 5; ++i) cameras_->Update(1.0f);
    EXPECT_EQ(cameras_->Current(), cameras_->naguriaiFinish);
    EXPECT_EQ(HostTrace::Count("ScreenEffect::SetFilterEnabled"), 0u);
    enemy_->action->ChangeAction(0);
    cameras_->Update(1.0f);
    cameras_->Update(1.0f);
    EXPECT_EQ(cameras_->Current(), cameras_->normal);
    EXPECT_EQ(HostTrace::Count("ScreenEffect::SetFilterEnabled"), 1u);
}

// Once the fight is decided the judge's last entry picks the fighter to look
// at: a fighter other than the player and its target is looked at (the first
// one with a snap); a later entry by the player brings the player back.
TEST_F(CameraTest, DecidedFightLooksAtTheJudgesLastEntryFrameByFrame) {
    BattleJudge* judge = manager_->judge;
    ASSERT_NE(judge, nullptr);
    player_->opponent = nullptr;  // the enemy is no longer the player's target
    manager_->flags |= 0x2000;
    judge->eventCount = 1;
    judge->events[0].attackerSlot = enemy_->slot;
    cameras_->Update(1.0f);
    EXPECT_EQ(cameras_->normal->focus, enemy_);
    EXPECT_EQ(cameras_->normal->decidedFocus, enemy_);
    judge->eventCount = 2;
    judge->events[1].attackerSlot = player_->slot;
    cameras_->Update(1.0f);
    EXPECT_EQ(cameras_->normal->focus, player_);
    player_->opponent = enemy_;
}

TEST_F(CameraTest, DashCrashEyeNeverDropsBelowTheMinimumEyeHeight) {
    Stand(player_, 0.0f, -30.0f);
    Stand(enemy_, 0.0f, 0.0f);
    enemy_->body->points[5].y = -20.0f;  // lying in a pit
    cameras_->Start(0, 6, true, player_);
    cameras_->Update(1.0f);
    EXPECT_GE(State().eye.y, 3.0f);
    EXPECT_EQ(cameras_->Current(), cameras_->dashCrash);
}

// A spectator of an ad hoc mode-2 battle (the player out of play) moves the
// watched slot on with R, newly pressed and enabled in the input state's pad
// record; a held R pressed earlier, or one the enable word masks, does not.
class SpectatorCameraTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(3);  // the player against two enemies
        EnterLoaded();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(manager_->startInfo, nullptr);
        camera_ = manager_->cameras->normal;
        player_ = FighterAt(manager_->playerSlot);
        for (int i = 0; i < BattleFighterManager::kCount; ++i)
            if (i != manager_->playerSlot && FighterAt(i)->slot != -1) enemySlots_.push_back(i);
        ASSERT_EQ(enemySlots_.size(), 2u);
    }
    void TearDown() override {
        manager_->adhoc = 0;
        player_->flags &= ~kOutOfPlay;
        PadControl::Reset();
        BattleSceneTest::TearDown();
    }
    static constexpr uint32_t kOutOfPlay = 0x10000000;
    BattleCameraNormal* camera_ = nullptr;
    Fighter* player_ = nullptr;
    std::vector<int> enemySlots_;
};

TEST_F(SpectatorCameraTest, RMovesTheWatchedSlotOnlyWhenNewlyPressedAndEnabled) {
    manager_->adhoc = 1;
    manager_->startInfo->adhocMode = 2;
    player_->flags |= kOutOfPlay;
    const struct {
        uint32_t before, now, enabled;
        bool moves;
    } cases[] = {
        {0, kPadR, 0xFFFFFFFFu, true},      {0, kPadR, uint32_t(kPadR), true}, {0, kPadR, ~uint32_t(kPadR), false},
        {kPadR, kPadR, 0xFFFFFFFFu, false}, {0, kPadL, 0xFFFFFFFFu, false},    {0, 0, 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        camera_->watchedSlot = enemySlots_[0];
        PadControl::SetEnabled(c.enabled);
        PadControl::SetHeld(c.before);
        PadControl::SetHeld(c.now);
        camera_->Update(1.0f);
        EXPECT_EQ(camera_->watchedSlot, c.moves ? enemySlots_[1] : enemySlots_[0])
            << std::hex << c.before << " " << c.now << " " << c.enabled;
    }
}

}  // namespace
