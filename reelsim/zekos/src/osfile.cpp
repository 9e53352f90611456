/*
 * Opens, reads and seeks files through named devices. The name before a path's colon picks an
 * FsDevice from the registry, its function table does the work, and a slot in the handle table
 * ties the caller's handle to the driver's. The std0 device puts each mounted root before the path
 * and calls the console's I/O. Above this, the loaders retry a limited number of times and record
 * faults. osFsInit chooses the roots and devices, and osFileInit then builds the registry. The
 * handle bitmap and the fault record are shared between threads, each under its own mutex.
 */
#include "zekos/src/osfile.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "console/Io.h"
#include "console/Kernel.h"
#include "zekos/src/osptfs.h"
#include "zekos/src/ossync.h"

namespace {

// These counts just hold the two roots and four devices that osFsInit can mount. Append drops a
// text silently when no node is free, so another root or device needs the count raised.
constexpr int kRootNodes = 2;
constexpr int kDeviceNodes = 4;
constexpr const char* kDiscRoot = "disc0:/PSP_GAME/USRDIR/slot/";
constexpr const char* kHostRoot = "host0:./slot/";

struct MountNode {
    ListNode node;
    char text[128];
};

}  // namespace

struct FsMountTable {
    List roots, freeRoots, devices, freeDevices;
    MountNode rootNodes[kRootNodes];
    MountNode deviceNodes[kDeviceNodes];
    ListNode* rootCursor;
    ListNode* deviceCursor;
    uint32_t flags;
};

namespace {

struct FsHandle {
    FsDevice* device;
    int driverHandle;
    // 0 when idle, 3 after an asynchronous seek, 4 after an asynchronous read.
    uint32_t pending;
};

// Bit i of bitmap is set while handles[i] is taken, so kFsHandles cannot go above 32. The devices
// member is the head of a ring, and a walk ends when it comes back to it.
struct FsRegistry {
    LinkNode devices;
    uint32_t bitmap;
    char prefix[64];
    FsHandle handles[kFsHandles];
};

FsMountTable g_mounts;
bool g_mountsMade = false;
FsRegistry* g_registry = nullptr;
std::mutex g_handleMutex;  // the bitmap is shared by the module, stream and movie threads

void Append(List& from, List& to, const char* text) {
    ListNode* n = from.head.next;
    if (!osListIsData(n)) return;
    osListRemove(n);
    MountNode* m = reinterpret_cast<MountNode*>(n);
    std::snprintf(m->text, sizeof m->text, "%s", text);
    osListInsert(to.tail.prev, n);
}

// The name need not end at len, since osFsOpen passes the front of a full path. Comparing lengths
// first keeps std from matching std0.
FsDevice* FindDevice(const char* name, size_t len) {
    if (!g_registry) return nullptr;
    for (LinkNode* l = g_registry->devices.next; l != &g_registry->devices; l = l->next) {
        FsDevice* d = reinterpret_cast<FsDevice*>(l);
        if (std::strlen(d->name) == len && std::strncmp(d->name, name, len) == 0) return d;
    }
    return nullptr;
}

// Takes the lowest clear bit: with bits 0, 1 and 3 set the answer is 2. The bit is set under the
// lock, so two threads cannot get the same slot; osFsOpen fills in the record later.
int TakeHandle() {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    for (int i = 0; i < kFsHandles; ++i)
        if (!(g_registry->bitmap & (1u << i))) {
            g_registry->bitmap |= 1u << i;
            return i;
        }
    return kFsErrNoHandle;
}

void GiveHandle(int i) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    g_registry->bitmap &= ~(1u << i);
    g_registry->handles[i] = FsHandle{nullptr, -1, 0};
}

// Gives null for a handle that is out of range or not taken. The lock covers just this test, so a
// handle must not be closed on one thread while another still uses it.
FsHandle* HandleOf(int h) {
    if (!g_registry || h < 0 || h >= kFsHandles) return nullptr;
    std::lock_guard<std::mutex> lock(g_handleMutex);
    return (g_registry->bitmap & (1u << h)) ? &g_registry->handles[h] : nullptr;
}

