// A roll shake of the view with a small pitch wobble of the target: out for
// 4 frames, back for 6, then roll and pitch decay to rest.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

class BattleCameraShake {
public:
    BattleCameraShake() { Reset(); }
    void Reset();
    void Stop();
    // A hit of `damage` (levels below 10, below 20, above) when the attacker
    // or the victim is the player's fighter.
    void StartForHit(Fighter* attacker, Fighter* victim, float damage);
    // Moves `target` by the pitch wobble; returns the roll (radians).
    float Update(Vector3* target, float dt);

    // A motion's signal event of strength 0..2, for the player's fighter or
    // a fighter the player hit last: the camera manager's sway (the vertical
    // bounce), recorded as an event for the trace's reader.
    static void StartLevel(Fighter* fighter, int strength);

    bool active;
    int32_t phase;  // 0 going out, 1 coming back
    float roll;     // radians
    float rollStep;
    float countdown;
    float pitch;       // degrees
    float pitchSpeed;  // degrees per frame
};
