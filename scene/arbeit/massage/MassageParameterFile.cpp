/*
 * Keeps the tuning data as one raw byte block and decodes a field each time it is asked for. Level
 * and Event turn 1-based numbers into record addresses, and the getters add a field's offset to
 * them. Nothing is cached, so data brought in by Load or Assign counts from the next call. The
 * searches for lights and pose sets walk their tables from the start and stop at the first match.
 */
#include "scene/arbeit/massage/MassageParameterFile.h"

#include <algorithm>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The tables follow each other without gaps: 8 + 8 * 128 = 1032, + 4 * 1008 = 5064, + 32 * 28 =
// 5960, + 8 * 5 = 6000, and six groups of 4 bytes end at kSize, 6024. A changed record size or
// count moves every table after it.
constexpr size_t kLevelTable = 8, kEventTable = 1032, kLightTable = 5064, kPoseTable = 5960, kGroupTable = 6000;
constexpr size_t kLevelSize = 128, kEventSize = 12, kBlockSize = 1008, kLightSize = 28, kPoseSize = 5;
// As long as a level record, the largest kind, so each field offset used on a fallback row stays
// inside it.
const uint8_t kMassageParameterFileZeroRow[kLevelSize] = {0};

// The first byte ends up highest: bytes FF 10 20 30 give 0xFF102030.
ColorArgb Colour(const uint8_t* p) {
    return ColorArgb{uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]};
}
}  // namespace

MassageParameterFile::MassageParameterFile() { std::memset(block, 0, sizeof block); }

void MassageParameterFile::Load(ArbeitResource* res) { ArbeitLoadParameters(res, kEntry, block, kSize); }
void MassageParameterFile::Assign(const void* data, uint32_t size) { ArbeitAssignParameters(block, kSize, data, size); }

// Level 3 starts at 8 + 2 * 128 = 264.
const uint8_t* MassageParameterFile::Level(int level) const {
    if (level < 1 || level > kLevels) return kMassageParameterFileZeroRow;
    return block + kLevelTable + kLevelSize * size_t(level - 1);
}
// Block 1, event 2 starts at 1032 + 1008 + 12 = 2052. The block is counted from 0 but the event
// from 1.
const uint8_t* MassageParameterFile::Event(int b, int i) const {
    if (b < 0 || b >= kBlocks || i < 1 || i > kEventsPerBlock) return kMassageParameterFileZeroRow;
    return block + kEventTable + kBlockSize * size_t(b) + kEventSize * size_t(i - 1);
}

float MassageParameterFile::GetNeedleRange() const { return ReadF32LE(block + 4); }
uint8_t MassageParameterFile::GetEventBlock(int level) const { return Level(level)[1]; }
float MassageParameterFile::GetTimeLimit(int level) const { return ReadF32LE(Level(level) + 4); }
float MassageParameterFile::GetMaxPushSpeed(int level) const { return ReadF32LE(Level(level) + 8); }
float MassageParameterFile::GetPushDecayTime(int level) const { return ReadF32LE(Level(level) + 12); }
float MassageParameterFile::GetPushAcceleration(int level) const { return ReadF32LE(Level(level) + 16); }
// There are five intervals but only four widths, because zone 4 is whatever lies outside the other
// four.
float MassageParameterFile::GetZoneTickInterval(int level, int zone) const {
    return zone >= 0 && zone < 5 ? ReadF32LE(Level(level) + 20 + 4 * size_t(zone)) : 0.0f;
}
float MassageParameterFile::GetZoneWidth(int level, int zone) const {
    return zone >= 0 && zone < 4 ? ReadF32LE(Level(level) + 40 + 4 * size_t(zone)) : 0.0f;
}
uint32_t MassageParameterFile::GetTargetScore(int level) const { return ReadU32LE(Level(level) + 56); }
uint32_t MassageParameterFile::GetBonusPointsPerPercent(int level) const { return ReadU32LE(Level(level) + 60); }
uint8_t MassageParameterFile::GetBonusPressBase(int level) const { return Level(level)[68]; }
uint8_t MassageParameterFile::GetBonusPressReduction(int level) const { return Level(level)[70]; }
uint32_t MassageParameterFile::GetBonusReductionUnit(int level) const { return ReadU32LE(Level(level) + 72); }
uint32_t MassageParameterFile::GetGradeThreshold(int level, int i) const {
    return i >= 0 && i < 4 ? ReadU32LE(Level(level) + 76 + 4 * size_t(i)) : 0;
}
float MassageParameterFile::GetGradeHealthRatio(int level, int grade) const {
    return grade >= 0 && grade < 5 ? ReadF32LE(Level(level) + 92 + 4 * size_t(grade)) : 0.0f;
}
uint16_t MassageParameterFile::GetGradeExp(int level, int grade) const {
    return grade >= 0 && grade < 5 ? ReadU16LE(Level(level) + 112 + 2 * size_t(grade)) : 0;
}
uint32_t MassageParameterFile::GetTickPoints(int level) const { return ReadU32LE(Level(level) + 124); }

