// hostcore's model sets: model files read into one set, the textures they
// name, level-of-detail drawables over the set's models, part lookups and
// the part animator that plays a model's own animation.
//
// The stand-in's model file ("QMDL"): a u32 model count, then per model its
// u32 key, f32 motion length (seconds; 0: no motion), u32 part count, u32
// texture count, the part keys (u32 each) and the texture names (16 bytes
// each, zero-padded). Everything is little-endian.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "host/Graphics.h"  // Matrix4
#include "host/Layout.h"    // the texture manager models name their textures with
#include "host/MotionRef.h"
#include "host/Types.h"

class Skeleton;
typedef boost::shared_ptr<Skeleton> SkeletonRef;
class QwLod;
typedef boost::shared_ptr<QwLod> LodRef;

// One named part of a model: its render flags and its material's colour,
// texture and texture window.
struct ModelPart {
    uint32_t key = 0;
    uint32_t flags = 0;
    ColorArgb colour{0xFFFFFFFFu};
    const TextureEntry* texture = nullptr;
    float textureOffset[2] = {0.0f, 0.0f};
    float textureScale[2] = {1.0f, 1.0f};
    void SetFlags(uint32_t mask, bool on);
    void SetMaterialColour(ColorArgb c);
    void SetTexture(const TextureEntry* t);
    void SetTextureWindow(float u, float v, float width, float height);
};

class ModelData {
public:
    struct Model {
        uint32_t key;
        float motionLength;
        std::vector<uint32_t> parts;
    };
    // Adds the models of one file and requests the textures they name from
    // `textures` (may be null): pending entries until given their images. False for a file that is
    // not a model file or runs past its size; nothing of it is kept.
    bool Load(const void* data, uint32_t size, LayoutTextureManager* textures);
    // The same for the model file of one pack entry, its textures requested
    // from the shared texture set `textures` (may be empty).
    bool LoadFromPack(const void* data, uint32_t size, const TextureManagerRef& textures);
    // The name key of the set's first model (a pack entry's file holds one);
    // 0 for an empty set.
    uint32_t GetNameKey() const;
    const Model* Find(uint32_t key) const;
    int Count() const { return int(models_.size()); }
    // A skeleton of the set's model number `index` (its parts are the
    // nodes) into `out`; false (out emptied) when there is no such model.
    bool CreateSkeleton(SkeletonRef* out, int index) const;

private:
    bool Read(const void* data, uint32_t size, LayoutTextureManager* textures);
    std::vector<std::unique_ptr<Model>> models_;  // stable while more files are added
};

class QwMotionData {
public:
    // Non-zero when the set's model `key` has a motion.
    int BindModel(const ModelData* data, uint32_t key);
    // The same for one model (a skeleton's), when it is model `key`.
    int BindModel(const ModelData::Model* model, uint32_t key);
    float Length() const { return length_; }

private:
    float length_ = 0.0f;
};

// One node of a skeleton: its name key and where it is in the world.
class SkeletonNode {
public:
    uint32_t Key() const { return key_; }
    // The node's world matrix as last posed (the translation in row 3).
    const Matrix4* GetMatrix() const { return &world_; }

private:
    friend class Skeleton;
    friend class Figure;  // poses the node
    uint32_t key_ = 0;
    Matrix4 world_{};
};

