// hostcore's disc files. Every path is relative to the disc root; a path that
// would leave the root (absolute, "..", empty, or through a link pointing
// outside) is refused. The root is the runner's (hostcore/control/DiskControl.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class SfArchive;

class DiskFile {
public:
    DiskFile();
    ~DiskFile();

    // The archive member: while set (and open), paths name files inside the
    // archive instead of the disc. Reset drops what was read and keeps it.
    void SetArchive(const SfArchive* archive) { archive_ = archive; }
    void Reset(int flags);
    bool Exists(const char* path) const;
    // ReadAll, from the archive when one is set; `terminate` 1 keeps a zero
    // byte behind the data (not counted in Size) for text parsers.
    bool ReadAll(const char* path, int terminate);
    void Close(int flags);

    // Read the named file whole. Returns false (and reports on the console)
    // when the path is refused, the file is missing or larger than the limit;
    // the file is then empty.
    bool ReadAll(const char* path);
    const uint8_t* Data() const { return data_.data(); }
    size_t Size() const { return data_.size() - extra_; }
    void Close();

    // Largest file ReadAll accepts.
    static constexpr size_t kMaxFileSize = 64u * 1024u * 1024u;

private:
    std::vector<uint8_t> data_;
    const SfArchive* archive_ = nullptr;
    size_t extra_ = 0;  // the terminator ReadAll(path, 1) keeps
};
