/*
 * Keeps a town player's state as one 296-byte record, written from the local character or received
 * whole from a peer. For the local player, Update samples the character into a ten-entry history,
 * newest first, advances the sender clock and publishes or settles the running script's trigger.
 * For a remote player it just moves playback on until Receive brings the next record. Presence,
 * triggers and position flags sit in the same bytes, so group queries such as MergeFlags compare
 * records across the companion slots. playbackTime has two uses: unrecorded time locally, progress
 * through the history remotely.
 */
#include "scene/city/ai/CityNetworkDataManager.h"

#include "host/NetExchange.h"
#include "scene/city/ai/CityNetworkExchange.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CDossierNet.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// The cast to int truncates toward zero before narrowing: 12.34 at factor 10 is stored as 123 and
// reads back as 12.3. The 16-bit result limits x and z to about 3276.7 either way and y, at factor
// 100, to about 327.67.
int16_t Fixed(float v, float factor) { return int16_t(int(v * factor)); }
}  // namespace

// Bytes 4-9 of a 20-byte sample hold the position. Record puts the motion key in bytes 0-3, the
// place in 16-17 and the controller state in 18; angle and rate take 10-13. GetSamplePosition has
// to undo exactly these factors.
void CityNetworkDataManager::SetSample(uint8_t* s, const Vector3* p) {
    WriteS16LE(s + 4, Fixed(p->x, 10.0f));
    WriteS16LE(s + 6, Fixed(p->y, 100.0f));
    WriteS16LE(s + 8, Fixed(p->z, 10.0f));
}

void CityNetworkDataManager::GetSamplePosition(const uint8_t* s, Vector3* out) {
    out->x = float(ReadS16LE(s + 4)) * 0.1f;
    out->y = float(ReadS16LE(s + 6)) * 0.01f;
    out->z = float(ReadS16LE(s + 8)) * 0.1f;
}

void CityNetworkDataManager::SetSampleAngle(uint8_t* s, float degrees) { WriteS16LE(s + 10, Fixed(degrees, 10.0f)); }
float CityNetworkDataManager::GetSampleAngle(const uint8_t* s) { return float(ReadS16LE(s + 10)) * 0.1f; }
void CityNetworkDataManager::SetSampleRate(uint8_t* s, float rate) { WriteS16LE(s + 12, Fixed(rate, 10.0f)); }
float CityNetworkDataManager::GetSampleRate(const uint8_t* s) { return float(ReadS16LE(s + 12)) * 0.1f; }

// Replaces position and angle in all ten samples; motion key, rate, place and controller state
// stay as they were. With equal positions PredictPosition extrapolates no movement.
void CityNetworkDataManager::FillSamples(uint8_t* samples, const Vector3* position, float angle) {
    for (int i = 0; i < kSamples; ++i) {
        SetSample(samples + i * kSampleSize, position);
        SetSampleAngle(samples + i * kSampleSize, angle);
    }
}

CityNetworkDataManager::CityNetworkDataManager()
    : record{},
      playbackTime(0.0f),
      character(nullptr),
      playerNumber(4),
      triggers{},
      triggerCount(0),
      localFlags(0),
      seenTrigger{},
      triggerTarget(nullptr) {
    Clear();
}

void CityNetworkDataManager::Clear() {
    std::memset(record, 0, sizeof record);
    // Zero is a valid forced state, so the zeroed byte must be set to 255 or an empty record would
    // force state 0.
    record[kPositionFlags + kForcedStateFlag] = kNoForcedState;
}

void CityNetworkDataManager::Attach(CharacterBase* c) {
    Clear();
    character = c;
    // Number 4 is what the exchange gives a console's own player, so a peer's number has to be set
    // after this call, not before.
    playerNumber = 4;
    std::memset(triggers, 0, sizeof triggers);
    triggerCount = 0;
    if (CityState::IsNetworkMode()) localFlags &= uint16_t(~2u);
}

