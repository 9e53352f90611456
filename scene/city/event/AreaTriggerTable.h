// The town's area triggers of the current place, in the least form the
// place set-up needs: allocated once a visit, emptied and filled from the
// place file. Evaluating the triggers comes with the town's events.
#pragma once
#include <cstdint>

#include "host/Types.h"

namespace city {
struct AreaTrigger {
    int32_t category;
    uintptr_t name;   // a string pointer or an integer, by category
    uintptr_t value;  // an integer or a string pointer, by category
    uintptr_t param;  // a string pointer or 0
    Vector3 min;
    Vector3 max;
    uint32_t requiredFlag;
    uint32_t blockingFlag;
    const char* requiredFlagName;
    const char* blockingFlagName;
    uint32_t priority;
    int32_t direction;
};

class AreaTriggerTable {
public:
    AreaTriggerTable() = default;
    ~AreaTriggerTable();
    bool Allocate(unsigned capacity);
    void Free();
    // Empties the table (the entries stay allocated).
    void Clear() { count = 0; }
    // Copies the description (its rectangle ordered, its flag names hashed);
    // false without an array or when full.
    bool Add(AreaTrigger* description);
    const AreaTrigger* GetAt(unsigned index) const;

    int capacity = 0;
    int count = 0;
    AreaTrigger* entries = nullptr;
};
}  // namespace city
