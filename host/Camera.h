// hostcore's camera rig: the camera a scene creates, points and follows a
// position with.
#pragma once
#include "host/Types.h"

class CameraRig {
public:
    CameraRig();
    ~CameraRig();
    void SetMode(int mode, int a, int displayBuffer, float scale);
    void SetAngleLimits(float angle, float low, float high);
    void Follow(const Vector3* position, float seconds, float rate);
    void SetEnabled(int enabled);
    void Detach();
    int IsEnabled() const { return enabled_; }

private:
    int enabled_ = 0;
};
