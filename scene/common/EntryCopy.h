// A pack entry copied into overlay memory.
//
// Pack entries live in hostcore's temporary area, gone after the load step,
// so a reader that keeps one takes a copy. Every reader gets the entry's size
// with its data and checks it before it reads: the copy is made only of an
// entry at least as large as the reader's smallest valid one.
#pragma once
#include <cstdint>
#include <cstring>

#include "host/Console.h"
#include "scene/common/SceneMemory.h"

// A pack entry that is there but not of its shape (too short, records cut, a
// count past its end) is a damaged resource: the run cannot be trusted.
inline void ReportDamagedEntry(const char* what, uint32_t size, const char* problem) {
    HostError("%s: pack entry of %u bytes %s", what, unsigned(size), problem);
}

// Whole records of `recordSize` bytes in `size` bytes; a part record at the
// end is reported (it is never read).
inline uint32_t WholeRecords(const char* what, uint32_t size, uint32_t recordSize) {
    if (size % recordSize != 0) ReportDamagedEntry(what, size, "ends in a part record");
    return size / recordSize;
}

// `count` records of `recordSize` bytes claimed at byte `at` of a `size`-byte
// entry: the number that fits, a claim past the end reported.
inline uint32_t RecordsThatFit(const char* what, uint32_t size, uint32_t at, uint32_t count, uint32_t recordSize) {
    const uint32_t fits = at <= size ? (size - at) / recordSize : 0;
    if (count <= fits) return count;
    ReportDamagedEntry(what, size, "claims more records than it holds");
    return fits;
}

class EntryCopy {
public:
    EntryCopy() : data_(nullptr), size_(0) {}
    ~EntryCopy() { Free(); }
    EntryCopy(const EntryCopy&) = delete;
    EntryCopy& operator=(const EntryCopy&) = delete;

    // Copies the entry (`what` names it in reports). A missing entry (null or
    // size 0) leaves the copy empty and is no fault: hostcore may not have
    // it. An entry shorter than `minSize` is reported and leaves the copy
    // empty, as does a failed allocation. With `terminate` the copy gets one
    // zero byte after the entry (text). False when the copy is empty.
    bool Load(const void* entry, uint32_t size, const char* what, uint32_t minSize = 1, bool terminate = false) {
        Free();
        if (!entry || size == 0) return false;
        if (size < minSize) {
            ReportDamagedEntry(what, size, "is too short");
            return false;
        }
        const size_t bytes = size_t(size) + (terminate ? 1 : 0);
        data_ = SceneNewBytes(bytes);
        if (!data_) return false;
        std::memcpy(data_, entry, size);
        if (terminate) data_[size] = 0;
        size_ = size;
        return true;
    }

    void Free() {
        SceneDeleteBytes(data_);
        size_ = 0;
    }

    uint8_t* Data() const { return data_; }
    uint32_t Size() const { return size_; }
    bool IsEmpty() const { return data_ == nullptr; }

private:
    uint8_t* data_;
    uint32_t size_;
};
