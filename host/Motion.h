// hostcore's motions: the motion library a scene fills with motion packs and
// single motion entries by key, the motion data it hands out by key, and the
// animated figures of characters.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <vector>

#include "host/Matrix.h"
#include "host/ObjectManager.h"

// One motion of a library. Its length is counted in motion frames. A motion
// may carry its root forward: `rootStep` units along the figure's facing
// (model +z) each motion frame for its first `rootFrames` frames (0: the
// whole motion); the whole skeleton moves with the root. It may also reach
// out with one limb: the node named by `MotionLimbReach::node` moves forward
// along the facing, from nothing at frame `start` to `reach` units at `full`
// and back to nothing at `end` (straight lines between them), on top of the
// root.
struct MotionLimbReach {
    uint32_t node = 0;  // HashName of the node's name; 0: no limb reaches
    float reach = 0.0f;
    int start = 0;
    int full = 0;
    int end = 0;
};
class MotionData {
public:
    typedef MotionLimbReach LimbReach;
    MotionData(uint32_t key, int frameCount, float rootStep = 0.0f, int rootFrames = 0,
               const LimbReach& limb = LimbReach());
    ~MotionData();
    MotionData(const MotionData&) = delete;
    MotionData& operator=(const MotionData&) = delete;

    uint32_t GetKey() const { return key_; }
    int GetFrameCount() const { return frameCount_; }
    float GetRootStep() const { return rootStep_; }
    // The frame the root stops at: its moving frames, never past the motion's end.
    int GetRootFrames() const;
    // How far the root has moved forward at motion frame `frame`.
    float RootOffset(float frame) const;
    const LimbReach& GetLimbReach() const { return limb_; }
    // How far the reaching limb is out at motion frame `frame` (0 outside its
    // frames or without one).
    static float LimbOffset(const LimbReach& limb, float frame);

private:
    uint32_t key_;
    int frameCount_;
    float rootStep_;
    int rootFrames_;
    LimbReach limb_;
};
typedef boost::shared_ptr<MotionData> MotionRef;

// A face expression of a face library: what a figure's face shows while the
// motion of the same name plays.
class FaceExpression {
public:
    explicit FaceExpression(uint32_t key) : key_(key) {}
    uint32_t GetKey() const { return key_; }

private:
    uint32_t key_;
};

// The faces of a scene by key ("PLM"). A face found stays valid until Clear.
class FaceLibrary {
public:
    FaceLibrary();
    ~FaceLibrary();
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;
    // A face pack of `size` bytes: in hostcore's pack format one face per
    // entry; shorter than a word is refused, other data holds no face. Null
    // data (a missing resource) is ignored.
    void LoadPack(const void* data, uint32_t size, int a, int b);
    // One face entry by key (empty data adds none).
    void AddEntry(uint32_t key, const void* data, uint32_t size);
    void Clear();
    // The face `key` of `library`, null when it has none (or no library).
    static const FaceExpression* Find(FaceLibrary* library, uint32_t key);
    static const FaceExpression* FindByName(FaceLibrary* library, const char* name);

private:
    std::map<uint32_t, boost::shared_ptr<FaceExpression>> faces_;
};

class MotionLibrary {
public:
    MotionLibrary();
    ~MotionLibrary();
    // Load a motion pack of `size` bytes: it starts with a 32-bit word, so a
    // shorter entry is refused (recorded). Null data (a missing resource) is
    // ignored. A pack in hostcore's pack format gives one motion per entry;
    // any other data holds no motion (its first word is kept). A figure built
    // with this library loads its motion sets into it (Figure::Build).
    void LoadPack(const void* data, uint32_t size, int a, int b);
    // A motion entry: its second word, when there is one and it is not 0, is
    // the motion's frame count; otherwise the default length. A third word
    // (signed, thousandths of a unit) is the root's move each motion frame,
    // a fourth the frames it moves for (0 or none: the whole motion). Five
    // more words give a limb's reach: the node's name key, the reach (signed,
    // thousandths of a unit) and its start, full and end frames; an entry
    // that stops short of all five has no limb reach.
    void AddEntry(uint32_t key, const void* data, uint32_t size);
    // Forget every pack and motion.
    void Clear();

