/*
 * Drives each street enemy from wandering, through noticing and chasing the player, to giving up
 * or starting a battle. SetCharacter comes before Setup, because Setup turns the character only if
 * there is one. After that, Update runs one state handler per frame, unless a move script is in
 * control, and ChangeState starts the matching motion and clears the state timers. StartBattle
 * writes the request into the shared battle setup, then hands both fighters to the encounter
 * script or the network link. The avenger reuses this flow with its own noticing and a shorter
 * request.
 */
#include "scene/city/ai/EnemyAi.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/PlayRecords.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Two sounds for even districts, then two for odd ones; Setup draws within the pair.
constexpr uint32_t kNoticeSounds[4] = {0x18AFF8D2u, 0x55237065u, 0xD26D8318u, 0x1A5CACBBu};
constexpr uint32_t kIdleType2 = 0xA198C213u, kIdleType3 = 0x22B55FDCu, kIdleType15 = 0xA3D1FD9Fu,
                   kIdleOther = 0xA3D1FD98u;
// The states' motions (the states' own names are the class's).
constexpr uint32_t kChaseSlow = 0x247A43FAu, kChaseFast = 0xD9809735u, kGiveUpMotion = 0xA198C218u,
                   kEngagedMotion = 0xA198C219u, kConfrontMotion = 0xFD88A776u, kFleeMotion = 0x22B55FD0u;
constexpr uint32_t kFleeSound = 0xCC860AE6u, kFightSound = 0xBD68DAA9u, kAvengerNotice = 0x18AFF8D2u;
constexpr int kShoutKind1 = 1100001, kShoutKind2 = 1100002;
constexpr int kStreetFightCounter = 0;

PlayerCtrlPc* ControllerOf(PlayerTypeBMale* p) { return p ? p->Controller() : nullptr; }

bool Engageable(PlayerTypeBMale* p) {
    PlayerCtrlPc* c = ControllerOf(p);
    return c && c->CanBeEngaged(true);
}

bool EnemyAiMapReloaded() {
    CityState* cs = CityState::Current();
    return cs && cs->bgMap && cs->bgMap->reloaded;
}

// A motion sample of the network record: key, x*10, y*100, z*10, angle*10.
void WriteSample(uint8_t* s, const CharacterBase* c) {
    // Scaling keeps fractions in 16 bits, so x and z fit only within about ±3276 and y within
    // about ±327. The cast truncates towards zero: x = 12.37 is stored as 123. The sample fills 12
    // bytes.
    WriteU32LE(s, c->motionKey);
    WriteS16LE(s + 4, int16_t(int(c->Position().x * 10.0f)));
    WriteS16LE(s + 6, int16_t(int(c->Position().y * 100.0f)));
    WriteS16LE(s + 8, int16_t(int(c->Position().z * 10.0f)));
    WriteS16LE(s + 10, int16_t(int(c->Yaw() * 10.0f)));
}
}  // namespace

int32_t EncounterSpawnRecord::ScriptId() const { return ReadS32LE(bytes); }
int32_t EncounterSpawnRecord::RequestValue() const { return ReadS32LE(bytes + 4); }
int32_t EncounterSpawnRecord::BattleId() const { return ReadS32LE(bytes + 8); }
// Unsigned, unlike the second id below: the bytes FF FF read as 65535 here but as -1 there.
int EncounterSpawnRecord::EnemyIdA() const { return ReadU16LE(bytes + 12); }
int EncounterSpawnRecord::EnemyIdB() const { return ReadS16LE(bytes + 14); }
int EncounterSpawnRecord::BehaviourKind() const { return int8_t(bytes[17]); }
int EncounterSpawnRecord::RequestKind() const { return int8_t(bytes[19]); }
int EncounterSpawnRecord::EnemyGroup() const { return bytes[20]; }
// Clears the record first, so the fields without a parameter (request value, second enemy id,
// request kind) read back as 0.
void EncounterSpawnRecord::Set(int32_t scriptId, int32_t battleId, int enemyIdA, int behaviourKind, int group) {
    std::memset(bytes, 0, kSize);
    WriteS32LE(bytes, scriptId);
    WriteS32LE(bytes + 8, battleId);
    WriteS16LE(bytes + 12, int16_t(enemyIdA));
    bytes[17] = uint8_t(behaviourKind);
    bytes[20] = uint8_t(group);
}