// The out buffer must hold 256 bytes. A path with a colon is copied as it stands; any other gets
// the default prefix, so the prefix std0: turns a.bin into std0:a.bin. The result may have 254
// characters at most, and a null path also gives kFsErrTooLong.
int FullPath(const char* path, char* out) {
    if (!path) return kFsErrTooLong;
    size_t len = std::strlen(path);
    if (!std::strchr(path, ':')) {
        size_t p = std::strlen(g_registry->prefix);
        if (p + len >= 255) return kFsErrTooLong;
        std::memcpy(out, g_registry->prefix, p);
        std::memcpy(out + p, path, len + 1);
        return 0;
    }
    if (len >= 255) return kFsErrTooLong;
    std::memcpy(out, path, len + 1);
    return 0;
}

// The std0 device.
bool DiscMounted() { return (g_mounts.flags & 1) != 0; }

// Returns 0 at once when the disc root is not mounted, so a run from the host alone does not wait
// for the drive.
int DiscWait() {
    if (!DiscMounted()) return 0;
    return console::UmdWaitDriveState(console::kUmdReady) < 0 ? kFsErrNotReady : 0;
}

// Drops the device name and tries the rest under each root in mount order; the first that opens
// wins. With both roots mounted, std0:a.bin is tried as disc0:/PSP_GAME/USRDIR/slot/a.bin and then
// as host0:./slot/a.bin.
int StdOpenWith(const char* path, int flags, int mode, bool async) {
    const char* rest = std::strchr(path, ':');
    rest = rest ? rest + 1 : path;
    if (!osListIsData(g_mounts.roots.head.next)) return kFsErrNoRoot;
    for (ListNode* n = g_mounts.roots.head.next; osListIsData(n); n = n->next) {
        if (DiscWait() < 0) return kFsErrNotReady;
        char full[384];
        std::snprintf(full, sizeof full, "%s%s", reinterpret_cast<MountNode*>(n)->text, rest);
        int fd = async ? console::IoOpenAsync(full, flags, mode) : console::IoOpen(full, flags, mode);
        if (fd >= 0) return fd;
    }
    return kFsErrNotFound;
}

int StdOpen(FsDevice*, const char* path, int flags, int mode) { return StdOpenWith(path, flags, mode, false); }
int StdOpenAsync(FsDevice*, const char* path, int flags, int mode) { return StdOpenWith(path, flags, mode, true); }
int StdClose(FsDevice*, int fd) { return console::IoClose(fd) < 0 ? kFsErrClose : 0; }

int64_t StdSeek(FsDevice*, int fd, int64_t offset, int origin) {
    if (origin < 0 || origin > 2) return kFsErrOrigin;
    if (DiscWait() < 0) return kFsErrNotReady;
    return console::IoLseek(fd, offset, origin);
}

int64_t StdSeekAsync(FsDevice*, int fd, int64_t offset, int origin) {
    if (origin < 0 || origin > 2) return kFsErrOrigin;
    if (DiscWait() < 0) return kFsErrNotReady;
    // Narrowed to 32 bits and widened again, so that an error code such as 0x8002032A comes out
    // negative.
    return int64_t(int32_t(console::IoLseekAsync(fd, offset, origin)));
}

int StdRead(FsDevice*, int fd, void* buffer, uint32_t count) {
    if (DiscWait() < 0) return kFsErrNotReady;
    int r = console::IoRead(fd, buffer, count);
    // Writes changed cache lines out to memory, so that hardware reading the buffer past the CPU's
    // cache finds the new data.
    console::DcacheWritebackAll();
    return r;
}

int StdReadAsync(FsDevice*, int fd, void* buffer, uint32_t count) {
    if (DiscWait() < 0) return kFsErrNotReady;
    int r = console::IoReadAsync(fd, buffer, count);
    console::DcacheWritebackAll();
    return r;
}

