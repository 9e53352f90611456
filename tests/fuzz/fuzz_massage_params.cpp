// The massage's tuning entry (job package entry 215) on arbitrary bytes:
// every accessor stays inside the fixed block whatever levels, blocks, event
// counts and keys the bytes hold, including indexes taken from the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scene/arbeit/massage/MassageParameterFile.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(massage_params) {
    if (size > MassageParameterFile::kSize) return 0;
    // The entry is taken only at its size: the input fills it from the start.
    std::vector<uint8_t> entry(MassageParameterFile::kSize, 0);
    if (size) std::memcpy(entry.data(), data, size);
    MassageParameterFile params;
    params.Assign(entry.data(), uint32_t(entry.size()));
    params.GetNeedleRange();
    for (int level = -1; level <= MassageParameterFile::kLevels + 1; ++level) {
        const int block = params.GetEventBlock(level);
        params.GetTimeLimit(level), params.GetMaxPushSpeed(level), params.GetPushDecayTime(level);
        params.GetPushAcceleration(level), params.GetTargetScore(level), params.GetTickPoints(level);
        params.GetBonusPointsPerPercent(level), params.GetBonusPressBase(level);
        params.GetBonusPressReduction(level), params.GetBonusReductionUnit(level);
        for (int i = -1; i < 6; ++i) {
            params.GetZoneTickInterval(level, i), params.GetZoneWidth(level, i);
            params.GetGradeThreshold(level, i), params.GetGradeHealthRatio(level, i), params.GetGradeExp(level, i);
        }
        const int events = params.CountEvents(block);
        for (int i = -1; i <= events && i < 100; ++i)
            params.GetEventKind(block, i), params.GetEventTime(block, i), params.GetEventValue(block, i);
    }
    MassageLight light;
    MassagePoseSet pose;
    for (int k = 0; k < 256; k += 7) params.FindLight(uint8_t(k), &light), params.FindPoseSet(uint8_t(k), &pose);
    for (int i = -1; i <= MassageParameterFile::kPoseSets; ++i) params.GetPoseSetAt(i);
    uint8_t counts[4];
    for (int g = -1; g <= MassageParameterFile::kCameraGroups; ++g) params.GetCameraGroup(g, counts);
    return 0;
}
