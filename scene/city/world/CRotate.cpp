/*
 * Turns three angles, in degrees, towards a target at a constant speed per axis. Start fixes the
 * target and speeds, Update advances the axes that still have a speed, and an axis that arrives
 * gets speed 0.
 */
#include "scene/city/world/CRotate.h"

#include <cmath>

#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CRotate::CRotate() : angles{0, 0, 0}, target{0, 0, 0}, speed{0, 0, 0}, duration(0.0f) {}

// The nine floats are the angles, the target and the speeds, three of each.
CRotate::CRotate(const float* nine)
    : angles{nine[0], nine[1], nine[2]},
      target{nine[3], nine[4], nine[5]},
      speed{nine[6], nine[7], nine[8]},
      duration(0.0f) {}

CRotate::~CRotate() {}

void CRotate::Start(const Vector3& next, float time) {
    // The casts drop fractions, so a change below one degree on every axis does not count as a
    // turn and is applied at once.
    const bool moves = int(next.x - angles.x) != 0 || int(next.y - angles.y) != 0 || int(next.z - angles.z) != 0;
    if (time > 0.0f && moves) {
        // Repeating the same order leaves the running turn alone, so callers may ask again each
        // frame.
        if (next.x == target.x && next.y == target.y && next.z == target.z && time == duration) return;
        target = Vector3{AngleNormalize360(next.x), AngleNormalize360(next.y), AngleNormalize360(next.z)};
        const float now[3] = {angles.x, angles.y, angles.z}, to[3] = {target.x, target.y, target.z};
        // Time counts sixtieths of a second, as StepAxis multiplies by dt * 60: 90 degrees with
        // time 30 is 3 degrees per sixtieth, or half a second in all.
        duration = time;
        for (int i = 0; i < 3; ++i)
            speed[i] = std::fabs(AngleNormalize180(to[i] - now[i])) / time * TurnDirection(now[i], to[i]);
        return;
    }
    angles = target = next;
    speed[0] = speed[1] = speed[2] = 0.0f;
}

void CRotate::StepAxis(float* angle, float to, float* axisSpeed, float dt) {
    const float before = TurnDirection(*angle, to);
    *angle = AngleNormalize360(*angle + dt * 60.0f * *axisSpeed);
    const float after = TurnDirection(*angle, to);
    // A changed turn direction means the step went past the target; that, or equal whole degrees,
    // snaps the axis onto it.
    if (before != after || int(to) == int(*angle)) {
        *angle = to;
        *axisSpeed = 0.0f;
    }
}

void CRotate::Update(float dt) {
    if (!IsTurning()) return;
    if (speed[0] != 0.0f) StepAxis(&angles.x, target.x, &speed[0], dt);
    if (speed[1] != 0.0f) StepAxis(&angles.y, target.y, &speed[1], dt);
    if (speed[2] != 0.0f) StepAxis(&angles.z, target.z, &speed[2], dt);
}

void CRotate::TurnTowards(const Vector3& point, const Vector3& origin, float time) {
    Start(Vector3{0.0f, VectorYaw(point.x - origin.x, point.z - origin.z), 0.0f}, time);
}

void CRotate::GetDirection(float* outX, float* outZ, float length, float addDeg) const {
    // Yaw 0 points along +x and yaw 90 along -z, hence the minus on the sine.
    const float a = (angles.y + addDeg) * 0.017453292f;
    if (outX) *outX = length * std::cos(a);
    if (outZ) *outZ = -(length * std::sin(a));
}
}  // namespace city
