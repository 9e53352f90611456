/*
 * Serves files packed into one large body file as three read-only devices. ptfsSetup loads the
 * index, checks it against the body's size and registers the devices, each with its own body
 * handle, 32 file slots and request queue. Opening a file looks its path up in the index, and
 * reads turn the position in the file into one in the body. An asynchronous read is merely queued;
 * PtWait or PtPoll then carries it out step by step on the caller's thread.
 */
#include "zekos/src/osptfs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/bytes/Bytes.h"
#include "console/Display.h"
#include "console/Kernel.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ossync.h"

namespace {

// The identifiers have their first letter in the high byte but are compared with little-endian
// reads, so the file holds them reversed: this one as the bytes 46 46 49 52.
constexpr uint32_t kRiff = 0x52494646;
constexpr uint32_t kPath = 0x70617468;
constexpr uint32_t kName = 0x6e616d65;
// One bit per slot in a 32-bit word; more slots would need a wider bitmap.
constexpr int kSlots = 32;

// Walks the chunks that follow the 12-byte header. The offset has 64 bits, so a huge chunk size
// cannot wrap it back into the data.
bool FindChunk(const uint8_t* data, uint32_t size, uint32_t end, uint32_t id, const uint8_t** out, uint32_t* outSize) {
    uint64_t off = 12;
    while (off + 8 <= end) {
        uint32_t cid = ReadU32LE(data + off);
        uint32_t csize = ReadU32LE(data + off + 4);
        // A chunk running past the data ends the search even if it is not the one sought, because
        // nothing after it can be located.
        if (off + 8 + csize > size) return false;
        if (cid == id) {
            *out = data + off + 8;
            *outSize = csize;
            return true;
        }
        // Chunk bodies are padded to four bytes: a size of 5 moves on by 8 + 8 = 16.
        off += 8 + ((uint64_t(csize) + 3) & ~uint64_t(3));
    }
    return false;
}

// Does not check e; callers must keep it below index.count.
const uint8_t* Entry(const PtfsIndex& index, int e) { return index.entries + uint32_t(e) * kPtfsEntrySize; }

// Compares one path component with an entry's name, case-free; the name must
// end inside the name data.
bool NameIs(const PtfsIndex& index, int e, const char* comp, size_t len) {
    uint32_t off = ReadU32LE(Entry(index, e));
    if (off >= index.namesSize) return false;
    const char* name = reinterpret_cast<const char*>(index.names + off);
    size_t room = index.namesSize - off;
    // One byte must be left for the terminator. With 4 bytes of room, a component of 3 letters can
    // match and one of 4 cannot.
    if (len >= room) return false;
    for (size_t i = 0; i < len; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(comp[i])))
            return false;
    // The name has to end here too, or "abc" would match "abcd".
    return name[len] == 0;
}

struct PtfsFile {
    LinkNode node;  // first, so a queued node leads to its file
    int slot;
    int entry;
    uint64_t base, size, position;
    void* pendingBuffer;
    // Already cut to what is left of the file, so a smaller transfer is an error and not the end
    // of the file.
    uint32_t pendingCount;
    int state;  // 0 idle, 1 queued, 2 seek running, 3 read running
    char name[32];
};

// The slots of a device share its body handle and so its file position. That is why each read
// seeks first and why queued requests run one at a time.
struct PtfsDevice {
    FsDevice device;
    PtfsFile files[kSlots];
    PtfsIndex index;
    // Bit i is set while slot i is open.
    uint32_t bitmap;
    int body;
    // The request at queue.prev is the one being served; the others wait.
    LinkNode queue;
    int sema;
};

// g_index and the copies in the devices point into this block, so it must outlive them.
uint8_t* g_indexData = nullptr;
PtfsIndex g_index{};
PtfsDevice* g_devices[3] = {};

PtfsDevice* Dev(FsDevice* d) { return static_cast<PtfsDevice*>(d->context); }

