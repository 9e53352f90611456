// The network controllers: the replay (a forced state overrides the
// samples at once; otherwise the character stands where the shown sample
// puts it, shown only on the local player's place) and the follower's
// speeds by distance and its placement after a place change.
#include <gtest/gtest.h>

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "hostcore/control/StandIn.h"
#include "scene/city/ai/PlayerCtrlNetwork.h"
#include "scene/city/character/CharacterTypeB.h"
#include "scene/city/world/CityAngles.h"
#include "tests/scene/city/city_test_env.h"

namespace net_replay_test {
using city::CityNetworkDataManager;
using city::PlayerCtrlNetworkPc;

struct Peer : city::CharacterTypeBMale {
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
};

class CityNetReplay : public city_test::CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        Enter();  // the town's motions
        ctrl.SetCharacter(&peer);
    }
    void TearDown() override {
        ctrl.SetCharacter(nullptr);
        CityFixture::TearDown();
    }
    // Every sample at (x, z), place `place`, controller state `state`.
    void Samples(float x, float z, int place, int state) {
        CityNetworkDataManager* r = ctrl.NetRecord();
        for (int i = 0; i < CityNetworkDataManager::kSamples; ++i) {
            uint8_t* s = r->record + i * CityNetworkDataManager::kSampleSize;
            const Vector3 p{x, 0.0f, z};
            CityNetworkDataManager::SetSample(s, &p);
            CityNetworkDataManager::SetSampleAngle(s, 450.0f);
            WriteU16LE(s + 16, uint16_t(place));
            s[18] = uint8_t(state);
        }
    }
    Peer peer;
    PlayerCtrlNetworkPc ctrl;
};

TEST_F(CityNetReplay, ForcedStateOverridesTheSamples) {
    Samples(12.5f, -4.0f, 0, 1);
    ctrl.NetRecord()->SetForcedState(14);
    ctrl.Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl.GetState(), 14);
    EXPECT_EQ(peer.motionKey, city::CharacterBase::kFallbackPlayer);
    EXPECT_FLOAT_EQ(peer.Position().x, 0.0f) << "the samples are not replayed";
}

TEST_F(CityNetReplay, SamplesPlaceTheCharacterOnTheLocalPlaceOnly) {
    const int here = ::CityState::GetPlace(CityStatePtr);
    Samples(12.5f, -4.0f, here, 1);
    ctrl.Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl.GetState(), 1);
    EXPECT_NEAR(peer.Position().x, 12.5f, 0.01f);
    EXPECT_NEAR(peer.Position().z, -4.0f, 0.01f);
    EXPECT_NEAR(peer.Yaw(), 90.0f, 0.01f);
    EXPECT_TRUE(peer.stateFlags & city::CharacterBase::kVisible);
    EXPECT_TRUE(peer.stateFlags & city::CharacterBase::kActive);
    Samples(12.5f, -4.0f, here + 1, 1);
    ctrl.Update(1.0f / 30.0f);
    EXPECT_FALSE(peer.stateFlags & city::CharacterBase::kVisible);
    EXPECT_FALSE(peer.stateFlags & city::CharacterBase::kActive);
    // A gone player is never active.
    Samples(12.5f, -4.0f, here, 1);
    ctrl.NetRecord()->SetPresent(false);
    ctrl.Update(1.0f / 30.0f);
    EXPECT_FALSE(peer.stateFlags & city::CharacterBase::kActive);
}

// Shown follows the sample played back, present the newest samples of both
// players: a peer whose newest sample has reached the local player's place
// takes part (collisions, citizens) before it is shown there.
TEST_F(CityNetReplay, PresenceFollowsTheNewestSamplesOfBothPlayers) {
    const int here = ::CityState::GetPlace(CityStatePtr);
    Samples(12.5f, -4.0f, here + 1, 1);
    WriteU16LE(ctrl.NetRecord()->record + 16, uint16_t(here));  // sample 0, the newest
    ctrl.Update(1.0f / 30.0f);
    EXPECT_FALSE(peer.stateFlags & city::CharacterBase::kVisible);
    EXPECT_TRUE(peer.stateFlags & city::CharacterBase::kActive);
    // The local player's newest sample on another place: not present.
    city::CityNetworkDataManager* own = city::CityState::Current()->PlayerNetData();
    ASSERT_NE(own, nullptr);
    WriteU16LE(own->record + 16, uint16_t(here + 2));
    ctrl.Update(1.0f / 30.0f);
    EXPECT_FALSE(peer.stateFlags & city::CharacterBase::kActive);
}

