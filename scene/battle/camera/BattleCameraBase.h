// Base of the battle's camera objects: what every camera keeps and what the
// camera manager reads back after the camera's update.
#pragma once
#include <cstdint>

#include "host/Graphics.h"
#include "host/Types.h"

class Fighter;

class BattleCameraBase {
public:
    BattleCameraBase();
    virtual ~BattleCameraBase();

    // Make the camera current with the manager's start request.
    virtual void Start(int a, unsigned type, int c, Fighter* fighter);
    virtual void Update(float ticks);

    // The field of view (degrees) moves in equal steps to `fieldOfView` within
    // `ticks`, then eases back to the normal value at `rate` per tick.
    void ZoomTo(float fieldOfView, float ticks, float rate);

    Vector3 anchor;  // the point the camera is placed around
    Vector3 eye;
    Vector3 target;
    float yaw;          // degrees
    float fieldOfView;  // degrees
    float speed;        // motion cameras' playback speed
    uint8_t finished;   // a one-shot camera has run out
    Fighter* fighters[3];
    int32_t mode;

protected:
    float zoomTarget_;
    float zoomStep_;
    float zoomTicks_;
    float zoomRate_;
};

constexpr float kCameraNormalFieldOfView = 40.0f;

// Right-handed view matrix looking from `eye` at `target` with +y up.
void BattleCameraLookAt(Matrix4* out, const Vector3& eye, const Vector3& target);
// Perspective projection: vertical field of view in radians.
void BattleCameraPerspective(Matrix4* out, float scale, float fovRadians, float aspect, float nearZ, float farZ);
