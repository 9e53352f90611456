// hostcore's motions: the motion library a scene fills with motion packs and
// single motion entries by key, the motion data it hands out by key, and the
// figures (models still loading).
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <vector>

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
    // any other pack holds every motion, of the default length.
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
    // The motions by key, and whether a pack of unknown contents was loaded.
    std::map<uint32_t, MotionRef> motions_;
    bool holdsAny_ = false;
};

// A model still loading (fighter figures).
class Figure {
public:
    bool IsDone();
    void Update();
};