PtfsFile* Slot(PtfsDevice* d, int slot) {
    // Callers on other threads open and close their own slots meanwhile: the
    // word is read atomically (changes to it stay under the device's semaphore).
    if (slot < 0 || slot >= kSlots || !(__atomic_load_n(&d->bitmap, __ATOMIC_ACQUIRE) & (1u << slot))) return nullptr;
    return &d->files[slot];
}

// Opened until it opens, waiting for the disc before each try. The tries are
// bounded: with the disc in, a body that cannot be opened (gone or damaged
// for good) would be tried for ever and the program hang; the device is then
// left without a body, and its reads fail.
int OpenBody() {
    for (int i = 0; i < kFileTries; ++i) {
        osFileWaitDisc();
        int h = osFsOpen("std0:ptfs.pb", 1, 0);
        if (h >= 0) return h;
        osUmdDelay();
    }
    return -1;
}

int PtOpen(FsDevice* fd, const char* path, int flags, int) {
    PtfsDevice* d = Dev(fd);
    const char* colon = std::strchr(path, ':');
    if (!colon) return kFsErrNoDevicePart;
    int e = ptfsLookup(d->index, colon + 1);
    if (e < 0) return kFsErrNotFound;
    if (ptfsIsDirectory(d->index, e)) return kFsErrDirectory;
    // The devices are read-only, so other open modes are refused.
    if (flags != 0 && flags != 1) return kFsErrMode;
    int slot = -1;
    console::SemaWait(d->sema);
    for (int i = 0; i < kSlots; ++i)
        if (!(__atomic_load_n(&d->bitmap, __ATOMIC_RELAXED) & (1u << i))) {
            slot = i;
            __atomic_fetch_or(&d->bitmap, 1u << i, __ATOMIC_RELEASE);
            break;
        }
    console::SemaSignal(d->sema, 1);
    if (slot < 0) return kFsErrNoHandle;
    PtfsFile& f = d->files[slot];
    // The slot is claimed by its bit before it is filled, so no other thread can pick it; a
    // previous user's data is wiped here.
    f = PtfsFile{};
    f.slot = slot;
    f.entry = e;
    f.base = ptfsEntryOffset(d->index, e);
    f.size = ptfsEntrySize(d->index, e);
    // Longer paths are cut to 31 characters.
    std::snprintf(f.name, sizeof f.name, "%s", colon + 1);
    return slot;
}

int PtClose(FsDevice* fd, int slot) {
    PtfsDevice* d = Dev(fd);
    PtfsFile* f = Slot(d, slot);
    if (!f) return kFsErrNotOpen;
    // A pending request still has its node in the queue, and a slot opened anew would overwrite
    // that node.
    if (f->state) return kFsErrPending;
    console::SemaWait(d->sema);
    __atomic_fetch_and(&d->bitmap, ~(1u << slot), __ATOMIC_RELEASE);
    console::SemaSignal(d->sema, 1);
    return 0;
}

// Moves the file's own position and leaves the body alone. The result is kept within the file:
// from 90 in a file of 100 bytes, a step of 20 ends at 100.
int64_t PtSeek(FsDevice* fd, int slot, int64_t offset, int origin) {
    PtfsFile* f = Slot(Dev(fd), slot);
    if (!f) return kFsErrNotOpen;
    if (f->state) return kFsErrPending;
    int64_t from;
    switch (origin) {
        case 0:
            from = 0;
            break;
        case 1:
            from = int64_t(f->position);
            break;
        case 2:
            from = int64_t(f->size);
            break;
        default:
            return kFsErrOrigin;
    }
    int64_t p = from + offset;
    if (p < 0) p = 0;
    if (p > int64_t(f->size)) p = int64_t(f->size);
    f->position = uint64_t(p);
    return p;
}

