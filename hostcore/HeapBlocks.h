// The live blocks of one of the stand-in's heaps: what a test counts and what
// a reset frees.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

class HeapBlocks {
public:
    void* Alloc(size_t bytes) {
        void* p = std::malloc(bytes ? bytes : 1);
        if (p) blocks_.push_back(p);
        return p;
    }
    // A block this heap did not give out is left alone.
    void Free(const void* block) {
        auto it = std::find(blocks_.begin(), blocks_.end(), block);
        if (it == blocks_.end()) return;
        blocks_.erase(it);
        std::free(const_cast<void*>(block));
    }
    void FreeAll() {
        for (const void* p : blocks_) std::free(const_cast<void*>(p));
        blocks_.clear();
    }
    size_t Count() const { return blocks_.size(); }

private:
    std::vector<const void*> blocks_;
};
