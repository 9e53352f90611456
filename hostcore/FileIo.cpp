/*
 * Serves the game's file calls from host files, read-only, and lets FileIoControl make them fail,
 * wait or see another drive status. FileOpen maps a disc path to a host file and hands out its own
 * descriptor, which the other calls look up in g_files. One mutex guards that map, the failure
 * counters and the read gate; the drive values are atomics and need no lock. Host reads and seeks
 * run outside the mutex, so a slow one doesn't block other threads.
 */
#include "host/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "host/DiscDrive.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FileIoControl.h"

namespace {
constexpr char kDiscPrefix[] = "disc0:/PSP_GAME/USRDIR/";

std::mutex g_fileIoLock;
std::condition_variable g_gateChanged;
std::map<int, int> g_files;  // descriptor -> host descriptor
// Only rises, even across a reset, so an old descriptor isn't handed out again for another file.
int g_nextFd = 3;
int g_failReadCode = 0, g_failReads = 0;
int g_failOpenCode = 0, g_failOpens = 0;
bool g_held = false;
int g_passBeforeHold = 0;
int g_readsStarted = 0;
std::atomic<int> g_driveStatus{kDrivePresent | kDriveReadable};
std::atomic<int> g_driveReleases{0};

int HostFd(int fd) {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    auto it = g_files.find(fd);
    return it == g_files.end() ? -1 : it->second;
}
}  // namespace

int FileOpen(const char* path, int flags, int) {
    {
        std::lock_guard<std::mutex> guard(g_fileIoLock);
        // Checked before the path, so even a call with a bad path uses up one planned failure.
        if (g_failOpens > 0) {
            --g_failOpens;
            return g_failOpenCode;
        }
    }
    // Any flag bit besides kFileRead is refused.
    if (!path || (flags & ~kFileRead) != 0) return kFileErrorInvalid;
    const size_t prefix = sizeof(kDiscPrefix) - 1;
    const char* discPath = std::strncmp(path, kDiscPrefix, prefix) == 0 ? path + prefix : path;
    const std::string full = DiskControl::Resolve(discPath);
    if (full.empty()) return kFileErrorNotFound;
    const int host = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (host < 0) return kFileErrorNotFound;
    struct stat st;
    // The host can open a directory for reading too, so anything but a regular file is closed
    // again and reported as not found.
    if (fstat(host, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(host);
        return kFileErrorNotFound;
    }
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    const int fd = g_nextFd++;
    g_files[fd] = host;
    return fd;
}

int FileRead(int fd, void* buffer, uint32_t bytes) {
    {
        std::unique_lock<std::mutex> guard(g_fileIoLock);
        // Counted before the gate, so ReadsStarted includes a read that is still waiting.
        ++g_readsStarted;
        g_gateChanged.notify_all();
        // After HoldReads(2) two reads pass at once and the third waits for ReleaseReads or a
        // reset.
        if (g_held && g_passBeforeHold > 0) {
            --g_passBeforeHold;
        } else {
            g_gateChanged.wait(guard, [] { return !g_held; });
        }
        // Checked after the wait, so failures planned while a read is held apply to that read as
        // well.
        if (g_failReads > 0) {
            --g_failReads;
            return g_failReadCode;
        }
    }
    const int host = HostFd(fd);
    if (host < 0) return kFileErrorBadFd;
    size_t done = 0;
    // The host may return fewer bytes than asked, so reading goes on until the buffer is full, the
    // file ends or an error comes; the count so far is returned.
    while (done < bytes) {
        const ssize_t n = ::read(host, static_cast<uint8_t*>(buffer) + done, bytes - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    return int(done);
}

int64_t FileSeek(int fd, int64_t offset, int whence) {
    const int host = HostFd(fd);
    if (host < 0) return kFileErrorBadFd;
    const off_t r = ::lseek(host, off_t(offset), whence);
    return r < 0 ? int64_t(kFileErrorInvalid) : int64_t(r);
}

int FileClose(int fd) {
    int host = -1;
    {
        std::lock_guard<std::mutex> guard(g_fileIoLock);
        auto it = g_files.find(fd);
        if (it == g_files.end()) return kFileErrorBadFd;
        host = it->second;
        // Removed under the lock, so of two closes of one descriptor the second gets
        // kFileErrorBadFd and the host file is closed once.
        g_files.erase(it);
    }
    ::close(host);
    return 0;
}

int DriveGetStatus() { return g_driveStatus.load(); }

int DriveWaitStatus(int bits, int) {
    // Bounded: a test that pulls the disc and never puts it back ends here.
    for (int i = 0; i < 2000; ++i) {
        // Any one of the asked bits is enough. The 2000 waits of 500 microseconds add up to at
        // least one second.
        if (g_driveStatus.load() & bits) return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return int(0x80010074);
}

void DriveRelease() { ++g_driveReleases; }

int DiscPresent() { return (g_driveStatus.load() & kDrivePresent) != 0; }

namespace FileIoControl {
void FailReads(int code, int count) {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    g_failReadCode = code;
    g_failReads = count;
}
void FailOpens(int code, int count) {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    g_failOpenCode = code;
    g_failOpens = count;
}
void HoldReads(int passFirst) {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    g_held = true;
    g_passBeforeHold = passFirst;
}
void ReleaseReads() {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    g_held = false;
    g_gateChanged.notify_all();
}
int ReadsStarted() {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    return g_readsStarted;
}
int OpenFiles() {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    return int(g_files.size());
}
void SetDriveStatus(int status) { g_driveStatus = status; }
int DriveReleases() { return g_driveReleases.load(); }
}  // namespace FileIoControl

namespace {
void ResetFileIo() {
    std::lock_guard<std::mutex> guard(g_fileIoLock);
    for (auto& entry : g_files) ::close(entry.second);
    g_files.clear();
    g_failReads = g_failOpens = 0;
    g_held = false;
    // Wakes reads held at the gate; their descriptors are gone by then, so they return
    // kFileErrorBadFd.
    g_gateChanged.notify_all();
    g_readsStarted = 0;
    g_driveStatus = kDrivePresent | kDriveReadable;
    g_driveReleases = 0;
}
StandIn::Module g_fileIoModule("FileIo", &ResetFileIo);
}  // namespace

const char* GetDataDevice() { return "disc0:"; }
const char* GetDataDirectory() { return "/PSP_GAME/USRDIR/"; }