    // The motion `key` of `library` into `out` (emptied when the library has
    // no such motion, or there is no library); whether it was found.
    static bool Find(MotionLibrary* library, MotionRef* out, uint32_t key);

private:
    friend struct MotionAccess;
    const MotionRef& Put(uint32_t key, int frameCount, float rootStep = 0.0f, int rootFrames = 0,
                         const MotionData::LimbReach& limb = MotionData::LimbReach());

    // The first word of each pack loaded (tells packs apart after their
    // temporary memory is gone) and the keys of the entries added.
    std::vector<uint32_t> packTags_;
    std::vector<uint32_t> entries_;
    // The motions by key, and whether a figure's motion sets were loaded
    // (see Figure::Build).
    std::map<uint32_t, MotionRef> motions_;
    bool figureSets_ = false;
};

// An animated figure the object manager builds (ObjectManager::
// CreateCharacter / CreateFigure): a skeleton of named nodes posed in model
// space, placed in the world by its position, rotation and scale. It may
// still be loading after it is made (IsDone).
class Figure : public SceneObject {
public:
    static constexpr int kNodeCount = 21;
    // The node every figure is rooted at (its model-space origin moves with
    // the motion); the town follows it.
    static constexpr uint32_t kRootNodeKey = 0x4A6F7411u;

    Figure();
    bool IsDone();
    // The figure's own update entry (advances its loading and animation).
    void Update();
    // The figure's draw entry.
    void Draw() override;

