// The player's pad controller: stick and buttons, walking and running, the
// fall with its money loss, footstep volumes and the hand-over to scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/Camera.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "host/Random.h"
#include "host/MessageWindow.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/OverheadPlate.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::PlayerCtrlBase;
using city::PlayerCtrlPc;

// Puts the pad controller through its paces in a test city, in one of two ways: by calling single
// controller steps such as ReadStick or UpdateFall, or by running whole frames so that pad,
// controller and player work together. Tests enter through EnterFree, set the stick and buttons
// with PlayerPad, and then read the controller's state, speeds and flags. The pad, money, random
// generator, camera, place and network mode are reached through globals or static calls, not
// through the fixture. A case that depends on one of them therefore sets it first, and some tests
// put the old value back.
class CityPlayerCtrl : public city_test::CityFixture {
protected:
    // Runs one frame after entry before asking for free roam. A failed check is only recorded:
    // ASSERT cannot be used in a function that returns a value, so the caller still goes on with
    // the city.
    city::CityState* EnterFree() {
        city::CityState* town = Enter();
        Frame(town);
        EXPECT_TRUE(town->IsFreeRoam());
        return town;
    }
    // The pad as one frame holds it: stick -128..127.
    static void PlayerPad(uint32_t held, int x, int y) { PadControl::SetHeld(held, x, y); }
};

TEST_F(CityPlayerCtrl, AWeakStickReadsTheDirectionButtonsInstead) {
    city::CityState* town = EnterFree();
    PlayerCtrlPc* c = town->player->Controller();
    // The stick comes to int(37.12) = 37 of 128. Stick and button both point right, so the speed
    // alone tells which of them was read.
    PlayerPad(kPadRight, int(0.29f * 128), 0);
    c->ReadStick(1.0f / 30);
    EXPECT_FLOAT_EQ(c->desiredSpeed, PlayerCtrlBase::kRunSpeed) << "the button is a full tilt";
    PlayerPad(0, int(0.29f * 128), 0);
    c->ReadStick(1.0f / 30);
    EXPECT_EQ(c->desiredSpeed, 0.0f) << "0.29 alone is no input";
    // -1000 lies outside a full turn, so it cannot be mistaken for a real heading such as 0.
    EXPECT_EQ(c->lastStickHeading, -1000.0f);
}

// Each row differs from the first in one condition only, so a wrong speed points to its cause.
// Only ReadStick runs, which means the wanted speed is checked without moving the player.
TEST_F(CityPlayerCtrl, CrossHeldWalksAndPlacesAndWallsRefuseTheRun) {
    city::CityState* town = EnterFree();
    PlayerCtrlPc* c = town->player->Controller();
    const struct {
        const char* what;
        bool cross;
        int place;
        // In degrees, on either side: the -130 row still runs while 150 walks, so the limit lies
        // between those two sizes.
        float wall;
        float speed;
    } cases[] = {
        {"full tilt in the street", false, 0, 0.0f, PlayerCtrlBase::kRunSpeed},
        {"cross held 0.3 s", true, 0, 0.0f, PlayerCtrlBase::kWalkSpeed},
        {"a place of category 2", false, 505, 0.0f, PlayerCtrlBase::kWalkSpeed},
        {"category 3", false, 852, 0.0f, PlayerCtrlBase::kWalkSpeed},
        {"category 5", false, 700, 0.0f, PlayerCtrlBase::kWalkSpeed},
        {"category 1 runs", false, 501, 0.0f, PlayerCtrlBase::kRunSpeed},
        {"a wall at 150 degrees", false, 0, 150.0f, PlayerCtrlBase::kWalkSpeed},
        {"a wall at 130 degrees", false, 0, -130.0f, PlayerCtrlBase::kRunSpeed},
    };
    for (const auto& k : cases) {
        // The leading :: picks the host's record that holds the place, not the scene class
        // city::CityState.
        CityStatePtr->SetS32(::CityState::kPlace, k.place);
        town->player->wallAngle = k.wall;
        // The rows share one controller, so the time built up by the cross row would otherwise
        // carry over into the next.
        c->walkButtonTime = 0.0f;
        // int(110.08) + 1 = 111, or 0.867 of 128: just over 0.86, and well short of the stick's
        // end.
        PlayerPad(k.cross ? uint32_t(kPadCross) : 0u, int(0.86f * 128) + 1, 0);
        for (int i = 0; i < 10; ++i) c->ReadStick(1.0f / 30);  // 0.33 s
        EXPECT_FLOAT_EQ(c->desiredSpeed, k.speed) << k.what;
    }
}