EnemyAiBase::EnemyAiBase()
    : spawn{},
      player(nullptr),
      speed(1.4f),
      chaseHeading(0.0f),
      chasedDistance(0.0f),
      stateTimer(0.0f),
      cooldown(0.0f),
      backTimer(0.0f),
      shoutTimer(0.0f),
      state(kWander),
      detectionRadius(120.0f),
      contactRadius(20.0f),
      chaseLimit(200.0f),
      noticeSound(0),
      idleMotion(kIdleOther),
      flags(0) {}

// Sets the state directly instead of through ChangeState, so no motion starts and the timers keep
// their values.
void EnemyAiBase::SetCharacter(CharacterBase* c) {
    character = c;
    state = kWander;
}

void EnemyAiBase::SetNavigationGraph() {
    CityState* cs = CityState::Current();
    PathFinder::SetGraph(&pathFinder, cs ? cs->routeGraph : nullptr);
}

// Copies the record, so the caller's need not outlive the call. The idle motion is only stored
// here; ChangeState(kWander) is what plays it.
void EnemyAiBase::Setup(const EncounterSpawnRecord* record) {
    spawn = *record;
    const int district = ::CityState::GetDistrict(CityStatePtr);
    // District parity picks the pair and the draw picks within it: district 5 with a draw of 1
    // gives 1 * 2 + 1 = 3. Type 15 replaces the result below, so this has to come first.
    noticeSound = kNoticeSounds[(district & 1) * 2 + int(GetRandom()->Next(2))];
    CityState* cs = CityState::Current();
    player = cs ? cs->player : nullptr;
    switch (BattleRequest::GetEncounterType(BattleSetupPtr, spawn.BattleId())) {
        case 2:
        case 17:
            idleMotion = kIdleType2;
            break;
        case 3:
        case 18:
            idleMotion = kIdleType3;
            break;
        case 15:
            idleMotion = kIdleType15;
            noticeSound = 0x55237065u;
            break;
        default:
            idleMotion = kIdleOther;
            break;
    }
    // Keeps a newly placed enemy from noticing the player during its first 1.5 seconds of
    // wandering.
    cooldown = 1.5f;
    if (character) character->rotate.angles.y = AngleNormalize360(float(GetRandom()->Next(360)));
    RollSpeed(spawn.EnemyIdA());
}

// Looks the id up in a table with a count at offset 0 and 4-byte rows from offset 8: a 16-bit id,
// then minimum and maximum speed in hundredths. Without a table or a matching row the speed stays
// as it was, 1.4 from the constructor.
void EnemyAiBase::RollSpeed(int id) {
    CityState* cs = CityState::Current();
    uint32_t size = 0;
    const uint8_t* t = cs ? static_cast<const uint8_t*>(cs->FindPackEntry(kSpeedTableKey, &size)) : nullptr;
    if (!t || size < 8) return;
    uint32_t n = ReadU32LE(t);
    // Limits the count to the rows that fit: 24 bytes hold (24 - 8) / 4 = 4 rows, even if the
    // header says 10. The size test above keeps the unsigned subtraction from wrapping.
    if (n > (size - 8) / 4) n = (size - 8) / 4;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* row = t + 8 + 4 * i;
        if (ReadS16LE(row) != id) continue;
        const int lo = row[2], hi = row[3];
        // Equal (or crossed) limits draw Next(0), which is 0: the minimum.
        const uint32_t span = hi > lo ? uint32_t(hi - lo) : 0u;
        // With limits 60 and 90 the span is 30, so a draw of 12 gives 0.72.
        speed = float(lo + int(GetRandom()->Next(span))) * 0.01f;
        return;
    }
}

// Ignores height. Both pointers must be set; the callers test the player first, directly or
// through Engageable, which is false for null.
float EnemyAiBase::ToPlayer(float* dx, float* dz) const {
    *dx = player->Position().x - character->Position().x;
    *dz = player->Position().z - character->Position().z;
    return std::sqrt(*dx * *dx + *dz * *dz);
}

