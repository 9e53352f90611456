/*
 * Degree arithmetic on yaws: the two normalizers fold an angle by repeated whole turns, and the
 * turning and limit tests build on them. No state is kept between calls.
 */
#include "scene/common/city/CityAngles.h"

#include <cmath>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr float kDegPerRad = 57.295776f;
}

float AngleNormalize360(float a) {
    while (a >= 360.0f) a -= 360.0f;
    while (a < 0.0f) a += 360.0f;
    return a;
}

float AngleNormalize180(float a) {
    while (a >= 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

float TurnDirection(float from, float to) {
    if (to == from) return 0.0f;
    // Going up is the shorter way while the gap is under 180, so 10 to 350 gives -1. An exact half
    // turn gives -1 here and +1 below.
    if (to > from) return to < from + 180.0f ? 1.0f : -1.0f;
    return to > from - 180.0f ? -1.0f : 1.0f;
}

float SignedAngleDifference(float a, float b) { return std::fabs(AngleNormalize180(a - b)) * TurnDirection(a, b); }

float AngleApproach(float current, float target, float dt, float speed) {
    // Folding the difference picks the short way round: 350 to 10 is -340, which becomes 20.
    float step = AngleNormalize180(target - current);
    if (step > speed) step = speed;
    if (step < -speed) step = -speed;
    const float next = AngleNormalize360(current + step * 30.0f * dt);
    return std::fabs(next - target) < 1.0f ? target : next;
}

bool IsWithinAngle(float yawA, float yawB, float limit) {
    const float a = AngleNormalize360(yawA) / kDegPerRad, b = AngleNormalize360(yawB) / kDegPerRad;
    limit = AngleNormalize360(limit);
    float dot = std::cos(a) * std::cos(b) + std::sin(a) * std::sin(b);
    // Rounding can push the dot product just past 1, where acos would return NaN.
    if (dot > 1.0f) dot = 1.0f;
    if (dot < -1.0f) dot = -1.0f;
    return limit > std::acos(dot) * kDegPerRad;
}

float DirectionYaw(int index) {
    static const float kYaw[4] = {90.0f, 0.0f, 180.0f, 270.0f};
    return index >= 0 && index < 4 ? kYaw[index] : 0.0f;
}

bool IsFacingDirection(int index, float yaw, float limit) {
    return index >= 0 && index < 4 && IsWithinAngle(yaw, DirectionYaw(index), limit);
}

float VectorYaw(float x, float z) { return std::atan2(x, z) * kDegPerRad; }
}  // namespace city
