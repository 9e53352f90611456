// Battle maths on the ground plane and the battle's random numbers.
//
// Angles are degrees kept in -180..180; a heading h is the direction
// (sin h, 0, cos h), measured from +z toward +x. Distances ignore y.
//
// Random numbers: normally every draw asks hostcore's battle random source.
// In an ad hoc battle the source is seeded with the shared seed and locked;
// the shared value then changes only once per frame (BattleRandomAdvance), so
// every machine draws the same numbers in the same frame.
#pragma once
#include <cstdint>

#include "host/Types.h"

struct Ellipse {
    float radii[3];  // x radius, unused, z radius
    float centre[3];
    float yaw;  // degrees
};

float AngleWrap(float deg);
float AngleDiff(float a, float b);
float AngleAdd(float a, float b);
float AngleToXZ(const Vector3* from, const Vector3* to);
float DistanceXZ(const Vector3* a, const Vector3* b);
void DirectionFromAngle(Vector3* out, float deg, float length);
void RotateXZ(const Vector3* in, Vector3* out, float deg);
void TransformOffsetXZ(const Vector3* base, const Vector3* offset, Vector3* out, float deg);
bool Vec3NormalizeSafe(Vector3* v);
float EllipseRadiusToward(const Ellipse* e, const Vector3* p);
bool EllipseContains(const Ellipse* e, const Vector3* p, float margin);
bool IsInCorridor(const Vector3* p, const Vector3* from, const Vector3* to, float halfWidth);
// The same test in two steps, for many points against one corridor: its
// turn (an arc tangent, a sine and a cosine) is made once.
struct Corridor {
    float cos, sin, fromX, fromZ, length;
};
void MakeCorridor(Corridor* k, const Vector3* from, const Vector3* to);
bool InCorridor(const Corridor& k, const Vector3* p, float halfWidth);
// A per-frame smoothing rate turned into the factor for `frames` frames.
float FrameBlend(float rate, float frames);
inline float Vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// `p` moved `d` along the direction `n`.
inline Vector3 Vec3Along(const Vector3& p, const Vector3& n, float d) {
    return Vector3{p.x + n.x * d, p.y + n.y * d, p.z + n.z * d};
}

struct BattleRandomState {
    uint8_t locked;
    int32_t seed;
    int32_t shared;  // last raw value of the host source
};
extern BattleRandomState g_battleRandom;

void BattleRandomLock(int seed);
void BattleRandomSetLocked();
void BattleRandomUnlock();
void BattleRandomAdvance(float frameTime);
float BattleRandom01();
bool BattleRandomChance(float p);
bool BattleRandomMiss(float p);
int BattleRandomInt(unsigned n);