// The follower runs the greeting (10) and the waiting (11) as the local
// player does, and takes part only while its record's player is there.
TEST_F(CityNetReplay, FollowerGreetsWaitsAndLeavesWithItsPlayer) {
    Peer follower;
    city::PlayerCtrlNetworkNpc npc;
    npc.SetCharacter(&follower);
    npc.ChangeState(10);
    follower.motion.ended = 1;
    npc.Update(1.0f / 30.0f);
    EXPECT_EQ(npc.GetState(), 11) << "the greeting ends with its motion";
    follower.stateFlags |= city::CharacterBase::kActive;
    npc.NetRecord()->SetPresent(false);
    npc.Update(1.0f / 30.0f);
    EXPECT_FALSE(follower.stateFlags & city::CharacterBase::kActive);
    npc.SetCharacter(nullptr);
}

TEST(CityNetFollow, FollowerRunsWalksOrStandsByDistance) {
    StandIn::Reset();
    Peer owner, follower;
    city::PlayerCtrlNetworkNpc ctrl;
    ctrl.SetCharacter(&follower);
    ctrl.owner = &owner;
    struct Case {
        float x;
        float speed;
    } cases[] = {{80.0f, 1.6f}, {51.0f, 1.6f}, {50.0f, 0.72f}, {31.0f, 0.72f}, {30.0f, 0.0f}, {5.0f, 0.0f}};
    for (const Case& c : cases) {
        owner.Position() = Vector3{c.x, 0.0f, 0.0f};
        ctrl.FollowOwner();
        EXPECT_FLOAT_EQ(ctrl.desiredSpeed, c.speed) << c.x;
    }
    // Walking heads straight at the owner (east here).
    owner.Position() = Vector3{40.0f, 0.0f, 0.0f};
    ctrl.FollowOwner();
    EXPECT_NEAR(ctrl.desiredYaw, 0.0f, 1e-3f);
    // A wall ahead holds it.
    follower.wallAngle = 170.0f;
    ctrl.FollowOwner();
    EXPECT_FLOAT_EQ(ctrl.desiredSpeed, 0.0f);
    ctrl.SetCharacter(nullptr);
    StandIn::Reset();
}

// Facing more than 80 degrees away, the follower first turns on the spot
// (the walk motion, stepping at 0.72) and sets off once within a degree.
TEST_F(CityNetReplay, FollowerTurnsOnTheSpotBeforeSettingOff) {
    Peer follower;
    city::PlayerCtrlNetworkNpc npc;
    npc.SetCharacter(&follower);
    npc.followEnabled = 0;
    npc.ChangeState(1);
    const float dt = 1.0f / 30.0f;
    npc.desiredSpeed = 0.72f;
    npc.desiredYaw = 180.0f;
    npc.currentYaw = 0.0f;
    npc.Update(dt);
    EXPECT_EQ(npc.movePhase, 1);
    EXPECT_EQ(follower.motionKey, city::PlayerCtrlBase::kWalk);
    const float left = std::fabs(city::AngleNormalize180(npc.currentYaw - 180.0f));
    EXPECT_LT(left, 179.0f) << "turning";
    EXPECT_GT(left, 1.0f) << "not turned round at once";
    EXPECT_NEAR(std::hypot(follower.lastStep[0], follower.lastStep[1]), 0.72f * 30.0f * dt, 1e-4f);
    int frames = 1;
    while (npc.movePhase == 1 && frames < 300) {
        npc.desiredSpeed = 0.72f;
        npc.desiredYaw = 180.0f;
        npc.Update(dt);
        ++frames;
    }
    EXPECT_EQ(npc.movePhase, 2) << "walking once turned";
    EXPECT_NEAR(city::AngleNormalize180(npc.currentYaw - 180.0f), 0.0f, 1.0f);
    npc.SetCharacter(nullptr);
}

TEST(CityNetFollow, PlaceChangePutsTheFollowerBesideItsOwner) {
    StandIn::Reset();
    Peer owner, follower;
    city::PlayerCtrlNetworkNpc ctrl;
    ctrl.SetCharacter(&follower);
    ctrl.owner = &owner;
    owner.Position() = Vector3{100.0f, 3.0f, -20.0f};
    owner.rotate.angles.y = 50.0f;
    follower.Position() = Vector3{400.0f, 0.0f, 400.0f};
    ctrl.placeId = ::CityState::GetPlace(CityStatePtr) + 1;  // the town has moved on since
    ctrl.FollowOwner();
    const float dx = follower.Position().x - 100.0f, dz = follower.Position().z + 20.0f;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 5.0f, 1e-3f);
    EXPECT_NEAR(std::atan2(-dz, dx) * 57.295776f, 90.0f, 1e-2f) << "40 degrees off the owner's yaw of 50";
    EXPECT_FLOAT_EQ(follower.Position().y, 0.0f);
    EXPECT_FLOAT_EQ(follower.Yaw(), 50.0f);
    EXPECT_EQ(ctrl.GetState(), 0);
    EXPECT_FLOAT_EQ(ctrl.desiredSpeed, 0.0f);
    ctrl.SetCharacter(nullptr);
    StandIn::Reset();
}
}  // namespace net_replay_test
