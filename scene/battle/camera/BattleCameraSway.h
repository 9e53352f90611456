// A vertical bounce of the view after a heavy hit: the offset runs between
// +limit and -limit, both shrinking at each turn until the bounce dies out.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

class BattleCameraSway {
public:
    BattleCameraSway() { Reset(); }
    void Reset();
    // Strength 0..2, only for the player's fighter or a fighter whose
    // opponent is the player's.
    void Start(Fighter* fighter, int strength);
    void Stop() { active = false; }
    // The offset to add to eye and target: (0, offset, 0), zero while inactive.
    Vector3 Update(float dt);

    bool active;
    float offset;
    float limit;
    float amplitudeDecay;
    float speed;
    float speedDecay;
    int32_t direction;  // bit 0: moving up
};
