/*
 * Reads whole pack files into memory and serves their entries from that copy. Four of the archives
 * share one route: opening drops the old copy, ReadDiscPack reads and checks the file, and a
 * reader is attached to the bytes. SfArchive reads through a file descriptor instead, returns
 * error codes and finds its files by hashed path. The reader works on the held bytes, so closing
 * detaches it before they are dropped. Held bytes are registered with DiskControl under their path
 * and are forgotten again when they go.
 */
#include "host/Archive.h"

#include "hostcore/control/SFSceneControl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/FileIo.h"
#include "host/NameHash.h"
#include "host/Memory.h"
#include "host/SecondHeap.h"
#include "host/Trace.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/ResourceControl.h"

namespace {
// The disc file `path` into `bytes` when it is a valid pack; `what` names
// it in the report otherwise.
bool ReadDiscPack(const char* path, const char* what, std::vector<uint8_t>* bytes) {
    DiskFile file;
    if (!file.ReadAll(path)) {
        HostError("%s %s could not be read", what, path);
        return false;
    }
    // The size is tested before it is narrowed to 32 bits for CheckPack: a file of 4 GiB + 16
    // bytes would otherwise be checked as one of 16 bytes.
    const std::string problem = file.Size() > UINT32_MAX
                                    ? std::string("larger than a pack can be")
                                    : ResourceControl::CheckPack(file.Data(), uint32_t(file.Size()));
    if (!problem.empty()) {
        HostError("%s %s is not a valid pack (%s)", what, path, problem.c_str());
        return false;
    }
    bytes->assign(file.Data(), file.Data() + file.Size());
    DiskControl::NameHeldBytes(bytes->data(), bytes->size(), path);
    return true;
}

// Forgets an archive's copy of its disc file.
void Drop(std::vector<uint8_t>* bytes) {
    // The bytes are forgotten by their address, so this comes before the vector is touched.
    DiskControl::ForgetHeldBytes(bytes->data());
    bytes->clear();
}
}  // namespace

JobArchive::JobArchive() {}
JobArchive::~JobArchive() { Drop(&bytes_); }
bool JobArchive::Open() {
    HOST_CALL();
    // The old pack goes first, so a failed Open leaves the archive closed and not on its former
    // pack.
    Close();
    if (!ReadDiscPack(kDiscPath, "job package", &bytes_)) return false;
    if (reader_.Attach(bytes_.data(), uint32_t(bytes_.size()))) return true;
    Drop(&bytes_);
    return false;
}
void JobArchive::Close() {
    HOST_CALL();
    // Detach before Drop, or the reader would for a moment refer to bytes that are gone.
    DetachPack();
    Drop(&bytes_);
}
bool JobArchive::Attach(const void* pack, uint32_t size) { return reader_.Attach(pack, size); }
bool JobArchive::IsAttached() const { return reader_.IsAttached(); }
const char* JobArchive::GetFileName(int entry) {
    // The name lives in the archive's own buffer, so the next call overwrites it: entry 7 gives
    // arbeit/0007.bin until another entry is asked for.
    std::snprintf(fileName_, sizeof fileName_, "arbeit/%04d.bin", entry);
    return HOST_RETURN(static_cast<const char*>(fileName_), entry);
}

bool JobArchive::GetEntry(int entry, JobEntry* out, int heap) {
    HOST_CALL(entry, heap);
    if (!out) return false;
    // The result is emptied before the other checks, so every failure from here on leaves null and
    // 0 in it.
    out->data = nullptr;
    out->size = 0;
    if (entry < 0) return false;
    const void* data = reader_.EntryData(uint32_t(entry));
    const uint32_t size = reader_.EntrySize(uint32_t(entry));
    if (!data) return false;
    // Heap 0 takes the copy from SecondHeap, any other value from the temp heap at 16-byte
    // alignment, where an empty entry still asks for one byte. As the entry is copied, its data
    // stays usable after the pack is closed.
    void* copy = heap == 0 ? SecondHeap::Alloc(size) : GetTempHeap()->Alloc(size ? size : 1, 16);
    if (!copy) return false;
    std::memcpy(copy, data, size);
    // A pack nested in the entry is named by its entry and file.
    ResourceControl::RecordCopy(copy, size, data);
    out->data = copy;
    out->size = size;
    return true;
}

// --- the card-game package

CardArchive::CardArchive() {}
CardArchive::~CardArchive() { Drop(&bytes_); }

bool CardArchive::Open() {
    HOST_CALL();
    Close();
    if (!ReadDiscPack(kDiscPath, "card-game package", &bytes_)) return false;
    if (!archive_.Attach(bytes_.data(), uint32_t(bytes_.size()))) {
        Drop(&bytes_);
        return false;
    }
    return true;
}