bool EnemyAiBase::IsOutOfRange() const {
    if (!EnemyAiMapReloaded() || !player || !character) return false;
    float dx, dz;
    ToPlayer(&dx, &dz);
    // Compares squares, 22801 being 151 * 151. An offset of 120 and 100 gives 24400, so that enemy
    // is out of range.
    return dx * dx + dz * dz > 22801.0f;
}

void EnemyAiBase::Update(float dt) {
    // A running move script replaces the state handler for this frame, but the range check and the
    // motion update below still happen.
    if (!UpdateMoveScript(dt)) {
        switch (state) {
            case kWander:
                UpdateWander(dt);
                break;
            case kChase:
                UpdateChase(dt);
                break;
            case kGiveUp:
                UpdateGiveUp(dt);
                break;
            case kConfront:
                UpdateConfront(dt);
                break;
            case kEngaged:
                UpdateEngaged(dt);
                break;
            case kFlee:
                UpdateFlee(dt);
                break;
            default:
                break;
        }
    }
    if (IsOutOfRange()) OnOutOfRange();
    character->motion.Update(dt);
}

void EnemyAiBase::OnOutOfRange() { character->stateFlags |= CharacterBase::kRemove; }

// Resets the two state timers but not chasedDistance or cooldown, which callers set themselves.
// The state is stored even when there is no character to animate.
void EnemyAiBase::ChangeState(int s) {
    state = s;
    stateTimer = 0.0f;
    backTimer = 0.0f;
    if (!character || s < 0 || s > 5) return;
    uint32_t key = 0;
    switch (s) {
        case kWander:
            key = idleMotion;
            break;
        case kChase:
            // UpdateChase scales the playback rate by the same 0.7 threshold, so the two must
            // change together.
            key = speed > 0.7f ? kChaseFast : kChaseSlow;
            break;
        case kGiveUp:
            key = kGiveUpMotion;
            break;
        case kConfront:
            if (player) character->rotate.TurnTowards(player->Position(), character->Position(), 20.0f);
            character->ChangeMotion(kConfrontMotion, true);
            // Must not loop: UpdateConfront waits for this motion to end before it decides between
            // fleeing and fighting.
            character->motion.loop = 0;
            // Writes only the request. The script half follows through StartBattle(2) if the enemy
            // chooses to fight.
            StartBattle(1);
            return;
        case kEngaged:
            key = (flags & kViaConfront) ? kGiveUpMotion : kEngagedMotion;
            break;
        default:
            key = kFleeMotion;
            break;
    }
    character->ChangeMotion(key, true);
    character->motion.loop = 1;
}

void EnemyAiBase::UpdateWander(float dt) {
    // backTimer is non-zero while the player lingers close behind; the random turns pause
    // meanwhile, so the enemy does not swing round.
    if (backTimer == 0.0f) {
        stateTimer += dt;
        if (stateTimer > 5.0f) {
            const float yaw = AngleNormalize360(character->Yaw() + 90.0f - float(GetRandom()->Next(180)));
            character->rotate.Start(Vector3{0.0f, yaw, 0.0f}, 30.0f);
            // Subtracting rather than zeroing varies the pause: a draw of 0 takes off 2, so the
            // next turn comes about 2 seconds later, while a draw of 4 makes it about 6.
            stateTimer -= float(GetRandom()->Next(5) + 2);
        }
    } else if (backTimer > 2.0f && Engageable(player)) {
        // StartBattle reads backTimer to choose the approach, so the timer may be cleared only
        // afterwards.
        StartBattle(0);
        backTimer = 0.0f;
        return;
    }
    if (cooldown > 0.0f) {
        cooldown -= dt;
        return;
    }
    // The timer is cleared up front and restored only at the end, so a frame with the player out
    // of reach, in front or not engageable starts the count again.
    const float saved = backTimer;
    backTimer = 0.0f;
    if (!Engageable(player)) return;
    float dx, dz;
    const float dist = ToPlayer(&dx, &dz);
    if (!(dist < detectionRadius)) return;
    // Yaw 0 faces +z. A player at dx = 10, dz = 10 lies at 45 degrees; with yaw 350 the difference
    // of -305 normalizes to 55, inside the 80-degree half cone.
    const float rel = AngleNormalize180(std::atan2(dx, dz) * kDegrees - character->Yaw());
    if (rel > -80.0f && rel < 80.0f) {
        if (dist < contactRadius) {
            StartBattle(0);
        } else {
            chasedDistance = 0.0f;
            ChangeState(kChase);
            GetSePlayer()->PlayByKey(noticeSound);
            // Runs down only while wandering, so after a chase it delays the next notice.
            cooldown = 1.5f;
        }
    } else if (dist < 1.5f * contactRadius) {
        // Behind the enemy the reach is 1.5 times the contact radius, 30 units by default. More
        // than 2 seconds there start a battle.
        backTimer = saved + dt;
    }
}

