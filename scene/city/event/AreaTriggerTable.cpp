/*
 * Keeps a fixed-capacity array of ground rectangles and picks one winner per category for a
 * position and facing. Allocate must come before Add, and Evaluate before GetBest, which only
 * returns what the last Evaluate stored. The winners are pointers into `entries`, so Allocate and
 * Free reset them together with the array.
 */
#include "scene/city/event/AreaTriggerTable.h"

#include <cstdlib>

#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/common/city/CityAngles.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
AreaTriggerTable::~AreaTriggerTable() { Free(); }

// Zero is refused before Free, so the present table survives it. With any other capacity the old
// entries are gone even if the new allocation fails.
bool AreaTriggerTable::Allocate(unsigned newCapacity) {
    if (newCapacity == 0) return false;
    Free();
    for (const AreaTrigger*& b : best) b = nullptr;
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
    for (const AreaTrigger*& b : best) b = nullptr;
}

bool AreaTriggerTable::Add(AreaTrigger* d) {
    if (!entries || count >= capacity) return false;
    // IsActive needs min below max, so x corners of 30 and 10 are stored as 10 and 30. The swap
    // and the hashes below are written into the caller's record too. Y is left unordered because
    // it is not tested.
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

bool AreaTriggerTable::IsActive(const AreaTrigger& t, const Vector3& p, float facing) const {
    if (t.requiredFlag && !GameFlagTest(t.requiredFlag)) return false;
    if (t.blockingFlag && GameFlagTest(t.blockingFlag)) return false;
    // The comparisons are strict: a point on the edge is outside, and a rectangle of zero width or
    // depth can never be active.
    if (!(t.min.x < p.x && p.x < t.max.x && t.min.z < p.z && p.z < t.max.z)) return false;
    return t.direction < 0 || IsFacingDirection(t.direction, facing, 75.0f);
}

void AreaTriggerTable::Evaluate(const Vector3* position, float facing) {
    for (const AreaTrigger*& b : best) b = nullptr;
    if (!position) return;
    for (int i = 0; i < count; ++i) {
        const AreaTrigger& t = entries[i];
        if (t.category < 0 || t.category >= kCategories || !IsActive(t, *position, facing)) continue;
        const AreaTrigger*& slot = best[t.category];
        if (!slot || t.priority < slot->priority) slot = &t;
    }
}

const AreaTrigger* AreaTriggerTable::GetBest(int category) const {
    return category >= 0 && category < kCategories ? best[category] : nullptr;
}

// With "12,,7" and a comma, successive calls store 12, leave *out alone, then store 7. The third
// returns a pointer to the terminator, and a fourth call returns null.
const char* AreaTriggerTable::NextToken(const char* s, char separator, int* out) {
    if (!s || !*s) return nullptr;
    // Tokens are place ids: a longer one is cut to the buffer, not copied past it.
    char buffer[256];
    size_t n = 0;
    while (*s && *s != separator) {
        if (n + 1 < sizeof buffer) buffer[n++] = *s;
        ++s;
    }
    if (*s == separator) ++s;
    buffer[n] = 0;
    if (n > 0 && out) *out = std::atoi(buffer);
    return s;
}
}  // namespace city