int StdWrite(FsDevice*, int fd, const void* buffer, uint32_t count) { return console::IoWrite(fd, buffer, count); }
int StdWriteAsync(FsDevice*, int fd, const void* buffer, uint32_t count) {
    return console::IoWriteAsync(fd, buffer, count);
}
int StdWait(FsDevice*, int fd, int64_t* result) { return console::IoWaitAsync(fd, result); }
int StdPoll(FsDevice*, int fd, int64_t* result) { return console::IoPollAsync(fd, result); }

}  // namespace

// Holds the std0 device and the registry themselves. g_registry and the device links point into
// it, so it must stay in place for as long as files are used.
struct FileWork {
    FsDevice std0;
    uint32_t mountFlags;
    FsRegistry registry;
    bool allocated;
    bool madeMounts;
};

namespace {
FileWork* g_fileWork = nullptr;
}

// The first call decides; later ones return the same table whatever their flags. Value 1 mounts
// the disc root, 2 the host root and 4 the three extra devices, and the order of the Append calls
// is the order of search. Flags of 6 give the host root and the devices ptfs0, strm0, mov0 and
// std0.
FsMountTable* osFsInit(uint32_t flags) {
    if (g_mountsMade) return &g_mounts;
    std::memset(&g_mounts, 0, sizeof g_mounts);
    osListInit(&g_mounts.roots, osTag("BFDP"));
    osListInit(&g_mounts.freeRoots, osTag("BFDP"));
    osListInit(&g_mounts.devices, osTag("BFDL"));
    osListInit(&g_mounts.freeDevices, osTag("BFDL"));
    for (auto& n : g_mounts.rootNodes) {
        osListInitNode(&n.node, osTag("BFDP"), 1);
        osListInsert(g_mounts.freeRoots.tail.prev, &n.node);
    }
    for (auto& n : g_mounts.deviceNodes) {
        osListInitNode(&n.node, osTag("BFDL"), 1);
        osListInsert(g_mounts.freeDevices.tail.prev, &n.node);
    }
    if (flags & 1) Append(g_mounts.freeRoots, g_mounts.roots, kDiscRoot);
    if (flags & 2) Append(g_mounts.freeRoots, g_mounts.roots, kHostRoot);
    if (flags & 4) {
        Append(g_mounts.freeDevices, g_mounts.devices, "ptfs0");
        Append(g_mounts.freeDevices, g_mounts.devices, "strm0");
        Append(g_mounts.freeDevices, g_mounts.devices, "mov0");
    }
    Append(g_mounts.freeDevices, g_mounts.devices, "std0");
    g_mounts.flags = flags;
    g_mounts.rootCursor = g_mounts.roots.head.next;
    g_mounts.deviceCursor = g_mounts.devices.head.next;
    g_mountsMade = true;
    return &g_mounts;
}

void osFsRootRewind() { g_mounts.rootCursor = g_mounts.roots.head.next; }
bool osFsRootAtEnd() { return !osListIsData(g_mounts.rootCursor); }
bool osFsHasRoot() { return g_mountsMade && osListIsData(g_mounts.roots.head.next); }
// Returns the current text and steps on. The cursor is shared by the whole program, so two walks
// cannot overlap; start each with osFsRootRewind.
const char* osFsRootNext() {
    if (osFsRootAtEnd()) return nullptr;
    const char* t = reinterpret_cast<MountNode*>(g_mounts.rootCursor)->text;
    g_mounts.rootCursor = g_mounts.rootCursor->next;
    return t;
}
void osFsDeviceRewind() { g_mounts.deviceCursor = g_mounts.devices.head.next; }
bool osFsDeviceAtEnd() { return !osListIsData(g_mounts.deviceCursor); }
const char* osFsDeviceNext() {
    if (osFsDeviceAtEnd()) return nullptr;
    const char* t = reinterpret_cast<MountNode*>(g_mounts.deviceCursor)->text;
    g_mounts.deviceCursor = g_mounts.deviceCursor->next;
    return t;
}