// Only a negative time ends the list. A time of 0 counts as an event, so a block of zeros counts
// as 84.
int MassageParameterFile::CountEvents(int b) const {
    if (b < 0 || b >= kBlocks) return 0;
    int n = 0;
    while (n < kEventsPerBlock && !(GetEventTime(b, n + 1) < 0.0f)) ++n;
    return n;
}
uint8_t MassageParameterFile::GetEventKind(int b, int i) const { return Event(b, i)[4]; }
float MassageParameterFile::GetEventTime(int b, int i) const { return ReadF32LE(Event(b, i)); }
float MassageParameterFile::GetEventValue(int b, int i) const { return ReadF32LE(Event(b, i) + 8); }

bool MassageParameterFile::FindLight(uint8_t key, MassageLight* out) const {
    for (int i = 0; i < kLights; ++i) {
        const uint8_t* p = block + kLightTable + kLightSize * size_t(i);
        // Key 0 is compared like the others, so it matches a record left at zero.
        if (p[0] != key) continue;
        if (out) {
            out->key = key;
            out->direction = Vector3{ReadF32LE(p + 4), ReadF32LE(p + 8), ReadF32LE(p + 12)};
            for (int c = 0; c < 3; ++c) out->colour[c] = Colour(p + 16 + 4 * size_t(c));
        }
        return true;
    }
    return false;
}

// A position outside the table gives a set whose fields are all 0.
MassagePoseSet MassageParameterFile::GetPoseSetAt(int i) const {
    const uint8_t* p = i >= 0 && i < kPoseSets ? block + kPoseTable + kPoseSize * size_t(i) : kMassageParameterFileZeroRow;
    return MassagePoseSet{p[0], {p[1], p[2], p[3]}, p[4]};
}

bool MassageParameterFile::FindPoseSet(uint8_t pose, MassagePoseSet* out) const {
    for (int i = 0; i < kPoseSets; ++i) {
        const MassagePoseSet set = GetPoseSetAt(i);
        if (set.pose != pose) continue;
        // `out` may be null when only the existence of the set matters, and it is left untouched
        // when there is no match.
        if (out) *out = set;
        return true;
    }
    return false;
}

void MassageParameterFile::GetCameraGroup(int g, uint8_t counts[4]) const {
    for (int k = 0; k < 4; ++k) {
        // The upper bound matches the eight entries per variant in MassageCamera::used, and the
        // lower one leaves at least one motion to pick: a stored 0 reads as 1 and a 12 as 8.
        const uint8_t n = g >= 0 && g < kCameraGroups ? block[kGroupTable + 4 * size_t(g) + size_t(k)] : 1;
        counts[k] = uint8_t(std::min(std::max(int(n), 1), 8));
    }
}
