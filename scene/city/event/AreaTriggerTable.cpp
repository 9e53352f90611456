#include "scene/city/event/AreaTriggerTable.h"

#include "host/NameHash.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
AreaTriggerTable::~AreaTriggerTable() { Free(); }

bool AreaTriggerTable::Allocate(unsigned newCapacity) {
    if (newCapacity == 0) return false;
    Free();
    entries = SceneNewArray<AreaTrigger>(newCapacity);
    if (!entries) return false;
    for (unsigned i = 0; i < newCapacity; ++i) entries[i] = AreaTrigger{};
    capacity = int(newCapacity);
    count = 0;
    return true;
}

void AreaTriggerTable::Free() {
    SceneDeleteArray(entries, size_t(capacity));
    capacity = count = 0;
}

bool AreaTriggerTable::Add(AreaTrigger* d) {
    if (!entries || count >= capacity) return false;
    if (d->min.x > d->max.x) {
        const float t = d->min.x;
        d->min.x = d->max.x, d->max.x = t;
    }
    if (d->min.z > d->max.z) {
        const float t = d->min.z;
        d->min.z = d->max.z, d->max.z = t;
    }
    if (d->requiredFlagName) d->requiredFlag = HashName(d->requiredFlagName);
    if (d->blockingFlagName) d->blockingFlag = HashName(d->blockingFlagName);
    entries[count++] = *d;
    return true;
}

const AreaTrigger* AreaTriggerTable::GetAt(unsigned index) const {
    return index < unsigned(count) ? &entries[index] : nullptr;
}
}  // namespace city
