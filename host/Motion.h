// hostcore's motions: the motion library a scene fills with motion packs and
// single motion entries by key, and the figures (models still loading).
#pragma once
#include <cstdint>
#include <vector>

class MotionLibrary {
public:
    MotionLibrary();
    ~MotionLibrary();
    // Load a motion pack of `size` bytes: it starts with a 32-bit word, so a
    // shorter entry is refused (recorded). Null data (a missing resource) is ignored.
    void LoadPack(const void* data, uint32_t size, int a, int b);
    void AddEntry(uint32_t key, const void* data, uint32_t size);

private:
    friend struct MotionAccess;
    // The first word of each pack loaded (tells packs apart after their
    // temporary memory is gone) and the keys of the entries added.
    std::vector<uint32_t> packTags_;
    std::vector<uint32_t> entries_;
};

// A model still loading (fighter figures).
class Figure {
public:
    bool IsDone();
    void Update();
};
