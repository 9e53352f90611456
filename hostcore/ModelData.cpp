// The model sets of the stand-in: model files of our own small format (see
// host/ModelData.h), parsed with every count checked against the file.
#include "host/ModelData.h"

#include <cstring>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/Layout.h"
#include "host/Matrix.h"
#include "host/Motion.h"
#include "host/Trace.h"

namespace {
constexpr uint32_t kModelDataMagic = 0x4C444D51u;  // "QMDL"
constexpr uint32_t kModelDataNameSize = 16;
}  // namespace

void ModelPart::SetFlags(uint32_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }
void ModelPart::SetMaterialColour(ColorArgb c) { colour = c; }
void ModelPart::SetTexture(const TextureEntry* t) {
    HOST_CALL(t ? t->Key() : 0u);
    texture = t;
}
void ModelPart::SetTextureWindow(float u, float v, float width, float height) {
    textureOffset[0] = u;
    textureOffset[1] = v;
    textureScale[0] = width;
    textureScale[1] = height;
}

bool ModelData::Load(const void* data, uint32_t size, LayoutTextureManager* textures) {
    return HOST_RETURN(Read(data, size, textures), size);
}

bool ModelData::LoadFromPack(const void* data, uint32_t size, const TextureManagerRef& textures) {
    return HOST_RETURN(Read(data, size, textures.get()), data, size, static_cast<const void*>(textures.get()));
}

// FindLod in the model library uses this first key to choose the model for level 0.
uint32_t ModelData::GetNameKey() const { return models_.empty() ? 0u : models_.front()->key; }

// Everything is parsed into local lists and added to models_ only after the whole file has passed,
// so a failed read changes nothing and requests no textures. Each model is 16 bytes of key, motion
// length and two counts, then 4 bytes a part and 16 a texture name: 2 parts and 1 texture take 16
// + 8 + 16 = 40 bytes.
bool ModelData::Read(const void* data, uint32_t size, LayoutTextureManager* textures) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < 8 || ReadU32LE(p) != kModelDataMagic) return false;
    const uint32_t count = ReadU32LE(p + 4);
    std::vector<std::unique_ptr<Model>> read;
    std::vector<std::string> names;
    uint64_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 16 > size) return false;
        auto m = std::make_unique<Model>();
        m->key = ReadU32LE(p + at);
        m->motionLength = ReadF32LE(p + at + 4);
        // The counts are widened to 64 bits so that the size check cannot wrap: 0x40000000 parts
        // times 4 would be 0 in 32 bits and pass.
        const uint64_t parts = ReadU32LE(p + at + 8);
        const uint64_t texs = ReadU32LE(p + at + 12);
        at += 16;
        if (at + parts * 4 + texs * kModelDataNameSize > size) return false;
        for (uint64_t k = 0; k < parts; ++k) m->parts.push_back(ReadU32LE(p + at + 4 * k));
        at += parts * 4;
        for (uint64_t k = 0; k < texs; ++k) {
            // The extra zero byte ends a name that fills all 16 bytes.
            char name[kModelDataNameSize + 1] = {};
            std::memcpy(name, p + at + k * kModelDataNameSize, kModelDataNameSize);
            names.emplace_back(name);
        }
        at += texs * kModelDataNameSize;
        read.push_back(std::move(m));
    }
    // Only the pointers move, so a Model found earlier keeps its address when another file is
    // loaded.
    for (auto& m : read) models_.push_back(std::move(m));
    if (textures)
        for (const std::string& n : names) textures->Request(n.c_str());
    return true;
}

// Loading does not refuse equal keys; the model loaded first wins.
const ModelData::Model* ModelData::Find(uint32_t key) const {
    for (const auto& m : models_)
        if (m->key == key) return m.get();
    return nullptr;
}

// Gives 1 only for a model with a motion longer than zero; a model that is not found sets the
// length back to 0.
int QwMotionData::BindModel(const ModelData* data, uint32_t key) {
    const ModelData::Model* m = data ? data->Find(key) : nullptr;
    length_ = m ? m->motionLength : 0.0f;
    return m && m->motionLength > 0.0f ? 1 : 0;
}

// The key must be the given model's own, or the call acts as if there were no model.
int QwMotionData::BindModel(const ModelData::Model* model, uint32_t key) {
    const bool bound = model && model->key == key;
    length_ = bound ? model->motionLength : 0.0f;
    return bound && model->motionLength > 0.0f ? 1 : 0;
}

// `out` is emptied first, so an index out of range leaves it null rather than holding the former
// skeleton.
bool ModelData::CreateSkeleton(SkeletonRef* out, int index) const {
    out->reset();
    if (index >= 0 && index < Count()) out->reset(new Skeleton(*models_[size_t(index)]));
    return HOST_RETURN(bool(*out), index, *out ? (*out)->NodeCount() : 0);
}

Skeleton::Skeleton(const ModelData::Model& model) : model_(model) {
    for (uint32_t key : model.parts) {
        SkeletonNode node;
        node.key_ = key;
        Matrix::SetIdentity(&node.world_);
        nodes_.push_back(node);
    }
}

void Skeleton::AttachMotion(const boost::shared_ptr<QwMotionData>& motion) {
    HOST_CALL(model_.key, motion ? motion->Length() : 0.0f);
    motion_ = motion;
}

// Attaching restarts the time at 0, even for the motion already attached.
void Skeleton::AttachMotion(const MotionRef& motion) {
    HOST_CALL(static_cast<const void*>(this), model_.key, motion ? motion->GetKey() : 0u);
    attached_ = motion;
    time_ = 0.0f;
}

