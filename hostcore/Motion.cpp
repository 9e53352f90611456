#include "host/Motion.h"

#include "host/Bytes.h"
#include "host/Trace.h"
#include "hostcore/control/MotionControl.h"

struct MotionAccess {
    static const std::vector<uint32_t>& PackTags(const MotionLibrary* l) { return l->packTags_; }
    static const std::vector<uint32_t>& EntryKeys(const MotionLibrary* l) { return l->entries_; }
};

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
    if (data) packTags_.push_back(ReadU32LE(static_cast<const uint8_t*>(data)));
}
void MotionLibrary::AddEntry(uint32_t key, const void* data, uint32_t size) {
    HOST_CALL(key, data, size);
    if (data && size) entries_.push_back(key);
}

bool Figure::IsDone() { return HOST_RETURN(true); }
void Figure::Update() { HOST_CALL(); }

namespace MotionControl {
const std::vector<uint32_t>& PackTags(const MotionLibrary* library) { return MotionAccess::PackTags(library); }
const std::vector<uint32_t>& EntryKeys(const MotionLibrary* library) { return MotionAccess::EntryKeys(library); }
}  // namespace MotionControl
