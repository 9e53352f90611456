// The camera of the pause view: while the pause-input state word has bit 0x1
// its matrices replace the battle camera's in the scene's draw. It starts
// from the battle camera's last view; nothing in the battle moves it.
#pragma once
#include <cstdint>

#include "host/Camera.h"
#include "host/Graphics.h"
#include "host/Types.h"

class PauseViewCamera {
public:
    PauseViewCamera();
    ~PauseViewCamera();

    // Take over the battle camera's view (field of view in radians).
    void Begin(const Vector3& eye, const Vector3& target, float fieldOfView);
    void Update(float ticks);

    const Matrix4* ProjectionMatrix() const { return &camera.projection; }
    const Matrix4* ViewMatrix() const { return &camera.view; }

    uint8_t flagA;
    uint8_t flagB;
    int32_t valueA;  // 1
    int32_t valueB;  // 8192
    Camera camera;
    Vector3 eye;
    Vector3 target;
    Vector3 offset;
    int32_t state;
};