void Skeleton::SetMotionTime(const MotionRef& motion, float time) {
    HOST_CALL(static_cast<const void*>(this), motion ? motion->GetKey() : 0u, time);
    // A time meant for another motion is ignored, so a caller still holding a replaced motion
    // cannot move the clock of the new one.
    if (motion && motion == attached_) time_ = time;
}

// Copies the key, time and root offset of the moment; UpdateMatrices and GetPosedTime work from
// such a copy. A new time therefore shows only after SetMotionTime, ApplyMotion and UpdateMatrices
// have run in that order. With no motion attached the last pose stays.
void Skeleton::ApplyMotion(int layer) {
    HOST_CALL(static_cast<const void*>(this), layer, attached_ ? attached_->GetKey() : 0u, time_);
    if (!attached_) return;
    posedKey_ = attached_->GetKey();
    posedTime_ = time_;
    posedForward_ = attached_->RootOffset(time_);
}

void Skeleton::UpdateMatrices(int layer) {
    HOST_CALL(static_cast<const void*>(this), layer, posedForward_);
    for (SkeletonNode& n : nodes_) {
        Matrix::SetIdentity(&n.world_);
        // Each node gets the same matrix, the identity moved by the root offset: an offset of 2.5
        // puts 2.5 in element 14 of them all.
        n.world_.m[14] = posedForward_;
    }
}

const SkeletonNode* Skeleton::FindNode(uint32_t key) const {
    for (const SkeletonNode& n : nodes_)
        if (n.key_ == key) return &n;
    return nullptr;
}

// The instance keeps its own copy of the model, so it does not depend on the ModelData it came
// from. own_ must stay declared before model_, whose initializer reads it.
ModelInstance::ModelInstance(const ModelData::Model* model)
    : own_(model ? std::make_shared<const ModelData::Model>(*model) : nullptr), model_(own_.get()) {
    if (!model) return;
    for (uint32_t key : model->parts) {
        ModelPart part;
        part.key = key;
        parts_.push_back(part);
    }
}

// The copy shares the constant model but has its own parts, so changing a colour or flag on one
// leaves the other as it was. The attached motion and frame are not carried over. The caller owns
// the result and may hand it to QwLod::SetLevel.
ModelInstance* ModelInstance::Copy(int) const {
    ModelInstance* copy = new ModelInstance(nullptr);
    copy->own_ = own_;
    copy->model_ = model_;
    copy->parts_ = parts_;
    return copy;
}

ModelPart* ModelInstance::FindPart(uint32_t key) {
    for (ModelPart& p : parts_)
        if (p.key == key) return &p;
    return nullptr;
}

void ModelInstance::AttachMotion(const QwMotionData* motion) { motion_ = motion; }
void ModelInstance::SetFrame(float seconds) { frame_ = seconds; }
void ModelInstance::ApplyPose(int) {}

QwLod::QwLod() { HostTrace::ObjectCreated(this); }
QwLod::~QwLod() { HostTrace::ObjectReleased(this); }

// A key that is not found empties the level, while a level out of range changes nothing.
bool QwLod::SetModel(int level, const ModelData* data, uint32_t key) {
    if (level < 0 || level >= kLevels) return false;
    const ModelData::Model* m = data ? data->Find(key) : nullptr;
    levels_[level].reset(m ? new ModelInstance(m) : nullptr);
    return HOST_RETURN(m != nullptr, static_cast<const void*>(this), level, key);
}

ModelInstance* QwLod::GetLevel(int level) const {
    return level >= 0 && level < kLevels ? levels_[level].get() : nullptr;
}

// Ownership passes in every case: an instance for a level out of range is deleted at once, so the
// caller must not use it afterwards.
void QwLod::SetLevel(int level, ModelInstance* instance) {
    if (level < 0 || level >= kLevels) {
        delete instance;
        return;
    }
    levels_[level].reset(instance);
}

void QwLod::SetSkeleton(const SkeletonRef& skeleton) {
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(skeleton.get()));
    skeleton_ = skeleton;
}

void QwLod::Prepare(int) {}

void QwLod::Draw(int level) {
    const ModelInstance* i = GetLevel(level);
    if (!i) return;
    ++draws_;
    // A skeleton's posed time takes the place of the instance's own frame in the trace.
    HOST_CALL(static_cast<const void*>(this), i->Key(), skeleton_ ? skeleton_->GetPosedTime() : i->Frame());
}

PartAnimator::PartAnimator() { HostTrace::ObjectCreated(this); }
PartAnimator::~PartAnimator() { HostTrace::ObjectReleased(this); }

bool PartAnimator::Bind(const ModelData::Model* model, ModelInstance* instance, int) {
    model_ = model;
    instance_ = instance;
    time_ = 0.0f;
    return model != nullptr && instance != nullptr;
}

void PartAnimator::SetPlayMode(int mode) { playMode_ = mode; }

void PartAnimator::Retarget(QwLod*, QwLod*) { time_ = 0.0f; }

void PartAnimator::Advance(float dt) {
    if (!model_ || !instance_) return;
    time_ += dt;
    const float length = model_->motionLength;
    if (length > 0.0f && time_ >= length) {
        if (playMode_ == 2) {
            while (time_ >= length) time_ -= length;
        } else {
            time_ = length;
        }
    }
    instance_->SetFrame(time_);
}
