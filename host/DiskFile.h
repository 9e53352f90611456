// hostcore's disc files. Every path is relative to the disc root; a path that
// would leave the root (absolute, "..", empty, or through a link pointing
// outside) is refused. The root is the runner's (hostcore/control/DiskControl.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class DiskFile {
public:
    DiskFile();
    ~DiskFile();

    // Read the named file whole. Returns false (and reports on the console)
    // when the path is refused, the file is missing or larger than the limit;
    // the file is then empty.
    bool ReadAll(const char* path);
    const uint8_t* Data() const { return data_.data(); }
    size_t Size() const { return data_.size(); }
    void Close();

    // Largest file ReadAll accepts.
    static constexpr size_t kMaxFileSize = 64u * 1024u * 1024u;

private:
    std::vector<uint8_t> data_;
};
