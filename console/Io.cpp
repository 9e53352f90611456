/*
 * Serves the console's file calls from host files through stdio. A path goes through HostPath to a
 * mapped host directory, or to memory for the built-in font, and an open file is a slot of g_files
 * whose index is the fd. The file calls take one recursive mutex, so that an asynchronous form can
 * call the plain one on the same thread. Asynchronous opens, seeks, reads and writes do their work
 * at once and leave the result in the slot until IoWaitAsync collects it. The control functions
 * script the mappings, failures and drive state that the file calls look up; a device must be
 * mapped before a path on it opens.
 */
#include "console/Io.h"

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "console/Control.h"
#include "console/Display.h"
#include "console/Font.h"
#include "console/Kernel.h"

namespace console::detail {
// The kernel's callbacks (Kernel.cpp): the drive's callback is one of them.
bool CallbackExists(int id);
bool RunCallback(int id, int arg1, int arg2);
}  // namespace console::detail

namespace console {
namespace {

struct OpenFile {
    std::FILE* file = nullptr;
    bool onDisc = false;
    bool asyncPending = false;
    int64_t asyncResult = 0;
};

struct FailRule {
    std::string pathPart;
    int count;
    int error;
};

constexpr int kMaxFiles = 64;

std::recursive_mutex g_io_mutex;
std::map<std::string, std::string> g_devices;
OpenFile g_files[kMaxFiles];
std::vector<FailRule> g_failRules;
std::vector<std::string> g_openPaths;
std::function<void(const std::string&)> g_openHook;
int g_shortReads = 0;
uint32_t g_shortReadBytes = 0;
int g_failReads = 0;
int g_failReadError = 0;
std::function<void()> g_failReadHook;
int g_driveState = kUmdPresent | kUmdReady;
uint32_t g_driveWaitLimit = 600;
int g_umdCallback = 0;

// "disc0:/a/b" -> host path, and whether it is on the disc.
bool HostPath(const char* path, std::string& out, bool& onDisc) {
    std::string p = path ? path : "";
    size_t colon = p.find(':');
    // A null path arrives here as an empty string and fails too: without a colon there is no
    // device to look up.
    if (colon == std::string::npos) return false;
    auto it = g_devices.find(p.substr(0, colon + 1));
    if (it == g_devices.end()) return false;
    std::string rest = p.substr(colon + 1);
    if (rest.find("..") != std::string::npos) return false;  // stays inside the mapped directory
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    out = it->second + "/" + rest;
    onDisc = it->first == "disc0:";
    return true;
}

bool DiscReady() { return (g_driveState & kUmdReady) != 0; }

// The console's flash: read-only files built into the console ("flash0:").
const std::vector<uint8_t>* FlashFile(const std::string& path) {
    if (path == kSystemFontPath) return &detail::SystemFontImage();
    return nullptr;
}

OpenFile* File(int fd) {
    // The caller holds g_io_mutex. An fd out of range and a closed slot look the same to callers,
    // who answer kIoErrorBadFd for both.
    if (fd < 0 || fd >= kMaxFiles || !g_files[fd].file) return nullptr;
    return &g_files[fd];
}

}  // namespace

int IoOpen(const char* path, int flags, int) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    std::string p = path ? path : "";
    // Recorded before anything can fail, so OpenCount counts refused opens as well.
    g_openPaths.push_back(p);
    if (g_openHook) g_openHook(p);
    for (auto& rule : g_failRules) {
        // The first matching rule with failures left is used, and only that one counts down. A
        // rule at 0 stays in the list and is passed over.
        if (rule.count > 0 && p.find(rule.pathPart) != std::string::npos) {
            --rule.count;
            return rule.error;
        }
    }
    const std::vector<uint8_t>* flash = FlashFile(p);
    // The flash cannot be written: a known file with the write flag is invalid, an unknown one is
    // not found, and neither goes on to the mapped devices.
    if (p.rfind("flash0:", 0) == 0 && (!flash || (flags & kIoWrite))) return flash ? kIoErrorInvalid : kIoErrorNotFound;
    std::string host;
    bool onDisc = false;
    if (!flash && !HostPath(path, host, onDisc)) return kIoErrorNoDevice;
    if (onDisc && !DiscReady()) return kIoErrorNotReady;
    if (onDisc && (flags & kIoWrite)) return kIoErrorInvalid;
    const char* mode = "rb";
    if ((flags & kIoReadWrite) == kIoWrite || (flags & kIoReadWrite) == kIoReadWrite) {
        std::FILE* probe = std::fopen(host.c_str(), "rb");
        bool exists = probe != nullptr;
        if (probe) std::fclose(probe);
        if (exists && (flags & kIoExclusive) && (flags & kIoCreate)) return kIoErrorInvalid;
        if (!exists && !(flags & kIoCreate)) return kIoErrorNotFound;
        // A "w" mode empties or creates the file, so an existing one opens as "r+b" unless
        // truncation is asked for. For example kIoReadWrite | kIoCreate (0x203) gives "w+b" for a
        // missing file and "r+b" for one that exists.
        if (flags & kIoTruncate || !exists)
            mode = (flags & kIoRead) ? "w+b" : "wb";
        else
            mode = "r+b";
    }
    // The slot is found before the host file is opened: with the table full, a "w" mode would
    // otherwise already have emptied or created the file.
    int fd = -1;
    for (int i = 0; i < kMaxFiles; ++i)
        if (!g_files[i].file) {
            fd = i;
            break;
        }
    if (fd < 0) return kIoErrorTooMany;
    // fmemopen works on the vector's own memory without a copy. The stream only reads, so the data
    // behind the const_cast is not changed.
    std::FILE* f = flash ? ::fmemopen(const_cast<uint8_t*>(flash->data()), flash->size(), "rb")
                         : std::fopen(host.c_str(), mode);
    if (!f) return kIoErrorNotFound;
    if (flags & kIoAppend) std::fseek(f, 0, SEEK_END);
    g_files[fd] = OpenFile{f, onDisc, false, 0};
    return fd;
}