// Links the caller's own FsDevice, not a copy, so it must outlive the registry and have its ops
// filled in before a path names it. A name of 64 characters or more, or one already registered, is
// refused.
int osFsRegisterDevice(const char* name, FsDevice* device) {
    if (!g_registry || !name || !device) return kFsErrNotFound;
    size_t len = strnlen(name, 64);
    if (len >= 64) return kFsErrTooLong;
    if (FindDevice(name, len)) return kFsErrExists;
    std::memcpy(device->name, name, len + 1);
    device->link.next = device->link.prev = nullptr;
    if (osLinkAdd(&g_registry->devices, &device->link) < 0) return kFsErrNotFound;
    return 0;
}

// At most 62 characters are taken, as a count of 63 is refused. With an empty prefix, a path
// without a device name fails in osFsOpen with kFsErrNoDevice.
int osFsSetDefaultPrefix(const char* text) {
    if (!g_registry || !text) return kFsErrNotFound;
    size_t len = strnlen(text, 63);
    if (len >= 63) return kFsErrTooLong;
    std::memcpy(g_registry->prefix, text, len + 1);
    return 0;
}

// The slot is reserved before the driver opens, so a full table fails without leaving a driver
// handle behind. Each failure after that gives the slot back.
int osFsOpen(const char* path, int flags, int mode) {
    if (!g_registry) return kFsErrNoDevice;
    char full[256];
    int r = FullPath(path, full);
    if (r < 0) return r;
    int h = TakeHandle();
    if (h < 0) return h;
    const char* colon = std::strchr(full, ':');
    FsDevice* d = colon ? FindDevice(full, size_t(colon - full)) : nullptr;
    if (!d) {
        GiveHandle(h);
        return kFsErrNoDevice;
    }
    int dh = d->ops.open(d, full, flags, mode);
    if (dh < 0) {
        GiveHandle(h);
        return dh;
    }
    std::lock_guard<std::mutex> lock(g_handleMutex);
    g_registry->handles[h] = FsHandle{d, dh, 0};
    return h;
}

// The driver closes first, so the slot cannot be handed out again while its driver handle is open.
// The slot is freed even if the driver reports an error, and that error is returned.
int osFsClose(int handle) {
    FsHandle* f = HandleOf(handle);
    if (!f) return kFsErrNotOpen;
    int r = f->device->ops.close(f->device, f->driverHandle);
    GiveHandle(handle);
    return r;
}

int64_t osFsSeek(int handle, int64_t offset, int origin) {
    FsHandle* f = HandleOf(handle);
    if (!f) return kFsErrNotOpen;
    return f->device->ops.seek(f->device, f->driverHandle, offset, origin);
}

int64_t osFsSeekAsync(int handle, int64_t offset, int origin) {
    FsHandle* f = HandleOf(handle);
    if (!f) return kFsErrNotOpen;
    f->pending = 3;
    return f->device->ops.seekAsync(f->device, f->driverHandle, offset, origin);
}

int osFsRead(int handle, void* buffer, uint32_t count) {
    FsHandle* f = HandleOf(handle);
    if (!f) return kFsErrNotOpen;
    return f->device->ops.read(f->device, f->driverHandle, buffer, count);
}

int osFsReadAsync(int handle, void* buffer, uint32_t count) {
    FsHandle* f = HandleOf(handle);
    if (!f) return kFsErrNotOpen;
    f->pending = 4;
    return f->device->ops.readAsync(f->device, f->driverHandle, buffer, count);
}

int osFsWait(int handle, int64_t* result) {
    FsHandle* f = HandleOf(handle);
    if (!f) return kFsErrNotOpen;
    int r = f->device->ops.wait(f->device, f->driverHandle, result);
    if (r <= 0) f->pending = 0;  // done, nothing pending (0x8002032A) or failed
    return r;
}

