/*
 * Drives network characters in town in two ways. One controller copies a remote player from its
 * network record: each frame it takes state, motion, position and angle from one recorded sample,
 * unless the record forces a state. The other moves a companion after its owner: the follow step
 * sets a desired speed and yaw, and the state update later in the same frame turns them into
 * motions and steps. On ordinary frames both finish by setting the character's active bit from the
 * record.
 */
#include "scene/city/ai/PlayerCtrlNetwork.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

namespace {
// A network player's character takes part (its active bit) while its record's
// player is there and its newest sample is on the local player's place, and
// never while the script flag 0x40 is up; a change refreshes the citizens.
void ApplyNetworkPresence(CharacterBase* character, const CityNetworkDataManager* record) {
    if (!character || !record) return;
    const bool wasActive = (character->stateFlags & CharacterBase::kActive) != 0;
    CityState* city = CityState::Current();
    // The group's local seat is this town's own player: active while both
    // newest samples are on one place.
    CityNetworkDataManager::Group here = CityNetworkDataManager::TownGroup();
    here.slot[CityNetworkDataManager::kGroupSlots - 1] = city ? city->PlayerNetData() : nullptr;
    bool active = record->IsOnLocalPlace(here);
    if (city && city->sequenceManager && (city->sequenceManager->flags & CitySequenceManager::kFlagPoseSwap)) active = false;
    if (active)
        character->stateFlags |= CharacterBase::kActive;
    else
        character->stateFlags &= uint8_t(~CharacterBase::kActive);
    if (active != wasActive && city) city->RefreshCitizens();
}
}  // namespace

PlayerCtrlNetworkPc::PlayerCtrlNetworkPc() { flags |= kReplay; }

void PlayerCtrlNetworkPc::Update(float dt) {
    if (!character || !netRecord) return;
    CityNetworkDataManager* r = netRecord;
    const int forced = r->ForcedState();
    // A forced state bypasses playback: the record is not advanced, and position, angle, presence
    // and stateTime keep their last values.
    if (forced != CityNetworkDataManager::kNoForcedState) {
        state = forced;
        if (forced == kForcedFallState) character->ChangeMotion(CharacterBase::kFallbackPlayer, true);
        character->motion.loop = 1;
        character->motion.Update(dt);
        return;
    }
    r->Update(true, dt);
    // The sample is little-endian bytes: motion key at 0 to 3, place at 16 and 17, state at 18.
    const uint8_t* s = r->Sample(CityNetworkDataManager::SelectSample(r->PlaybackFrames(true)));
    const int sampleState = s[18];
    if (sampleState == state) {
        stateTime += dt;
    } else {
        state = sampleState;
        stateTime = 0.0f;
    }
    // States other than 0, 1 and 10 refill the lock each frame, so it runs out about a second
    // after the last of them. With dt 0.1 it stays at 0.9, then falls to 0.8, 0.7 and so on.
    if (state != 0 && state != 1 && state != 10) lockTime = 1.0f;
    if (lockTime > 0.0f) lockTime -= dt;

    const uint32_t key = ReadU32LE(s);
    // Key 0 or the motion already playing changes nothing, so repeated samples do not restart it.
    if (key != 0 && key != character->motionKey) {
        // Out of the talk pose the next motion cuts in; any other blends.
        const bool cut = character->motionKey == HashName("MB_V1628");
        character->ChangeMotion(key, !cut);
    }
    character->motion.loop = 0;
    character->blendDecay = key == kRunStop ? 9.0f : 3.0f;

    CityNetworkDataManager::GetSamplePosition(s, &character->Position());
    character->rotate.angles.y = AngleNormalize360(CityNetworkDataManager::GetSampleAngle(s));
    // The motion's position is set from the sample instead of being advanced by dt, which keeps
    // the pose in step with the copied place and angle.
    character->motion.position = CityNetworkDataManager::GetSampleRate(s);
    character->motion.ended = 0;
    ApplyPresence(ReadU16LE(s + 16));
}

void PlayerCtrlNetworkPc::ApplyPresence(int samplePlace) {
    const int place = ::CityState::GetPlace(CityStatePtr);
    if (samplePlace == place)
        character->stateFlags |= CharacterBase::kVisible;
    else
        character->stateFlags &= uint8_t(~CharacterBase::kVisible);
    ApplyNetworkPresence(character, netRecord);
}

// --- the follower ---------------------------------------------------------------

PlayerCtrlNetworkNpc::PlayerCtrlNetworkNpc() { placeId = ::CityState::GetPlace(CityStatePtr); }

