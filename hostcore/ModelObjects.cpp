/*
 * Provides item and skeleton models that report their calls through HOST_CALL instead of drawing.
 * A holder's Load notes only whether data was given, and Create makes a model only while that note
 * stands. Each JobObject joins one shared list when constructed and leaves it when destroyed,
 * which lets the module's forget hook delete the ones still alive. Skeleton models also keep bone
 * matrices that callers can read and replace.
 */
#include "host/ModelObjects.h"

#include <algorithm>
#include <vector>

#include "host/Motion.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

struct JobObjectLinks {
    static LiveLinks<JobObject>& Of(JobObject* o) { return o->jobLive_; }
};

namespace {
struct ModelObjectsState {
    StandIn::LiveList<JobObject, JobObjectLinks> objects;
    bool itemPack = false;
    bool skeletonPack = false;
};
ModelObjectsState& ModelObjectsData() {
    static ModelObjectsState state;
    return state;
}

void ResetModelObjects() {
    ModelObjectsData().objects.Clear();
    ModelObjectsData() = ModelObjectsState();
}

// The overlay's models and effects go with it.
void ForgetModelObjectsOverlay() {
    // Back() is read afresh on each pass, so the loop ends only because ~JobObject takes the
    // object off the list. The release is traced first, while the address still belongs to a live
    // object.
    while (JobObject* o = ModelObjectsData().objects.Back()) {
        HostTrace::ObjectReleased(o);
        delete o;  // leaves the list
    }
    ModelObjectsData().itemPack = ModelObjectsData().skeletonPack = false;
}

StandIn::Module g_modelObjectsModule("ModelObjects", &ResetModelObjects, &ForgetModelObjectsOverlay);

template <typename T>
T* MadeModel(T* object) {
    HostTrace::ObjectCreated(object);
    return object;
}
}  // namespace

JobObject::JobObject() { ModelObjectsData().objects.PushBack(this); }
JobObject::~JobObject() { ModelObjectsData().objects.Remove(this); }

void ItemModel::Update(float dt) { HOST_CALL(static_cast<const void*>(this), dt); }
void ItemModel::Draw() { HOST_CALL(static_cast<const void*>(this), id_); }
void ModelPackHolder::Load(const void* data, const void* textures) {
    // A null pointer marks the pack as absent even after an earlier load; the contents are not
    // looked at.
    ModelObjectsData().itemPack = data != nullptr;
    HOST_CALL(data, textures);
}
void ModelPackHolder::Unload() {
    ModelObjectsData().itemPack = false;
    HOST_CALL();
}
ItemModel* ModelPackHolder::Create(int id) {
    ItemModel* m = ModelObjectsData().itemPack ? MadeModel(new ItemModel(id)) : nullptr;
    HOST_CALL(id, static_cast<const void*>(m));
    return m;
}

SkeletonModel::SkeletonModel(int id) : id_(id) {
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, so world starts as identity.
    for (int i = 0; i < 16; ++i) world.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    for (int b = 0; b < kBoneCount; ++b) {
        bones_[b] = world;
        bones_[b].m[12] = float(b);  // each bone one unit further along x
    }
}
void SkeletonModel::SetMotion(const MotionRef& motion, int loop) {
    HOST_CALL(static_cast<const void*>(this), motion ? motion->GetKey() : 0u, loop);
}
void SkeletonModel::SetFrame(float frame) { HOST_CALL(static_cast<const void*>(this), frame); }
void SkeletonModel::SetBlendWeight(float weight) { HOST_CALL(static_cast<const void*>(this), weight); }
void SkeletonModel::Update() { HOST_CALL(static_cast<const void*>(this)); }
void SkeletonModel::Draw() { HOST_CALL(static_cast<const void*>(this), id_); }
namespace {
// The stand-in's bones by name: a key is the name hash of one of these.
int BoneIndex(int bone) {
    // Small numbers count as plain indices before any hash is tried, so a hash below kBoneCount
    // would be read as an index.
    if (bone >= 0 && bone < SkeletonModel::kBoneCount) return bone;
    static const struct Keys {
        uint32_t of[SkeletonModel::kBoneCount];
        Keys() {
            static const char* const kNames[SkeletonModel::kBoneCount] = {"root", "bone",  "arm", "hand",
                                                                          "head", "spine", "leg", "foot"};
            for (int i = 0; i < SkeletonModel::kBoneCount; ++i) of[i] = HashName(kNames[i]);
        }
    } kKeys;
    // Hashes with the top bit set arrive as negative ints; the cast restores the unsigned value
    // for the comparison.
    for (int i = 0; i < SkeletonModel::kBoneCount; ++i)
        if (uint32_t(bone) == kKeys.of[i]) return i;
    return -1;
}
}  // namespace

// The pointer leads into the model's own array: it shows later SetBoneMatrix changes and lasts
// only as long as the model. An unknown bone gives null.
const Matrix4* SkeletonModel::FindBone(int bone) {
    HOST_CALL(static_cast<const void*>(this), bone);
    const int i = BoneIndex(bone);
    return i >= 0 ? &bones_[i] : nullptr;
}
void SkeletonModel::SetBoneMatrix(int bone, const Matrix4* m) {
    HOST_CALL(static_cast<const void*>(this), bone);
    const int i = BoneIndex(bone);
    if (m && i >= 0) bones_[i] = *m;
}
void PackHolder32::Load(const void* data, const void* textures) {
    ModelObjectsData().skeletonPack = data != nullptr;
    HOST_CALL(data, textures);
}
void PackHolder32::Unload() {
    ModelObjectsData().skeletonPack = false;
    HOST_CALL();
}
QwTransformManager::QwTransformManager() { HOST_CALL(static_cast<const void*>(this)); }
QwTransformManager::~QwTransformManager() { HOST_CALL(static_cast<const void*>(this)); }

// Depends on the skeleton flag alone; a loaded item pack does not help here.
SkeletonModel* PackHolder32::Create(int id) {
    SkeletonModel* m = ModelObjectsData().skeletonPack ? MadeModel(new SkeletonModel(id)) : nullptr;
    HOST_CALL(id, static_cast<const void*>(m));
    return m;
}
