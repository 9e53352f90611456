/*
 * Turns disc paths into host files, reads them whole into memory and remembers which file the held
 * bytes came from. A path is checked first, then looked up among the mappings, and only then
 * joined to the root. Opening adds checks on file type, size and, for unmapped files, on where
 * links lead. A DiskFile with an archive reads from that instead and skips the host's files. The
 * root, the mappings and the two tables of held bytes are shared by the whole process.
 */
#include "host/DiskFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "host/Archive.h"
#include "host/Console.h"
#include "hostcore/DiskOpen.h"
#include "hostcore/control/DiskControl.h"

namespace {
std::string& RootPath() {
    static std::string root;
    return root;
}

// A disc path is a sequence of names separated by '/'; it may not start at
// the host's root, step up with "..", or carry a backslash that some host
// would take as a separator.
bool IsSafeDiscPath(const char* path) {
    if (!path || !*path || path[0] == '/') return false;
    const char* p = path;
    while (*p) {
        const char* end = p;
        while (*end && *end != '/') {
            if (*end == '\\') return false;
            ++end;
        }
        // Only a name that is exactly ".." is refused; "a..b" and "..." pass.
        if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
        p = *end ? end + 1 : end;
    }
    return true;
}

// Disc paths the runner maps to host files, by the path as asked.
std::map<std::string, std::string>& Mappings() {
    static std::map<std::string, std::string> mappings;
    return mappings;
}

// The path with empty and "." names dropped ("config//./a.xml" is "config/a.xml"),
// so that a mapping answers however a scene spells the path.
std::string Canonical(const char* path) {
    std::string out;
    const char* p = path;
    while (*p) {
        const char* end = std::strchr(p, '/');
        if (!end) end = p + std::strlen(p);
        const size_t n = size_t(end - p);
        if (n && !(n == 1 && p[0] == '.')) {
            if (!out.empty()) out += '/';
            out.append(p, n);
        }
        p = *end ? end + 1 : end;
    }
    return out;
}

// Gives an empty string when the path cannot be resolved. realpath allocates its result here, so
// it is freed once copied.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string out(real);
    std::free(real);
    return out;
}

// Whether `full` (which exists) still lies under the root once links are followed.
bool StaysInsideRoot(const std::string& full) {
    // An empty root means the current directory, which matches Resolve handing back the bare
    // relative path.
    std::string root = RealPath(RootPath().empty() ? std::string(".") : RootPath());
    std::string real = RealPath(full);
    if (root.empty() || real.empty()) return false;
    // The test below expects a '/' right after the root's text, which "/" itself already ends
    // with.
    if (root == "/") return true;
    // The character after the prefix must be a separator: with root "/a/disc", "/a/disc2/x" shares
    // the prefix but has '2' there and is refused.
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/';
}
}  // namespace

namespace {
// The files read whole and still held, by reader: messages about bytes
// inside one (a damaged pack nested in it) can name the file.
std::map<const DiskFile*, std::string>& HeldFiles() {
    static std::map<const DiskFile*, std::string> held;
    return held;
}
// Copies of disc files other host objects keep, by where they start.
std::map<const uint8_t*, std::pair<size_t, std::string>>& NamedBytes() {
    static std::map<const uint8_t*, std::pair<size_t, std::string>> named;
    return named;
}
}  // namespace

DiskFile::DiskFile() {}
DiskFile::~DiskFile() { HeldFiles().erase(this); }

namespace DiskControl {
// Trailing slashes go, so "disc//" becomes "disc", but a lone "/" is kept because an empty root
// would mean the current directory.
void SetRoot(const std::string& root) {
    RootPath() = root;
    while (RootPath().size() > 1 && RootPath().back() == '/') RootPath().pop_back();
}

const std::string& Root() { return RootPath(); }

// An empty result means the path was refused. The file need not exist, and links are not followed
// here.
std::string Resolve(const char* path) {
    if (!IsSafeDiscPath(path)) return std::string();
    if (!Mappings().empty()) {
        const auto mapped = Mappings().find(Canonical(path));
        if (mapped != Mappings().end()) return mapped->second;
    }
    if (RootPath().empty()) return std::string(path);
    return RootPath() + "/" + path;
}
bool MapFile(const std::string& name, const std::string& hostPath, std::string* error) {
    // A path such as "./." passes the first check but names nothing once its "." names are
    // dropped.
    if (!IsSafeDiscPath(name.c_str()) || Canonical(name.c_str()).empty()) {
        *error = "'" + name + "' is not a path on the disc";
        return false;
    }
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) {
        *error = "cannot read '" + hostPath + "'";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = "'" + hostPath + "' is " + (S_ISDIR(st.st_mode) ? "a directory" : "not a regular file");
        return false;
    }
    // stat can succeed on a file that may not be read, so a trial open reports that now instead of
    // at the first use.
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) {
        *error = "cannot read '" + hostPath + "'";
        return false;
    }
    std::fclose(f);
    Mappings()[Canonical(name.c_str())] = hostPath;
    return true;
}

bool IsMapped(const char* path) {
    return IsSafeDiscPath(path) && Mappings().count(Canonical(path)) != 0;
}

void ClearMappings() { Mappings().clear(); }