int IoClose(int fd) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    OpenFile* f = File(fd);
    if (!f) return kIoErrorBadFd;
    std::fclose(f->file);
    *f = OpenFile{};
    return 0;
}

int64_t IoLseek(int fd, int64_t offset, int whence) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    OpenFile* f = File(fd);
    if (!f) return kIoErrorBadFd;
    if (f->onDisc && !DiscReady()) return kIoErrorNotReady;
    if (whence < 0 || whence > 2) return kIoErrorInvalid;
    // The offset functions of the file's own width: a long is 32 bits in a
    // 32-bit build, and a file past 2 GB would read as an error.
    if (::fseeko(f->file, off_t(offset), whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END) != 0)
        return kIoErrorInvalid;
    const off_t at = ::ftello(f->file);
    return at < 0 ? int64_t(kIoErrorInvalid) : int64_t(at);
}

int IoRead(int fd, void* buffer, uint32_t size) {
    std::function<void()> failed;
    int error;
    {
        std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
        OpenFile* f = File(fd);
        if (!f) return kIoErrorBadFd;
        if (f->onDisc && !DiscReady()) return kIoErrorNotReady;
        // Scripted failures come before scripted short reads, and a failed read uses up no short
        // one. A short read only lowers the size: after ShortReads(2, 100) a read of 512 returns
        // at most 100 bytes, and the next read goes on from there.
        if (g_failReads <= 0) {
            if (g_shortReads > 0) {
                --g_shortReads;
                if (size > g_shortReadBytes) size = g_shortReadBytes;
            }
            return int(std::fread(buffer, 1, size, f->file));
        }
        --g_failReads;
        error = g_failReadError;
        failed = g_failReadHook;
    }
    // Outside the lock: the hook may change the drive's state, whose
    // callback thread reads it.
    if (failed) failed();
    return error;
}

int IoWrite(int fd, const void* buffer, uint32_t size) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    OpenFile* f = File(fd);
    if (!f) return kIoErrorBadFd;
    // The drive is not asked here because IoOpen refuses the write flag for disc files. A file
    // opened only for reading stores nothing and gives 0.
    return int(std::fwrite(buffer, 1, size, f->file));
}

int IoRemove(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    std::string host;
    bool onDisc = false;
    if (!HostPath(path, host, onDisc) || onDisc) return kIoErrorNoDevice;
    return std::remove(host.c_str()) == 0 ? 0 : kIoErrorNotFound;
}

namespace {
int StartAsync(int fd, int64_t result) {
    OpenFile* f = File(fd);
    if (!f) return kIoErrorBadFd;
    if (f->asyncPending) return kIoErrorBusy;
    f->asyncPending = true;
    f->asyncResult = result;
    return 0;
}
}  // namespace

int IoOpenAsync(const char* path, int flags, int mode) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    int fd = IoOpen(path, flags, mode);
    // A failed open has no slot, so its error goes back at once. After a good one the fd itself is
    // the pending result, and asynchronous seeks, reads and writes give kIoErrorBusy until it is
    // collected.
    if (fd >= 0) StartAsync(fd, fd);
    return fd;
}

int IoCloseAsync(int fd) { return IoClose(fd); }

int IoLseekAsync(int fd, int64_t offset, int whence) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    if (!File(fd)) return kIoErrorBadFd;
    // Tested before the work and not only in StartAsync: a refused call must not have moved the
    // file position. The read and write forms do the same.
    if (g_files[fd].asyncPending) return kIoErrorBusy;
    return StartAsync(fd, IoLseek(fd, offset, whence));
}

