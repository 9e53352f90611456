// The burger counter's fixed camera, looking down the lanes from behind the
// player.
#pragma once
#include "host/Camera.h"

class BurgerCamera : public Camera {
public:
    BurgerCamera();
    virtual ~BurgerCamera();
    void Setup();
    void Term();
    // The camera's matrices to the renderer (before a state draws).
    void Apply();
};