int osFsPoll(int handle, int64_t* result) {
    FsHandle* f = HandleOf(handle);
    if (!f) return kFsErrNotOpen;
    int r = f->device->ops.poll(f->device, f->driverHandle, result);
    // Unlike osFsWait, only 0 clears the mark here; after any other answer the caller can ask
    // again.
    if (r == 0) f->pending = 0;
    return r;
}

int osFsFreeHandleCount() {
    if (!g_registry) return 0;
    std::lock_guard<std::mutex> lock(g_handleMutex);
    int n = 0;
    for (int i = 0; i < kFsHandles; ++i) n += !(g_registry->bitmap & (1u << i));
    return n;
}

// Builds the registry in the caller's work or, for null, in a block from heap 2. Call osFsInit
// first to choose the roots; otherwise just the host root and std0 are mounted. Returns null if
// memory or the registration of std0 fails.
FileWork* osFileInit(FileWork* work) {
    bool allocated = false;
    if (!work) {
        work = static_cast<FileWork*>(osMemAlloc(2, sizeof(FileWork), "fio", __LINE__));
        if (!work) return nullptr;
        allocated = true;
    }
    std::memset(static_cast<void*>(work), 0, sizeof(FileWork));
    work->allocated = allocated;
    if (!g_mountsMade) {
        osFsInit(2);
        work->madeMounts = true;
    }
    work->mountFlags = g_mounts.flags;
    // Set before the calls to osFsRegisterDevice and osFsSetDefaultPrefix below, which refuse to
    // work without it.
    g_registry = &work->registry;
    osLinkInitQueue(&g_registry->devices);
    // The memset left driverHandle at 0, which could pass for a real handle; -1 cannot.
    for (auto& h : g_registry->handles) h = FsHandle{nullptr, -1, 0};
    if (DiscMounted()) {
        console::UmdActivate(1, "disc0:");
        console::UmdWaitDriveState(console::kUmdReady);
    }
    // StdClose stands in both close places, as this device has no separate asynchronous close.
    work->std0.ops = FsOps{StdOpen,  StdClose,     StdSeek,      StdRead,       StdWrite, StdOpenAsync,
                           StdClose, StdSeekAsync, StdReadAsync, StdWriteAsync, StdWait,  StdPoll};
    if (osFsRegisterDevice("std0", &work->std0) < 0) {
        g_registry = nullptr;
        if (allocated) osMemFree(2, work);
        return nullptr;
    }
    osFsSetDefaultPrefix("");
    g_fileWork = work;
    if (g_mounts.flags & 4) ptfsSetup();
    return work;
}

// Tries a path with a device name as written. If that fails, or there is no name, it tries the
// rest on each mounted device in order: with flag 4 mounted, a.bin becomes ptfs0:a.bin,
// strm0:a.bin, mov0:a.bin and std0:a.bin. A name of more than 255 characters ends the search.
int osFileOpen(const char* path) {
    if (!path) return kFsErrNotFound;
    const char* colon = std::strchr(path, ':');
    if (colon) {
        int h = osFsOpen(path, 1, 0);
        if (h >= 0) return h;
    }
    const char* rest = colon ? colon + 1 : path;
    for (ListNode* n = g_mounts.devices.head.next; osListIsData(n); n = n->next) {
        char full[256];
        int len = std::snprintf(full, sizeof full, "%s:%s", reinterpret_cast<MountNode*>(n)->text, rest);
        if (len < 0 || len >= int(sizeof full)) return kFsErrNotFound;
        int h = osFsOpen(full, 1, 0);
        if (h >= 0) return h;
    }
    return kFsErrNotFound;
}

int osFileClose(int handle) { return osFsClose(handle); }
int osFileRead(int handle, void* buffer, uint32_t count) { return osFsRead(handle, buffer, count); }
int osFileReadAsync(int handle, void* buffer, uint32_t count) { return osFsReadAsync(handle, buffer, count); }
int64_t osFileSeek(int handle, int64_t offset, int origin) { return osFsSeek(handle, offset, origin); }
int osFileWait(int handle, int64_t* result) { return osFsWait(handle, result); }
int osFilePoll(int handle, int64_t* result) { return osFsPoll(handle, result); }