void CityNetworkDataManager::Update(bool remote, float dt) {
    if (remote) {
        playbackTime += dt;
        // The history spans ten steps of 1/60 s, so at 1/6 s the newest sample is already showing.
        if (playbackTime > kMaxPlayback) playbackTime = kMaxPlayback;
        return;
    }
    // Recorded only while the session's network is active.
    if (!CityState::IsNetworkMode() || !GetNetGameState()->NetworkMode() || !character) return;
    Pose now{};
    now.position = character->Position();
    now.angle = character->Yaw();
    now.rate = character->motion.speed;
    now.place = ::CityState::GetPlace(CityStatePtr);
    now.motion = character->motionKey;
    // A character without a controller records state 0, which also drops the script owner bit
    // below, as states 1-3 do.
    now.controllerState = character->ai ? character->ai->GetState() : 0;
    localFlags |= 1u;
    if (now.controllerState < 4) localFlags &= uint16_t(~2u);
    Record(dt, now);
    // Only player controllers carry a record.
    const auto* ctrl = static_cast<const PlayerCtrlBase*>(character->ai);
    // Index 3 belongs to the sender itself, since each console numbers its own player 4.
    // RenumberPlayers moves the byte to the viewer's number on arrival.
    record[kStatusBytes + kOwnStatus] = ctrl && ctrl->CanBeEngaged(false) ? 1 : 0;
    CityState* town = CityState::Current();
    if (town && town->sequenceManager && town->sequenceManager->IsIdle()) {
        // A trigger that was seen but refused for publishing needs settling too. SettleTrigger
        // zeroes both values, so it does not run again on the following idle frames.
        if (ReadS32LE(record + kTrigger) != 0 || seenTrigger[0] != 0) SettleTrigger(now.controllerState);
    } else if (town && town->sequenceManager) {
        PublishTrigger(*town, dt);
    }
    CopyPeerStatus(TownGroup());
}

void CityNetworkDataManager::PublishTrigger(CityState& town, float dt) {
    const CitySequenceManager& scripts = *town.sequenceManager;
    const int32_t* current = scripts.currentTrigger;
    if (std::memcmp(current, seenTrigger, sizeof seenTrigger) != 0) {
        // Marked as seen before the lock and acceptance tests, so a refused trigger is not tried
        // again while the script keeps it current.
        std::memcpy(seenTrigger, current, sizeof seenTrigger);
        if (!NetCityLink::IsTriggerLocked(GetNetCityLink()) && scripts.AcceptsTrigger(current[0], current[1])) {
            // The result is not used: a trigger already in the list, or one that finds the list
            // full, is still published.
            AddTrigger(current[0], current[1], current[2]);
            for (int i = 0; i < 3; ++i) {
                WriteS32LE(record + kTrigger + 4 * i, current[i]);
                // This copy outlives the script, because SettleTrigger zeroes kTrigger and leaves
                // kLastTrigger.
                WriteS32LE(record + kLastTrigger + 4 * i, current[i]);
            }
            triggerTarget = town.citizens ? town.citizens->FindByScript(current[0], current[1]) : nullptr;
        }
    }
    WriteF32LE(record + kTriggerSeconds, ReadF32LE(record + kTriggerSeconds) + dt);
    // Written again each frame because the target's motion can change while the script runs.
    if (triggerTarget) WriteU32LE(record + kTargetMotion, triggerTarget->motionKey);
}

