// The battle's camera manager: owns the cameras, keeps hostcore's camera
// block (matrices, eye, target, yaw, position, camera type, flags) that the
// scene reads for its draw and its distance sort.
#pragma once
#include <cstdint>

#include "host/Graphics.h"
#include "host/Types.h"

class Fighter;
class BattleCameraBase;
class BattleCameraNormal;

// hostcore's camera block.
struct BattleCameraBlock {
    Matrix4 projection;
    Matrix4 view;
    Vector3 eye;
    Vector3 target;
    float yaw;  // degrees
    Vector3 position;
    int32_t type;
    uint32_t flags;  // 0x2: a fighter left the view
    // The last start request.
    int32_t requestA;
    int32_t requestC;
    Fighter* requestFighter;
};

// The two fighters the result camera frames.
struct BattleCameraResultPair {
    Fighter* first;
    Fighter* second;
};

class BattleCameraManager {
public:
    BattleCameraManager();
    ~BattleCameraManager();

    // Projection (scale 1, 0.69813174 rad, aspect 1.7647059, near 1, far
    // 10000), camera type 0, auxiliary members cleared.
    void Initialize();
    void Reset();
    void Update(float ticks);
    void Unload();

    int Start(int a, unsigned type, int c, Fighter* fighter);
    void StartMotionCamera(int mode, uint32_t motionKey, const Vector3* position, bool commonPack, Fighter* owner,
                           bool loop, float yaw);

    void GetEyeAndTarget(Vector3* eye, Vector3* target) const;
    int GetCameraType() const { return block.type; }
    float GetYawFor(const Fighter* fighter) const;
    int PackYaw() const;

    const Matrix4* ProjectionMatrix() const { return &block.projection; }
    const Matrix4* ViewMatrix() const { return &block.view; }
    const Vector3& EyePosition() const { return block.eye; }
    const Vector3& Position() const { return block.position; }
    float Angle() const { return block.yaw; }

    BattleCameraBase* Current() const { return current; }
    BattleCameraNormal* Follow() const { return follow; }

    BattleCameraBlock block;
    BattleCameraBase* current;
    BattleCameraNormal* follow;  // the first camera
    BattleCameraBase* motionCamera;
    BattleCameraResultPair resultPair;
    int32_t auxA;
    int32_t auxB;
};
