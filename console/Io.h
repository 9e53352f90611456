// Stand-in for the console's file calls and disc drive. Device prefixes
// ("disc0:", "host0:") are mapped onto host directories; the drive state and
// failures of the next calls can be scripted (console/Control.h).
#pragma once
#include <cstdint>

namespace console {

enum : int {
    kIoRead = 0x1,
    kIoWrite = 0x2,
    kIoReadWrite = 0x3,
    kIoAppend = 0x100,
    kIoCreate = 0x200,
    kIoTruncate = 0x400,
    kIoExclusive = 0x800,
};

enum : int {
    kIoErrorNotFound = -0x7FFE0002,
    kIoErrorBadFd = -0x7FFE0009,
    kIoErrorNotReady = -0x7FFE0010,
    kIoErrorBusy = -0x7FFE0011,
    kIoErrorNoDevice = -0x7FFE0013,
    kIoErrorInvalid = -0x7FFE0016,
    kIoErrorTooMany = -0x7FFE0018,
    kIoErrorFailed = -0x7FFE0005,
};

// A wait whose asynchronous operation was not started answers this.
constexpr int kIoErrorNoAsync = int(0x8002032A);

int IoOpen(const char* path, int flags, int mode);
int IoClose(int fd);
int64_t IoLseek(int fd, int64_t offset, int whence);
int IoRead(int fd, void* buffer, uint32_t size);
int IoWrite(int fd, const void* buffer, uint32_t size);
int IoRemove(const char* path);

// Asynchronous forms: the work is done at the start and its result kept for
// IoWaitAsync (0, result in *result) and IoPollAsync (0 done, 1 busy).
int IoOpenAsync(const char* path, int flags, int mode);
int IoCloseAsync(int fd);
int IoLseekAsync(int fd, int64_t offset, int whence);
int IoReadAsync(int fd, void* buffer, uint32_t size);
int IoWriteAsync(int fd, const void* buffer, uint32_t size);
int IoWaitAsync(int fd, int64_t* result);
int IoPollAsync(int fd, int64_t* result);

// Drive states.
enum : int {
    kUmdNoDisc = 0x01,
    kUmdPresent = 0x02,
    kUmdReady = 0x20,
};
enum : int {
    kUmdErrorNoDisc = int(0x80210001),
    kUmdErrorNotReady = int(0x80210003),
    kUmdErrorTimeout = -0x7FFD0001,
};

// Accepted and not kept: the scripted drive needs no activation.
int UmdActivate(int mode, const char* drive);
int UmdGetDriveState();
// Waits (vertical blank by vertical blank, running the scripted hooks) until
// any of the state bits is present; gives kUmdErrorTimeout after a bounded
// number of vertical blanks.
int UmdWaitDriveState(int state);
// The callback (CallbackCreate) runs whenever the scripted drive state
// changes, given the new state as its second argument.
int UmdRegisterCallback(int callbackId);
int UmdUnregisterCallback();

}  // namespace console
