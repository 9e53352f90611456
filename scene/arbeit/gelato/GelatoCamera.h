// The gelato counter's fixed camera with a short vertical shake (a big
// scoop landing).
#pragma once
#include "host/Camera.h"

class GelatoCamera : public Camera {
public:
    static constexpr float kShakeSeconds = 0.3f;

    GelatoCamera();
    virtual ~GelatoCamera();
    void Init();
    void Term();
    void Update(float dt);
    void Shake();
    // The camera's matrices to the renderer (before a state draws).
    void Apply();

    float shakeTimer;
};
