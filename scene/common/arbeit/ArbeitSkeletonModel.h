// Small animated models of the job games (the gelato scoop tool): a handle
// on one model of the skeleton pack with the shared motion clock, and the
// factory that loads the pack.
#pragma once
#include "host/ModelObjects.h"
#include "host/Types.h"
#include "host/Motion.h"
#include "scene/common/arbeit/ArbeitMotion.h"

class ArbeitResource;

class ArbeitSkeletonModel {
public:
    ArbeitSkeletonModel();
    virtual ~ArbeitSkeletonModel();
    void Create(int id);
    // Releases the model and both motions.
    void Release();
    void Update(float dt);
    void Draw();
    bool GetBoneMatrix(Matrix4* out, int bone);
    void SetPosition(const Vector3* pos);
    Vector3* GetPosition(Vector3* out);
    void SetRotation(const Vector3* angles);
    void SetScale(const Vector3* scale);
    void SetMatrix(const Matrix4* world);
    void SetTranslucent(bool on);
    void SetOpacity(float opacity);
    void SetVisibleFlag(uint8_t on) { visible = on; }
    void SetLoopMotion(const MotionRef& motion, float blend);
    void PlayMotion(const MotionRef& motion, float blend);
    void PlayMotionUntil(const MotionRef& motion, float blend, float endFrame);
    bool IsMotionPlaying() const { return motion.IsPlaying(); }
    float GetMotionFrame() const { return IsMotionPlaying() ? motion.time : 0.0f; }
    float GetRemainingFrames() const;
    void SetReturnToBase(bool on) { returnToBase = on ? 1 : 0; }

    SkeletonModel* model;
    uint8_t visible;
    ArbeitMotion motion;
    uint8_t returnToBase;
};

class ArbeitSkeletonModelFactory {
public:
    ArbeitSkeletonModelFactory();
    virtual ~ArbeitSkeletonModelFactory();
    void Load(ArbeitResource* res, int dataEntry, int textureEntry);
    void Unload();
};
