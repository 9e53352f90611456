// The pole dance's four cameras: fixed set-ups for play and game over,
// motion-driven ones for the dance shows, a random switch every 3 s while
// the camera motions run, and a short shake of the play camera. Its
// end-of-motion test is shared with the passage camera, which holds the same
// host camera member.
#pragma once
#include "host/Camera.h"

class MotionLibrary;

class PoleDanceCamera {
public:
    static constexpr int kCount = 4;
    static constexpr float kSwitchEvery = 3.0f;
    static constexpr float kShakeTime = 0.4f;

    // The camera motion has ended: its length is at most its time.
    static bool IsMotionDone(const Camera& camera);

    ~PoleDanceCamera() { Release(); }
    void Create(MotionLibrary* motions);
    void Release();
    // The host's current camera is cleared when it is one of `set`.
    static void ForgetView(const Camera (&set)[kCount]);
    // 0 play, 1 game over, 3 and 4 the service and level-up dances, any
    // other the opening; the fixed modes stop the switching.
    void SetMode(int mode);
    int GetMode() const { return mode; }
    void StartSwitching();
    // Camera 0's motion has ended.
    bool IsMotionDone() const { return IsMotionDone(cameras[0]); }
    void Shake() { shakeTime = kShakeTime; }
    void Update(float dt);
    void ApplyProjection();
    void ApplyView();
    Camera& Current() { return cameras[current]; }

    MotionLibrary* motions = nullptr;
    int mode = 0;
    Camera cameras[kCount];
    bool switching = false;
    float motionClock = 0.0f;
    float switchClock = 0.0f;
    int current = 0;
    float shakeTime = 0.0f;

private:
    void SetFixed(float fov, float nearZ, const Vector3& eye, const Vector3& target);
    void SetMotions(const char* const names[kCount]);
};
