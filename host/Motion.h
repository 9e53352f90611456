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

// One motion of a library. Its length is counted in motion frames.
class MotionData {
public:
    MotionData(uint32_t key, int frameCount);
    ~MotionData();
    MotionData(const MotionData&) = delete;
    MotionData& operator=(const MotionData&) = delete;

    uint32_t GetKey() const { return key_; }
    int GetFrameCount() const { return frameCount_; }

private:
    uint32_t key_;
    int frameCount_;
};
typedef boost::shared_ptr<MotionData> MotionRef;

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
    // the motion's frame count; otherwise the default length.
    void AddEntry(uint32_t key, const void* data, uint32_t size);
    // Forget every pack and motion.
    void Clear();

    // The motion `key` of `library` into `out` (emptied when the library has
    // no such motion, or there is no library); whether it was found.
    static bool Find(MotionLibrary* library, MotionRef* out, uint32_t key);

private:
    friend struct MotionAccess;
    const MotionRef& Put(uint32_t key, int frameCount);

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
    static constexpr int kNodeCount = 20;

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
    void SetFrame(int layer, float frame);
    void SetBlendWeight(float weight);
    // Start `motion` on the figure (loop 1 repeats it); EndBlend drops the
    // pose blended from.
    void SetMotion(const MotionRef& motion, int loop);
    void EndBlend();
    // The face: a face motion by key and how far it is blended in (0..1);
    // AdvanceTime runs the figure's own clock (its face and cloth).
    void SetFaceMotion(uint32_t faceKey);
    void SetFaceBlend(float amount);
    void AdvanceTime(float seconds);
    // A per-figure setting its builder's caller picks (passed through).
    void SetOption(int option);
    // The figure's own position, for callers that move it in place.
    Vector3* GetPositionRef() { return &position_; }
    void SetRotation(const Vector3* radians);
    void SetScale(const Vector3* scale);
    void SetPosition(const Vector3* position);
    // How much larger than the standard model the figure was built.
    float GetBodyScale();

private:
    friend class ObjectManager;
    friend struct FigureAccess;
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
    FigureDescription description_;
};

// The expression block of a hostess figure: three faces and the one chosen.
namespace ExpressionBlock {
void SetFaces(Figure* figure, uint32_t neutral, uint32_t happy, uint32_t unhappy);
void Select(Figure* figure, int expression);
}  // namespace ExpressionBlock
