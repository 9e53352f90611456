// The passage camera: follows the player from a fixed offset, or plays a
// named camera motion (a cut) from the passage's motion library.
#pragma once
#include "host/Camera.h"
#include "host/Types.h"

class PassagewayResource;

class PassagewayCamera {
public:
    PassagewayCamera();
    virtual ~PassagewayCamera();

    void Setup(PassagewayResource* owner);
    // Eye at p + (0, 20, 20), target 5 below and 30 ahead of the eye.
    void Follow(const Vector3* p);
    void PlayCut(const char* name);
    void Update(float dt);
    bool IsCutFinished() const;
    void ApplyProjection();
    void ApplyView();
    const Matrix4* GetViewMatrix() const { return &camera.view; }
    void Term() {}

    PassagewayResource* owner;
    Camera camera;
    bool cutPlaying;
    float cutTime;
};