void CityNetworkDataManager::SettleTrigger(int controllerState) {
    uint8_t& flags = record[kTriggerFlags];
    if (controllerState == kClaimState) {
        NetSession* session = GetNetSession();
        const bool started = (flags & 1u) != 0;
        // The query runs just when bit 0 is clear. On a zero answer the claim is made and
        // committed and bit 1 records it; otherwise bit 1 is dropped.
        if (!started && NetSession::QueryOwner(session, !started) == 0) {
            NetSession::ClaimOwner(session, playerNumber);
            NetSession::CommitOwner(session);
            flags = uint8_t(flags | 2u);
        } else {
            flags = uint8_t(flags & ~2u);
        }
        CityState* town = CityState::Current();
        // The page counts network players (session members); the flags
        // number them from this console's seat.
        uint8_t members = 0;
        // From seat 2, numbers 1, 2, 3 and 4 are members 0, 1, 3 and 2, so a flag byte of 8
        // (number 4) becomes mask 4 (member 2).
        for (int n = 1; n <= 4; ++n) {
            const int m = CityNetworkExchange::MemberOf(n, NetExchange::OwnMember());
            if ((PositionFlag(1) & (1u << (n - 1))) && m >= 0) members = uint8_t(members | (1u << m));
        }
        // static_cast makes no check at run time, so the cast to CDossierNet rests on the session
        // kind tested here.
        if (town && town->sessionKind == 1 && town->dossier)
            static_cast<CDossierNet*>(town->dossier)->SetParticipantMask(members);
    } else {
        NetCityLink::ReleaseTrigger(GetNetCityLink());
        flags = uint8_t(flags & ~2u);
    }
    // Forgetting the seen trigger lets the same one count as new the next time its script runs.
    std::memset(seenTrigger, 0, sizeof seenTrigger);
    std::memset(record + kTrigger, 0, 12);
    WriteF32LE(record + kTriggerSeconds, 0.0f);
    triggerTarget = nullptr;
    WriteU32LE(record + kTargetMotion, 0);
}

void CityNetworkDataManager::CopyPeerStatus(const Group& group) {
    for (int i = 0; i < kGroupSlots - 1; ++i) {
        const CityNetworkDataManager* p = group.slot[i];
        if (!p || p == this || p->playerNumber < 1 || p->playerNumber > 4) continue;
        // One index fits both records because an arriving record is renumbered for this console:
        // the peer numbered 2 here has its own status at byte 206 in both.
        const uint32_t at = kStatusBytes + uint32_t(p->playerNumber - 1);
        record[at] = p->record[at];
    }
}

int CityNetworkDataManager::Record(float dt, const Pose& now) {
    playbackTime += dt;
    int written = 0;
    // A remainder a rounding short of a step counts as one: frames of 1/30 s
    // write two samples each, not one and then three.
    while (playbackTime > kStep - 1e-5f) {
        // Moves nine samples one place older and drops the last. The ranges overlap, so this has
        // to be memmove.
        std::memmove(record + kSampleSize, record, (kSamples - 1) * kSampleSize);
        uint8_t* s = record;
        WriteU32LE(s, now.motion);
        SetSample(s, &now.position);
        SetSampleAngle(s, now.angle);
        SetSampleRate(s, now.rate);
        WriteU16LE(s + 16, uint16_t(now.place));
        s[18] = uint8_t(now.controllerState);
        playbackTime -= kStep;
        if (playbackTime < 0.0f) playbackTime = 0.0f;
        // Capped at 9 so that Sample(written) stays inside the history when a long frame writes
        // ten or more; the return value has the same cap.
        if (written < kSamples - 1) ++written;
    }
    // The samples of this frame between the previous newest (now sample
    // `written`) and the current one, in time order.
    if (written > 1) {
        const uint8_t* prev = Sample(written);
        Vector3 a, b;
        GetSamplePosition(prev, &a);
        GetSamplePosition(record, &b);
        const float ra = GetSampleRate(prev), rb = GetSampleRate(record);
        for (int j = 1; j < written; ++j) {
            // w is the weight of the older end. A frame of 1/30 s writes two samples, so sample 1
            // gets w = 0.5, halfway between. Motion, angle, place and state are not blended and
            // keep the current values.
            const float w = float(j) / float(written);
            const Vector3 p{a.x * w + b.x * (1.0f - w), a.y * w + b.y * (1.0f - w), a.z * w + b.z * (1.0f - w)};
            SetSample(record + j * kSampleSize, &p);
            SetSampleRate(record + j * kSampleSize, ra * w + rb * (1.0f - w));
        }
    }
    // The receiver measures the time between records by this clock, so it moves by dt even in a
    // frame that writes no sample.
    float clock = SenderClock() + dt;
    if (clock > kClockWrap) clock -= kClockWrap;
    WriteF32LE(record + kSenderClock, clock);
    return written;
}