void PlayerCtrlNetworkNpc::FollowOwner() {
    if (!character || !owner) return;
    const int place = ::CityState::GetPlace(CityStatePtr);
    // After a place change the follower is set down beside its owner at height 0, with the owner's
    // facing, and stands. The constructor stores the starting place, so this waits for a real
    // change.
    if (place != placeId) {
        placeId = place;
        float dx = 0.0f, dz = 0.0f;
        owner->rotate.GetDirection(&dx, &dz, kBesideDistance, kBesideAngle);
        character->Position() = Vector3{owner->Position().x + dx, 0.0f, owner->Position().z + dz};
        character->rotate.angles = owner->rotate.angles;
        desiredSpeed = 0.0f;
        ChangeState(0);
        return;
    }
    if (character->wallAngle < -160.0f || character->wallAngle > 160.0f) {
        desiredSpeed = 0.0f;
        return;
    }
    const Vector3& from = character->Position();
    const Vector3& to = owner->Position();
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d > kFar) {
        // A path is kept until NeedsReplan asks for another. Coming into walking range clears
        // pathPlanned, so the next long stretch starts from a new plan.
        if (!pathPlanned || PathFinder::NeedsReplan(&pathFinder, 10.0f, to)) {
            PathFinder::Plan(&pathFinder, from, to);
            pathPlanned = 1;
        }
        desiredYaw = PathFinder::NextHeading(&pathFinder, from, to, 10.0f);
        desiredSpeed = kRunSpeed;
    } else if (d > kNear) {
        pathPlanned = 0;
        desiredSpeed = kWalkSpeed;
        // Yaw is in degrees, 0 along +x and growing towards -z: an owner straight along +z gives
        // atan2(-1, 0), or -90. UpdateMove adds 90 when it writes the character's angle, making
        // that 0.
        desiredYaw = std::atan2(-dz, dx) * 57.295776f;
    } else {
        desiredSpeed = 0.0f;
    }
}

void PlayerCtrlNetworkNpc::CheckGreeting() {
    if (!character || !netRecord || !CanBeEngaged(false)) return;
    CityState* cs = CityState::Current();
    CompanionManager* companions = cs ? cs->companions : nullptr;
    if (!companions) return;
    // The companion slots' characters, then the owner (the local player's
    // seat, player 4) when it is not among them.
    CharacterBase* others[CompanionManager::kSlots + 1] = {};
    // Filled in step with others: the position bit to post for each candidate. An owner added at
    // the end uses the last slot's number.
    int bits[CompanionManager::kSlots + 1] = {};
    int n = 0;
    bool ownerInSlot = false;
    for (int i = 0; i < CompanionManager::kSlots; ++i) {
        others[n] = companions->slots[i].character;
        ownerInSlot = ownerInSlot || (owner && others[n] == owner);
        bits[n++] = i;
    }
    if (!ownerInSlot) {
        others[n] = owner;
        bits[n++] = CompanionManager::kSlots - 1;
    }
    const CityNetworkDataManager::Group group = CityNetworkDataManager::TownGroup();
    for (int k = 0; k < n; ++k) {
        CharacterBase* other = others[k];
        if (!other || other == character || !(other->stateFlags & CharacterBase::kActive)) continue;
        // A character whose roleFlags are exactly 0x40 greets only its owner; any other greets
        // only characters whose roleFlags are exactly 0x40.
        if (character->roleFlags == 0x40u ? other != owner : other->roleFlags != 0x40u) continue;
        const auto* ctrl = static_cast<const PlayerCtrlBase*>(other->ai);
        if (!ctrl || !ctrl->CanBeEngaged(false)) continue;
        const float dx = other->Position().x - character->Position().x;
        const float dz = other->Position().z - character->Position().z;
        if (std::sqrt(dx * dx + dz * dz) > kGreetReach) continue;
        if (!greetWithoutWaiting && !netRecord->AnyHasMyFlag(group, 0)) continue;
        character->rotate.TurnTowards(other->Position(), character->Position(), 10.0f);
        // The partner's bit is posted before entering state 10. The return then limits a call to
        // one partner, the first match in slot order.
        netRecord->SetPositionBit(0, bits[k]);
        ChangeState(10);
        return;
    }
}

void PlayerCtrlNetworkNpc::UpdateStand(float dt) {
    lockTime -= dt;
    if (motion) motion->speed = 1.0f;
    PlayMotion(kStand);
    if (desiredSpeed > 0.0f) ChangeState(1);
}

