// Moves a position towards a target in the ground plane at a speed in
// units per 1/30 s; the position keeps its own height.
#pragma once
#include "host/Types.h"

namespace city {
class CTranslate {
public:
    CTranslate();
    virtual ~CTranslate();

    // speed <= 0 places the position at once.
    void Start(const Vector3& target, float speed);
    // As Start, stopping `keepDistance` short of the target on the line of approach.
    void StartNear(const Vector3& target, float keepDistance, float speed);
    void Update(float dt);
    bool IsMoving() const { return speed != 0.0f; }

    Vector3 position;
    Vector3 target;
    float speed;

private:
    void Place(const Vector3& at);
};
}  // namespace city
