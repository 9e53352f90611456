// The movie files' reader: disc accesses serialised by one semaphore, waits
// for a readable drive, retries of transient disc errors, and an abort flag
// that ends every wait and retry at once.
#pragma once
#include <atomic>
#include <cstdint>

namespace movie {

class DiscReader {
public:
    // Attempts of a transient disc error before it is given to the caller.
    static constexpr int kMaxRetries = 200;

    int CreateLock();
    int DeleteLock();
    void Open(const char* path, int flags);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Read(void* buffer, int bytes);
    int Seek(int offset, int whence);
    void SetAbort(bool abort) { abort_.store(abort); }
    bool IsAborted() const { return abort_.load(); }
    int Lock();
    int Unlock();
    int Fd() const { return fd_; }

    static bool IsTransient(int code);

private:
    int lockId_ = -1;
    int fd_ = -1;
    bool isDisc_ = false;
    std::atomic<bool> abort_{false};
};

}  // namespace movie
