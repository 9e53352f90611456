// The club's single 3D camera: a fixed shot from the script
// ("fixed_cam_type") or a camera motion ("mot_cam"); between shots the
// player may look around a little with the stick, and the battle and heat
// action steer it in look modes of their own.
#pragma once
#include "host/Camera.h"
#include "host/Types.h"

class NightclubGame;
class SequenceCommandTable;

class NightclubCamera {
public:
    static constexpr float kDefaultFieldOfView = 0.57595867f;  // 33 degrees

    explicit NightclubCamera(NightclubGame* owner);
    void Initialize() { Reset(); }
    void Terminate() {}
    void Reset();
    void RegisterCommands(SequenceCommandTable* table);

    void SetFieldOfView(float fov);
    void SetFixedType(int type) { fixedType_ = type; }
    void SetEye(const Vector3& eye) { eye_ = eye; }
    void SetTarget(const Vector3& target) { target_ = target; }
    void SetRoll(float roll) { roll_ = roll; }
    // The script's shot: moves the eye nearer for the likability band.
    void SetShot(int type, const Vector3& eye, const Vector3& target, float fov, float roll);
    void PushEyeForBand();

    void SetLookMode0() { SetLookMode(0); }
    void SetLookMode1() { SetLookMode(1); }
    void SetLookMode2() { SetLookMode(2); }
    int GetLookMode() const { return lookMode_; }
    // Only in look mode 1.
    void SetLookValues(float distance, float yaw, float pitch);
    float lookYaw() const { return lookYaw_; }
    float lookPitch() const { return lookPitch_; }
    int fixedType() const { return fixedType_; }
    const Vector3& eye() const { return eye_; }

    void PlayMotion(uint32_t key, bool keep);
    void StopMotion();
    bool IsMotionPlaying() const { return playing_; }
    float GetMotionTime() const { return motionTime_; }
    int GetMotionTimeWhole() const { return int(motionTime_); }
    // The time a synced character update takes: true while a motion plays.
    bool GetMotionTime(float* t) const;

    void Update(bool wholeTime, float dt);
    void Apply();
    const Matrix4& GetProjectionMatrix() const { return camera_.projection; }
    const Matrix4& GetViewMatrix() const { return camera_.view; }
    const Vector3& GetCameraEye() const { return camera_.eye; }
    const Vector3& GetCameraTarget() const { return camera_.target; }

private:
    void SetLookMode(int mode);
    void LookAround(bool allowed, float dt);
    int Band() const;

    NightclubGame* owner_;
    Camera camera_;
    int fixedType_ = 0;
    Vector3 eye_{0.0f, 0.0f, -10.0f};
    Vector3 target_{0.0f, 0.0f, 0.0f};
    float fieldOfView_ = kDefaultFieldOfView;
    float roll_ = 0.0f;
    float motionTime_ = 0.0f;
    bool playing_ = false;
    bool keep_ = false;
    int lookMode_ = 0;
    float lookDistance_ = 0.0f, lookYaw_ = 0.0f, lookPitch_ = 0.0f;
};
