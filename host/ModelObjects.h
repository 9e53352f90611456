// hostcore's small scene objects of the mini-games (effects, item and
// skeleton models) and the packs their models come from.
#pragma once
#include <cstdint>

#include "host/Motion.h"
#include "host/ObjectManager.h"
#include "host/Types.h"

// The job games' own scene objects (effects, item and skeleton models):
// made by their holders, given back with ObjectManager::Release; whatever an
// overlay leaves is released when it unloads.
class JobObject : public SceneObject {
public:
    JobObject();
    ~JobObject() override;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    Vector3 rotation = {0.0f, 0.0f, 0.0f};

private:
    friend struct JobObjectLinks;
    LiveLinks<JobObject> jobLive_;  // the list an unloading overlay's objects go from
};

// A prop of the item-model pack.
class ItemModel : public JobObject {
public:
    explicit ItemModel(int id) : id_(id) {}
    int Id() const { return id_; }
    void Update(float dt);
    void Draw() override;

private:
    int id_;
};
namespace ModelPackHolder {
void Load(const void* data, const void* textures);
void Unload();
// Null when no pack is loaded.
ItemModel* Create(int id);
}  // namespace ModelPackHolder

// A small animated model of the skeleton pack. Its eight bones are named
// "root", "bone", "arm", "hand", "head", "spine", "leg" and "foot"; a bone
// is asked for by the name-hash key of its name (or by its number, 0..7).
class SkeletonModel : public JobObject {
public:
    static constexpr int kBoneCount = 8;
    explicit SkeletonModel(int id);
    void SetMotion(const MotionRef& motion, int loop);
    void SetFrame(float frame);
    void SetBlendWeight(float weight);
    void Update();
    void Draw() override;
    // The bone's world matrix, or null for a bone the model lacks.
    const Matrix4* FindBone(int bone);
    // Poses a bone (a bone the model lacks is ignored; recorded).
    void SetBoneMatrix(int bone, const Matrix4* m);
    Vector3 scale = {1.0f, 1.0f, 1.0f};
    Matrix4 world;
    bool translucent = false;
    float opacity = 1.0f;

private:
    int id_;
    Matrix4 bones_[kBoneCount];
};
namespace PackHolder32 {
void Load(const void* data, const void* textures);
void Unload();
SkeletonModel* Create(int id);
}  // namespace PackHolder32

// hostcore's keeper of the model transforms a job scene's skeleton models
// are posed with; the scene makes one and holds it while it runs (made and
// destroyed are recorded).
class QwTransformManager {
public:
    QwTransformManager();
    ~QwTransformManager();
    QwTransformManager(const QwTransformManager&) = delete;
    QwTransformManager& operator=(const QwTransformManager&) = delete;
};
