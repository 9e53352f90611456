// How the data tools write what they make: never over one of their inputs,
// never over a device or other special file, never half a file.
//
// The bytes go to a new file beside the output, which is then renamed over
// it: an existing output is replaced only when it is a regular file (a
// device such as /dev/null would otherwise be swapped for a regular file).
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace OutputFile {

// Whether the existing file `output` is one of `inputs` (the same file under
// any name); `why` says which.
inline bool IsAnInput(const std::string& output, const struct stat& out, const std::vector<std::string>& inputs,
                      std::string* why) {
    for (const std::string& in : inputs) {
        struct stat st;
        if (::stat(in.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino)
            return *why = output + " is one of the inputs (" + in + ")", true;
    }
    return false;
}

// Whether `output` may be written by a run that reads `inputs`; `why` says
// why not. An input that does not exist yet cannot be the output.
inline bool Allowed(const std::string& output, const std::vector<std::string>& inputs, std::string* why) {
    if (output.empty()) return *why = "an empty output path", false;
    struct stat out;
    if (::stat(output.c_str(), &out) != 0) return true;
    if (!S_ISREG(out.st_mode)) return *why = output + " exists and is not a regular file", false;
    return !IsAnInput(output, out, inputs, why);
}

// The same for an output written in place (a log or trace, which may be a
// device): only an empty path or one of the inputs is refused.
inline bool AllowedInPlace(const std::string& output, const std::vector<std::string>& inputs, std::string* why) {
    if (output.empty()) return *why = "an empty output path", false;
    struct stat out;
    if (::stat(output.c_str(), &out) != 0) return true;
    return !IsAnInput(output, out, inputs, why);
}

// Write's temporaries are named "<prefix><file>.<six letters or digits><suffix>"
// beside the file: the prefix and suffix are ours alone, so that no file a
// user keeps beside an output (a "GAMEDATA.SAV.backup") is ever taken for one.
constexpr char kTemporaryPrefix[] = ".hs-write.";
constexpr char kTemporarySuffix[] = ".partial";

inline std::string TemporaryTemplate(const std::filesystem::path& path) {
    return (path.parent_path() / (kTemporaryPrefix + path.filename().string() + ".XXXXXX" + kTemporarySuffix))
        .string();
}

// Whether `name` is a temporary that Write leaves beside `file` when killed
// before its rename.
inline bool IsStrayTemporary(const std::string& name, const std::string& file) {
    const std::string head = kTemporaryPrefix + file + ".";
    const std::string tail = kTemporarySuffix;
    if (name.size() != head.size() + 6 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(head.size() + 6, tail.size(), tail) != 0)
        return false;
    for (size_t i = head.size(); i < head.size() + 6; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// The file a write to `path` replaces: a symbolic link's target (followed
// through every link), so that the link stays and the file it names gets the
// new bytes; any other path as it stands.
inline std::string Target(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

// Removes the temporaries an interrupted Write left beside `path` (beside
// its target when it is a link); returns how many went. A writer holds a lock
// on its temporary until the rename, which ends with its process: one that
// is locked belongs to a live writer (another program saving into the same
// folder) and stays.
inline int RemoveStrayTemporaries(const std::string& path) {
    const std::filesystem::path p(Target(path));
    const std::string file = p.filename().string();
    std::error_code ec;
    int removed = 0;
    std::filesystem::directory_iterator it(p.parent_path().empty() ? "." : p.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!IsStrayTemporary(it->path().filename().string(), file)) continue;
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // Removed while the lock is held: a writer that locks after us finds its file gone and starts anew.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(it->path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

// Creates and locks Write's temporary for `path` (the name in *tmp); -1 with
// errno set when it cannot. A sweep may have taken the file between its
// creation and the lock: then it is made again.
inline int CreateLockedTemporary(const std::string& path, std::string* tmp) {
    for (int tries = 0; tries < 100; ++tries) {
        *tmp = TemporaryTemplate(path);
        const int fd = ::mkstemps(tmp->data(), int(sizeof kTemporarySuffix - 1));
        if (fd < 0) return -1;
        struct stat st;
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Writes `size` bytes to `path` through a new file renamed over it (the
// folder made if missing); false with `why` set when nothing was replaced.
// `durable` (saves) flushes the bytes to the disk before the rename and the
// folder after it, so that a crash leaves the old file or the new one whole.
inline bool Write(const std::string& shownPath, const void* data, size_t size, std::string* why,
                  bool durable = false) {
    if (!Allowed(shownPath, {}, why)) return false;
    const std::string path = Target(shownPath);
    // The output's folder is made when missing (build trees start empty).
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string tmp;
    const int fd = CreateLockedTemporary(path, &tmp);
    if (fd < 0) return *why = "cannot create a file beside " + shownPath + ": " + std::strerror(errno), false;
    // The lock lives on this second handle up to the rename (closing the first checks the write).
    const int lock = ::dup(fd);
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else p += n, left -= size_t(n);
    }
    const int error = ok ? 0 : errno;
    // mkstemp makes the file private; the output gets the mode a new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (ok && durable && ::fsync(fd) != 0) ok = false;
    const int syncError = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false;
    // Checked again just before the rename: the path may have changed meanwhile.
    if (ok && !Allowed(path, {}, why)) {
        ::unlink(tmp.c_str());
        if (lock >= 0) ::close(lock);
        return false;
    }
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = ok ? errno : error ? error : syncError ? syncError : errno;
        ::unlink(tmp.c_str());
        if (lock >= 0) ::close(lock);
        return *why = "cannot write " + shownPath + ": " + std::strerror(e ? e : EIO), false;
    }
    if (lock >= 0) ::close(lock);
    if (durable) {
        const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) ::fsync(dir), ::close(dir);
    }
    return true;
}

inline bool Write(const std::string& path, const std::string& bytes, std::string* why, bool durable = false) {
    return Write(path, bytes.data(), bytes.size(), why, durable);
}
inline bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why, bool durable = false) {
    return Write(path, bytes.data(), bytes.size(), why, durable);
}

// A tool's whole output step: `inputs` checked, the bytes written, and on
// failure "<tool>: <why>" on the error output.
inline bool WriteForTool(const char* tool, const std::string& path, const void* data, size_t size,
                         const std::vector<std::string>& inputs) {
    std::string why;
    if (Allowed(path, inputs, &why) && Write(path, data, size, &why)) return true;
    std::fprintf(stderr, "%s: %s\n", tool, why.c_str());
    return false;
}

}  // namespace OutputFile