// Seeks to the end for the size and then back to the start, so the read position is lost: call it
// before reading.
int64_t osFileSize(int handle) {
    int64_t size = osFsSeek(handle, 0, 2);
    osFsSeek(handle, 0, 0);
    return size;
}

namespace {
std::mutex g_faultMutex;
int g_faults = 0;
std::string g_firstFault;
std::set<std::string> g_faulted;
// Kept per thread, so a notice scope on one thread does not stop faults on another from being
// counted.
thread_local int g_noticeDepth = 0;

// The largest file a loader takes: more would not fit the console's memory.
constexpr int64_t kLargestFile = 0x2000000;

// A file that is missing or empty is tried kFileTries times (the drive may
// come back), then reported; the caller gets an error, never an endless loop.
int OpenTrying(const char* path) {
    for (int i = 0; i < kFileTries; ++i) {
        int h = osFileOpen(path);
        if (h >= 0) return h;
        osUmdDelay();
    }
    osFileFault(path, "cannot open it (not on the disc)");
    return kFsErrNotFound;
}

int64_t SizeTrying(int handle, const char* path) {
    int64_t s = 0;
    // An error or a size of 0 is asked for again on the same handle, up to kFileTries times.
    for (int i = 0; i < kFileTries && s <= 0; ++i) s = osFileSize(handle);
    if (s <= 0) {
        osFileFault(path, "empty");
        return kFsErrNotFound;
    }
    // The limit of 33554432 bytes also keeps the loaders' later casts of the size to int and
    // uint32_t exact.
    if (s > kLargestFile) {
        osFileFault(path, "size " + std::to_string(s) + " bytes is more than a loader takes (" +
                              std::to_string(kLargestFile) + ")");
        return kFsErrNotFound;
    }
    return s;
}
}  // namespace

void osFileFault(const char* path, const std::string& what) {
    const std::string name = path ? path : "?";
    {
        // Once a file: a module that loads it again each time it starts says nothing new.
        std::lock_guard<std::mutex> lock(g_faultMutex);
        if (!g_faulted.insert(name).second) return;
        // Inside a notice scope the fault is printed but not counted; outside, the first one
        // counted keeps its text. A file first reported inside a scope is already in the set, so a
        // later fault on it adds nothing.
        if (g_noticeDepth == 0 && g_faults++ == 0) g_firstFault = name + ": " + what;
    }
    std::printf("osFile: %s: %s\n", name.c_str(), what.c_str());
}

int osFileFaultCount() {
    std::lock_guard<std::mutex> lock(g_faultMutex);
    return g_faults;
}

std::string osFileFirstFault() {
    std::lock_guard<std::mutex> lock(g_faultMutex);
    return g_firstFault;
}

// Scopes may nest: the depth is counted, and faults on this thread count again once the outermost
// scope ends.
OsFileNoticeScope::OsFileNoticeScope() { ++g_noticeDepth; }
OsFileNoticeScope::~OsFileNoticeScope() { --g_noticeDepth; }

// A missing, empty or oversized file is reported as a fault here too, so this is no quiet test for
// whether a file exists.
int64_t osFileGetSize(const char* path) {
    int h = OpenTrying(path);
    if (h < 0) return h;
    int64_t s = SizeTrying(h, path);
    osFileClose(h);
    return s;
}

