// hostcore's cameras: the camera rig a scene creates, points and follows a
// position with, and the view camera whose eye, target and roll a scene
// writes (or whose camera motion poses them) before Update turns them into
// the view and projection matrices the renderer takes.
#pragma once
#include "host/Graphics.h"
#include "host/MotionRef.h"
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

class Camera {
public:
    Camera();
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Vertical field of view in radians.
    void SetPerspective(float fieldOfView, float aspect, float nearZ, float farZ);
    // Back to a new camera's set-up: no motion, eye at the origin looking
    // down +z, no roll, default projection values.
    void Reset();

    // Camera motions: the motion poses eye, target, roll and field of view at
    // its time (0 .. length, in the motion's own frames) in Update.
    void ClearMotion();
    void SetMotion(const MotionRef& motion);
    void StartMotion();
    float GetMotionLength() const;
    void SetMotionTime(float time);
    void StopMotion();
    bool HasMotion() const;
    float GetMotionTime() const { return motionTime_; }

    // Poses the motion (when one is set) and recomputes both matrices;
    // `dt` is the frame time the caller hands on (recorded, not used).
    void Update(float dt);

    // The camera's values in the order of the console's camera record: eye,
    // target, roll, field of view, aspect, near, far, projection, view.
    static constexpr int kDataFloats = 43;
    void GetData(float* out) const;

    Vector3 eye{0.0f, 0.0f, 0.0f};
    Vector3 target{0.0f, 0.0f, 1.0f};
    float roll = 0.0f;         // radians
    float fieldOfView = 0.0f;  // radians
    float aspect = 1.0f;
    float nearZ = 1.0f;
    float farZ = 1000.0f;
    Matrix4 projection{};
    Matrix4 view{};

private:
    // The motion's handle, kept apart so that the header needs no smart
    // pointer; made once with the camera.
    struct Held;
    Held* held_;
    bool playing_ = false;
    float motionTime_ = 0.0f;
};

// The camera the characters are drawn against (their markers and icons face
// it) and the depth range its pictures use.
namespace ViewCamera {
void Set(Camera* camera);
void SetRange(float nearZ, float farZ);
Camera* Get();
}  // namespace ViewCamera
