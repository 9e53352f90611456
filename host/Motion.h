// hostcore's motions: the motion library a scene fills with motion packs and
// single motion entries by key, and the motion data it hands out by key (the
// animated figures that play them: host/Figure.h).
#pragma once
#include <cstdint>
#include <vector>

#include "host/MotionRef.h"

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
    // The faces by key; made once with the library.
    struct Faces;
    Faces* faces_;
};

class MotionLibrary {
public:
    MotionLibrary();
    ~MotionLibrary();
    MotionLibrary(const MotionLibrary&) = delete;
    MotionLibrary& operator=(const MotionLibrary&) = delete;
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
    // The same by the motion's name (its key is the name's hash; recorded).
    static bool FindByName(MotionLibrary* library, MotionRef* out, const char* name);

private:
    friend struct MotionAccess;
    const MotionRef& Put(uint32_t key, int frameCount, float rootStep = 0.0f, int rootFrames = 0,
                         const MotionData::LimbReach& limb = MotionData::LimbReach());

    // The first word of each pack loaded (tells packs apart after their
    // temporary memory is gone) and the keys of the entries added.
    std::vector<uint32_t> packTags_;
    std::vector<uint32_t> entries_;
    // The motions by key (made once with the library), and whether a
    // figure's motion sets were loaded (see Figure::Build).
    struct Motions;
    Motions* motions_;
    bool figureSets_ = false;
};

// A character's motion controller: where the motion is (frames), its length,
// speed and loop; Update advances it by seconds at 30 frames a second and
// sets `ended` when a non-looping motion has played out.
struct CharacterMotion {
    uint8_t playing = 0;  // a character's creation sets it (hostcore's flag)
    float position = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    uint8_t ended = 0;
    int32_t loop = 1;
    void Update(float seconds);
};

