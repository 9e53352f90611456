/*
 * Turns pad input, scripts and network records into the player's movement and actions in town.
 * Each frame PlayerCtrlPc::Update reads the stick into a desired speed and yaw, lets a running
 * move script take the rest of the frame, checks the other players in network mode, and then runs
 * the handler for the current state. ChangeState is the normal way between states: it resets the
 * timers, picks the motion and refuses some moves. States 0 and 1 stand and walk, 7 to 9 are a
 * fall with a possible loss of money, and 10 to 17 include the steps of a networked challenge. The
 * network record made in SetCharacter is shared by the trigger, challenge and battle code.
 */
#include "scene/city/ai/PlayerCtrl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/city/CDossierBase.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/CityAngles.h"
#include "scene/city/world/CityTables.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Lets UpdateLoss tell its own message window from one opened by something else.
constexpr int kLossMessageId = 1;
constexpr int kFallCue = 54;
constexpr uint32_t kRiseVoice = 0x8A320BC9u, kRiseVoiceOther = 0x56699BE9u;

bool ScriptRuns() {
    CityState* cs = CityState::Current();
    return cs && cs->sequenceManager && !cs->sequenceManager->IsIdle();
}

uint32_t CityBank() { return HashName("sound/se_city.sgd"); }

// The camera's view heading on the ground (x, z), +z when there is no camera.
void CameraHeading(float* x, float* z) {
    Camera* cam = CharacterBase::GetCamera();
    *x = cam ? cam->target.x - cam->eye.x : 0.0f;
    *z = cam ? cam->target.z - cam->eye.z : 1.0f;
}
}  // namespace

// State 255 matches no real state, so the first ChangeState(0) isn't dropped as a repeat. The
// stick heading of -1000 lies outside any angle in degrees and means that no direction is held.
PlayerCtrlBase::PlayerCtrlBase()
    : idleTime(0.0f),
      moveTime(0.0f),
      walkButtonTime(0.0f),
      lockTime(0.0f),
      stateTime(0.0f),
      desiredSpeed(0.0f),
      currentSpeed(0.0f),
      desiredYaw(0.0f),
      currentYaw(0.0f),
      lastStickHeading(-1000.0f),
      lastCameraHeading(0.0f),
      timers{0.0f, 0.0f},
      motion(nullptr),
      state(255),
      movePhase(0),
      netRecord(nullptr),
      shownLoss(0),
      flags(0) {}

// The controller owns its network record: it is created in SetCharacter and released here or when
// another character is set.
PlayerCtrlBase::~PlayerCtrlBase() { SceneDelete(netRecord); }

void PlayerCtrlBase::ClearMoveFields() {
    desiredSpeed = currentSpeed = 0.0f;
    desiredYaw = currentYaw = 0.0f;
    lastStickHeading = -1000.0f;
    lastCameraHeading = 0.0f;
    idleTime = 0.0f;
}

void PlayerCtrlBase::SetCharacter(CharacterBase* c) {
    SceneDelete(netRecord);
    netRecord = SceneNew<CityNetworkDataManager>();
    netRecord->Attach(c);
    character = c;
    motion = c ? &c->motion : nullptr;
    // Comes after the record, character and motion pointers are in place, since entering state 0
    // plays the standing motion and clears flags in the record.
    ChangeState(0);
    ClearMoveFields();
    // Movement yaws are kept 90 degrees behind the character's yaw; UpdateMove adds the 90 back.
    // Starting both at the present facing avoids a turn on the first step.
    if (c) currentYaw = desiredYaw = AngleNormalize360(c->Yaw() - 90.0f);
    flags |= kInputEnabled;
}

// Thirty percent itself already counts as weakened. During event mode the answer is no, so
// scripted scenes keep the normal motions.
bool PlayerCtrlBase::IsWeakened() const {
    CityState* cs = CityState::Current();
    if (cs && cs->currentMode == CityState::kModeEvent) return false;
    // A record without a maximum yet (no health figured) has no percentage:
    // its 0 would slow and bend every player not set up with health.
    return GetMaxHealth(PlayerDataPtr) > 0 && GetHealthPercent(PlayerDataPtr) <= 30;
}

uint32_t PlayerCtrlBase::RemapMotion(uint32_t key) const {
    if (key == kStand || key == kRunStop) return kStandWeak;
    if (key == kRun) return kRunWeak;
    if (key == kWalk) return kWalkWeak;
    return key;
}

bool PlayerCtrlBase::PlayMotion(uint32_t key) { return character && character->ChangeMotion(key, true); }

bool PlayerCtrlBase::IsControllable() const { return (state == 0 || state == 1) && lockTime <= 0.0f; }

// The strict form accepts only standing, moving and state 7. The loose form adds states 10 and 12.
// All of them also need the lock time to have run out.
bool PlayerCtrlBase::CanBeEngaged(bool strict) const {
    if (CityState::IsNetworkMode() && NetCityLink::IsBattlePending(GetNetCityLink())) return false;
    CityState* cs = CityState::Current();
    if (!cs || !cs->IsFreeRoam()) return false;
    if (character && character->markPlace != 0) return false;
    if (state == 0 || state == 1 || state == 7) return lockTime <= 0.0f;
    if (!strict && (state == 10 || state == 12)) return lockTime <= 0.0f;
    return false;
}

