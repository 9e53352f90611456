/*
 * Couples a model taken from a loaded pack with a motion clock that decides which frame it shows.
 * The factory's Load fills the pack that Create draws on, so it has to come first. Each Update
 * then settles a finished one-shot, advances the clock and passes the frame and blend weight on to
 * the model. The setters skip a missing model.
 */
#include "scene/common/arbeit/ArbeitSkeletonModel.h"

#include <algorithm>

#include "host/Matrix.h"
#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "host/Archive.h"
#include "host/ModelObjects.h"
#include "scene/common/arbeit/ArbeitResource.h"

ArbeitSkeletonModel::ArbeitSkeletonModel() : model(nullptr), visible(1), returnToBase(1) {}
ArbeitSkeletonModel::~ArbeitSkeletonModel() { Release(); }

void ArbeitSkeletonModel::Create(int id) {
    // A second Create would otherwise lose the old model without giving it back to the object
    // manager. The motions go too, so they must be set again afterwards.
    Release();
    model = PackHolder32::Create(id);
}

void ArbeitSkeletonModel::Release() {
    if (model) GetObjectManager()->Release(model);
    model = nullptr;
    motion.baseMotion.reset();
    motion.oneShotMotion.reset();
}

void ArbeitSkeletonModel::Draw() {
    if (model && visible) model->Draw();
}

bool ArbeitSkeletonModel::GetBoneMatrix(Matrix4* out, int bone) {
    if (!out) return false;
    const Matrix4* m = model ? model->FindBone(bone) : nullptr;
    if (!m) {
        // The output is usable even on failure: a missing model or bone gives identity, and only
        // the return value tells the two cases apart.
        Matrix::SetIdentity(out);
        return false;
    }
    Matrix::Copy(out, m);
    return true;
}

void ArbeitSkeletonModel::SetPosition(const Vector3* pos) {
    if (model && pos) model->position = *pos;
}
Vector3* ArbeitSkeletonModel::GetPosition(Vector3* out) {
    if (out) *out = model ? model->position : Vector3{0, 0, 0};
    return out;
}
void ArbeitSkeletonModel::SetRotation(const Vector3* angles) {
    if (model && angles) model->rotation = *angles;
}
void ArbeitSkeletonModel::SetScale(const Vector3* scale) {
    if (model && scale) model->scale = *scale;
}
void ArbeitSkeletonModel::SetMatrix(const Matrix4* world) {
    if (model && world) model->world = *world;
}
void ArbeitSkeletonModel::SetTranslucent(bool on) {
    if (model) model->translucent = on;
}
void ArbeitSkeletonModel::SetOpacity(float opacity) {
    if (model) model->opacity = opacity;
}

void ArbeitSkeletonModel::SetLoopMotion(const MotionRef& m, float blend) {
    // The clock is updated even without a model; the model is switched only when SetLoop returns
    // true.
    if (motion.SetLoop(m, blend) && model) model->SetMotion(m, 1);
}
void ArbeitSkeletonModel::PlayMotion(const MotionRef& m, float blend) {
    PlayMotionUntil(m, blend, ArbeitMotion::Length(m));
}
void ArbeitSkeletonModel::PlayMotionUntil(const MotionRef& m, float blend, float endFrame) {
    motion.PlayUntil(m, blend, endFrame);
    if (model) model->SetMotion(m, 1);
}

float ArbeitSkeletonModel::GetRemainingFrames() const {
    // With end 30 and time 12.5 this gives 17.5; a time past the end gives 0, not a negative
    // count.
    return IsMotionPlaying() ? std::max(motion.end - motion.time, 0.0f) : 0.0f;
}

void ArbeitSkeletonModel::Update(float dt) {
    // A hidden model's clock stands still, so a one-shot resumes where it stopped once the model
    // is visible again.
    if (!model || !visible) return;
    if (motion.ended) {
        // Without return to base the model keeps the one-shot's last pose.
        motion.oneShotMotion.reset();
        if (returnToBase) SetLoopMotion(motion.baseMotion, 0.3f);
        motion.ended = 0;
    }
    motion.Advance(dt);
    bool blendEnded = false;
    const float weight = motion.StepBlend(dt, &blendEnded);
    // The model gets whole frames while the clock keeps its fraction: time 12.7 shows frame 12.
    model->SetFrame(float(int(motion.time)));
    model->SetBlendWeight(weight);
    model->Update();
}

ArbeitSkeletonModelFactory::ArbeitSkeletonModelFactory() {}
ArbeitSkeletonModelFactory::~ArbeitSkeletonModelFactory() {}

void ArbeitSkeletonModelFactory::Load(ArbeitResource* res, int dataEntry, int textureEntry) {
    JobEntry data = {nullptr, 0}, textures = {nullptr, 0};
    if (res) res->TakeEntryPair(dataEntry, textureEntry, &data, &textures);
    PackHolder32::Load(data.data, textures.data);
    // The entries lie in the temporary heap, so the reset must wait until the pack has been loaded
    // from them.
    GetTempHeap()->Reset();
}

void ArbeitSkeletonModelFactory::Unload() { PackHolder32::Unload(); }