// At position 90 of a file of 100 bytes, a wish for 64 gives 10; at the end it gives 0.
uint32_t Remaining(const PtfsFile& f, uint32_t count) {
    uint64_t left = f.size > f.position ? f.size - f.position : 0;
    return count < left ? count : uint32_t(left);
}

int PtRead(FsDevice* fd, int slot, void* buffer, uint32_t count) {
    PtfsDevice* d = Dev(fd);
    PtfsFile* f = Slot(d, slot);
    if (!f) return kFsErrNotOpen;
    if (f->state) return kFsErrPending;
    uint32_t n = Remaining(*f, count);
    if (n == 0) return 0;
    // Another slot may have moved the shared body position since this file's last read.
    int64_t s = osFsSeek(d->body, int64_t(f->base + f->position), 0);
    if (s < 0) return int(s);
    int r = osFsRead(d->body, buffer, n);
    if (r < 0) {
        // A failed handle is replaced so that later reads can succeed; this read still reports its
        // error.
        osFsClose(d->body);
        d->body = OpenBody();
        return r;
    }
    // The position stays where it was, so the caller can repeat the same read.
    if (uint32_t(r) < n) return kFsErrShortRead;
    f->position += n;
    return int(n);
}

int PtWrite(FsDevice*, int, const void*, uint32_t) { return kFsErrUnsupported; }

// Only queues the request; the body is not touched before PtWait or PtPoll. At the end of the file
// nothing is queued, and both then answer 0 without writing a result.
int PtReadAsync(FsDevice* fd, int slot, void* buffer, uint32_t count) {
    PtfsDevice* d = Dev(fd);
    PtfsFile* f = Slot(d, slot);
    if (!f) return kFsErrNotOpen;
    if (f->state) return kFsErrPending;
    uint32_t n = Remaining(*f, count);
    if (n == 0) return 0;
    console::SemaWait(d->sema);
    int r = osLinkAdd(d->queue.next, &f->node);
    console::SemaSignal(d->sema, 1);
    if (r < 0) return -1;
    f->pendingBuffer = buffer;
    f->pendingCount = n;
    f->state = 1;
    return 0;
}

// Other threads add and remove nodes, so the queue is looked at under the semaphore.
bool Served(PtfsDevice* d, PtfsFile* f) {
    console::SemaWait(d->sema);
    bool served = d->queue.prev == &f->node;
    console::SemaSignal(d->sema, 1);
    return served;
}

// The fields are cleared before the node leaves the queue; its removal is what lets the next
// request have the body.
void EndRequest(PtfsDevice* d, PtfsFile* f) {
    f->pendingBuffer = nullptr;
    f->pendingCount = 0;
    f->state = 0;
    console::SemaWait(d->sema);
    osLinkRemove(&f->node);
    console::SemaSignal(d->sema, 1);
}

// Runs the served request; answers 1 while a body operation still runs (poll
// only), else 0 with the outcome in *result, or a seek's negative result for poll.
int PtfsStep(PtfsDevice* d, PtfsFile* f, bool block, int64_t* result) {
    for (;;) {
        // First step: place the body at the file's position. The read is not started before this
        // seek has been seen to finish.
        if (f->state == 1) {
            int64_t r = osFsSeekAsync(d->body, int64_t(f->base + f->position), 0);
            if (r < 0) {
                EndRequest(d, f);
                *result = r;
                return 0;
            }
            f->state = 2;
        }
        int64_t res = 0;
        int w = block ? osFsWait(d->body, &res) : osFsPoll(d->body, &res);
        if (!block && w == 1) return 1;
        // An error of the wait itself takes the place of the operation's result.
        if (w < 0) res = w;
        if (f->state == 2) {
            if (res < 0) {
                EndRequest(d, f);
                *result = res;
                return block ? 0 : int(res);
            }
            int r = osFsReadAsync(d->body, f->pendingBuffer, f->pendingCount);
            if (r < 0) {
                EndRequest(d, f);
                *result = r;
                return 0;
            }
            f->state = 3;
            // Goes round again for the read just started: a blocking caller waits for it, a
            // polling one gets 1 if it still runs.
            continue;
        }
        // 1000 bytes for a request of 1024 become an error, and the position then does not move.
        if (res >= 0 && uint64_t(res) < f->pendingCount) res = kFsErrShortRead;
        if (res >= 0) f->position += uint64_t(res);
        EndRequest(d, f);
        *result = res;
        return 0;
    }
}