// Writes only the desired values; UpdateMove brings the current ones after them. With input
// disabled the previous values stay as they were.
void PlayerCtrlBase::ReadStick(float dt) {
    if (!(flags & kInputEnabled)) return;
    float x = Pad::StickX(), y = Pad::StickY();
    // A stick inside the dead zone hands over to the direction buttons, which give full
    // deflection, so a single button has length 1 and counts as a full push.
    if (std::sqrt(x * x + y * y) < 0.3f) {
        y = Pad::IsHeld(kPadUp) ? -1.0f : (Pad::IsHeld(kPadDown) ? 1.0f : 0.0f);
        x = Pad::IsHeld(kPadLeft) ? -1.0f : (Pad::IsHeld(kPadRight) ? 1.0f : 0.0f);
    }
    // Holding the button slows the run only after 0.2 seconds, so a short press for something else
    // doesn't break the stride.
    walkButtonTime = Pad::IsHeld(kPadCross) ? walkButtonTime + dt : 0.0f;
    const float len = std::sqrt(x * x + y * y);
    if (len > 0.85f) {
        const int kind = GetPlaceCategory(::CityState::GetPlace(CityStatePtr));
        // These place categories allow walking only, however far the stick is pushed.
        const bool indoor = kind == 2 || kind == 3 || kind == 5 || kind == 6;
        if (walkButtonTime <= 0.2f && !indoor) {
            const float wall = character ? character->wallAngle : 0.0f;
            // A wall angle beyond 140 either way holds even a full push to walking speed.
            desiredSpeed = (wall < -140.0f || wall > 140.0f)
                               ? kWalkSpeed
                               : kRunSpeed * BalanceTable_GetRunSpeedFactor(BalanceTablePtr);
        } else {
            desiredSpeed = kWalkSpeed;
        }
    } else if (len > 0.3f) {
        desiredSpeed = kWalkSpeed;
    } else {
        desiredSpeed = 0.0f;
        // Forgetting the heading on release makes the next push use the camera as it then stands.
        lastStickHeading = -1000.0f;
    }
    if (desiredSpeed <= 0.0f) return;
    // Stick up gives 90. With the camera looking along +z, the next heading is 180, so the yaw is
    // 90 - 180 = -90. Adding 90 for the character leaves 0, which faces +z, away from the camera.
    const float s = std::atan2(-y, x) * kDegrees;
    float cx, cz;
    CameraHeading(&cx, &cz);
    const float c = std::atan2(cx, -cz) * kDegrees;
    float yaw;
    if (std::fabs(lastCameraHeading - c) <= 0.1f) {
        lastStickHeading = s;
        yaw = s - c;
    } else if (std::fabs(lastStickHeading - s) <= 10.0f) {
        // The walking direction survives a camera cut while the stick is held.
        yaw = lastStickHeading - lastCameraHeading;
    } else {
        // The stick has moved by more than 10 degrees or was released before, so the new camera
        // heading is taken over now.
        lastStickHeading = s;
        lastCameraHeading = c;
        yaw = s - c;
    }
    desiredYaw = AngleNormalize360(yaw);
}

void PlayerCtrlBase::ChangeState(int s) {
    if (s == state || s > 18) return;
    // States 16 to 18 can't be left through here unless the flag allows it, so a late fall or
    // stand request doesn't break off the end of a network session.
    if (state >= 16 && state <= 18 && !(flags & kHeldLeavable)) return;
    if (s == 10 && state == 11) return;
    stateTime = 0.0f;
    timers[0] = timers[1] = 0.0f;
    if (state == 3) ClearMoveFields();
    // Cuts the money sound on every way out of the loss state, not only when the count has
    // finished.
    if (state == 8) GetSePlayer()->StopByKey(kLossSound, 0.2f);
    if (character) character->blendDecay = 3.0f;
    // The lock is counted down while standing, moving or in state 12, not during a fall. After
    // getting up, the player therefore stays out of reach of encounters for about a second.
    if (s != 0 && s != 1 && s != 10) lockTime = 1.0f;
    state = s;
    // The loop flag is written after the motion is started, on whichever motion is then playing.
    auto once = [this](uint32_t key) {
        PlayMotion(key);
        if (motion) motion->loop = 0;
    };
    auto looping = [this](uint32_t key) {
        PlayMotion(key);
        if (motion) motion->loop = 1;
    };
    switch (s) {
        case 0:
            looping(kStand);
            if (netRecord) std::memset(netRecord->record + CityNetworkDataManager::kPositionFlags, 0, 3);
            break;
        case 1:
            // No motion is chosen here. Phase 0 lets UpdateMove pick between turning, walking and
            // running on its first pass.
            lastStickHeading = -1000.0f;
            movePhase = 0;
            break;
        case 2:
        case 18:
            looping(kStand);
            break;
        case 4:
            // Picks the motion from the speed at the moment of entry; at zero speed the present
            // motion goes on.
            if (currentSpeed > kWalkSpeed)
                looping(kRun);
            else if (currentSpeed > 0.0f)
                looping(kWalk);
            break;
        case 6:
            looping(kStandWeak);
            break;
        case 7:
            once(kFall);
            break;
        case 8:
            looping(kFallLie);
            break;
        case 9:
            once(kFallRise);
            break;
        case 10:
            once(kFallHeavy);
            flags |= kFallSoundDue;
            break;
        case 11:
            looping(kFallHeavy);
            break;
        case 12:
            // The player's own challenge opens with the players that agreed in state 11.
            if ((flags & kChallengeDue) && netRecord && !(flags & kReplay)) {
                // The flag is cleared with the request, so it is sent once for each agreement
                // reached in state 11.
                NetSession::SendRequest(GetNetSession(), 1, netRecord->PositionFlag(0));
                flags &= uint8_t(~kChallengeDue);
            }
            break;
        default:
            break;
    }
}