int IoReadAsync(int fd, void* buffer, uint32_t size) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    if (!File(fd)) return kIoErrorBadFd;
    if (g_files[fd].asyncPending) return kIoErrorBusy;
    // The start gives 0 even when the read failed; the byte count or the error becomes the result
    // that IoWaitAsync hands out.
    return StartAsync(fd, IoRead(fd, buffer, size));
}

int IoWriteAsync(int fd, const void* buffer, uint32_t size) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    if (!File(fd)) return kIoErrorBadFd;
    if (g_files[fd].asyncPending) return kIoErrorBusy;
    return StartAsync(fd, IoWrite(fd, buffer, size));
}

int IoWaitAsync(int fd, int64_t* result) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    OpenFile* f = File(fd);
    if (!f) return kIoErrorBadFd;
    if (!f->asyncPending) return kIoErrorNoAsync;
    f->asyncPending = false;
    if (result) *result = f->asyncResult;
    return 0;
}

// The work was done at the start, so a poll never finds it busy. It collects the result as a wait
// does, and a second call gives kIoErrorNoAsync.
int IoPollAsync(int fd, int64_t* result) { return IoWaitAsync(fd, result); }

// The drive's state is the script's: activating it changes nothing.
int UmdActivate(int, const char*) { return 0; }

int UmdGetDriveState() {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    return g_driveState;
}

int UmdWaitDriveState(int state) {
    // The state is tested before each wait and once more after the last: a limit of 600 means 601
    // tests and 600 blanks, and a limit of 0 one test and no wait. The lock is not held over the
    // blank, so SetDriveState can come in between.
    for (uint32_t i = 0;; ++i) {
        if (UmdGetDriveState() & state) return 0;
        if (i >= g_driveWaitLimit) return kUmdErrorTimeout;
        DisplayWaitVblankStart();
    }
}

int UmdRegisterCallback(int callbackId) {
    // Asked before g_io_mutex is taken, so the kernel's callback lock is not nested in it here.
    // Callback ids start at 1, which leaves 0 to mean none.
    if (!detail::CallbackExists(callbackId)) return kErrorNoSuchId;
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    g_umdCallback = callbackId;
    return 0;
}

int UmdUnregisterCallback() {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    g_umdCallback = 0;
    return 0;
}

namespace control {

void MapDevice(const std::string& prefix, const std::string& hostDirectory) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    g_devices[prefix] = hostDirectory;
}

std::string DeviceDirectory(const std::string& prefix) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    auto it = g_devices.find(prefix);
    return it == g_devices.end() ? std::string() : it->second;
}

void FailOpens(const std::string& pathPart, int count, int error) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    g_failRules.push_back({pathPart, count, error});
}

void ShortReads(int count, uint32_t bytes) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    g_shortReads = count;
    g_shortReadBytes = bytes;
}

void FailReads(int count, int error, std::function<void()> onFail) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    // Replaces the earlier script together with its hook, unlike FailOpens, whose rules add up.
    g_failReads = count;
    g_failReadError = error;
    g_failReadHook = std::move(onFail);
}

int OpenFileCount() {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    int n = 0;
    for (auto& f : g_files) n += f.file != nullptr;
    return n;
}

void SetOpenHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    g_openHook = std::move(hook);
}

int OpenCount(const std::string& pathPart) {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    int n = 0;
    for (auto& p : g_openPaths) n += p.find(pathPart) != std::string::npos;
    return n;
}

void SetDriveState(int state) {
    int callback;
    {
        std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
        g_driveState = state;
        // The id is copied out so that the callback runs after this lock is let go. It runs even
        // when the new state equals the old one.
        callback = g_umdCallback;
    }
    if (callback) detail::RunCallback(callback, 0, state);
}

void SetDriveWaitLimit(uint32_t vblanks) { g_driveWaitLimit = vblanks; }

void ResetIo() {
    std::lock_guard<std::recursive_mutex> lock(g_io_mutex);
    for (auto& f : g_files)
        if (f.file) std::fclose(f.file);
    // Fds handed out earlier stop working here. The size limit and error code of the read scripts
    // keep their values, which have no effect while both counts are 0.
    for (auto& f : g_files) f = OpenFile{};
    g_devices.clear();
    g_failRules.clear();
    g_openPaths.clear();
    g_openHook = nullptr;
    g_shortReads = 0;
    g_failReads = 0;
    g_failReadHook = nullptr;
    g_driveState = kUmdPresent | kUmdReady;
    g_driveWaitLimit = 600;
    g_umdCallback = 0;
}

}  // namespace control
}  // namespace console
