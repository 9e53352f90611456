// Turns three angles (degrees: x pitch, y yaw, z roll) towards target
// angles over a time in ticks of 1/60 s, each axis at its own signed speed.
#pragma once
#include "host/Types.h"

namespace city {
class CRotate {
public:
    CRotate();
    // angles, target, speeds from nine floats.
    explicit CRotate(const float* nine);
    virtual ~CRotate();

    void Start(const Vector3& target, float duration);
    void Update(float dt);
    // Start towards the yaw that faces `point` from `origin`.
    void TurnTowards(const Vector3& point, const Vector3& origin, float duration);
    // length x (cos, -sin) of (yaw + addDeg); either output may be null.
    void GetDirection(float* outX, float* outZ, float length, float addDeg) const;
    bool IsTurning() const { return speed[0] != 0.0f || speed[1] != 0.0f || speed[2] != 0.0f; }

    Vector3 angles;
    Vector3 target;
    float speed[3];
    float duration;

private:
    static void StepAxis(float* angle, float target, float* speed, float dt);
};
}  // namespace city
