// The state record a player character carries in the town: its motion
// history, script triggers, agreement flags and the encounter data a
// roaming enemy's contact writes (bytes 256-295). The player controller
// creates and owns it.
#pragma once
#include <cstdint>

#include "host/Types.h"

namespace city {
class CharacterBase;
class CityState;

class CityNetworkDataManager {
public:
    static constexpr uint32_t kRecordSize = 296;
    static constexpr uint32_t kSampleSize = 20;
    static constexpr int kSamples = 10;
    static constexpr uint32_t kSenderClock = 200;
    static constexpr uint32_t kStatusBytes = 205;
    static constexpr uint32_t kGone = 209;
    static constexpr uint32_t kTrigger = 212;
    static constexpr uint32_t kLastTrigger = 224;
    static constexpr uint32_t kTriggerSeconds = 236;
    static constexpr uint32_t kTargetMotion = 240;
    static constexpr uint32_t kTriggerFlags = 244;  // bit 0 started the shared script, bit 1 its owner
    static constexpr int kOwnStatus = 3;            // the status byte of the local engage test
    static constexpr int kClaimState = 12;
    static constexpr uint32_t kEncounterSample = 256;
    static constexpr uint32_t kEncounterRecord = 272;  // the contact's 24-byte spawn record
    static constexpr uint32_t kEncounterEnemyId = 284;
    static constexpr uint32_t kPositionFlags = 245;
    static constexpr int kForcedStateFlag = 8;
    static constexpr int kNoForcedState = 255, kLastForcedState = 18;
    static constexpr int kMaxTriggers = 50;
    static constexpr int32_t kIgnoredTrigger = int32_t(0x91B9D734u);
    static constexpr float kStep = 1.0f / 60.0f, kMaxPlayback = 1.0f / 6.0f, kClockWrap = 10.0f;

    // One 20-byte motion sample, fixed point as the record keeps it.
    static void SetSample(uint8_t* sample, const Vector3* position);
    static void GetSamplePosition(const uint8_t* sample, Vector3* out);
    static void SetSampleAngle(uint8_t* sample, float degrees);
    static float GetSampleAngle(const uint8_t* sample);
    static void SetSampleRate(uint8_t* sample, float rate);
    static float GetSampleRate(const uint8_t* sample);
    static void FillSamples(uint8_t* samples, const Vector3* position, float angle);

    // What the local recording writes into a sample.
    struct Pose {
        Vector3 position;
        float angle;  // degrees
        float rate;
        int place;
        uint32_t motion;
        int controllerState;
    };

    CityNetworkDataManager();
    virtual ~CityNetworkDataManager() {}
    void Attach(CharacterBase* character);
    // The remote playback advances; the local recording runs only in a
    // network session.
    void Update(bool remote, float dt);
    void Clear();

    // The local recording of one frame: 1/60 s samples of `now`, those
    // between the previous newest and `now` interpolated. Returns how many
    // samples were written.
    int Record(float dt, const Pose& now);
    // A peer's record replaces this one whole; a record of another size is
    // dropped, and a forced state it carries outside 0..18 (255 none) reads
    // as none. False when dropped.
    bool Receive(const void* data, uint32_t size);
    // Seconds from sender clock `from` to `to` (the clock wraps at 10).
    static float ClockElapsed(float from, float to);
    float PlaybackFrames(bool playing) const { return playing ? playbackTime * 60.0f : 10.0f; }
    // The sample shown `frames` sixtieths after a record came: 10 - frames,
    // within 0..9.
    static int SelectSample(float frames);
    const uint8_t* Sample(int index) const { return record + index * kSampleSize; }
    float PredictPosition(Vector3* out) const;

    // The forced controller state (position-flag byte 8); outside 0..18 and
    // 255 ignored.
    bool SetForcedState(int state);
    int ForcedState() const { return record[kPositionFlags + kForcedStateFlag]; }
    void SetPresent(bool present);
    bool IsGone() const { return record[kGone] != 0; }
    float SenderClock() const;

    // Agreement flags: byte `pos` is the set of players (bit n = player n)
    // that reached position pos.
    uint8_t PositionFlag(int pos) const { return pos >= 0 && pos < 8 ? record[kPositionFlags + pos] : 0; }
    void ClearPositionFlag(int pos);
    void SetPositionBit(int pos, int player);
    // Every present player that is not gone has byte pos non-zero (true
    // with nobody present); some has it.
    static bool AllHaveFlag(CityNetworkDataManager* const* players, int count, int pos);
    static bool AnyHasFlag(CityNetworkDataManager* const* players, int count, int pos);

    // The players of companion slots 0-3 (null where a slot keeps no
    // network record), the group every query below runs over.
    static constexpr int kGroupSlots = 4;
    struct Group {
        CityNetworkDataManager* slot[kGroupSlots];
    };
    // The town's group: its companion manager's network records.
    static Group TownGroup();
    // This player's bit in the position flags: player n has bit n - 1, so
    // that a peer's bit is its companion slot's.
    uint8_t MyBit() const { return playerNumber >= 1 && playerNumber <= 8 ? uint8_t(1u << (playerNumber - 1)) : 0; }
    // Some other player's byte pos holds this player's bit.
    bool AnyHasMyFlag(const Group& group, int pos) const;
    // Every player whose byte pos shares a bit with this one's has the same byte.
    bool AgreeOnFlag(const Group& group, int pos) const;
    // ORs the other players' byte pos into this one where they agreed with
    // this player (positions 0-2), then drops the gone players' bits.
    void MergeFlags(const Group& group, int pos);
    // Slot 3's player and this one are both there, this one is not gone and
    // their newest samples are on one place.
    bool IsOnLocalPlace(const Group& group) const;
    // Every present player of slots 0-2 is on this player's place and
    // predicted inside `area` (a camera-area record; null: none).
    bool AllInMyArea(const Group& group, const uint8_t* area) const;
    // Every slot with a record has the ready bit in its session record.
    static bool AllReady(const Group& group);

    // This player's record in the host's network session (null outside 1-4).
    uint8_t* SessionRecord() const;
    bool SessionPosition(Vector3* out) const;
    float SessionAngle() const;
    bool IsReady() const;
    // The encounter enemy shown (flag value 2 of the record's flag short).
    bool SessionShowsEnemy() const;
    int SessionLinkId() const;

    // The script triggers already run; 0, a repeat, 0x91B9D734 and a 51st
    // are ignored. True when added.
    bool AddTrigger(int32_t id, int32_t label, int32_t argument);
    int TriggerCount() const { return triggerCount; }

    uint8_t record[kRecordSize];
    float playbackTime;
    CharacterBase* character;
    int32_t playerNumber;
    int32_t triggers[kMaxTriggers][3];
    int triggerCount;
    uint16_t localFlags;  // bit 0 recording, bit 1 owner of the shared script
    int32_t seenTrigger[3];  // the trigger last seen published
    CharacterBase* triggerTarget;

private:
    // The published trigger once the sequence manager is idle again: the
    // owner claim in state 12, else the link's trigger is released; then
    // the trigger is withdrawn.
    void SettleTrigger(int controllerState);
    // While a script runs: a new trigger the town shares is published as
    // current and last trigger, with its target character's motion.
    void PublishTrigger(CityState& town, float dt);
    // Each peer's own status byte from its record.
    void CopyPeerStatus(const Group& group);
};
}  // namespace city