void PlayerCtrlBase::UpdateHeld(float) {
    if (motion) motion->speed = 1.0f;
}

// Waits for the falling motion to end, then may take some money. State 8 follows whether or not
// anything was lost.
void PlayerCtrlBase::UpdateFall(float) {
    if (!motion || !motion->ended) return;
    shownLoss = 0;
    if (int(GetRandom()->Next(100)) < 17) {
        const int money = GetMoney(PlayerDataPtr);
        // Caps the loss by what is held. With 500 the cap is 50, so a draw of 49 costs 49 * 10 +
        // 10 = 500. With less than 10 the cap is 0 and nothing is taken. Above 3000 it stays at
        // 300, which also keeps the amount within 16 bits.
        const int cap = money > 3000 ? 300 : money / 10;
        if (cap >= 1) {
            const int loss = int(GetRandom()->Next(uint32_t(cap))) * 10 + 10;
            AddMoney(PlayerDataPtr, -loss);
            shownLoss = int16_t(loss);
            GetSePlayer()->PlayByKey(kLossSound);
            // The amount in groups of three, filled into the message's text
            // by the window (the text is disc data, never a printf format).
            uint16_t wide[32];
            const int n = FormatNumberText(wide, 32, loss, 1, 0);
            char amount[32];
            for (int i = 0; i < n && i < 31; ++i) amount[i] = char(wide[i]);
            // The wide digits are narrowed one by one, and the terminator goes after the last one
            // copied, at index 31 at most.
            amount[n < 31 ? n : 31] = 0;
            GetMessageWindow()->OpenMessageFormatted(kLossMessageId, 0, 0, MessageTable::GetText(kLossMessage), amount,
                                                     "");
        }
    }
    ChangeState(8);
}

void PlayerCtrlBase::UpdateLoss(float dt) {
    if (shownLoss > 0) {
        // The rate is chosen anew each frame from what is left: 3000 drops to 1000 in about 0.2
        // seconds, and the rest takes about one more.
        const float rate = shownLoss > 1000 ? 10000.0f : 1000.0f;
        int v = int(shownLoss) - int(rate * dt);
        if (v <= 0) {
            v = 0;
            GetSePlayer()->StopByKey(kLossSound, 0.2f);
        }
        shownLoss = int16_t(v);
    }
    MessageWindow* w = GetMessageWindow();
    // Any busy window holds the player on the ground, but only the loss message is closed from
    // here.
    if (w->IsBusy()) {
        if (w->GetId() == kLossMessageId) w->Close();
        return;
    }
    if (stateTime <= 1.0f) return;
    // The count may still be running when the windows are gone, so the sound is stopped again
    // before the voice.
    GetSePlayer()->StopByKey(kLossSound, 0.2f);
    GetSePlayer()->PlayByKey(GetPlayMode(PlayerDataPtr) == 0 ? kRiseVoice : kRiseVoiceOther);
    ChangeState(9);
}

void PlayerCtrlBase::UpdateRise(float) {
    if (motion && motion->ended) ChangeState(0);
}

void PlayerCtrlBase::UpdateFallSound(float) {
    // The flag set on entering state 10 makes the thud play once, half a second into the motion.
    if ((flags & kFallSoundDue) && stateTime > 0.5f) {
        flags &= uint8_t(~kFallSoundDue);
        GetSePlayer()->PlayCue(CityBank(), kFallCue, 0);
    }
    if (motion && motion->ended) ChangeState(11);
}

// Does nothing but merge flags for the first two seconds. If nobody has answered by four seconds,
// the player stands up again. Once someone has, it waits for the group to agree, with no time
// limit of its own.
void PlayerCtrlBase::UpdateNetWait(float dt) {
    if (!CityState::IsNetworkMode() || !netRecord) return;
    const CityNetworkDataManager::Group group = CityNetworkDataManager::TownGroup();
    netRecord->MergeFlags(group, 0);
    timers[0] += dt;
    if (timers[0] <= 2.0f) return;
    if (!netRecord->AnyHasMyFlag(group, 0)) {
        if (timers[0] > 4.0f) ChangeState(0);
    } else if (netRecord->AgreeOnFlag(group, 0)) {
        // Has to be set before ChangeState, because entering state 12 looks at it to send the
        // request.
        flags |= kChallengeDue;
        ChangeState(12);
    }
}