void EnemyAiBase::UpdateChase(float dt) {
    if (!player || !Engageable(player)) {
        ChangeState(kWander);
        return;
    }
    // Tested before contact, so an enemy at its limit gives up even when the player is within
    // reach.
    if (chasedDistance > chaseLimit) {
        flags &= uint8_t(~kPathPlanned);
        ChangeState(kGiveUp);
        return;
    }
    // A wall angle within 20 degrees of 180 ends the chase, and the longer cooldown keeps the
    // enemy from resuming it at once.
    if (character->wallAngle < -160.0f || character->wallAngle > 160.0f) {
        flags &= uint8_t(~kPathPlanned);
        cooldown = 3.0f;
        ChangeState(kWander);
        return;
    }
    float dx, dz;
    const float dist = ToPlayer(&dx, &dz);
    if (dist < contactRadius) {
        flags &= uint8_t(~kPathPlanned);
        StartBattle(0);
        return;
    }
    float target;
    if (dist <= 40.0f) {
        // Close up it heads straight for the player. Dropping the plan forces a new one if the
        // player gets beyond 40 units again.
        flags &= uint8_t(~kPathPlanned);
        target = std::atan2(-dz, dx) * kDegrees;
    } else {
        if (!(flags & kPathPlanned) || PathFinder::NeedsReplan(&pathFinder, 5.0f, player->Position())) {
            PathFinder::Plan(&pathFinder, character->Position(), player->Position());
            flags |= kPathPlanned;
        }
        target = PathFinder::NextHeading(&pathFinder, character->Position(), player->Position(), 10.0f);
    }
    // Speed counts units per thirtieth of a second: 1.4 covers 42 units a second, so a limit of
    // 200 lasts a little under 5 seconds.
    const float step = speed * 30.0f * dt;
    chasedDistance += step;
    chaseHeading = AngleApproach(chaseHeading, target, dt, 30.0f);
    character->motion.speed = speed <= 0.7f ? speed / 0.7f : speed / 1.4f;
    // Headings here are 0 along +x, hence the 90 degrees added for yaw. The yaw takes the
    // unsmoothed target only while the step is computed; the smoothed chaseHeading replaces it
    // below, so the body turns gradually while the path stays exact.
    character->rotate.angles.y = AngleNormalize360(target + 90.0f);
    float sx = 0.0f, sz = 0.0f;
    character->rotate.GetDirection(&sx, &sz, step, 270.0f);
    character->Position().x += sx;
    character->Position().z += sz;
    character->lastStep[0] = sx;
    character->lastStep[1] = sz;
    character->rotate.angles.y = AngleNormalize360(chaseHeading + 90.0f);
    if (shoutTimer > 0.0f) {
        shoutTimer -= dt;
        return;
    }
    const int kind = spawn.BehaviourKind();
    const int chat = kind == 1 ? kShoutKind1 : (kind == 2 ? kShoutKind2 : 0);
    // A shout that was shown holds back the next for 3 seconds; one that was not is tried again
    // after 1.
    shoutTimer = ShowChat(chat, &player->Position(), &character->Position(), false, 120.0f) ? 3.0f : 1.0f;
}

void EnemyAiBase::UpdateGiveUp(float dt) {
    stateTimer += dt;
    if (stateTimer > 2.0f) {
        // The motion loops for 2 seconds, then may play out, so wandering resumes at its end
        // rather than in mid-motion.
        character->motion.loop = 0;
        if (character->motion.ended) ChangeState(kWander);
    }
}

