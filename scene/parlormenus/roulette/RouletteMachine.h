// The 3D roulette machine: the wheel and the ball as three skeletal models
// with baked motions, landing the ball in the pocket of the number already
// drawn, with the rolling and hitting sounds on a timetable and the camera
// closing in on the ball at the end. The outcome is decided before the spin.
#pragma once
#include <cstdint>

#include "host/Graphics.h"
#include "host/Types.h"
#include "scene/common/arbeit/KaraokeCamera.h"
#include "scene/parlormenus/common/ParlorMenus.h"

class RouletteResource;

class RouletteCamera : public KaraokeCamera {
public:
    // Field of view 28 degrees, 480 x 272, near 1, far 300; then Reset.
    void Setup();
    // Eye (0, 9, 9) on the target (0, 0, 0.5).
    void Reset();
    void SetEye(const Vector3* v);
    void SetTarget(const Vector3* v);
    void Update(float dt);
    void Release() {}
};

class RouletteMachineModel {
public:
    enum Phase { kIdle, kSpinning, kClosingIn, kLanded };
    static constexpr float kSlotDegrees = 9.47f;
    static constexpr float kDegree = 0.017453289f;

    RouletteMachineModel();
    ~RouletteMachineModel();
    void Init(RouletteResource* res);
    void Reset();
    // Starts the spin that lands `number` (1..38), with motion set `variant`.
    void Spin(unsigned number, unsigned variant);
    void Update(float dt);
    void Draw();
    void Release();
    bool IsLanded() const { return phase == kLanded; }
    bool IsBallMoving() const { return ballModel.IsMotionPlaying(); }
    // The camera at closing-in progress t (0..1): distance 6 from the ball at
    // 0, 3 at 1.
    void UpdateCamera(float t);
    // The wheel slot (0..37) of number 1..38; 0 outside.
    static int SlotOf(unsigned number);

    RouletteResource* resource = nullptr;
    ParlormenusSkeletonModel ballModel;   // "sar006_01": the ball rides its bone
    ParlormenusSkeletonModel frameModel;  // "sar006_03"
    ParlormenusSkeletonModel wheelModel;  // "sar006_02": turned by the starting angle
    int phase = kIdle;
    uint8_t variant = 0;
    float timer = 0.0f;
    bool idleSoundStarted = false;
    Vector3 wheelRotation = {0.0f, 0.0f, 0.0f};
    int hitIndex = 0;
    Matrix4 pocket{};

private:
    void KeepRolling();
};