// Builds the battle request from the encounter stored in the network record. Outside network mode
// a plain set-up is enough; in it the network id and the two enemy ids are passed on as well.
void PlayerCtrlBase::FillNetworkBattleRequest() {
    if (!netRecord) return;
    EncounterSpawnRecord spawn;
    // Copied into a local record first, so that all the fields read below come from the same
    // encounter bytes.
    std::memcpy(spawn.bytes, netRecord->record + CityNetworkDataManager::kEncounterRecord, EncounterSpawnRecord::kSize);
    BattleRequest::SetEnemyGroup(BattleSetupPtr, spawn.EnemyGroup());
    CityState* cs = CityState::Current();
    const float angle = cs && cs->bgMap && cs->bgMap->areas ? float(cs->bgMap->areas->GetCurrentAngle()) : 0.0f;
    if (!CityState::IsNetworkMode()) {
        BattleRequest::Setup(BattleSetupPtr, spawn.BattleId(), spawn.RequestKind(), angle, spawn.RequestValue(), 1, -1,
                             -1);
        return;
    }
    BattleRequest::Setup(BattleSetupPtr, spawn.BattleId(), spawn.RequestKind(), angle, spawn.RequestValue(),
                         BattleRequest::IsPending(BattleSetupPtr) ? 2 : 1, 0, NetSession::GetNetworkId(GetNetSession()));
    BattleRequest::SetOffline(BattleSetupPtr, 1);
    BattleRequest::SetEnemyIds(BattleSetupPtr, spawn.EnemyIdA(), spawn.EnemyIdB());
}

// Without an encounter the fight is the set-up's own battle.
void PlayerCtrlBase::RequestOwnBattle() {
    const int battle = BattleSetupPtr->S32(BattleSetup::kBattleId);
    const int network = NetSession::GetNetworkId(GetNetSession());
    // Read before the request is touched; a pending one raises the second argument of SetupShort
    // by one.
    const int pending = BattleRequest::IsPending(BattleSetupPtr) ? 1 : 0;
    BattleRequest::SetBattle(BattleSetupPtr, battle);
    BattleRequest::SetupShort(BattleSetupPtr, battle, network + pending, 0, network);
    if (BattleRequest::IsPending(BattleSetupPtr)) BattleRequest::SetOffline(BattleSetupPtr, 1);
}

void PlayerCtrlBase::UpdateLocked(float) {
    if (Pad::IsHeld(kPadL) && Pad::IsPressed(kPadCircle)) ChangeState(0);
}

PlayerCtrlPc::PlayerCtrlPc() : footsteps(nullptr), lastFrame(0.0f), greetingCooldown(0.0f), greetingToggle(0) {}

// Full volume up to a distance of 100, then a linear fall that stops at 170. A distance of 100
// gives 128, 135 gives 83, and 170 or more gives 38, so far steps don't go silent.
int PlayerCtrlPc::FootstepVolume(float distance) {
    float e = 100.0f - distance;
    if (e > 0.0f) e = 0.0f;
    if (e < -70.0f) e = -70.0f;
    return int((100.0f + e) * 1.28f);
}