TEST_F(CityPlayerCtrl, ThePadWalksThePlayerAndTheFirstThirdOfASecondIsAWalk) {
    city::CityState* town = EnterFree();
    PlayerCtrlPc* c = town->player->Controller();
    const Vector3 from = town->player->Position();
    PlayerPad(0, 127, 0);
    float fastest = 0.0f;
    for (int i = 0; i < 9; ++i) {  // 0.3 s
        Frame(town);
        // Keeps the highest speed of the nine frames, so a single frame of running is caught even
        // if the last one walks again.
        fastest = std::max(fastest, c->currentSpeed);
    }
    EXPECT_EQ(c->state, 1);
    EXPECT_LE(fastest, PlayerCtrlBase::kWalkSpeed + 1e-5f);
    for (int i = 0; i < 30; ++i) Frame(town);
    EXPECT_EQ(c->movePhase, 3) << "running";
    const Vector3 to = town->player->Position();
    // Distance over the ground; a change of height does not count as walking.
    const float moved = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
    EXPECT_GT(moved, 30.0f);
    PlayerPad(0, 0, 0);
    for (int i = 0; i < 60; ++i) Frame(town);
    EXPECT_EQ(c->state, 0) << "stood still again";
}

TEST_F(CityPlayerCtrl, AFallCostsTenToThreeThousandAboutOneTimeInSix) {
    city::CityState* town = EnterFree();
    PlayerCtrlPc* c = town->player->Controller();
    // A fixed seed makes the falls repeatable. It is set once, so the second row goes on in the
    // same random sequence.
    GetRandom()->Seed(11);
    // The loss message is disc text: its "%s" takes the amount grouped in threes.
    MessageWindowControl::SetKeyText(PlayerCtrlBase::kLossMessage, "Dropped %s!");
    const struct {
        int money;
        bool canLose;
    } cases[] = {{3500, true}, {5, false}};
    for (const auto& k : cases) {
        int losses = 0;
        for (int i = 0; i < 300; ++i) {
            // Refilled before each fall, because an earlier loss would shrink the purse and spoil
            // the subtraction below.
            SetMoney(PlayerDataPtr, k.money);
            // The last pass left the controller in state 8, so each fall begins again from
            // standing.
            c->ChangeState(0);
            c->ChangeState(7);
            // Marks the falling motion as finished, so UpdateFall can leave state 7 at once with
            // no time passed.
            c->motion->ended = 1;
            c->UpdateFall(0.0f);
            ASSERT_EQ(c->state, 8);
            const int loss = k.money - GetMoney(PlayerDataPtr);
            // Most falls cost nothing; the checks below hold only for a real loss.
            if (loss == 0) continue;
            ++losses;
            EXPECT_GE(loss, 10);
            EXPECT_LE(loss, 3000);
            EXPECT_EQ(loss % 10, 0);
            const TraceRecord* paid = HostTrace::Last("AddMoney");
            ASSERT_NE(paid, nullptr);
            EXPECT_EQ(paid->args[0].AsInt(), -loss) << "the loss is taken from the purse";
            ASSERT_FALSE(MessageWindowControl::History().empty());
            const std::string shown = MessageWindowControl::History().back().text;
            const std::string digits = std::to_string(loss);
            // 1230 becomes "1" + "," + "230", while 990 stays as it is. One comma is enough, as a
            // loss is at most 3000.
            const std::string grouped =
                loss >= 1000 ? digits.substr(0, digits.size() - 3) + "," + digits.substr(digits.size() - 3) : digits;
            EXPECT_EQ(shown, "Dropped " + grouped + "!");
            GetMessageWindow()->Close();
            if (losses == 1) {
                // The counting sound is the cue PlayByKey started: it stops by
                // its key, fading, once the shown amount has run down.
                c->UpdateLoss(1.0f);
                const TraceRecord* stop = HostTrace::Last("SePlayer::StopByKey");
                ASSERT_NE(stop, nullptr);
                EXPECT_EQ(uint32_t(stop->args[0].AsInt()), PlayerCtrlBase::kLossSound);
                EXPECT_FLOAT_EQ(float(stop->args[1].AsFloat()), 0.2f);
            }
        }
        if (k.canLose) {
            // 17 in 100 would be 51 of 300 falls; the bounds of 24 and 78 leave room for chance.
            EXPECT_GT(losses, 300 * 8 / 100) << "17 in 100";
            EXPECT_LT(losses, 300 * 26 / 100);
        } else {
            EXPECT_EQ(losses, 0) << "5 money: nothing to lose";
        }
    }
}