void EnemyAiBase::UpdateConfront(float) {
    if (!character->motion.ended) return;
    flags |= kViaConfront;
    const int32_t first = BattleSetupPtr->S32(BattleSetup::RecordOffset(0));
    // If the skill value is 60, a first record value below 50 gives an even chance of fleeing;
    // from 50 up the enemy fights.
    if (first < GetFreeSkill(PlayerDataPtr, 6) - 10 && (GetRandom()->Raw() & 1u)) {
        GetSePlayer()->PlayByKey(kFleeSound);
        ChangeState(kFlee);
    } else {
        GetSePlayer()->PlayByKey(kFightSound);
        StartBattle(2);
    }
}

void EnemyAiBase::UpdateEngaged(float) {}

void EnemyAiBase::UpdateFlee(float dt) {
    stateTimer += dt;
    if (stateTimer <= 2.0f) return;
    // A character with a record goes back to being a walker; one without is removed.
    if (character->record)
        request = kRequestWalker;
    else
        character->stateFlags |= CharacterBase::kRemove;
    if (PlayerCtrlPc* c = ControllerOf(player)) c->ChangeState(0);
}

void EnemyAiBase::TurnBothTowardsEachOther() {
    if (!player) return;
    character->rotate.TurnTowards(player->Position(), character->Position(), 20.0f);
    player->rotate.TurnTowards(character->Position(), player->Position(), 20.0f);
}

void EnemyAiBase::FillBattleRequest(int approachFlag) {
    BattleRequest::SetEnemyGroup(BattleSetupPtr, spawn.EnemyGroup());
    CityState* cs = CityState::Current();
    const float angle = cs && cs->bgMap && cs->bgMap->areas ? float(cs->bgMap->areas->GetCurrentAngle()) : 0.0f;
    if (!CityState::IsNetworkMode()) {
        BattleRequest::Setup(BattleSetupPtr, spawn.BattleId(), spawn.RequestKind(), angle, spawn.RequestValue(),
                             approachFlag, -1, -1);
        return;
    }
    // A network town's fight is this console's request; the battle starts
    // loading at once.
    const int pending = BattleRequest::IsPending(BattleSetupPtr) ? 1 : 0;
    BattleRequest::Setup(BattleSetupPtr, spawn.BattleId(), spawn.RequestKind(), angle, spawn.RequestValue(), pending,
                         0, NetSession::GetNetworkId(GetNetSession()));
    GetSceneManager()->BeginLoading();
    if (BattleRequest::IsPending(BattleSetupPtr))
        BattleRequest::SetOffline(BattleSetupPtr, NetState::IsNetworkMode(NetStatePtr) ? 0 : 1);
}