float PlayerCtrlPc::EyeDistance(const CharacterBase* c) {
    const Camera* cam = CharacterBase::GetCamera();
    if (!cam) return c->cameraDistance;
    const float dx = c->Position().x - cam->eye.x, dy = c->Position().y - cam->eye.y,
                dz = c->Position().z - cam->eye.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Callers pass the healthy key and the weakened one is put in here. The frame events are looked up
// by the key really played. If the change is refused, the old table and frame position are kept.
bool PlayerCtrlPc::PlayMotion(uint32_t key) {
    if (IsWeakened()) key = RemapMotion(key);
    if (!PlayerCtrlBase::PlayMotion(key)) return false;
    CityState* cs = CityState::Current();
    footsteps = cs && cs->frameEvents ? cs->frameEvents->Find(key) : nullptr;
    lastFrame = 0.0f;
    return true;
}

void PlayerCtrlPc::Update(float dt) {
    stateTime += dt;
    if (netRecord) netRecord->Update(false, dt);
    ReadStick(dt);
    if (greetingCooldown > 0.0f) greetingCooldown -= dt;
    // A move script takes over the frame: triggers, prompts and state handlers are all skipped,
    // and only the motion goes on.
    if (UpdateMoveScript(dt)) {
        if (motion) motion->Update(dt);
        return;
    }
    if (CityState::IsNetworkMode() && GetNetGameState()->NetworkMode() && state < 15) {
        const bool challenger = CheckChallengeAndGreeting();
        CheckTriggers();
        CityState* cs = CityState::Current();
        // The prompt slides out only if it is the challenge prompt and isn't already leaving, so
        // other icons in the same window aren't disturbed.
        if (ActionWindow* window = cs ? cs->actionWindowA : nullptr) {
            if (challenger)
                window->SetIndex(kChallengePrompt);
            else if (window->CurrentIndex() == kChallengePrompt && !window->IsSlidingOut())
                window->SetState(CSlideMoveIcon::kSlideOut);
        }
    }
    switch (state) {
        case 0:
            UpdateStand(dt);
            break;
        // State 4 shares the movement code and differs only in the motion chosen on entry.
        case 1:
        case 4:
            UpdateMove(dt);
            break;
        case 2:
        case 3:
        case 6:
            UpdateHeld(dt);
            break;
        case 7:
            UpdateFall(dt);
            break;
        case 8:
            UpdateLoss(dt);
            break;
        case 9:
            UpdateRise(dt);
            break;
        case 10:
            UpdateFallSound(dt);
            break;
        case 11:
            UpdateNetWait(dt);
            break;
        case 5:
            UpdateLocked(dt);
            break;
        default:
            UpdateNetworkState(dt);
            break;
    }
    if (motion) {
        motion->Update(dt);
        lastFrame = motion->position;
    }
}

// Looks through the companions' network records for scripts they have started and joins those that
// concern a shared citizen in the same place.
void PlayerCtrlPc::CheckTriggers() {
    CityState* cs = CityState::Current();
    CompanionManager* companions = cs ? cs->companions : nullptr;
    CitySequenceManager* scripts = cs ? cs->sequenceManager : nullptr;
    if (!companions || !scripts || !netRecord || !character) return;
    using M = CityNetworkDataManager;
    const M::Group group = M::TownGroup();
    // The place test compares with this player's own record (the local seat).
    M::Group here = group;
    here.slot[M::kGroupSlots - 1] = netRecord;
    NetCityLink* link = GetNetCityLink();
    for (int i = 0; i < CompanionManager::kCompanionSlots; ++i) {
        CharacterBase* other = companions->slots[i].character;
        M* r = companions->GetNetRecord(i);
        if (!other || !r || r == netRecord || !(other->stateFlags & CharacterBase::kActive) || other->roleFlags != 0x40u)
            continue;
        const int32_t id = ReadS32LE(r->record + M::kTrigger);
        const int32_t label = ReadS32LE(r->record + M::kTrigger + 4);
        // The peer has no open trigger, or bit 0 marks it as dealt with. Its last trigger is still
        // noted in this player's record, but nothing is started.
        if (id == 0 || (r->record[M::kTriggerFlags] & 1u)) {
            const int32_t last = ReadS32LE(r->record + M::kLastTrigger);
            if (last != 0)
                netRecord->AddTrigger(last, ReadS32LE(r->record + M::kLastTrigger + 4),
                                      ReadS32LE(r->record + M::kLastTrigger + 8));
            continue;
        }
        CharacterBase* citizen = cs->citizens ? cs->citizens->FindByScript(id, label) : nullptr;
        const int key = citizen && citizen->record ? ReadS32LE(citizen->record + 4) : 0;
        // The citizen must exist in this town, be shared over the link and belong to a peer
        // standing in the same place; otherwise the trigger is passed over.
        if (!citizen || !NetCityLink::IsCitizenShared(link, key) || !r->IsOnLocalPlace(here)) continue;
        // A peer's trigger is outside input: only a script and label this
        // town knows is started.
        if (!scripts->AcceptsTrigger(id, label)) {
            HostPrintf("PlayerCtrlPc: peer trigger %08X/%08X is not a script of this town\n", uint32_t(id),
                       uint32_t(label));
            continue;
        }
        const int enemy = ReadU16LE(r->record + M::kEncounterEnemyId);
        // The session keeps one camera for the joined script when both
        // players stand in areas of the same camera angle.
        const CameraAreaTable* areas = cs->bgMap ? cs->bgMap->areas : nullptr;
        const bool sameAngle = areas && areas->GetAreaValueAt(other->Position().x, other->Position().z) ==
                                            areas->GetCurrentAngle();
        if (NetCityLink::JoinTrigger(link, key, enemy, sameAngle)) JoinTrigger(i, *r, citizen, key, enemy);
        // A script this player is not in: its citizen turns to that player.
        const uint32_t motion = ReadU32LE(r->record + M::kTargetMotion);
        // After a successful join the two trigger words and the third one beside them are equal,
        // so this is skipped and the citizen isn't turned away from the joining player.
        if (NetCityLink::GetEncounter(link) != enemy &&
            std::memcmp(netRecord->record + M::kTrigger, r->record + M::kTrigger, 12) != 0) {
            citizen->rotate.TurnTowards(other->Position(), citizen->Position(), 20.0f);
            citizen->PlayMotion(motion, true);
        }
    }
    // Player numbers count from 1 and bits from 0, hence the subtraction.
    if (!scripts->IsIdle()) netRecord->SetPositionBit(1, netRecord->playerNumber - 1);
    netRecord->MergeFlags(group, 1);
}

void PlayerCtrlPc::JoinTrigger(int slot, const CityNetworkDataManager& peer, CharacterBase* citizen, int key,
                               int enemy) {
    using M = CityNetworkDataManager;
    // Used without a null check because CheckTriggers has already tested the sequence manager, the
    // network record and the character.
    CitySequenceManager* scripts = CityState::Current()->sequenceManager;
    const int32_t id = ReadS32LE(peer.record + M::kTrigger);
    const int32_t label = ReadS32LE(peer.record + M::kTrigger + 4);
    // Marks the peer as taking part in the script; CheckTriggers adds this player's own bit when
    // it sees a script running.
    netRecord->SetPositionBit(1, peer.playerNumber - 1);
    if (CCitySequenceCharManager* registry = scripts->Registry()) registry->Regist(CCitySequenceCharManager::kOwnNetworkId, citizen);
    // The citizen's id and second word are the fight's two enemy ids.
    BattleRequest::SetEnemyIds(BattleSetupPtr, ReadS16LE(citizen->record), ReadS16LE(citizen->record + 2));
    // The trigger names the event as its citizen does: its lookup chooses
    // the label here as it did for that player.
    scripts->StartEventOrScript(id, label);
    netRecord->AddTrigger(id, label, ReadS32LE(peer.record + M::kTrigger + 8));
    character->rotate.TurnTowards(citizen->Position(), character->Position(), 20.0f);
    // With this bit set, the trigger copied on the next line is read by CheckTriggers as already
    // dealt with, so it isn't taken for a new one to join.
    netRecord->record[M::kTriggerFlags] |= 1u;
    std::memcpy(netRecord->record + M::kTrigger, peer.record + M::kTrigger, 12);
    NetSession* session = GetNetSession();
    NetSession::ClaimOwner(session, netRecord->playerNumber);
    NetSession::SelectPeer(session, peer.playerNumber);
    NetSession::Send(session);
    NetSession::SetWaiting(session, 0);
    NetCityLink* link = GetNetCityLink();
    // CheckTriggers compares later triggers with this encounter to decide whether their citizen
    // should turn to the other player.
    NetCityLink::SetEncounter(link, enemy);
    NetCityLink::SetCitizen(link, key);
    HostTrace::Event("PlayerCtrlPc::JoinTrigger", slot, uint32_t(id));
}

bool PlayerCtrlPc::CheckChallengeAndGreeting() {
    // CanBeEngaged(false) lets state 12 through, so a player waiting on an own challenge is ruled
    // out separately.
    if (!character || !CanBeEngaged(false) || state == 12 || state == 13) return false;
    CityState* cs = CityState::Current();
    CompanionManager* companions = cs ? cs->companions : nullptr;
    if (!companions) return false;
    NetSession* session = GetNetSession();
    bool challenger = false;
    for (int i = 0; i < CompanionManager::kCompanionSlots; ++i) {
        CharacterBase* other = companions->slots[i].character;
        CityNetworkDataManager* r = companions->GetNetRecord(i);
        if (!NetSession::IsPeerPresent(session, i) || !other || !r || !(other->stateFlags & CharacterBase::kActive) ||
            other->roleFlags != 0x40u)
            continue;
        const float dx = other->Position().x - character->Position().x;
        const float dz = other->Position().z - character->Position().z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // A companion without a controller gets -1, which matches none of the states tested below.
        const int otherState = other->ai ? other->ai->GetState() : -1;
        const uint32_t word = NetSession::GetPeerRecord(session, NetSession::GetPeerIndex(session, i));
        if (d <= kChallengeReach && otherState == 12 && word == 3 && (r->record[CityNetworkDataManager::kTriggerFlags] & 2)) {
            challenger = true;
            ActionWindow* window = cs->actionWindowA;
            // Update sets the prompt only after this method returns, so a press counts from the
            // frame after the prompt appears, not on the one that brings it up.
            if (window && window->CurrentIndex() == kChallengePrompt && Pad::IsPressed(kPadCircle)) {
                NetSession::SendRequest(session, 3, i);
                ChangeState(13);
            }
        } else if (greetingCooldown <= 0.0f && otherState == 14 && d <= kGreetingReach) {
            // Setting the cooldown inside the loop keeps a second greeter from being answered in
            // the same pass. The toggle flips between 0 and 1 with each greeting.
            greetingCooldown = kGreetingCooldown;
            greetingToggle ^= 1;
            HostTrace::Event("PlayerCtrlPc::Greeting", i, greetingToggle);
        }
    }
    return challenger;
}

void PlayerCtrlPc::UpdateNetworkState(float dt) {
    CityState* cs = CityState::Current();
    // A link error that ends the network mode while the enemy-information
    // page is open leaves the page to be finished here: skipping it held
    // the player on the closing page for good.
    const bool pageOpen = state == 12 && cs && cs->dossier && cs->dossier->IsBusy();
    if (!CityState::IsNetworkMode() && !pageOpen) return;
    CitySequenceManager* scripts = cs ? cs->sequenceManager : nullptr;
    NetSession* session = GetNetSession();
    switch (state) {
        case 12: {
            lockTime -= dt;
            CDossierBase* page = cs ? cs->dossier : nullptr;
            // With no page open, the session alone moves the challenge on.
            if (!page || !page->IsBusy()) {
                NetSession::UpdateChallenge(session);
                break;
            }
            if (!page->IsFinished()) break;
            const bool encounter =
                netRecord && ReadU16LE(netRecord->record + CityNetworkDataManager::kEncounterEnemyId) != 0;
            if (encounter) netRecord->localFlags |= 2u;
            // If the session doesn't take the request, the battle is set up on this side, from the
            // stored encounter when there is one and otherwise from the set-up's own battle.
            if (!NetSession::SendRequest(session, 2, netRecord ? netRecord->PositionFlag(1) : 0)) {
                if (encounter)
                    FillNetworkBattleRequest();
                else
                    RequestOwnBattle();
            }
            page->Finish();
            ChangeState(13);
            break;
        }
        case 13:
        case 18:
            NetSession::UpdateChallenge(session);
            break;
        case 15: {
            const int answer = NetSession::GetChallengeAnswer(session);
            if (answer == 0 || !netRecord) break;
            // Once this player is ready, the answer waits until everyone in the town group is
            // ready too.
            if (netRecord->IsReady() && !CityNetworkDataManager::AllReady(CityNetworkDataManager::TownGroup())) break;
            // Only 1 means accepted; any other answer that isn't zero is treated as a refusal.
            const bool accepted = answer == 1;
            if (scripts) scripts->StartScriptById(accepted ? kAcceptedScript : kRefusedScript, kChallengeLabel);
            // Played before the state change, and state 16 chooses no motion of its own, so this
            // one keeps looping through the farewell.
            PlayMotion(accepted ? kAcceptedMotion : kRefusedMotion);
            if (motion) motion->loop = 1;
            ChangeState(16);
            break;
        }
        case 16:
            // stateTime already holds this frame.
            if (stateTime < kFarewellSeconds) break;
            EndNetworkMode(1);
            if (scripts) scripts->StartScriptById(kFarewellScript, kChallengeLabel);
            // States 16-18 are left only by the network steps themselves.
            state = 17;
            // The state was assigned without ChangeState, so the time has to be cleared by hand.
            stateTime = 0.0f;
            break;
        case 17:
            // The network state is polled only after the farewell script has finished.
            if (!scripts || scripts->IsIdle()) NetState::Poll(NetStatePtr, 0);
            break;
        default:
            break;
    }
}

void PlayerCtrlPc::UpdateStand(float dt) {
    lockTime -= dt;
    if (motion) motion->speed = 1.0f;
    // Asked for every frame, so that a change in IsWeakened while standing still switches between
    // the upright and the bent pose.
    PlayMotion(kStand);
    if (desiredSpeed > 0.0f) {
        ChangeState(1);
        return;
    }
    // The bit is left alone for as long as a script runs and cleared on the first standing frame
    // after it.
    if (!ScriptRuns() && netRecord) netRecord->record[244] &= uint8_t(~1u);
}

void PlayerCtrlPc::UpdateLocked(float dt) {
    PlayerCtrlBase::UpdateLocked(dt);
    // The base call may just have released the player to state 0, so the state is tested again
    // before a motion is forced.
    if (state == 5 && motion && (IsWeakened() || motion->ended)) {
        // The character is called directly here, past this class's PlayMotion, so the weakened key
        // has to be chosen by hand.
        const uint32_t stand = IsWeakened() ? RemapMotion(kStand) : kStand;
        if (character) character->PlayMotion(stand, true);
        motion->loop = 1;
    }
}

// Moves the player through phases: 0 just started, 1 turning on the spot, 2 walking, 3 running and
// 4 stopping from a run. A motion is normally started only when the phase changes. The speed
// really travelled is c, while desiredSpeed chooses the phase.
void PlayerCtrlPc::UpdateMove(float dt) {
    const bool weak = IsWeakened();
    int& p = movePhase;
    lockTime -= dt;
    if (desiredSpeed > 0.0f || idleTime < 0.05f) {
        moveTime += dt;
        // Pushing the stick again during the stop goes straight back to running, without passing
        // through standing.
        if (p == 4) {
            p = 3;
            if (character) character->blendDecay = 3.0f;
        }
    } else {
        moveTime = 0.0f;
    }
    float c = desiredSpeed;
    // The first 0.3 seconds travel at walking speed at most. Only c is held back, so the run
    // motion may already be playing.
    if (moveTime <= 0.3f && c > kWalkSpeed) c = kWalkSpeed;
    if (c < 0.01f) {
        if (p == 1) {
            idleTime = 0.0f;
        } else {
            idleTime += dt;
            // After the stick is let go the player coasts with the last yaw and speed, which
            // bridges the short gap when the stick passes through its centre. Writing c back to
            // desiredSpeed keeps the present phase going below.
            desiredYaw = currentYaw;
            c = currentSpeed;
            if (idleTime > 0.3f) {
                if (p == 3) {
                    p = 4;
                    PlayMotion(kRunStop);
                    if (motion) motion->loop = 0;
                    if (character) character->blendDecay = 9.0f;
                } else if (p == 2) {
                    // ChangeState(0) doesn't clear the speeds, so it is done here to keep old ones
                    // from carrying into the next start.
                    currentSpeed = desiredSpeed = 0.0f;
                    ChangeState(0);
                    return;
                } else if (p == 4) {
                    // Each frame takes off a share of the speed: at 30 frames a second it is
                    // halved every time. A frame longer than 1/15 second would overshoot, hence
                    // the clamp at zero.
                    c -= c * 15.0f * dt;
                    if (c < 0.0f) c = 0.0f;
                    if (motion && motion->ended) {
                        currentSpeed = desiredSpeed = 0.0f;
                        ChangeState(0);
                        return;
                    }
                }
            }
            currentSpeed = c;
        }
        desiredSpeed = c;
    } else {
        idleTime = 0.0f;
    }
    if (p == 0 || p == 1) {
        // The difference is wrapped first, so a yaw of 10 against 350 counts as 20 degrees, not
        // 340.
        const float d = std::fabs(AngleNormalize180(currentYaw - desiredYaw));
        if (d > 80.0f || p == 1) {
            // Starting at the limit makes a player who lets go as the turn ends stop on the next
            // frame instead of coasting for 0.3 seconds.
            idleTime = 0.3f;
            if (d < 1.0f) {
                p = 2;
            } else {
                p = 1;
                PlayMotion(kWalk);
                if (motion) motion->loop = 1;
                c = 0.36f;
                desiredSpeed = currentSpeed;
                currentYaw = AngleApproach(currentYaw, desiredYaw, dt, 30.0f);
            }
        }
    }
    if (p != 4) {
        if (desiredSpeed >= kRunSpeed) {
            if ((!weak && (p == 0 || p == 2)) || (weak && p != 3)) {
                p = 3;
                PlayMotion(kRun);
                if (motion) motion->loop = 1;
            }
            if (p == 3) {
                // The motion runs faster by the same factor as the speed, so the feet keep pace
                // when the run speed factor is raised.
                if (motion) motion->speed = desiredSpeed / kRunSpeed;
                currentSpeed = c;
                currentYaw = AngleApproach(currentYaw, desiredYaw, dt, 30.0f);
            }
        } else if (desiredSpeed > 0.0f) {
            if ((!weak && (p == 0 || p == 3)) || (weak && p != 2)) {
                p = 2;
                PlayMotion(kWalk);
                if (motion) motion->loop = 1;
            }
            if (p == 2) {
                if (motion) motion->speed = desiredSpeed / kWalkSpeed;
                currentSpeed = c;
                currentYaw = AngleApproach(currentYaw, desiredYaw, dt, 30.0f);
            }
        } else if (motion) {
            motion->speed = 1.0f;
        }
    }
    // Applied after the phase is chosen, so weakness shortens the step without turning a run into
    // a walk.
    if (weak) c *= 0.65f;
    if (!character) return;
    float sx = 0.0f, sz = 0.0f;
    // The step is taken along the desired yaw, and the yaw shown is put back below. The player
    // thus changes course at once while the body is still turning, so the order of these lines
    // matters.
    character->rotate.angles.y = AngleNormalize360(desiredYaw + 90.0f);
    // Speeds are given per thirtieth of a second: at 60 frames a second the factor 30 * dt is 0.5,
    // so two frames cover the same ground as one at 30.
    character->rotate.GetDirection(&sx, &sz, c * 30.0f * dt, 270.0f);
    character->Position().x += sx;
    character->Position().z += sz;
    character->lastStep[0] = sx;
    character->lastStep[1] = sz;
    character->rotate.angles.y = AngleNormalize360(currentYaw + 90.0f);
    if (p >= 2 && footsteps && motion && character->groundMaterial >= 1 && character->groundMaterial <= 7) {
        const int events = MotionFrameEventTable::CrossedEvents(footsteps, int(lastFrame), int(motion->position));
        if (events & 3) {
            // Each ground material has four cues: two for running, then two for walking, with the
            // second of a pair for event bit 2. Material 3, walking, with that bit gives 8 + 2 + 1
            // = 11.
            const int cue = 4 * (character->groundMaterial - 1) + (p == 2 ? 2 : 0) + ((events & 2) ? 1 : 0);
            GetSePlayer()->PlayCueVolume(CityBank(), cue, FootstepVolume(EyeDistance(character)));
        }
    }
    // Distance is recorded outside network mode only, at 1 for every 10000 units walked.
    if (!CityState::IsNetworkMode()) PlayRecords_AddDistance(PlayRecordsPtr, std::sqrt(sx * sx + sz * sz) * 0.0001f);
}

const char* PlayerMotionNames::GetName(int index) const {
    static const char* const kNames[9] = {"MB_V1001", "MB_V1003", "MB_V1401", "MB_V0029", "MB_V0046",
                                          "MB_V1451", "MB_V0047", "MB_V1205", "MB_V1205"};
    // An index outside 0 to 8 gives a null pointer, so callers must test the result before using
    // it as text.
    return index >= 0 && index < 9 ? kNames[index] : nullptr;
}
}  // namespace city