// A skeleton built from a model of a set: a node for each of the model's
// parts. It keeps a copy of its model, so it outlives the set it came from.
// It is posed in one of two ways. Carried by a figure (Figure::SetSkeleton),
// its nodes are put where the figure's own nodes of the same names are, and
// a node the figure lacks at the figure's origin; the model's own motion
// attached then is kept, not played. Standing alone (a prop), it is posed by
// a motion of a motion library: AttachMotion, SetMotionTime, ApplyMotion,
// then UpdateMatrices places the nodes. The stand-in's pose moves every node
// with the motion's root (MotionData::RootOffset) along the model's +z from
// the origin: a motion places its prop in the room.
class Skeleton {
public:
    explicit Skeleton(const ModelData::Model& model);
    const ModelData::Model* GetModel() const { return &model_; }
    void AttachMotion(const boost::shared_ptr<QwMotionData>& motion);
    const QwMotionData* GetMotion() const { return motion_.get(); }
    // The library motion the skeleton is posed by from now on (empty: none;
    // the pose stays as last applied).
    void AttachMotion(const MotionRef& motion);
    const MotionData* GetAttachedMotion() const { return attached_.get(); }
    // The time (motion frames) of the attached motion the next ApplyMotion
    // poses at; a motion other than the attached one is ignored (recorded).
    void SetMotionTime(const MotionRef& motion, float time);
    // Layer `layer` of the pose takes the attached motion at its time; a
    // skeleton without a motion keeps its pose.
    void ApplyMotion(int layer);
    // The nodes' world matrices from the pose.
    void UpdateMatrices(int layer);
    // The motion key (0: never posed) and time of the last pose applied.
    uint32_t GetPosedMotionKey() const { return posedKey_; }
    float GetPosedTime() const { return posedTime_; }
    // The node named by `key`; null when the skeleton has none.
    const SkeletonNode* FindNode(uint32_t key) const;
    int NodeCount() const { return int(nodes_.size()); }

private:
    friend class Figure;  // poses the nodes
    ModelData::Model model_;
    std::vector<SkeletonNode> nodes_;
    boost::shared_ptr<QwMotionData> motion_;
    MotionRef attached_;
    float time_ = 0.0f;
    uint32_t posedKey_ = 0;
    float posedTime_ = 0.0f;
    float posedForward_ = 0.0f;  // the root's move at the pose
};

// An instance of one model of a set: its parts and the frame it is posed at.
// It keeps a copy of its model (shared with its copies), so it outlives the
// set it came from.
class ModelInstance {
public:
    ModelInstance(const ModelData::Model* model);
    // A copy sharing the model data (`mode` 2: parts copied, frame 0).
    ModelInstance* Copy(int mode) const;
    ModelPart* FindPart(uint32_t key);
    void AttachMotion(const QwMotionData* motion);
    void SetFrame(float seconds);
    void ApplyPose(int layer);
    // Render flags of the whole instance (the shadow's 0x800).
    void SetFlags(uint32_t mask, bool on) { flags_ = on ? (flags_ | mask) : (flags_ & ~mask); }
    uint32_t Flags() const { return flags_; }
    uint32_t Key() const { return model_ ? model_->key : 0; }
    float Frame() const { return frame_; }
    const ModelData::Model* Model() const { return model_; }

private:
    std::shared_ptr<const ModelData::Model> own_;
    const ModelData::Model* model_;
    std::vector<ModelPart> parts_;
    const QwMotionData* motion_ = nullptr;
    float frame_ = 0.0f;
    uint32_t flags_ = 0;
};

// A drawable of up to eight detail levels, each a model instance it owns.
class QwLod {
public:
    static constexpr int kLevels = 8;
    QwLod();
    ~QwLod();
    QwLod(const QwLod&) = delete;
    QwLod& operator=(const QwLod&) = delete;
    // Level `level` becomes an instance of the set's model `key`; false (and
    // the level empty) when the set has no such model.
    bool SetModel(int level, const ModelData* data, uint32_t key);
    ModelInstance* GetLevel(int level) const;
    // Takes `instance` (owned from now on) as level `level`.
    void SetLevel(int level, ModelInstance* instance);
    // The skeleton the drawable is posed by (shared with the giver; empty:
    // none, the level's own frame).
    void SetSkeleton(const SkeletonRef& skeleton);
    const Skeleton* GetSkeleton() const { return skeleton_.get(); }
    void Prepare(int level);
    // Drawn with the current model matrix, opacity and render states; the
    // frame recorded is the level's own, or with a skeleton the time of the
    // skeleton's last pose.
    void Draw(int level);
    int Draws() const { return draws_; }

private:
    std::unique_ptr<ModelInstance> levels_[kLevels];
    SkeletonRef skeleton_;
    int draws_ = 0;
};

// Plays a model's own animation on an instance: time advances by the frame
// time and (play mode 2) loops over the model's motion length.
class PartAnimator {
public:
    PartAnimator();
    ~PartAnimator();
    PartAnimator(const PartAnimator&) = delete;
    PartAnimator& operator=(const PartAnimator&) = delete;
    bool Bind(const ModelData::Model* model, ModelInstance* instance, int mode);
    void SetPlayMode(int mode);
    // Hands the animation over to `to` (from `from`, may be null): starts
    // again at time 0.
    void Retarget(QwLod* to, QwLod* from);
    void Advance(float dt);
    float Time() const { return time_; }

private:
    const ModelData::Model* model_ = nullptr;
    ModelInstance* instance_ = nullptr;
    int playMode_ = 0;
    float time_ = 0.0f;
};