// A negative size means the whole file, and the buffer must have room for it. Otherwise exactly
// size bytes must arrive: a 60-byte file asked for 100 is reopened and read again until the tries
// run out, then gives kFsErrShortRead.
int osFileLoad(const char* path, void* buffer, int size) {
    if (!buffer) return kFsErrNotFound;
    int h = OpenTrying(path);
    if (h < 0) return h;
    if (size < 0) {
        int64_t s = SizeTrying(h, path);
        if (s < 0) {
            osFileClose(h);
            return kFsErrNotFound;
        }
        size = int(s);
    }
    int got = osFileRead(h, buffer, uint32_t(size));
    // The count starts at 1 because the read above was the first try. Reopening puts the position
    // back at the start, so the buffer is filled again from its first byte.
    for (int i = 1; got != size && i < kFileTries; ++i) {
        osFileClose(h);
        h = OpenTrying(path);
        if (h < 0) return h;
        got = osFileRead(h, buffer, uint32_t(size));
    }
    osFileClose(h);
    if (got != size) {
        osFileFault(path, "cut short when read (" + std::to_string(got < 0 ? 0 : got) + " of " +
                              std::to_string(size) + " bytes)");
        return kFsErrShortRead;
    }
    return got;
}

// On success the caller owns the block and gives it to osFileFree with the same heap. Both outputs
// are cleared before the file is opened, so a failure from there on leaves null and 0.
int osFileLoadAlloc(const char* path, void** buffer, int* size, int heap) {
    if (!buffer || !size) return kFsErrNotFound;
    *buffer = nullptr;
    *size = 0;
    int h = OpenTrying(path);
    if (h < 0) return h;
    int64_t s = SizeTrying(h, path);
    if (s < 0) {
        osFileClose(h);
        return kFsErrNotFound;
    }
    void* p = osMemAllocTmp(heap, uint32_t(s), path, 769);
    if (!p) {
        osFileClose(h);
        osFileFault(path, "no memory for its " + std::to_string(s) + " bytes");
        return kFsErrNotFound;
    }
    int got = osFileRead(h, p, uint32_t(s));
    for (int i = 1; got != int(s) && i < kFileTries; ++i) {
        osFileClose(h);
        // Pauses a second before the reopen, which gives the drive time to come back.
        console::ThreadDelay(1000000);
        h = OpenTrying(path);
        if (h < 0) {
            // OpenTrying has already reported the fault and the old handle is closed, so just the
            // block is left to give back.
            osMemFree(heap, p);
            return h;
        }
        got = osFileRead(h, p, uint32_t(s));
    }
    osFileClose(h);
    if (got != int(s)) {
        osMemFree(heap, p);
        osFileFault(path, "cut short when read (" + std::to_string(got < 0 ? 0 : got) + " of " + std::to_string(s) +
                              " bytes)");
        return kFsErrShortRead;
    }
    *buffer = p;
    *size = got;
    return got;
}

int osFileLoadAllocDefault(const char* path, void** buffer, int* size) {
    return osFileLoadAlloc(path, buffer, size, 0);
}

void osFileFree(void* buffer, int heap) { osMemFree(heap, buffer); }

// The buffer must hold 128 bytes, the size of a stored root. Gives the first mounted root; with
// none it returns null and leaves the buffer as it was.
char* osFileGetRoot(char* buffer) {
    ListNode* n = g_mounts.roots.head.next;
    if (!buffer || !osListIsData(n)) return nullptr;
    std::strcpy(buffer, reinterpret_cast<MountNode*>(n)->text);
    return buffer;
}

bool osFileIsDisc() { return DiscMounted(); }

void osFileWaitDisc() {
    if (DiscMounted()) osUmdWaitReady();
}

// Must run while the heaps still exist, since a work taken from heap 2 is freed here; a caller's
// own work is merely let go. Clearing g_mountsMade lets the next osFsInit choose its roots afresh.
void osFileResetForTests() {
    ptfsResetForTests();
    {
        std::lock_guard<std::mutex> lock(g_faultMutex);
        g_faults = 0;
        g_firstFault.clear();
        g_faulted.clear();
    }
    if (g_fileWork && g_fileWork->allocated) osMemFree(2, g_fileWork);
    g_fileWork = nullptr;
    g_registry = nullptr;
    g_mountsMade = false;
    std::memset(&g_mounts, 0, sizeof g_mounts);
}
