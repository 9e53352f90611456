// The massage's tuning (job package entry 215, 6,024 bytes): the needle's
// range, eight level records, four blocks of timed events, the pose lights,
// the pose sets and the camera groups. Levels and event numbers are 1-based,
// blocks, zones, grades and groups 0-based. Every accessor reads a zero row
// for an index outside its table, so a bad level or block from the data or
// the request never reads past the block.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Types.h"

class ArbeitResource;

struct MassageLight {
    uint8_t key;
    Vector3 direction;
    // A, R, G, B each 0..255, as the record holds them.
    ColorArgb colour[3];
};

struct MassagePoseSet {
    uint8_t pose;
    uint8_t lightKeys[3];
    uint8_t cameraGroup;
};

class MassageParameterFile {
public:
    static constexpr int kEntry = 215;
    static constexpr uint32_t kSize = 6024;
    static constexpr int kLevels = 8;
    static constexpr int kBlocks = 4;
    static constexpr int kEventsPerBlock = 84;
    static constexpr int kLights = 32;
    static constexpr int kPoseSets = 8;
    static constexpr int kCameraGroups = 6;
    enum EventKind { kDrift = 0, kVoice = 1, kPose = 2, kExpression = 3 };

    MassageParameterFile();
    void Load(ArbeitResource* res);
    void Assign(const void* data, uint32_t size);
    void Unload() {}

    float GetNeedleRange() const;
    uint8_t GetEventBlock(int level) const;
    float GetTimeLimit(int level) const;
    float GetMaxPushSpeed(int level) const;
    float GetPushDecayTime(int level) const;
    float GetPushAcceleration(int level) const;
    float GetZoneTickInterval(int level, int zone) const;
    float GetZoneWidth(int level, int zone) const;
    uint32_t GetTargetScore(int level) const;
    uint32_t GetBonusPointsPerPercent(int level) const;
    uint8_t GetBonusPressBase(int level) const;
    uint8_t GetBonusPressReduction(int level) const;
    uint32_t GetBonusReductionUnit(int level) const;
    uint32_t GetGradeThreshold(int level, int i) const;
    float GetGradeHealthRatio(int level, int grade) const;
    uint16_t GetGradeExp(int level, int grade) const;
    uint32_t GetTickPoints(int level) const;

    // Events before the first negative time, at most 84.
    int CountEvents(int block) const;
    uint8_t GetEventKind(int block, int i) const;
    float GetEventTime(int block, int i) const;
    float GetEventValue(int block, int i) const;

    // The first record with the key, false when none has it.
    bool FindLight(uint8_t key, MassageLight* out) const;
    bool FindPoseSet(uint8_t pose, MassagePoseSet* out) const;
    // Pose-set record `i` (0..7) by position.
    MassagePoseSet GetPoseSetAt(int i) const;
    // The four motion counts (NF, NM, SF, SM) of group g, each clamped to
    // 1..8 (a group outside 0..5 reads as counts of 1).
    void GetCameraGroup(int g, uint8_t counts[4]) const;

    uint8_t block[kSize];

private:
    const uint8_t* Level(int level) const;
    const uint8_t* Event(int block, int i) const;
};