// Requests ahead in the queue advance when their own callers wait or poll, not through this call.
// A thread must therefore not wait for a request that stands behind another of its own.
int PtWait(FsDevice* fd, int slot, int64_t* result) {
    PtfsDevice* d = Dev(fd);
    PtfsFile* f = Slot(d, slot);
    if (!f) return kFsErrNotOpen;
    int64_t dummy = 0;
    if (!result) result = &dummy;
    if (!f->state) return 0;
    while (!Served(d, f)) console::DisplayWaitVblankStart();
    return PtfsStep(d, f, true, result);
}

int PtPoll(FsDevice* fd, int slot, int64_t* result) {
    PtfsDevice* d = Dev(fd);
    PtfsFile* f = Slot(d, slot);
    if (!f) return kFsErrNotOpen;
    int64_t dummy = 0;
    if (!result) result = &dummy;
    if (!f->state) return 0;
    // The answer is 1 both for a request still queued and for one whose transfer is running.
    if (!Served(d, f)) return 1;
    return PtfsStep(d, f, false, result);
}

}  // namespace

// Answers null for a good index. The result points into data without copying, so data must stay
// alive as long as the index is used.
const char* ptfsIndexProblem(const uint8_t* data, uint32_t size, PtfsIndex* index) {
    if (!data || !index) return "no index data";
    if (size < 12 || ReadU32LE(data) != kRiff) return "not a RIFF file";
    uint64_t end = uint64_t(ReadU32LE(data + 4));
    // The length stored in the file bounds the chunk walk but is not believed beyond the bytes
    // really present.
    if (end > size) end = size;
    const uint8_t* path;
    const uint8_t* names;
    uint32_t pathSize, namesSize;
    if (!FindChunk(data, size, uint32_t(end), kPath, &path, &pathSize)) return "no path chunk inside the file";
    if (!FindChunk(data, size, uint32_t(end), kName, &names, &namesSize)) return "no name chunk inside the file";
    // Entry 0 is needed in any case: ptfsLookup starts there.
    if (pathSize < kPtfsEntrySize) return "a path chunk shorter than one entry";
    *index = PtfsIndex{path, pathSize / kPtfsEntrySize, names, namesSize};
    return nullptr;
}

bool ptfsParseIndex(const uint8_t* data, uint32_t size, PtfsIndex* index) {
    return ptfsIndexProblem(data, size, index) == nullptr;
}

// Walks down from entry 0, one component at a time. Repeated slashes count as one, and a path that
// names nothing, such as "/", answers -1 and not the root.
int ptfsLookup(const PtfsIndex& index, const char* path) {
    if (!path || !index.entries || index.count == 0) return -1;
    // Paths of up to 256 characters are accepted; the bounded length avoids running along a longer
    // string.
    size_t total = strnlen(path, 257);
    if (total >= 257) return -1;
    int cur = 0;
    bool named = false;
    const char* p = path;
    while (*p) {
        while (*p == '/') ++p;
        if (!*p) break;
        const char* s = p;
        while (*p && *p != '/') ++p;
        size_t len = size_t(p - s);
        // The number of the first child. 0 can stand for "no children" because entry 0 is the root
        // and nobody's child.
        uint32_t child = ReadU16LE(Entry(index, cur) + 10);
        if (child == 0) return -1;
        int found = -1;
        // Siblings run while flag 0x80 is set; the walk never leaves the entry array.
        for (uint32_t c = child; c < index.count; ++c) {
            if (NameIs(index, int(c), s, len)) {
                found = int(c);
                break;
            }
            if (!(Entry(index, int(c))[4] & 0x80)) break;
        }
        if (found < 0) return -1;
        cur = found;
        named = true;
    }
    return named ? cur : -1;
}

