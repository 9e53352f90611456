// The town's angle arithmetic, in degrees about the vertical axis (yaw 0
// faces +z). Facing a point is atan2(x, z); the direction vector of a yaw
// is (cos, -sin): each function says which it uses.
#pragma once

namespace city {
float AngleNormalize360(float a);
float AngleNormalize180(float a);
// -1, 0 or +1: the shorter way from `from` to `to` (both in [0, 360)).
float TurnDirection(float from, float to);
float SignedAngleDifference(float a, float b);
// One step of at most `speed` degrees a 1/30 s towards `target`; snaps to
// the target within a degree.
float AngleApproach(float current, float target, float dt, float speed);
// Whether the direction vectors (cos, -sin) of the two yaws lie less than `limit` apart.
bool IsWithinAngle(float yawA, float yawB, float limit);
// The yaw of direction 0..3 (90, 0, 180, 270); 0 for any other index.
float DirectionYaw(int index);
bool IsFacingDirection(int index, float yaw, float limit);
// The yaw of a ground vector: atan2(x, z) in degrees.
float VectorYaw(float x, float z);
}  // namespace city