// Mode 0 does both halves. Mode 1 stops once the request is written, and mode 2 skips to the
// script half, relying on an earlier mode 1 call.
void EnemyAiBase::StartBattle(int mode) {
    if (!character) return;
    HostTrace::Event("EnemyAiBase::StartBattle", mode, spawn.ScriptId(), spawn.BattleId(), spawn.EnemyIdA(),
                     spawn.EnemyGroup());
    if (mode != 2) {
        TurnBothTowardsEachOther();
        int approach = 1;
        // Approach 2 means both face roughly the same way: yaws 350 and 20 differ by 30 degrees.
        // Yaws 180 and 10 differ by 170 and leave 1, as does a player who stayed behind for over 2
        // seconds.
        if (!(backTimer > 2.0f) && player && std::fabs(AngleNormalize180(character->Yaw() - player->Yaw())) < 90.0f)
            approach = 2;
        if (CityState::IsNetworkMode() && !CityState::IsNetworkHost()) approach = 0;
        // Comes last so that a confrontation is 3 even for a network guest.
        if (mode == 1) approach = 3;
        BattleRequest::SetApproach(BattleSetupPtr, approach);
        BattleRequest::SetEnemyGroup(BattleSetupPtr, spawn.EnemyGroup());
        FillBattleRequest(BattleRequest::IsPending(BattleSetupPtr) ? 2 : 1);
        BattleRequest::SetOffline(BattleSetupPtr, 0);
        BattleRequest::SetEnemyIds(BattleSetupPtr, spawn.EnemyIdA(), spawn.EnemyIdB());
        PlayRecords_AddCount(PlayRecordsPtr, kStreetFightCounter, 1);
        flags |= kRequestWritten;
    }
    if (mode == 1) return;
    if (PlayerCtrlPc* c = ControllerOf(player)) {
        // Takes control from the player before the script starts; the network record then receives
        // the spawn record and the enemy's current pose.
        c->flags &= uint8_t(~PlayerCtrlBase::kInputEnabled);
        if (CityNetworkDataManager* r = c->NetRecord()) {
            std::memcpy(r->record + CityNetworkDataManager::kEncounterRecord, spawn.bytes, EncounterSpawnRecord::kSize);
            WriteSample(r->record + CityNetworkDataManager::kEncounterSample, character);
        }
    }
    if (flags & kViaConfront)
        GameFlagSet(kEngagedFlag);
    else
        GameFlagClear(kEngagedFlag);
    CityState* cs = CityState::Current();
    CitySequenceManager* scripts = cs ? cs->sequenceManager : nullptr;
    CCitySequenceCharManager* reg = scripts ? scripts->Registry() : nullptr;
    if (reg) {
        // Empties the registry so that the script finds only this encounter's characters, the
        // player under id 1. Registration has to precede StartScript.
        reg->count = 0;
        reg->Regist(1, player);
    }
    if (CityState::IsNetworkMode()) {
        // The session arranges a network town's fight.
        NetCityLink::StartBattleWith(GetNetCityLink(), character);
    } else {
        if (reg) reg->Regist(spawn.EnemyIdA(), character);
        if (scripts) scripts->StartScript(spawn.ScriptId(), int32_t(CitySequenceManager::kEncounterLabel));
    }
    // Comes after the kViaConfront flag is settled, because ChangeState picks the engaged motion
    // by it. UpdateEngaged does nothing, so the enemy stays in this state.
    ChangeState(kEngaged);
}

EnemyAiAvenger::EnemyAiAvenger() {
    detectionRadius = 170.0f;
    chaseLimit = 300.0f;
}

void EnemyAiAvenger::Setup(const EncounterSpawnRecord* record) {
    spawn = *record;
    noticeSound = kAvengerNotice;
    idleMotion = kIdleType2;
    CityState* cs = CityState::Current();
    player = cs ? cs->player : nullptr;
    // Behaviour 2 waits before acting: a draw of 4 gives 0.9 seconds. The others may react on
    // their first update.
    cooldown = spawn.BehaviourKind() == 2 ? 0.5f + float(RandomInt(10)) * 0.1f : 0.0f;
    if (player && character) character->rotate.TurnTowards(player->Position(), character->Position(), 30.0f);
    RollSpeed(spawn.EnemyIdA());
}

// An avenger never confronts or flees (states 3 and 5 do nothing).
void EnemyAiAvenger::UpdateConfront(float) {}
void EnemyAiAvenger::UpdateFlee(float) {}

// Out of range it goes back to being a citizen.
void EnemyAiAvenger::OnOutOfRange() { request = kRequestWalker; }

// Uses distance alone, with no view cone, random turns or timer for a player behind, so
// approaching from the back gives no advantage.
void EnemyAiAvenger::UpdateWander(float dt) {
    if (cooldown > 0.0f) {
        cooldown -= dt;
        return;
    }
    if (!Engageable(player)) return;
    float dx, dz;
    const float dist = ToPlayer(&dx, &dz);
    if (dist < contactRadius) {
        StartBattle(0);
    } else if (dist < detectionRadius) {
        chasedDistance = 0.0f;
        ChangeState(kChase);
        GetSePlayer()->PlayByKey(noticeSound);
        cooldown = 0.5f;
    }
}

void EnemyAiAvenger::FillBattleRequest(int approachFlag) {
    // The enemy group is not set here because StartBattle has already set it before this call.
    BattleRequest::SetupShort(BattleSetupPtr, spawn.BattleId(), approachFlag, -1, -1);
}

void NetworkEnemyAiBase::SetCharacter(CharacterBase* c) {
    character = c;
    // Starts the one motion this class ever plays; Update merely advances it and makes no
    // decisions.
    if (c) c->ChangeMotion(0xA198C219u, true);
}

void NetworkEnemyAiBase::Update(float dt) {
    if (character) character->motion.Update(dt);
}
}  // namespace city
