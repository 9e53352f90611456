// How the data tools read a source: a regular file only, whole, up to a
// bound. A pipe would hold the tool until a writer came, a device such as
// /dev/zero would never end and a folder reads as nothing at all.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace InputFile {

constexpr size_t kMaxSize = size_t(256) << 20;

// The bytes of `path` in *text; false with `why` ("<path> is a directory",
// ...) when it is not a regular file, is larger than `maxSize` or cannot be
// read.
inline bool Read(const std::string& path, std::string* text, std::string* why, size_t maxSize = kMaxSize) {
    text->clear();
    // Opened without waiting (a pipe's open waits for a writer), then asked
    // what it is: the name may have changed since anyone looked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return *why = "cannot read " + path + ": " + std::strerror(errno), false;
    struct stat st;
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = "cannot read " + path + ": " + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        problem = path + " is a directory, not a file";
    else if (!S_ISREG(st.st_mode))
        problem = path + " is not a regular file (a pipe, socket or device)";
    else if (uint64_t(st.st_size) > maxSize)
        problem = path + " is larger than " + std::to_string(maxSize) + " bytes";
    char buffer[65536];
    while (problem.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = "cannot read " + path + ": " + std::strerror(errno);
        if (n <= 0) break;
        text->append(buffer, size_t(n));
        if (text->size() > maxSize) problem = path + " is larger than " + std::to_string(maxSize) + " bytes";
    }
    ::close(fd);
    if (problem.empty()) return true;
    text->clear();
    return *why = problem, false;
}

}  // namespace InputFile