bool ptfsIsDirectory(const PtfsIndex& index, int entry) { return (Entry(index, entry)[4] & 0x02) != 0; }
uint64_t ptfsEntryOffset(const PtfsIndex& index, int entry) {
    // Widened before multiplying, so offsets beyond 4 GiB do not wrap.
    return uint64_t(ReadU32LE(Entry(index, entry) + 12)) * kPtfsSector;
}
uint64_t ptfsEntrySize(const PtfsIndex& index, int entry) { return ReadU32LE(Entry(index, entry) + 20); }

namespace {
// The body's own check (ptfsBodyProblem) against its size on the disc.
std::string EntryOutsideBody(const PtfsIndex& index, bool* indexAtFault) {
    *indexAtFault = false;
    // A handle of its own, just to measure the body; it is closed before the devices open theirs.
    const int h = OpenBody();
    if (h < 0) return "cannot open it";
    const int64_t body = osFsSeek(h, 0, 2);
    osFsClose(h);
    if (body < 0) return "its size cannot be read";
    return ptfsBodyProblem(index, uint64_t(body), indexAtFault);
}
}  // namespace

// Finds the first file that runs past the body and decides which of the two files is to blame.
// Take a body of 10 sectors and files A, B and C of 4 sectors at 0, 4 and 8. C ends at 12 and
// nothing contradicts its place, so the body is cut short. Had C's entry said start 2 and size 12,
// it would lie before B, which fits, and the index would be blamed.
std::string ptfsBodyProblem(const PtfsIndex& index, uint64_t body, bool* indexAtFault) {
    *indexAtFault = false;
    uint64_t room = 0, lastWholeStart = 0;
    bool anyWhole = false;
    for (uint32_t e = 1; e < index.count; ++e) {
        if (ptfsIsDirectory(index, int(e))) continue;
        const uint64_t start = ptfsEntryOffset(index, int(e)), size = ptfsEntrySize(index, int(e));
        // Files occupy whole sectors: a size of one sector and one byte counts as two.
        room += (size + kPtfsSector - 1) / kPtfsSector * kPtfsSector;
        if (start + size <= body && (!anyWhole || start > lastWholeStart)) {
            lastWholeStart = start;
            anyWhole = true;
        }
    }
    for (uint32_t e = 1; e < index.count; ++e) {
        if (ptfsIsDirectory(index, int(e))) continue;
        const uint64_t start = ptfsEntryOffset(index, int(e)), size = ptfsEntrySize(index, int(e));
        const uint64_t end = start + size;
        if (end <= body) continue;
        // A name offset outside the name data is not followed; the entry's number stands in for
        // the name.
        const uint32_t off = ReadU32LE(Entry(index, int(e)));
        const std::string name = off < index.namesSize
                                     ? std::string(reinterpret_cast<const char*>(index.names + off),
                                                   strnlen(reinterpret_cast<const char*>(index.names + off),
                                                           index.namesSize - off))
                                     : "#" + std::to_string(e);
        // The space all other files need together. Packed without gaps, no file can start beyond
        // it, so a larger start points to the index.
        const uint64_t others = room - (size + kPtfsSector - 1) / kPtfsSector * kPtfsSector;
        *indexAtFault = (anyWhole && start < lastWholeStart) || start > others || end > 0x80000000ull;
        if (*indexAtFault)
            return "packed file " + name + " at byte " + std::to_string(start) + " with " + std::to_string(size) +
                   " bytes lies outside the " + std::to_string(body) + " bytes of ptfs.pb: its index entry is damaged";
        return "packed file " + name + " ends at byte " + std::to_string(end) + ", past the body's " +
               std::to_string(body);
    }
    return "";
}


