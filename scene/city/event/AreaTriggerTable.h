// The town's area triggers of the current place: rectangles on the ground
// by category 0..9, filled from the place file; each frame the best active
// trigger of every category is chosen for the player's position and facing.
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
    static constexpr int kCategories = 10;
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
    // Keeps, per category, the active trigger of the smallest priority (the
    // earlier one on a tie). `facing` is the player's yaw minus 90.
    void Evaluate(const Vector3* position, float facing);
    // Null outside 0..9 or when no trigger of that category is active.
    const AreaTrigger* GetBest(int category) const;
    // Reads one number of a `separator`-separated list into *out (left alone
    // for an empty token); the position after the token, null at the end.
    static const char* NextToken(const char* s, char separator, int* out);

    int capacity = 0;
    int count = 0;
    AreaTrigger* entries = nullptr;
    const AreaTrigger* best[kCategories] = {};

private:
    bool IsActive(const AreaTrigger& t, const Vector3& position, float facing) const;
};
}  // namespace city
