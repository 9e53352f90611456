// The camera of the pause view: while the pause-input state word has bit 0x1
// its matrices replace the battle camera's in the scene's draw.
#pragma once
#include "host/Graphics.h"
#include "host/Types.h"

class PauseViewCamera {
public:
    PauseViewCamera();
    ~PauseViewCamera();

    // Take over the battle camera's view as the pause starts.
    void Begin(const Vector3& eye, const Vector3& target, const Matrix4& projection);
    void Update(float ticks);

    const Matrix4* ProjectionMatrix() const { return &projection; }
    const Matrix4* ViewMatrix() const { return &view; }

    Matrix4 projection;
    Matrix4 view;
    Vector3 eye;
    Vector3 target;
};
