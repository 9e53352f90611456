// hostcore's archives: numbered entries of a pack in memory (JobArchive), the
// card-game package read from the disc (CardArchive), the parlour archive
// of the roulette and the counters (ParlorArchive) and the vector-movie
// archive of files by path (SfArchive).
#pragma once
#include <cstdint>
#include <vector>

#include "host/PackReader.h"

struct JobEntry {
    const void* data;
    uint32_t size;
};

// A job's archive: numbered entries of a pack in memory (entry n is the
// pack's entry of key n): the disc's job package (Open), or a pack the caller
// keeps (Attach).
class JobArchive {
public:
    static constexpr const char* kDiscPath = "res/arbeit.pack";
    JobArchive();
    ~JobArchive();
    JobArchive(const JobArchive&) = delete;
    JobArchive& operator=(const JobArchive&) = delete;
    // Reads the job package; false (reported) when it is missing or damaged.
    bool Open();
    // Forgets the package read by Open (and any attached pack).
    void Close();
    // Bind to a pack of `size` bytes; false (and unbound) for a damaged pack.
    bool Attach(const void* pack, uint32_t size);
    bool IsAttached() const;
    // Entry `entry` into `out`: heap 0 gives a copy the caller keeps and frees
    // with SecondHeap::Free, heap 1 a copy in the temporary heap. False, with
    // out = {null, 0}, for a missing entry or no memory.
    bool GetEntry(int entry, JobEntry* out, int heap);
    // The file name of entry `entry` in the job package's file archive (for
    // ResourceManager::QueueFile); valid until the next call.
    const char* GetFileName(int entry);

protected:
    // Unbinds the pack without a word (Attach(nullptr, 0) reports "no data",
    // which tells of a scene's empty resource, not of a close).
    void DetachPack() { reader_.Detach(); }

private:
    friend class CardArchive;  // closes the package it holds
    PackReader reader_;
    std::vector<uint8_t> bytes_;
    char fileName_[32] = {0};
};

// The card-game package: res/casino.pack on the disc, entries by number.
class CardArchive {
public:
    static constexpr const char* kDiscPath = "res/casino.pack";
    CardArchive();
    ~CardArchive();
    CardArchive(const CardArchive&) = delete;
    CardArchive& operator=(const CardArchive&) = delete;
    // Reads the package; false (reported) when it is missing or damaged.
    bool Open();
    void Close();
    bool IsOpen() const;
    // As JobArchive::GetEntry: flag 0 a copy the caller frees with
    // SecondHeap::Free, flag 1 a copy in the temporary heap.
    bool GetEntry(int entry, JobEntry* out, int flag);

private:
    std::vector<uint8_t> bytes_;
    JobArchive archive_;
};

// The parlour archive: res/parlor.pack on the disc, entries by number, read
// as a job archive once loaded.
class ParlorArchive : public JobArchive {
public:
    static constexpr const char* kDiscPath = "res/parlor.pack";
    ParlorArchive();
    ~ParlorArchive();
    ParlorArchive(const ParlorArchive&) = delete;
    ParlorArchive& operator=(const ParlorArchive&) = delete;
    // Reads the archive; false (reported) when it is missing or damaged,
    // and every entry is then missing.
    bool Load();
    void Unload();

private:
    std::vector<uint8_t> bytes_;
};

// The books' archive: numbered entries of the book package (the layouts
// and the two books' parameter files).
class BookArchive : public JobArchive {
public:
    static constexpr const char* kDiscPath = "res/book.pack";
    BookArchive();
    ~BookArchive();
    BookArchive(const BookArchive&) = delete;
    BookArchive& operator=(const BookArchive&) = delete;
    // Reads the package; false (reported) when it is missing or damaged,
    // and every entry is then missing.
    bool Open();
    void Close();

private:
    std::vector<uint8_t> bytes_;
};

// The vector-movie archive ("scaleform.cpk" on the disc): files found by
// their path inside it. The stand-in's archive is a pack whose entries are
// keyed by the HashName of the path. Read whole through the disc's
// descriptor calls, so a scripted disc failure reaches Open's caller.
class SfArchive {
public:
    enum StateWord { kClosed = 0, kOpen = 2 };
    // Open's answer for a file that is there but is not an archive.
    static constexpr int kErrorDamaged = int(0x80020001);

    SfArchive();
    ~SfArchive();
    SfArchive(const SfArchive&) = delete;
    SfArchive& operator=(const SfArchive&) = delete;
    // Back to closed, every file forgotten.
    void Reset();
    // 0 and state kOpen, or the disc's negative error (kErrorDamaged for a
    // file that is not an archive) with the archive closed.
    int Open(const char* path, int flags);
    void Close();
    int State() const { return state_; }
    // A file of the open archive; null / 0 when absent.
    const void* FileData(const char* path) const;
    uint32_t FileSize(const char* path) const;

private:
    std::vector<uint8_t> bytes_;
    PackReader reader_;
    int state_ = kClosed;
};