float CityNetworkDataManager::SenderClock() const { return ReadF32LE(record + kSenderClock); }

// From 9.9 to 0.1 the difference of -9.8 becomes 0.2. One wrap is added at most, so a gap of 10 s
// or more cannot be told from a shorter one.
float CityNetworkDataManager::ClockElapsed(float from, float to) {
    float elapsed = to - from;
    if (elapsed < 0.0f) elapsed += kClockWrap;
    return elapsed;
}

bool CityNetworkDataManager::Receive(const void* data, uint32_t size) {
    if (!data || size != kRecordSize) {
        HostError("city: a peer's state record of %u bytes dropped (%u expected)", size, kRecordSize);
        return false;
    }
    const uint8_t* in = static_cast<const uint8_t*>(data);
    float clock = ReadF32LE(in + kSenderClock);
    // A clock that is not finite would spoil later differences. The old value stands in, which
    // gives an elapsed time of 0 and restarts playback.
    if (!std::isfinite(clock)) clock = SenderClock();
    // Has to be measured before the copy below overwrites the previous clock.
    const float elapsed = ClockElapsed(SenderClock(), clock);
    if (elapsed == 0.0f) playbackTime = 0.0f;
    // Playback keeps what it ran beyond the sender's interval: 0.05 s played against 0.03 s
    // elapsed leaves 0.02 s. A remainder outside 0 to 1/6 s restarts at the oldest sample.
    playbackTime -= elapsed;
    if (playbackTime < 0.0f || playbackTime > kMaxPlayback) playbackTime = 0.0f;
    std::memcpy(record, in, kRecordSize);
    // Puts back the checked clock, since the copy brought in the raw one.
    WriteF32LE(record + kSenderClock, clock);
    const int forced = ForcedState();
    if (forced != kNoForcedState && forced > kLastForcedState) {
        HostError("city: a peer's forced state %d ignored", forced);
        record[kPositionFlags + kForcedStateFlag] = kNoForcedState;
    }
    return true;
}

int CityNetworkDataManager::SelectSample(float frames) {
    const float i = float(kSamples) - frames;
    if (!(i > 0.0f)) return 0;
    return i >= float(kSamples - 1) ? kSamples - 1 : int(i);
}

// Extends the line from sample 2 through the newest; half their difference is the movement per
// 1/60 s. With x0 = 120, x2 = 116 and 3 frames, 120 + 4 * 3 * 0.5 = 126, or 12.6 units. Height is
// not predicted and comes back as 0.
float CityNetworkDataManager::PredictPosition(Vector3* out) const {
    const float frames = PlaybackFrames(true);
    const int16_t x0 = ReadS16LE(record + 4), z0 = ReadS16LE(record + 8);
    const int16_t x2 = ReadS16LE(Sample(2) + 4), z2 = ReadS16LE(Sample(2) + 8);
    out->x = (float(x0) + float(x0 - x2) * frames * 0.5f) * 0.1f;
    out->y = 0.0f;
    out->z = (float(z0) + float(z0 - z2) * frames * 0.5f) * 0.1f;
    return frames;
}

bool CityNetworkDataManager::SetForcedState(int state) {
    if (state != kNoForcedState && (state < 0 || state > kLastForcedState)) return false;
    record[kPositionFlags + kForcedStateFlag] = uint8_t(state);
    return true;
}

void CityNetworkDataManager::SetPresent(bool present) {
    // The mark lies inside the record, so a later Receive would overwrite it; the exchange
    // therefore passes no more records to a gone peer.
    record[kGone] = present ? 0 : 1;
    if (character) character->stateFlags = uint8_t(present ? character->stateFlags | 1u : character->stateFlags & ~1u);
    if (present) return;
    WriteS32LE(record + kTrigger, 0);
    // The length stops short of byte 8, so a forced state survives while the eight player sets are
    // cleared.
    std::memset(record + kPositionFlags, 0, kForcedStateFlag);
}