void CardArchive::Close() {
    HOST_CALL();
    archive_.DetachPack();
    Drop(&bytes_);
}

bool CardArchive::IsOpen() const { return archive_.IsAttached(); }

bool CardArchive::GetEntry(int entry, JobEntry* out, int flag) {
    HOST_CALL(entry, flag);
    if (!archive_.IsAttached()) {
        if (out) *out = JobEntry{nullptr, 0};
        return false;
    }
    return archive_.GetEntry(entry, out, flag);
}

// --- the parlour archive

ParlorArchive::ParlorArchive() {}
ParlorArchive::~ParlorArchive() { Drop(&bytes_); }

bool ParlorArchive::Load() {
    HOST_CALL();
    Unload();
    if (!ReadDiscPack(kDiscPath, "parlour archive", &bytes_)) return false;
    if (!Attach(bytes_.data(), uint32_t(bytes_.size()))) {
        Drop(&bytes_);
        return false;
    }
    return true;
}

void ParlorArchive::Unload() {
    DetachPack();
    Drop(&bytes_);
}

BookArchive::BookArchive() {}
BookArchive::~BookArchive() { Drop(&bytes_); }

bool BookArchive::Open() {
    HOST_CALL();
    Close();
    if (!ReadDiscPack(kDiscPath, "book package", &bytes_)) return false;
    if (!Attach(bytes_.data(), uint32_t(bytes_.size()))) {
        Drop(&bytes_);
        return false;
    }
    return true;
}

void BookArchive::Close() {
    DetachPack();
    Drop(&bytes_);
}

SfArchive::SfArchive() {}
namespace {
// The archive the console mounted last (the sound system reads from it too).
const SfArchive* g_mountedSfArchive = nullptr;
}  // namespace

SfArchive::~SfArchive() { Reset(); }

void SfArchive::Reset() {
    // Resetting an archive that is not the mounted one leaves the mount alone. The destructor
    // comes through here too, so the pointer does not outlive its archive.
    if (g_mountedSfArchive == this) g_mountedSfArchive = nullptr;
    reader_.Detach();
    Drop(&bytes_);
    // Clearing a vector does not give its memory back, so that is asked for separately.
    bytes_.shrink_to_fit();
    state_ = kClosed;
}

int SfArchive::Open(const char* path, int flags) {
    HOST_CALL(path ? path : "", flags);
    Reset();
    const int fd = FileOpen(path, kFileRead, 0);
    if (fd < 0) return fd;
    // The seek to the end yields the file size; a negative value is an error code and is passed on
    // to the caller.
    const int64_t size = FileSeek(fd, 0, 2);
    int result = size < 0 ? int(size) : 0;
    if (result == 0 && uint64_t(size) > DiskFile::kMaxFileSize) result = kErrorDamaged;
    if (result == 0) {
        bytes_.resize(size_t(size));
        result = int(FileSeek(fd, 0, 0));
        uint32_t done = 0;
        // A read may bring fewer bytes than asked for, so the loop goes on from what is done.
        // Reading nothing before the size is reached counts as a damaged file.
        while (result >= 0 && done < bytes_.size()) {
            const int got = FileRead(fd, bytes_.data() + done, uint32_t(bytes_.size() - done));
            if (got <= 0) {
                result = got < 0 ? got : kErrorDamaged;
                break;
            }
            done += uint32_t(got);
        }
        // The rewind and the reads report success with any value from 0 up; the tests below want
        // exactly 0.
        if (result > 0) result = 0;
    }
    FileClose(fd);
    // A damaged archive is named in the reader's report.
    if (result == 0) DiskControl::NameHeldBytes(bytes_.data(), bytes_.size(), path);
    if (result == 0 && !reader_.Attach(bytes_.data(), uint32_t(bytes_.size()))) result = kErrorDamaged;
    if (result != 0) {
        Reset();
        return result;
    }
    state_ = kOpen;
    g_mountedSfArchive = this;
    return 0;
}

namespace SFSceneControl {
bool MountedArchiveHas(const char* path) { return g_mountedSfArchive && g_mountedSfArchive->FileData(path); }
}  // namespace SFSceneControl

void SfArchive::Close() {
    if (state_ != kClosed) HOST_CALL();
    Reset();
}

const void* SfArchive::FileData(const char* path) const {
    // A closed archive or a null path finds nothing, without a lookup.
    return state_ == kOpen && path ? reader_.EntryData(HashName(path)) : nullptr;
}
uint32_t SfArchive::FileSize(const char* path) const {
    return state_ == kOpen && path ? reader_.EntrySize(HashName(path)) : 0;
}
