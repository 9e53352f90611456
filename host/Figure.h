// hostcore's animated figures of characters, which play the motions of
// host/Motion.h.
#pragma once
#include <cstdint>

#include "host/Matrix.h"
#include "host/ModelData.h"
#include "host/Motion.h"
#include "host/ObjectManager.h"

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
    // Drawn with `m` as its world matrix in place of its own placement (a
    // figure carried on another's node). Recorded with m's first row and
    // its translation.
    void DrawWithMatrix(const Matrix4* m);

    // The model-space matrix of the node named by `nodeKey` (HashName of its
    // name) into `out`: its own placement in the skeleton, then the matrix a
    // scene set for it. False (out untouched) when the figure has no such node.
    bool GetNodeMatrix(uint32_t nodeKey, Matrix4* out);
    // The matrix applied to the node before its placement; ignored for a
    // node the figure does not have.
    void SetNodeMatrix(uint32_t nodeKey, const Matrix4* matrix);
    // Drops the matrix a scene set for the node (the node goes back to its
    // own placement); `mode` is passed through.
    void ClearNodeMatrix(uint32_t nodeKey, int mode);
    // The translation of the node named by `nodeKey` in model space into
    // `out`; false (out untouched) when the figure has no such node.
    bool FindNode(uint32_t nodeKey, Vector3* out);
    // Drawn translucent (enabled) with the opacity 0..1.
    void SetTranslucent(int enabled);
    void SetOpacity(float opacity);
    // The model's variant (its texture set), as the object it was made from offers.
    void SetVariant(int variant);
    // Model parts switched on (on non-zero) or off by bit (a figure type's
    // own parts); recorded.
    void SetPartFlag(uint32_t flag, int on);
    uint32_t PartFlags() const { return partFlags_; }
    // The model's flag A (1 as made); a scene clears it while the figure
    // plays a paired scene of its own. Recorded; the stand-in draws alike.
    void SetFlagA(int flag);
    int FlagA() const { return flagA_; }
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
    // Poses the motion SetMotion gave at motion frame `frame` (its root and
    // limb moves as SetFrame on layer 0 gives them); `weight` and `ticks`
    // (the same time in the caller's ticks) are passed through. Recorded.
    void SetMotionTime(float weight, float frame, float ticks);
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
    // A second skeleton carried with the figure (shared with the giver),
    // posed with the figure from now on (null: none).
    void SetSkeleton(const SkeletonRef& skeleton);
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
    int flagA_ = 1;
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
    // Each node of the carried skeleton where the figure's node of its name
    // is in the world (at the figure's origin when it has none).
    void PoseSkeleton();
    SkeletonRef skeleton_;
    uint8_t editRecord_[kEditRecordSize] = {};
    ColorArgb highlight_ = {};
    FigureDescription description_;
};

// The expression block of a hostess figure: three faces and the one chosen.
namespace ExpressionBlock {
void SetFaces(Figure* figure, uint32_t neutral, uint32_t happy, uint32_t unhappy);
void Select(Figure* figure, int expression);
// Whether the face talks (the speaker of the script's line).
void SetTalking(Figure* figure, int talking);
}  // namespace ExpressionBlock
