#include "scene/movie/DiscReader.h"

#include <cstring>

#include "host/DiscDrive.h"
#include "host/FileIo.h"
#include "host/Kernel.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace movie {

namespace {
// Pause between two attempts of a transient error: the drive needs time.
constexpr uint32_t kRetryPauseUs = 1000;
}  // namespace

bool DiscReader::IsTransient(int code) {
    switch (uint32_t(code)) {
    case 0x80010009u:
    case 0x8001000Eu:
    case 0x80010013u:
    case 0x80010016u:
    case 0x8001005Bu:
    case 0x8001B001u:
    case 0x8001B003u:
    case 0x80210002u:
        return true;
    default:
        return false;
    }
}

int DiscReader::CreateLock() {
    if (lockId_ >= 0) return 0;
    const int id = CreateSemaphore("UMD_IO_SEMA", 0, 1, 1, nullptr);
    if (id < 0) return id;
    lockId_ = id;
    return 0;
}

int DiscReader::DeleteLock() {
    if (lockId_ >= 0) {
        DriveRelease();
        const int id = lockId_;
        lockId_ = -1;
        DeleteSemaphore(id);
    }
    return 0;
}

int DiscReader::Lock() {
    if (lockId_ < 0) return int(0x800201CB);
    return WaitSemaphore(lockId_, 1, nullptr);
}

int DiscReader::Unlock() {
    if (lockId_ < 0) return int(0x800201CB);
    return SignalSemaphore(lockId_, 1);
}

void DiscReader::Open(const char* path, int flags) {
    if (std::strncmp(path, "disc0:", 6) == 0) isDisc_ = true;
    if (!isDisc_) {
        fd_ = FileOpen(path, flags, 0);
        return;
    }
    // Retried only while the error is one a disc recovers from, and not
    // without end: a file that is not there must not hold the thread.
    int result = -1;
    for (int attempt = 0; attempt < kMaxRetries && !abort_.load(); ++attempt) {
        if (!(DriveGetStatus() & kDriveReadable)) {
            const int r = DriveWaitStatus(kDriveReadable, 0);
            if (r < 0) {
                result = r;
                break;
            }
        }
        const int locked = Lock();
        if (locked < 0) {
            result = locked;
            break;
        }
        result = FileOpen(path, flags, 0);
        Unlock();
        if (result >= 0 || !IsTransient(result)) break;
        ThreadDelay(kRetryPauseUs);
    }
    fd_ = result;
}

void DiscReader::Close() {
    if (fd_ >= 0) {
        FileClose(fd_);
        fd_ = -1;
    }
}

int DiscReader::Read(void* buffer, int bytes) {
    if (abort_.load() || fd_ < 0) return 0;
    if (!isDisc_) return FileRead(fd_, buffer, uint32_t(bytes));
    int result = 0;
    // Mends a reader spinning for ever: the game retries these codes with no
    // count and no pause, so a drive that keeps failing would hold the
    // thread at full speed; the attempts are counted and paused.
    for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
        if (abort_.load()) return attempt == 0 ? 0 : result;
        if (!(DriveGetStatus() & kDriveReadable)) return result;
        const int locked = Lock();
        if (locked < 0) return locked;
        result = FileRead(fd_, buffer, uint32_t(bytes));
        Unlock();
        if (result >= 0 || !IsTransient(result)) return result;
        ThreadDelay(kRetryPauseUs);
    }
    return result;
}

int DiscReader::Seek(int offset, int whence) {
    if (abort_.load() || fd_ < 0) return -1;
    return int(uint32_t(uint64_t(FileSeek(fd_, int64_t(offset), whence))));
}

}  // namespace movie