bool ptfsSetup() {
    int h = -1;
    for (int i = 0; i < kFileTries && h < 0; ++i) {
        osFileWaitDisc();
        h = osFsOpen("std0:ptfs.pt", 1, 0);
        if (h < 0) osUmdDelay();
    }
    if (h < 0) {
        osFileFault("ptfs.pt", "cannot open it; the packed files are not read");
        return false;
    }
    int64_t size = osFsSeek(h, 0, 2);
    osFsSeek(h, 0, 0);
    // At most 16 MiB. The bound also keeps the conversions to uint32_t and int below from losing
    // anything.
    if (size <= 0 || size > 0x1000000) {
        osFileFault("ptfs.pt", "a size of " + std::to_string(size) + " bytes is not an index's; the packed files are not read");
        osFsClose(h);
        return false;
    }
    g_indexData = static_cast<uint8_t*>(osMemAlloc(2, uint32_t(size), "ptfs", __LINE__));
    if (!g_indexData) {
        osFsClose(h);
        return false;
    }
    int got = 0;
    // Each try starts again at byte 0 and fetches the whole index, so parts of two tries are never
    // mixed.
    for (int i = 0; i < kFileTries && got != int(size); ++i) {
        osFsSeek(h, 0, 0);
        got = osFsRead(h, g_indexData, uint32_t(size));
    }
    osFsClose(h);
    const char* problem =
        got != int(size) ? "cut short when read" : ptfsIndexProblem(g_indexData, uint32_t(size), &g_index);
    if (problem) {
        osFileFault("ptfs.pt", std::string(problem) + "; the packed files are not read");
        osMemFree(2, g_indexData);
        g_indexData = nullptr;
        return false;
    }
    // Every packed file must lie inside the body: one that runs past it is a body cut short.
    bool indexAtFault = false;
    if (const std::string outside = EntryOutsideBody(g_index, &indexAtFault); !outside.empty()) {
        osFileFault(indexAtFault ? "ptfs.pt" : "ptfs.pb", outside + "; the packed files are not read");
        osMemFree(2, g_indexData);
        g_indexData = nullptr;
        g_index = PtfsIndex{};
        return false;
    }
    const char* names[3] = {"ptfs0", "strm0", "mov0"};
    for (int i = 0; i < 3; ++i) {
        auto* d = static_cast<PtfsDevice*>(osMemAlloc(2, sizeof(PtfsDevice), "ptfs", __LINE__));
        if (!d) return false;
        std::memset(static_cast<void*>(d), 0, sizeof(PtfsDevice));
        // Copies the pointers and counts, not the data; all devices share g_indexData.
        d->index = g_index;
        d->body = OpenBody();
        if (d->body < 0) {
            osFileFault("ptfs.pb", "cannot open it; the packed files are not read");
            osMemFree(2, d);
            return false;
        }
        d->device.context = d;
        // The first five operations are the direct ones and the next five their asynchronous
        // forms. Open, close and seek appear in both, since they finish at once; reading alone has
        // a queued version.
        d->device.ops = FsOps{PtOpen,  PtClose, PtSeek,      PtRead,  PtWrite, PtOpen,
                              PtClose, PtSeek,  PtReadAsync, PtWrite, PtWait,  PtPoll};
        osFsRegisterDevice(names[i], &d->device);
        d->sema = console::SemaCreate("cm_fioptfs", 1, 1, console::kSemaWaitersByPriority);
        osLinkInitQueue(&d->queue);
        g_devices[i] = d;
    }
    return true;
}

void ptfsResetForTests() {
    // The devices go before the index data that they point into.
    for (auto*& d : g_devices) {
        if (!d) continue;
        console::SemaDelete(d->sema);
        osFsClose(d->body);
        osMemFree(2, d);
        d = nullptr;
    }
    if (g_indexData) osMemFree(2, g_indexData);
    g_indexData = nullptr;
    g_index = PtfsIndex{};
}
