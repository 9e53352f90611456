#include "host/Motion.h"

#include <algorithm>
#include <map>

#include "host/Bytes.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MotionControl.h"

namespace {
// Lengths a test gave for every library, and the length of a motion nobody
// gave one.
struct MotionLengths {
    std::map<uint32_t, int> every;
    int defaultFrames = MotionControl::kDefaultFrames;
};

MotionLengths& Lengths() {
    static MotionLengths lengths;
    return lengths;
}

void ResetMotions() { Lengths() = MotionLengths(); }
StandIn::Module g_module("Motion", &ResetMotions);

// A motion entry's frame count: its second word, or the default length.
int EntryFrames(const void* data, uint32_t size) {
    const int frames = data && size >= 8 ? int(ReadU32LE(static_cast<const uint8_t*>(data) + 4)) : 0;
    return frames > 0 ? frames : Lengths().defaultFrames;
}
}  // namespace

struct MotionAccess {
    static const std::vector<uint32_t>& PackTags(const MotionLibrary* l) { return l->packTags_; }
    static const std::vector<uint32_t>& EntryKeys(const MotionLibrary* l) { return l->entries_; }
    static void Put(MotionLibrary* l, uint32_t key, int frames) { l->Put(key, frames); }
};

MotionData::MotionData(uint32_t key, int frameCount) : key_(key), frameCount_(frameCount) {
    HostTrace::ObjectCreated(this);
}
MotionData::~MotionData() { HostTrace::ObjectReleased(this); }

MotionLibrary::MotionLibrary() {
    HostTrace::ObjectCreated(this);
    HOST_CALL(static_cast<const void*>(this));
}
MotionLibrary::~MotionLibrary() {
    HOST_CALL(static_cast<const void*>(this));
    HostTrace::ObjectReleased(this);
}
void MotionLibrary::LoadPack(const void* data, uint32_t size, int a, int b) {
    if (data && size < 4) {
        // Too short to hold the pack's first word: refused.
        HOST_CALL(data, size, a, b, false);
        return;
    }
    HOST_CALL(data, size, a, b, data != nullptr);
    if (!data) return;
    const uint32_t tag = ReadU32LE(static_cast<const uint8_t*>(data));
    packTags_.push_back(tag);
    if (tag != PackFormat::kMagic) {
        // A placeholder of the sample disc: its motions are not listed.
        holdsAny_ = true;
        return;
    }
    PackReader pack;
    if (!pack.Attach(data, size)) return;  // reported by the reader
    for (uint32_t i = 0; i < pack.EntryCount(); ++i)
        Put(pack.EntryKeyAt(i), EntryFrames(pack.EntryDataAt(i), pack.EntrySizeAt(i)));
}
void MotionLibrary::AddEntry(uint32_t key, const void* data, uint32_t size) {
    HOST_CALL(key, data, size);
    if (!data || !size) return;
    entries_.push_back(key);
    Put(key, EntryFrames(data, size));
}
void MotionLibrary::Clear() {
    HOST_CALL(static_cast<const void*>(this));
    packTags_.clear();
    entries_.clear();
    motions_.clear();
    holdsAny_ = false;
}

const MotionRef& MotionLibrary::Put(uint32_t key, int frameCount) {
    // Whoever holds an older motion of the key keeps it; later finds get this.
    MotionRef& slot = motions_[key];
    slot.reset(new MotionData(key, frameCount));
    return slot;
}

bool MotionLibrary::Find(MotionLibrary* library, MotionRef* out, uint32_t key) {
    out->reset();
    if (library) {
        const auto own = library->motions_.find(key);
        if (own != library->motions_.end()) {
            *out = own->second;
        } else {
            const auto given = Lengths().every.find(key);
            if (given != Lengths().every.end())
                *out = library->Put(key, given->second);
            else if (library->holdsAny_)
                *out = library->Put(key, Lengths().defaultFrames);
        }
    }
    HOST_CALL(static_cast<const void*>(library), key, *out ? (*out)->GetFrameCount() : -1);
    return bool(*out);
}

bool Figure::IsDone() { return HOST_RETURN(true); }
void Figure::Update() { HOST_CALL(); }

namespace MotionControl {
const std::vector<uint32_t>& PackTags(const MotionLibrary* library) { return MotionAccess::PackTags(library); }
const std::vector<uint32_t>& EntryKeys(const MotionLibrary* library) { return MotionAccess::EntryKeys(library); }
void SetLength(MotionLibrary* library, uint32_t key, int frames) {
    if (library)
        MotionAccess::Put(library, key, frames);
    else
        Lengths().every[key] = frames;
}
void SetDefaultLength(int frames) { Lengths().defaultFrames = frames; }
}  // namespace MotionControl