// Looks through the files held by readers first, then the named copies. The base and size are
// written only on a hit; otherwise the result is empty.
std::string HeldFileAt(const void* data, const uint8_t** base, size_t* size) {
    for (const auto& f : HeldFiles()) {
        const uint8_t* b = f.first->Data();
        const size_t n = f.first->Size();
        const auto* p = static_cast<const uint8_t*>(data);
        // The pointers may belong to unrelated buffers, where a plain < has no specified order;
        // std::less gives a total one.
        if (n && std::less_equal<const uint8_t*>()(b, p) && std::less<const uint8_t*>()(p, b + n)) {
            *base = b, *size = n;
            return f.second;
        }
    }
    const auto* p = static_cast<const uint8_t*>(data);
    // Finds the first start beyond p, so the entry before it is the nearest at or below. With
    // starts at 100 and 200 and p at 150, it steps back to 100, which matches if its size is over
    // 50.
    auto it = NamedBytes().upper_bound(p);
    if (it != NamedBytes().begin()) {
        --it;
        const uint8_t* b = it->first;
        const size_t n = it->second.first;
        if (n && std::less<const uint8_t*>()(p, b + n)) {
            *base = b, *size = n;
            return it->second.second;
        }
    }
    return std::string();
}

void NameHeldBytes(const void* base, size_t size, const std::string& path) {
    if (base && size) NamedBytes()[static_cast<const uint8_t*>(base)] = {size, path};
}

void ForgetHeldBytes(const void* base) {
    if (base) NamedBytes().erase(static_cast<const uint8_t*>(base));
}
}  // namespace DiskControl

namespace DiskControl {
int OpenWhole(const char* path, size_t* size) {
    std::string full = Resolve(path);
    if (full.empty()) {
        HostPrintf("DiskFile: refused path \"%s\"\n", path ? path : "(null)");
        return -1;
    }
    struct stat st;
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        HostPrintf("DiskFile: cannot open \"%s\"\n", path);
        return -1;
    }
    // A mapped file is the runner's choice, wherever it lies.
    if (!IsMapped(path) && !StaysInsideRoot(full)) {
        HostPrintf("DiskFile: refused path \"%s\" (leaves the disc)\n", path);
        return -1;
    }
    if (uint64_t(st.st_size) > DiskFile::kMaxFileSize) {
        HostPrintf("DiskFile: \"%s\" is larger than %zu bytes\n", path, DiskFile::kMaxFileSize);
        return -1;
    }
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec.
    const int fd = open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        HostPrintf("DiskFile: cannot open \"%s\"\n", path);
        return -1;
    }
    *size = size_t(st.st_size);
    return fd;
}
}  // namespace DiskControl

// Drops the old contents first and fills a local buffer, so a failed read leaves this object
// empty, not half filled.
bool DiskFile::ReadAll(const char* path) {
    Close();
    size_t size = 0;
    const int fd = DiskControl::OpenWhole(path, &size);
    if (fd < 0) return false;
    std::vector<uint8_t> data(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, data.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        // An end of file here means the file is shorter than stat said; got then stays below size
        // and the read fails.
        if (n <= 0) break;
        got += size_t(n);
    }
    bool ok = got == size;
    // It grew since stat: the size check no longer holds.
    char more;
    if (ok) {
        ssize_t n;
        while ((n = read(fd, &more, 1)) < 0 && errno == EINTR) {
        }
        ok = n == 0;
    }
    close(fd);
    if (!ok) {
        HostPrintf("DiskFile: cannot read \"%s\"\n", path);
        return false;
    }
    data_.swap(data);
    // Keyed by the object, not by its bytes, so the lookup still works when a terminator appended
    // later moves the buffer.
    HeldFiles()[this] = path;
    return true;
}

void DiskFile::Close() {
    HeldFiles().erase(this);
    extra_ = 0;
    data_.clear();
    data_.shrink_to_fit();
}

void DiskFile::Reset(int) { Close(); }

void DiskFile::Close(int) { Close(); }

// Applies the path, type and root tests of OpenWhole but reports nothing and ignores the size
// limit, so a file found here can still fail to read.
bool DiskFile::Exists(const char* path) const {
    if (archive_) return archive_->FileData(path) != nullptr;
    const std::string full = DiskControl::Resolve(path);
    struct stat st;
    return !full.empty() && stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (DiskControl::IsMapped(path) || StaysInsideRoot(full));
}

bool DiskFile::ReadAll(const char* path, int terminate) {
    bool ok;
    if (archive_) {
        // This also removes the reader's entry from HeldFiles, and the archive branch adds none.
        Close();
        const uint8_t* data = static_cast<const uint8_t*>(archive_->FileData(path));
        ok = data != nullptr;
        if (ok) data_.assign(data, data + archive_->FileSize(path));
        else HostPrintf("DiskFile: \"%s\" is not on this disc: nothing is read\n", path ? path : "(null)");
    } else {
        ok = ReadAll(path);
    }
    if (ok && terminate) {
        // The added zero is counted in extra_: a 10-byte file leaves 11 bytes in data_ and extra_
        // at 1.
        data_.push_back(0);
        extra_ = 1;
    }
    return ok;
}
