// The battle's camera manager: owns one object of each battle camera and
// switches between them on request; once per frame it adds the sway and the
// shake to the current camera's framing and hands it to hostcore's camera.
// It also keeps the camera block (matrices, eye, target, yaw, position,
// camera type, flags) that the scene reads for its draw and distance sort.
#pragma once
#include <cstdint>

#include "host/Camera.h"
#include "host/Graphics.h"
#include "host/Types.h"

class Fighter;
class BattleCameraBase;
class BattleCameraNormal;
class BattleCameraNaguriai;
class BattleCameraNaguriaiFinish;
class BattleCameraVanish;
class BattleCameraDashCrash;
class BattleCameraDogeza;
class BattleCameraMotion;
class BattleCameraSway;
class BattleCameraShake;

// hostcore's camera block as the scene reads it.
struct BattleCameraBlock {
    Matrix4 projection;
    Matrix4 view;
    Vector3 eye;
    Vector3 target;
    float yaw;  // degrees
    Vector3 position;
    int32_t type;
    uint32_t flags;
    // The last start request.
    int32_t requestMode;
    int32_t requestSnap;
    Fighter* requestFighter;
};

// The two fighters the flow names when an ad hoc peer forces a draw.
struct BattleCameraResultPair {
    Fighter* first;
    Fighter* second;
};

class BattleCameraManager {
public:
    static constexpr float kAspect = 1.7647059f;  // 480 / 272
    static constexpr float kNear = 1.0f;
    static constexpr float kFar = 10000.0f;

    BattleCameraManager();
    ~BattleCameraManager();
    BattleCameraManager(const BattleCameraManager&) = delete;
    BattleCameraManager& operator=(const BattleCameraManager&) = delete;

    // Perspective 40 degrees, follow camera with snap, sway and shake at rest.
    void Reset();
    void Initialize() { Reset(); }
    void ResetForRetry() { Reset(); }
    void Update(float dt);
    // Each camera's Term, then every camera deleted.
    void Destroy();
    void Unload() { Destroy(); }

    // Types 0, 1, 4, 5, 7, 8: follow; 2 dogeza; 3 vanish; 6 dash crash;
    // 9 fist fight; 10 fist-fight finish; 11 and above keep the current one.
    int Start(int mode, unsigned type, bool snap, Fighter* subject);
    void StartMotionCamera(int mode, uint32_t motionKey, const Vector3* anchor, bool common, Fighter* owner, bool loop,
                           float heading);

    void GetEyeAndTarget(Vector3* eye, Vector3* target) const;
    float GetFov() const;
    int GetType() const;
    int GetCameraType() const { return GetType(); }
    float GetYawFor(const Fighter* fighter) const;
    int PackYaw() const;
    // Whether the fighter's node-0 position lies on the camera's side; when
    // not, the follow camera is asked to take the other side (flip bit).
    bool CheckSideFor(const Fighter* fighter);
    bool CheckFighterInView(const Fighter* fighter) { return CheckSideFor(fighter); }

    const Matrix4* ProjectionMatrix() const { return &block.projection; }
    const Matrix4* ViewMatrix() const { return &block.view; }
    const Vector3& EyePosition() const { return block.eye; }
    const Vector3& Position() const { return block.position; }
    float Angle() const { return block.yaw; }

    BattleCameraBase* Current() const { return current; }
    BattleCameraNormal* Follow() const { return normal; }

    BattleCameraNormal* normal;
    BattleCameraNaguriai* naguriai;
    BattleCameraNaguriaiFinish* naguriaiFinish;
    BattleCameraVanish* vanish;
    BattleCameraDashCrash* dashCrash;
    BattleCameraDogeza* dogeza;
    BattleCameraMotion* motion;
    BattleCameraSway* sway;
    BattleCameraShake* shake;
    Camera camera;
    BattleCameraBase* current;
    BattleCameraBlock block;
    BattleCameraResultPair resultPair;

private:
    BattleCameraBase* CameraForType(unsigned type) const;
    void StopEffects();
    void PublishBlock();
};
