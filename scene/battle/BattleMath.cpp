/*
 * Works out headings, distances, turns and containment on the xz plane, and draws the battle's
 * random numbers from one shared state. Angles are passed in degrees and become radians only
 * around the trigonometric calls. Ellipse and corridor tests turn the point into a frame aligned
 * with the shape, so its own axes can be compared directly. Random draws go through
 * BattleRandom01, which reads a fresh source value or the held one depending on the lock.
 * BattleRandomLock must come before BattleRandomSetLocked, because seeding clears the lock.
 */
#include "scene/battle/BattleMath.h"

#include <cmath>

#include "host/Random.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kPi = 3.1415927f;
float ToRadians(float deg) { return deg / 180.0f * kPi; }
float ToDegrees(float rad) { return rad / kPi * 180.0f; }
}  // namespace

float AngleWrap(float deg) {
    // Dropping whole turns toward zero leaves a remainder between -360 and 360, so one correction
    // is enough: 540 gives 180, and -190 gives 170.
    float d = deg - 360.0f * std::trunc(deg / 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The signed turn from b to a, corrected by one turn at most, so both inputs must already be
// wrapped: 170 against -170 gives 340, then -20.
float AngleDiff(float a, float b) {
    float d = a - b;
    if (std::fabs(d) <= 180.0f) return d;
    return d < 0.0f ? d + 360.0f : d - 360.0f;
}

float AngleAdd(float a, float b) { return AngleWrap(a + b); }

float AngleToXZ(const Vector3* from, const Vector3* to) {
    return ToDegrees(std::atan2(to->x - from->x, to->z - from->z));
}

float DistanceXZ(const Vector3* a, const Vector3* b) {
    float dx = b->x - a->x;
    float dz = b->z - a->z;
    return std::sqrt(dx * dx + dz * dz);
}

void DirectionFromAngle(Vector3* out, float deg, float length) {
    float r = ToRadians(deg);
    out->x = length * std::sin(r);
    out->y = 0.0f;
    out->z = length * std::cos(r);
}

void RotateXZ(const Vector3* in, Vector3* out, float deg) {
    float r = ToRadians(deg);
    float c = std::cos(r), s = std::sin(r);
    // Both inputs are read before out is written, so in and out may be the same vector. A turn of
    // 90 takes +z to +x.
    float x = in->x, z = in->z;
    out->x = x * c + z * s;
    out->z = z * c - x * s;
    out->y = in->y;
}

void TransformOffsetXZ(const Vector3* base, const Vector3* offset, Vector3* out, float deg) {
    // The offset's height is dropped, so the result keeps the base's y.
    Vector3 flat = {offset->x, 0.0f, offset->z};
    Vector3 turned;
    RotateXZ(&flat, &turned, deg);
    out->x = base->x + turned.x;
    out->y = base->y + turned.y;
    out->z = base->z + turned.z;
}

bool Vec3NormalizeSafe(Vector3* v) {
    const float eps = 1e-5f;
    if (std::fabs(v->x) <= eps && std::fabs(v->y) <= eps && std::fabs(v->z) <= eps) {
        v->x = v->y = v->z = 0.0f;
        return false;
    }
    Vector3Normalize(v);
    return true;
}

float EllipseRadiusToward(const Ellipse* e, const Vector3* p) {
    const float rx = e->radii[0], rz = e->radii[2];
    if (std::fabs(rx - rz) < 0.01f) return rx;
    // Centre minus point is the reverse direction, which is harmless because an ellipse has the
    // same radius on opposite sides.
    float dx = e->centre[0] - p->x;
    float dz = e->centre[2] - p->z;
    float t = ToRadians(-e->yaw);
    float u = std::cos(t) * dx + std::sin(t) * dz;
    float v = std::cos(t) * dz - std::sin(t) * dx;
    // Near an axis the slope v / u is useless or undefined, so that axis' radius is returned; a
    // point at the centre gets rz.
    if (std::fabs(u) < 0.01f) return rz;
    if (std::fabs(v) < 0.01f) return rx;
    float k = v / u;
    float a = std::pow(rx, 2.0f);
    float b = std::pow(rz, 2.0f);
    // s is the squared x of the border point on the line of slope k, and (1 - s / a) * b its
    // squared z. With radii 2 and 1 and k = 1, both are 0.8 and the radius is about 1.26.
    float s = b / (b / a + k * k);
    return std::sqrt(s + (1.0f - s / a) * b);
}

bool EllipseContains(const Ellipse* e, const Vector3* p, float margin) {
    Vector3 centre = {e->centre[0], e->centre[1], e->centre[2]};
    return DistanceXZ(&centre, p) < EllipseRadiusToward(e, p) + margin;
}

// The corridor turned to run along +z from its start (RotateXZ's sums).
void MakeCorridor(Corridor* k, const Vector3* from, const Vector3* to) {
    const Vector3 dir = {to->x - from->x, 0.0f, to->z - from->z};
    const Vector3 origin = {0.0f, 0.0f, 0.0f};
    const float r = ToRadians(-AngleToXZ(&origin, &dir));
    k->cos = std::cos(r);
    k->sin = std::sin(r);
    k->fromX = from->x;
    k->fromZ = from->z;
    k->length = dir.z * k->cos - dir.x * k->sin;
}

bool InCorridor(const Corridor& k, const Vector3* p, float halfWidth) {
    const float x = p->x - k.fromX, z = p->z - k.fromZ;
    const float across = x * k.cos + z * k.sin, along = z * k.cos - x * k.sin;
    // Both ends reach halfWidth further, so a corridor of zero length is still a square around its
    // start.
    return std::fabs(across) < halfWidth && along > -halfWidth && along < k.length + halfWidth;
}

bool IsInCorridor(const Vector3* p, const Vector3* from, const Vector3* to, float halfWidth) {
    Corridor k;
    MakeCorridor(&k, from, to);
    return InCorridor(k, p, halfWidth);
}

float FrameBlend(float rate, float frames) {
    if (rate > 1.0f) return 1.0f;
    // Whole frames are counted, so a count past float precision (or infinite)
    // is capped where counting down by one would stop making progress.
    constexpr float kMaxFrames = 16777216.0f;
    if (frames != frames) frames = 0.0f;
    if (frames > kMaxFrames) frames = kMaxFrames;
    float sum = 0.0f, c = 1.0f;
    const int32_t whole = frames >= 1.0f ? int32_t(frames) : 0;
    frames -= float(whole);
    // Each whole frame closes `rate` of the remaining gap c, and the fraction left over is linear:
    // rate 0.5 over 2.5 frames gives 0.5 + 0.25 + 0.0625 = 0.8125.
    for (int32_t i = 0; i < whole && c != 0.0f; ++i) {
        sum += c * rate;
        c -= c * rate;
    }
    return sum + rate * frames * c;
}

// ---------------------------------------------------------------------------
// Random numbers

BattleRandomState g_battleRandom = {0, 0, 0};

void BattleRandomLock(int seed) {
    g_battleRandom.seed = seed;
    RandomSource_Seed(&BattleRandomSource, seed);
    g_battleRandom.locked = 0;
    // Drawn at once so that the first locked frame has a value before BattleRandomAdvance runs.
    g_battleRandom.shared = RandomSource_Next(&BattleRandomSource);
}

void BattleRandomSetLocked() { g_battleRandom.locked = 1; }

void BattleRandomUnlock() { g_battleRandom.locked = 0; }

void BattleRandomAdvance(float /*frameTime*/) {
    if (g_battleRandom.locked) g_battleRandom.shared = RandomSource_Next(&BattleRandomSource);
}

float BattleRandom01() {
    // Under the lock, repeated draws in a frame return the same number, so machines may draw a
    // different number of times without drifting apart.
    int raw = g_battleRandom.locked ? g_battleRandom.shared : RandomSource_Next(&BattleRandomSource);
    return float(uint32_t(raw) & 0xFFFFu) / 65536.0f;
}

bool BattleRandomChance(float p) {
    // The certain cases are settled without a draw, so they do not move the source on.
    if (p <= 0.0f) return false;
    if (p >= 1.0f) return true;
    return BattleRandom01() <= p;
}

bool BattleRandomMiss(float p) {
    if (p <= 0.0f) return true;
    if (p >= 1.0f) return false;
    return p <= BattleRandom01();
}

int BattleRandomInt(unsigned n) {
    if (n == 0) return 0;
    // Recovers the 16 random bits exactly, so the result stays below n and never exceeds 65535.
    unsigned v = unsigned(BattleRandom01() * 65536.0f);
    return int(v % n);
}