// The player animates whether shown or not, and its overhead plate follows
// the position the movers reached this frame.
TEST_F(CityPlayerCtrl, ThePlayerAnimatesWhileHiddenAndItsPlateStandsWhereTheMoversPutIt) {
    city::CityState* town = EnterFree();
    city::PlayerTypeBMale* p = town->player;
    p->stateFlags &= uint8_t(~city::CharacterBase::kVisible);
    city::OverheadPlate plate;
    p->marker = &plate;
    p->Position() = Vector3{0.0f, 0.0f, 0.0f};
    p->translate.Start(Vector3{100.0f, 0.0f, 0.0f}, 2.0f);
    // Earlier frames have already left records in the trace, so only the difference counts.
    const size_t poses = HostTrace::Count("Figure::Update");
    p->Update(1.0f / 30.0f);
    // The plate lives on this function's stack and the player outlives it, so the pointer must go
    // before the test ends.
    p->marker = nullptr;
    EXPECT_EQ(HostTrace::Count("Figure::Update") - poses, 1u) << "hidden, yet animated";
    EXPECT_GT(p->Position().x, 0.0f);
    // A plate placed before the movers ran would still hold the starting 0.
    EXPECT_EQ(plate.world.x, p->Position().x) << "not a frame behind";
}

// Weakened is hostcore's health percentage at 30 or below, never during an
// event (mode 9); a record without a maximum yet is not weakened.
TEST_F(CityPlayerCtrl, APlayerAtThirtyPercentOrBelowIsWeakenedOutsideEvents) {
    city::CityState* town = EnterFree();
    PlayerCtrlPc* c = town->player->Controller();
    const struct {
        // With a maximum of 100 the health is the percentage itself, so 31 and 30 stand on either
        // side of the limit.
        int health, maximum, mode;
        bool weakened;
    } cases[] = {{31, 100, 0, false}, {30, 100, 0, true}, {0, 100, 0, true},
                 {10, 100, city::CityState::kModeEvent, false}, {0, 0, 0, false}};
    const int savedMode = town->currentMode;
    const int savedHealth = GetHealth(PlayerDataPtr), savedMaximum = GetMaxHealth(PlayerDataPtr);
    for (const auto& k : cases) {
        PlayerDataPtr->SetS32(PlayerData::kMaxHealth, k.maximum);
        SetHealth(PlayerDataPtr, k.health);
        // Written directly, so the rule is tested without starting an event.
        town->currentMode = k.mode;
        EXPECT_EQ(c->IsWeakened(), k.weakened) << k.health << "/" << k.maximum << " in mode " << k.mode;
    }
    town->currentMode = savedMode;
    PlayerDataPtr->SetS32(PlayerData::kMaxHealth, savedMaximum);
    SetHealth(PlayerDataPtr, savedHealth);
}

// The rows fit 128 * (200 - distance) / 100, held between 100 and 170: 150 gives 64, and 170 gives
// 38.4, cut to 38, which is also the volume at 200.
TEST(CityPlayerFootsteps, TheVolumeFallsFromOneHundredToOneHundredSeventyUnits) {
    const struct {
        float distance;
        int volume;
    } cases[] = {{40, 128}, {100, 128}, {150, 64}, {170, 38}, {200, 38}};
    for (const auto& k : cases) EXPECT_EQ(PlayerCtrlPc::FootstepVolume(k.distance), k.volume) << k.distance;
}