void CityNetworkDataManager::ClearPositionFlag(int pos) {
    if (pos >= 0 && pos < kForcedStateFlag) record[kPositionFlags + pos] = 0;
}

// Here player is the bit index itself, whereas MyBit takes playerNumber - 1: for the player
// numbered 4 the index is 3.
void CityNetworkDataManager::SetPositionBit(int pos, int player) {
    if (pos >= 0 && pos < kForcedStateFlag && player >= 0 && player < 8)
        record[kPositionFlags + pos] = uint8_t(record[kPositionFlags + pos] | (1u << player));
}

// Gone players are skipped, so they cannot hold up the others. A pos outside 0-7 reads as 0 and
// fails as soon as one player is there.
bool CityNetworkDataManager::AllHaveFlag(CityNetworkDataManager* const* players, int count, int pos) {
    for (int i = 0; i < count; ++i)
        if (players[i] && !players[i]->IsGone() && players[i]->PositionFlag(pos) == 0) return false;
    return true;
}

bool CityNetworkDataManager::AnyHasFlag(CityNetworkDataManager* const* players, int count, int pos) {
    for (int i = 0; i < count; ++i)
        if (players[i] && !players[i]->IsGone() && players[i]->PositionFlag(pos) != 0) return true;
    return false;
}

CityNetworkDataManager::Group CityNetworkDataManager::TownGroup() {
    // Zero-initialised, so a town without companions yields four null slots.
    Group g{};
    CityState* cs = CityState::Current();
    if (!cs || !cs->companions) return g;
    for (int i = 0; i < kGroupSlots; ++i) g.slot[i] = cs->companions->GetNetRecord(i);
    return g;
}

namespace {
// The other players of the group that are there.
template <typename F>
void ForOthers(const CityNetworkDataManager::Group& g, const CityNetworkDataManager* self, F f) {
    for (CityNetworkDataManager* p : g.slot)
        if (p && p != self && !p->IsGone()) f(*p);
}
int NewestPlace(const CityNetworkDataManager& m) { return ReadU16LE(m.Sample(0) + 16); }
}  // namespace

bool CityNetworkDataManager::AnyHasMyFlag(const Group& group, int pos) const {
    bool any = false;
    ForOthers(group, this, [&](const CityNetworkDataManager& p) { any |= (p.PositionFlag(pos) & MyBit()) != 0; });
    return any;
}

bool CityNetworkDataManager::AgreeOnFlag(const Group& group, int pos) const {
    const uint8_t mine = PositionFlag(pos);
    bool agree = true;
    ForOthers(group, this, [&](const CityNetworkDataManager& p) {
        const uint8_t theirs = p.PositionFlag(pos);
        // Mine 0b1001 against 0b0001 disagrees and against 0b1001 agrees; 0b0110 shares no player
        // with it and does not matter.
        if ((theirs & mine) != 0 && theirs != mine) agree = false;
    });
    return agree;
}

// The tests read the peers' bytes and the triggers, not the byte being built, so slot order does
// not change the result. Position 2 is opened by a peer's byte 1, not by its byte 2.
void CityNetworkDataManager::MergeFlags(const Group& group, int pos) {
    if (pos < 0 || pos > 2) return;
    uint8_t& mine = record[kPositionFlags + pos];
    const uint8_t me = MyBit();
    ForOthers(group, this, [&](const CityNetworkDataManager& p) {
        bool merge = false;
        if (pos == 0) merge = (p.PositionFlag(0) & me) != 0;
        if (pos == 2) merge = (p.PositionFlag(1) & me) != 0;
        if (pos == 1) {
            const uint32_t peer = NetSession::GetPeerRecord(GetNetSession(), p.playerNumber - 1);
            const int mode = NetPeer::GetMode(peer);
            if (mode != 3 && (NetPeer::IsWaiting(peer) || mode == 0)) {
                const int32_t trigger = ReadS32LE(p.record + kTrigger);
                // The non-zero test keeps two players without a trigger from matching on equal
                // zeros.
                merge = (trigger != 0 && std::memcmp(p.record + kTrigger, record + kTrigger, 12) == 0) ||
                        (p.PositionFlag(1) & me) != 0;
            }
        }
        if (merge) mine = uint8_t(mine | p.PositionFlag(pos));
    });
    // Comes after the merge because a present peer's byte may still hold the bit of a player who
    // has left.
    for (CityNetworkDataManager* p : group.slot)
        if (p && p != this && p->IsGone()) mine = uint8_t(mine & ~p->MyBit());
}

