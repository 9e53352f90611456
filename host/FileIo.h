// hostcore's descriptor file calls. "disc0:/PSP_GAME/USRDIR/<path>" and a bare
// <path> are the disc path <path>; a path that would leave the disc is refused
// like any missing file. Only reading is offered. Not recorded in the trace:
// the movie's threads call them.
#pragma once
#include <cstdint>

enum : int {
    kFileRead = 0x1,
};
enum : int {
    kFileErrorNotFound = int(0x80010002),
    kFileErrorBadFd = int(0x80010009),
    kFileErrorInvalid = int(0x80010016),
};

// A descriptor (>= 0) or a negative error.
int FileOpen(const char* path, int flags, int mode);
int FileRead(int fd, void* buffer, uint32_t bytes);
// Answers the new position or a negative error.
int64_t FileSeek(int fd, int64_t offset, int whence);
int FileClose(int fd);

// The data device ("disc0:") and the data directory on it
// ("/PSP_GAME/USRDIR/"): "%s%s" of the two is the root of the disc's files.
const char* GetDataDevice();
const char* GetDataDirectory();
