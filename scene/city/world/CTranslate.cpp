/*
 * Moves a point in a straight line over the ground: a start call sets target and speed, and Update
 * steps x and z until the target is near enough to snap to. A speed of zero marks the point as at
 * rest, and Update then returns at once.
 */
#include "scene/city/world/CTranslate.h"

#include <cmath>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CTranslate::CTranslate() : position{0, 0, 0}, target{0, 0, 0}, speed(0.0f) {}
CTranslate::~CTranslate() {}

void CTranslate::Place(const Vector3& at) {
    position = at;
    target = Vector3{0, 0, 0};
    speed = 0.0f;
}

void CTranslate::Start(const Vector3& to, float newSpeed) {
    if (newSpeed <= 0.0f) return Place(to);
    if (to.x == position.x && to.y == position.y && to.z == position.z) return;
    target = Vector3{to.x, 0.0f, to.z};
    speed = newSpeed;
}

void CTranslate::StartNear(const Vector3& to, float keepDistance, float newSpeed) {
    if (newSpeed <= 0.0f) return Place(to);
    if (to.x == position.x && to.y == position.y && to.z == position.z) return;
    float dx = to.x - position.x, dz = to.z - position.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len < 0.0001f) return Place(to);
    dx /= len, dz /= len;
    target = Vector3{to.x - dx * keepDistance, 0.0f, to.z - dz * keepDistance};
    speed = newSpeed;
}

void CTranslate::Update(float dt) {
    if (speed == 0.0f) return;
    float vx = target.x - position.x, vz = target.z - position.z;
    const float len = std::sqrt(vx * vx + vz * vz);
    // The test uses the whole speed although one step covers speed * dt * 30: at speed 4 and dt
    // 1/60 a step is 2 units, yet the last 4 are jumped at once. Returning here also keeps len
    // above zero for the division.
    if (len <= speed) {
        position.x = target.x, position.z = target.z;
        speed = 0.0f;
        return;
    }
    vx /= len, vz /= len;
    position.x += vx * speed * dt * 30.0f;
    position.z += vz * speed * dt * 30.0f;
}
}  // namespace city