bool CityNetworkDataManager::IsOnLocalPlace(const Group& group) const {
    const CityNetworkDataManager* local = group.slot[3];
    if (!local || !local->character || !character || IsGone()) return false;
    return NewestPlace(*local) == NewestPlace(*this);
}

bool CityNetworkDataManager::AllInMyArea(const Group& group, const uint8_t* area) const {
    const int place = NewestPlace(*this);
    bool all = true;
    for (int i = 0; i < kGroupSlots - 1; ++i) {
        const CityNetworkDataManager* p = group.slot[i];
        if (!p || p == this || p->IsGone()) continue;
        Vector3 at;
        p->PredictPosition(&at);
        // Tests the predicted position, not the last one received. A null area fails with a peer
        // present; with no peer there the answer is true.
        if (NewestPlace(*p) != place || !area || !CameraArea(area).Contains(at.x, at.z)) all = false;
    }
    return all;
}

// Gone players are not skipped here, and a player without a session record counts as not ready.
bool CityNetworkDataManager::AllReady(const Group& group) {
    for (const CityNetworkDataManager* p : group.slot)
        if (p && !p->IsReady()) return false;
    return true;
}

uint8_t* CityNetworkDataManager::SessionRecord() const {
    return NetSession::GetPlayerRecord(GetNetSession(), playerNumber);
}

// The session record uses the scales of a motion sample. On failure out is left untouched.
bool CityNetworkDataManager::SessionPosition(Vector3* out) const {
    const uint8_t* r = SessionRecord();
    if (!r || !out) return false;
    out->x = float(ReadS16LE(r + NetSession::kRecordPosition)) * 0.1f;
    out->y = float(ReadS16LE(r + NetSession::kRecordPosition + 2)) * 0.01f;
    out->z = float(ReadS16LE(r + NetSession::kRecordPosition + 4)) * 0.1f;
    return true;
}

// A result of 0 can be a real angle or a missing record; SessionRecord tells them apart.
float CityNetworkDataManager::SessionAngle() const {
    const uint8_t* r = SessionRecord();
    return r ? float(ReadS16LE(r + NetSession::kRecordAngle)) * 0.1f : 0.0f;
}

bool CityNetworkDataManager::IsReady() const {
    const uint8_t* r = SessionRecord();
    return r && (r[NetSession::kRecordFlags] & 1u) != 0;
}

bool CityNetworkDataManager::SessionShowsEnemy() const {
    const uint8_t* r = SessionRecord();
    return r && (ReadU16LE(r + NetSession::kRecordShowFlags) & 2u) != 0;
}

int CityNetworkDataManager::SessionLinkId() const {
    const uint8_t* r = SessionRecord();
    return r ? ReadU16LE(r + NetSession::kRecordLinkId) : 0;
}

// A repeat must match in all three values, so one id with another label or argument takes a new
// entry. Attach empties the list.
bool CityNetworkDataManager::AddTrigger(int32_t id, int32_t label, int32_t argument) {
    if (id == 0 || id == kIgnoredTrigger || triggerCount >= kMaxTriggers) return false;
    for (int i = 0; i < triggerCount; ++i)
        if (triggers[i][0] == id && triggers[i][1] == label && triggers[i][2] == argument) return false;
    triggers[triggerCount][0] = id;
    triggers[triggerCount][1] = label;
    triggers[triggerCount][2] = argument;
    ++triggerCount;
    return true;
}
}  // namespace city