// The local player's move with the follower's values: no input below 0.1,
// the speed then falling by 1.6 a second; a turn of more than 80 degrees
// first turns on the spot, stepping at 0.72; run above 0.72, walk below.
void PlayerCtrlNetworkNpc::UpdateMove(float dt) {
    // Phase 0 has no gait chosen yet, 1 turns on the spot, 2 walks and 3 runs.
    int& p = movePhase;
    lockTime -= dt;
    moveTime += dt;
    float c = desiredSpeed;
    if (c < kNoInput) {
        if (p == 1) {
            idleTime = 0.0f;
        } else {
            idleTime += dt;
            desiredYaw = currentYaw;
            // Coasting lasts about 0.3 s: a run at 1.6 is down to about 1.12 by then, and standing
            // drops the rest to 0.
            c = std::fmax(currentSpeed - kSlowDown * dt, 0.0f);
            currentSpeed = c;
            if (idleTime > 0.3f) {
                currentSpeed = desiredSpeed = 0.0f;
                ChangeState(0);
                return;
            }
        }
    } else {
        idleTime = 0.0f;
    }
    if (p == 0 || p == 1) {
        // The difference is wrapped, so 350 against 10 counts as 20 degrees, not 340. A turn
        // starts above 80 but ends only below 1, so it does not flicker around the limit.
        const float d = std::fabs(AngleNormalize180(currentYaw - desiredYaw));
        if (d > 80.0f || p == 1) {
            // Presetting the idle limit makes the follower stand at once if input is gone in the
            // frame after the turn ends.
            idleTime = 0.3f;
            if (d < 1.0f) {
                // Phase 2 suits both gaits: a walk carries on with the motion the turn started,
                // while a run still passes the test below and moves to phase 3.
                p = 2;
            } else {
                p = 1;
                PlayMotion(kWalk);
                if (motion) motion->loop = 1;
                c = kWalkSpeed;
                desiredSpeed = currentSpeed;
                currentYaw = AngleApproach(currentYaw, desiredYaw, dt, 30.0f);
            }
        }
    }
    const bool run = desiredSpeed > kWalkSpeed;
    // The gait motion is requested only when entering from phase 0 or the other gait, not each
    // frame.
    if (desiredSpeed > 0.0f && (run ? (p == 0 || p == 2) : (p == 0 || p == 3))) {
        p = run ? 3 : 2;
        if (PlayMotion(run ? kRun : kWalk)) moveTime = 0.0f;
        if (motion) motion->loop = 1;
    }
    if (desiredSpeed > 0.0f && p == (run ? 3 : 2)) {
        // Playback scales with speed so the feet match the ground: 1.2 is a run at 1.2 / 1.6 =
        // 0.75, and 0.36 a walk at 0.5.
        if (motion) motion->speed = desiredSpeed / (run ? kRunSpeed : kWalkSpeed);
        // Yaw and speed hold for the first second of a run or walk; one
        // setting off from a stand takes its speed at once (held at 0 it
        // would walk on the spot for that second).
        if (moveTime >= 1.0f || currentSpeed == 0.0f) {
            currentSpeed = c;
            currentYaw = AngleApproach(currentYaw, desiredYaw, dt, 30.0f);
        } else {
            c = currentSpeed;
            desiredYaw = currentYaw;
        }
    } else if (desiredSpeed <= 0.0f && motion) {
        motion->speed = 1.0f;
    }
    if (!character) return;
    float sx = 0.0f, sz = 0.0f;
    // The angle is written twice: the desired yaw first, so GetDirection gives the step from it,
    // then the eased current yaw as the facing that stays. At 30 frames a second a speed of 0.72
    // asks for a step of 0.72 * 30 / 30 = 0.72.
    character->rotate.angles.y = AngleNormalize360(desiredYaw + 90.0f);
    character->rotate.GetDirection(&sx, &sz, c * 30.0f * dt, 270.0f);
    character->Position().x += sx;
    character->Position().z += sz;
    character->lastStep[0] = sx;
    character->lastStep[1] = sz;
    character->rotate.angles.y = AngleNormalize360(currentYaw + 90.0f);
}

void PlayerCtrlNetworkNpc::Update(float dt) {
    if (!character) return;
    if (netRecord) netRecord->Update(false, dt);
    // While a move script runs it owns the frame: following, greeting, the state step and presence
    // are skipped.
    if (UpdateMoveScript(dt)) {
        character->motion.Update(dt);
        return;
    }
    if (followEnabled && !followPaused) FollowOwner();
    if (CityState::IsNetworkMode() && state != 16) {
        const int answer = NetSession::GetChallengeAnswer(GetNetSession());
        // An answer of 1 plays the accepted motion, any other nonzero value the refused one. State
        // 16 keeps this from repeating, and as the switch has no case for it, the motion simply
        // loops.
        if (answer != 0) {
            PlayMotion(answer == 1 ? PlayerCtrlPc::kAcceptedMotion : PlayerCtrlPc::kRefusedMotion);
            if (motion) motion->loop = 1;
            ChangeState(16);
        } else {
            CheckGreeting();
        }
    }
    switch (state) {
    case 0: UpdateStand(dt); break;
    case 1:
    case 4: UpdateMove(dt); break;
    case 2:
    case 3:
    case 6:
        if (motion) motion->speed = 1.0f;
        break;
    case 7: UpdateFall(dt); break;
    case 10: UpdateFallSound(dt); break;
    case 11: UpdateNetWait(dt); break;
    default: break;
    }
    character->motion.Update(dt);
    ApplyNetworkPresence(character, netRecord);
}
}  // namespace city