    // The model-space matrix of the node named by `nodeKey` (HashName of its
    // name) into `out`: its own placement in the skeleton, then the matrix a
    // scene set for it. False (out untouched) when the figure has no such node.
    bool GetNodeMatrix(uint32_t nodeKey, Matrix4* out);
    // The matrix applied to the node before its placement; ignored for a
    // node the figure does not have.
    void SetNodeMatrix(uint32_t nodeKey, const Matrix4* matrix);
    // The translation of the node named by `nodeKey` in model space into
    // `out`; false (out untouched) when the figure has no such node.
    bool FindNode(uint32_t nodeKey, Vector3* out);
    // Drawn translucent (enabled) with the opacity 0..1.
    void SetTranslucent(int enabled);
    void SetOpacity(float opacity);
    // The model's variant (its texture set), as the object it was made from offers.
    void SetVariant(int variant);
    // Model parts switched on by bit (a figure type's own parts); recorded.
    void SetPartFlag(uint32_t flag);
    uint32_t PartFlags() const { return partFlags_; }
    // How worn model part `part` (0..3) looks, 0..1; `blend` mixes the look
    // with the part's own texture. Parts outside 0..3 are ignored.
    void SetDamageLook(int part, float amount, bool blend);
    float DamageLook(int part) const { return part >= 0 && part < 4 ? damageLook_[part] : 0.0f; }
    void SetFrame(int layer, float frame);
    // The frame last set on any layer.
    float GetFrame() const { return lastFrame_; }
    void SetBlendWeight(float weight);
    // Start `motion` on the figure (loop 1 repeats it); EndBlend drops the
    // pose blended from. The motion's root movement (none without a motion)
    // moves every node by the frame set on layer 0, its limb reach the one node.
    void SetMotion(const MotionRef& motion, int loop);
    void EndBlend();
    // The face: a face motion by key and how far it is blended in (0..1);
    // AdvanceTime runs the figure's own clock (its face and cloth).
    void SetFaceMotion(uint32_t faceKey);
    void SetFaceBlend(float amount);
    void AdvanceTime(float seconds);
    // A per-figure setting its builder's caller picks (passed through).
    void SetOption(int option);
    // The face shown over the motion (null: the model's own face).
    void SetFace(const FaceExpression* face);
    uint32_t GetFaceKey() const { return faceKey_; }
    // The motion its mouth plays while the figure speaks.
    void SetTalkMotion(const MotionRef& motion);
    void SetTalking(int talking);
    // A value the figure eases toward by its owner's steps (hostcore's use).
    float GetEasedValue() const { return eased_; }
    void SetEasedValue(float value);
    // A second model carried with the figure (a hostess's accessory) and
    // whether it is drawn.
    void AttachExtraModel(const void* model, const void* texture);
    void SetExtraModelVisible(int visible);
    // The graphics work area the figure is built in.
    void SetWorkBuffer(void* buffer, uint32_t size);
    // The figure's own position, for callers that move it in place.
    Vector3* GetPositionRef() { return &position_; }
    const Vector3& GetRotation() const { return rotation_; }
    void SetRotation(const Vector3* radians);
    void SetScale(const Vector3* scale);
    void SetPosition(const Vector3* position);
    // How much larger than the standard model the figure was built.
    float GetBodyScale();
    // The opacity as the battle's fades give it: clamped to 0..1, drawn with
    // once the figure is translucent (the same value SetOpacity sets).
    void SetAlpha(float alpha);
    // An edit figure recoloured in place from a character record and its
    // appearance block, its body values taken from the record, and the
    // colour a highlighted channel is drawn with. The stand-in keeps the
    // bytes it was given (kEditRecordSize of the record).
    static constexpr uint32_t kEditRecordSize = 336;
    void ApplyColors(const uint8_t* record, const uint8_t* appearance);
    void ApplyBodyValues(const uint8_t* record);
    void SetHighlight(ColorArgb colour);

private:
    friend class ObjectManager;
    friend struct FigureAccess;
    friend struct ModelPackAccess;
    // Takes a copy of the description and hands its data blocks to the
    // description's callback; an edit figure takes its size from the block.
    void Build(const FigureDescription* description, bool edit);
    struct Node {
        uint32_t key;
        Matrix4 placement;
        Matrix4 local;
    };
    Node nodes_[kNodeCount];
    Vector3 position_;
    Vector3 rotation_;
    Vector3 scale_;
    float frame_;
    float blendWeight_;
    float bodyScale_;
    int draws_;
    int translucent_ = 0;
    float opacity_ = 1.0f;
    int variant_ = 0;
    uint32_t partFlags_ = 0;
    float damageLook_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t faceKey_ = 0;
    float eased_ = 0.0f;
    float lastFrame_ = 0.0f;
    // The playing motion's root movement (kept by value: the figure holds no
    // reference to the motion).
    float rootStep_ = 0.0f;
    int rootFrames_ = 0;
    MotionData::LimbReach limb_;
    // The node the limb reach moves (-1: none) and both forward moves at the
    // frame set on layer 0.
    int limbNode_ = -1;
    float rootForward_ = 0.0f;
    float limbForward_ = 0.0f;
    void UpdateForward();
    uint8_t editRecord_[kEditRecordSize] = {};
    ColorArgb highlight_ = {};
    FigureDescription description_;
};

// A character's motion controller: where the motion is (frames), its length,
// speed and loop; Update advances it by seconds at 30 frames a second and
// sets `ended` when a non-looping motion has played out.
struct CharacterMotion {
    float position = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    uint8_t ended = 0;
    int32_t loop = 1;
    void Update(float seconds);
};

// The expression block of a hostess figure: three faces and the one chosen.
namespace ExpressionBlock {
void SetFaces(Figure* figure, uint32_t neutral, uint32_t happy, uint32_t unhappy);
void Select(Figure* figure, int expression);
// Whether the face talks (the speaker of the script's line).
void SetTalking(Figure* figure, int talking);
}  // namespace ExpressionBlock