// The footsteps are as far as the camera's eye: a camera 150 above the
// player hears them at 64, though it stands right over them.
TEST_F(CityPlayerCtrl, FootstepsAreAsFarAsTheCamerasEye) {
    city::CityState* town = EnterFree();
    city::PlayerTypeBMale* p = town->player;
    Camera* saved = city::CharacterBase::GetCamera();
    Camera above;
    above.eye = Vector3{p->Position().x, p->Position().y + 150.0f, p->Position().z};
    city::CharacterBase::SetCamera(&above);
    // With the ground distance at zero, the 150 can only come from the eye's height.
    p->cameraDistance = 0.0f;  // the ground distance
    EXPECT_FLOAT_EQ(PlayerCtrlPc::EyeDistance(p), 150.0f);
    EXPECT_EQ(PlayerCtrlPc::FootstepVolume(PlayerCtrlPc::EyeDistance(p)), 64);
    // The camera set above is a local object, so the former one must be back before it goes out of
    // scope.
    city::CharacterBase::SetCamera(saved);
    if (!saved) {
        EXPECT_FLOAT_EQ(PlayerCtrlPc::EyeDistance(p), 0.0f) << "no camera: the kept ground distance";
    }
}

TEST_F(CityPlayerCtrl, AScriptFreezesThePlayerAndItsEndReleasesIt) {
    files.AddCityScript("short_talk", "wait 3\nend\n");
    city::CityState* town = EnterFree();
    PlayerCtrlPc* c = town->player->Controller();
    town->sequenceManager->StartScriptById(HashName("short_talk"), 0);
    Frame(town);
    EXPECT_EQ(c->state, 3);
    EXPECT_FALSE(c->flags & PlayerCtrlBase::kInputEnabled);
    PlayerPad(0, 127, 0);
    const Vector3 held = town->player->Position();
    Frame(town);
    EXPECT_EQ(town->player->Position().x, held.x) << "the pad does not move a frozen player";
    // The limit of ten frames keeps a script that never ends from hanging the test.
    for (int i = 0; i < 10 && !town->sequenceManager->IsIdle(); ++i) Frame(town);
    Frame(town);
    // The stick is still held over, so the released player may be standing or already walking.
    EXPECT_EQ(c->state == 0 || c->state == 1, true) << c->state;
    EXPECT_TRUE(c->flags & PlayerCtrlBase::kInputEnabled);
}
// A script that leaves a scene change pending keeps the player frozen; in a
// network session the controller waits for the peers (state 12).
TEST_F(CityPlayerCtrl, AScriptEndingInASceneChangeKeepsThePlayerOrWaitsForPeers) {
    city::CityState* town = EnterFree();
    PlayerCtrlPc* c = town->player->Controller();
    for (bool network : {false, true}) {
        NetStatePtr->SetU32(NetState::kModeWord, network ? 0x100u : 0u);
        // Starts each pass from standing, so the state left by the first pass cannot satisfy the
        // second.
        town->player->StandBy();
        city::PlayerTypeBMale::OnSequenceEnd(town->player, town->sequenceManager, true);
        EXPECT_EQ(c->state, network ? 12 : 3) << (network ? "network" : "single");
        EXPECT_FALSE(c->flags & PlayerCtrlBase::kInputEnabled);
    }
    NetStatePtr->SetU32(NetState::kModeWord, 0);
    // Without a scene change pending the player stands again, standing being
    // its base motion (a one-shot motion of the script is not come back to).
    town->player->baseMotion = HashName("wave");
    // Cleared so that the 1 expected below shows the standing motion was applied by this call.
    town->player->baseMotionApplied = 0;
    city::PlayerTypeBMale::OnSequenceEnd(town->player, town->sequenceManager, false);
    EXPECT_EQ(town->player->baseMotion, HashName("MB_V1001"));
    EXPECT_EQ(town->player->baseMotionApplied, 1);
    EXPECT_EQ(c->state, 0);
}
}  // namespace
