// The photo booth's camera: one host camera running the booth's camera
// motion of the mode (waiting, photo, present), which holds its last frame
// once it has ended. Its projection setter is shared with the passage
// camera, which holds the same host camera member.
#pragma once
#include "host/Camera.h"

class MotionLibrary;

class StelboCamera {
public:
    // The camera's projection matrix to the renderer.
    static void ApplyProjection(const Camera& camera);

    void Setup(MotionLibrary* motions);
    void Term() {}
    // 1 the photo, 2 the present, any other the waiting booth.
    void SetMode(int mode);
    void SetPlaying(bool playing) { this->playing = playing; }
    void Update(float dt);
    void ApplyProjection() { ApplyProjection(camera); }
    void ApplyView();
    const Vector3& GetEye() const { return camera.eye; }

    int mode = 0;
    MotionLibrary* motions = nullptr;
    Camera camera;
    bool playing = false;
    float time = 0.0f;
};
