// Files, devices and mounts: the device registry with its 32 handles, the
// std0 device over the console's file calls, and the whole-file loaders.
#pragma once
#include <cstdint>
#include <string>

#include "zekos/src/osmem.h"

enum : int {
    kFsErrNotFound = -1,
    kFsErrClose = -2,
    kFsErrShortRead = -2,
    kFsErrNoDevice = -3,
    kFsErrNotReady = -3,
    kFsErrNotOpen = -4,
    kFsErrMode = -5,
    kFsErrExists = -6,
    kFsErrPending = -6,
    kFsErrNoRoot = -7,
    kFsErrNoDevicePart = -7,
    kFsErrDirectory = -8,
    kFsErrOrigin = -9,
    kFsErrNoHandle = -11,
    kFsErrUnsupported = -12,
    kFsErrTooLong = -13,
};

constexpr int kFsHandles = 32;

struct FsDevice;
struct FsOps {
    int (*open)(FsDevice*, const char* path, int flags, int mode);
    int (*close)(FsDevice*, int handle);
    int64_t (*seek)(FsDevice*, int handle, int64_t offset, int origin);
    int (*read)(FsDevice*, int handle, void* buffer, uint32_t count);
    int (*write)(FsDevice*, int handle, const void* buffer, uint32_t count);
    int (*openAsync)(FsDevice*, const char* path, int flags, int mode);
    int (*closeAsync)(FsDevice*, int handle);
    int64_t (*seekAsync)(FsDevice*, int handle, int64_t offset, int origin);
    int (*readAsync)(FsDevice*, int handle, void* buffer, uint32_t count);
    int (*writeAsync)(FsDevice*, int handle, const void* buffer, uint32_t count);
    int (*wait)(FsDevice*, int handle, int64_t* result);
    int (*poll)(FsDevice*, int handle, int64_t* result);
};

struct FsDevice {
    LinkNode link;
    char name[64];
    FsOps ops;
    void* context;
};

struct FsMountTable;
struct FileWork;

// Mounts.
FsMountTable* osFsInit(uint32_t flags);
void osFsRootRewind();
bool osFsRootAtEnd();
// Whether any root is mounted: without one (no disc and no host folder) no
// file can be read at all.
bool osFsHasRoot();
const char* osFsRootNext();
void osFsDeviceRewind();
bool osFsDeviceAtEnd();
const char* osFsDeviceNext();

// Registry.
int osFsRegisterDevice(const char* name, FsDevice* device);
int osFsSetDefaultPrefix(const char* text);
int osFsOpen(const char* path, int flags, int mode);
int osFsClose(int handle);
int64_t osFsSeek(int handle, int64_t offset, int origin);
int64_t osFsSeekAsync(int handle, int64_t offset, int origin);
int osFsRead(int handle, void* buffer, uint32_t count);
int osFsReadAsync(int handle, void* buffer, uint32_t count);
int osFsWait(int handle, int64_t* result);
int osFsPoll(int handle, int64_t* result);
int osFsFreeHandleCount();

// Start-up and the file functions.
FileWork* osFileInit(FileWork* work);
int osFileOpen(const char* path);
int osFileClose(int handle);
int osFileRead(int handle, void* buffer, uint32_t count);
int osFileReadAsync(int handle, void* buffer, uint32_t count);
int64_t osFileSeek(int handle, int64_t offset, int origin);
int osFileWait(int handle, int64_t* result);
int osFilePoll(int handle, int64_t* result);
int64_t osFileSize(int handle);
int64_t osFileGetSize(const char* path);
int osFileLoad(const char* path, void* buffer, int size);
int osFileLoadAlloc(const char* path, void** buffer, int* size, int heap);
int osFileLoadAllocDefault(const char* path, void** buffer, int* size);
void osFileFree(void* buffer, int heap);
char* osFileGetRoot(char* buffer);
bool osFileIsDisc();
void osFileWaitDisc();

// How often a loader tries a failing open, size or read before it reports the file.
constexpr int kFileTries = 8;

// A disc file the program cannot use: missing, empty, cut short, larger than
// a loader takes, or refused by the reader of its format. Said with its name
// and what is wrong ("osFile: PATH: WHAT"), and counted: a run that met one
// ends with a non-zero exit status, whatever it did without the file. The
// loaders report their own failures; a format's reader reports through its
// caller, which knows the file's name.
void osFileFault(const char* path, const std::string& what);
int osFileFaultCount();
std::string osFileFirstFault();  // "PATH: WHAT" of the first, or ""
// While a notice scope is open on a thread, its faults are said but not
// counted: the caller has a fallback of its own (a sound bank's sounds go
// unplayed) and says it.
struct OsFileNoticeScope {
    OsFileNoticeScope();
    ~OsFileNoticeScope();
    OsFileNoticeScope(const OsFileNoticeScope&) = delete;
    OsFileNoticeScope& operator=(const OsFileNoticeScope&) = delete;
};
