// Where a fighter faces (its yaw) and where its animated body faces (the
// motion yaw), in degrees.
#pragma once
#include "host/Types.h"

class Fighter;

class FighterFacing {
public:
    void SetUp(Fighter* f);
    // yaw := yaw + delta in -180..180; returns it.
    float Turn(float delta);
    void Update();
    float Yaw() const { return angles.y; }
    float MotionYaw() const { return motionAngles.y; }

    Fighter* fighter = nullptr;
    Vector3 angles{0, 0, 0};        // x, yaw, z
    Vector3 motionAngles{0, 0, 0};  // x, motion yaw, z
};
