/*
 * Copies a pack entry into a fixed-size table and reads single words from it by byte offset. Load
 * clears the table first, so values missing from a short entry read as 0. GetFloat and GetInt
 * apply the same checked reads to the current manager's table, and give 0 when there is no
 * manager.
 */
#include "scene/battle/BattleParameterTable.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "scene/battle/BattleManager.h"
#include "scene/common/EntryCopy.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace BattleParameterTable {
static_assert(kSize == kParameterTableSize, "the manager's block holds the whole table");

bool Load(uint8_t* table, const void* data, size_t size) {
    if (!table) return false;
    std::memset(table, 0, kSize);
    // A null entry counts as empty, so it takes the short path below without being reported as
    // damaged.
    if (!data) size = 0;
    // A larger entry gives only its first kSize bytes: the table never grows.
    const size_t take = size < kSize ? size : kSize;
    if (take > 0) std::memcpy(table, data, take);
    if (take < kSize) {
        HostPrintf("*\n*\n*\nerr!! battle parameter size=%u (%u)\n*\n*\n*\n", unsigned(size), unsigned(kSize));
        // A table that is there but cut short is a damaged resource.
        if (size > 0) ReportDamagedEntry("battle parameter table", uint32_t(size), "is too short");
        return false;
    }
    return true;
}

float ReadFloat(const uint8_t* table, size_t offset) {
    // The last readable offset is 716. Comparing against kSize - 4 avoids adding to offset, which
    // could wrap for huge values.
    return table && offset <= kSize - 4 ? ReadF32LE(table + offset) : 0.0f;
}

int32_t ReadInt(const uint8_t* table, size_t offset) {
    return table && offset <= kSize - 4 ? ReadS32LE(table + offset) : 0;
}

static const uint8_t* ManagerTable() {
    const BattleManager* manager = BattleManager::Current();
    return manager ? manager->parameterTable : nullptr;
}

float GetFloat(size_t offset) { return ReadFloat(ManagerTable(), offset); }
int32_t GetInt(size_t offset) { return ReadInt(ManagerTable(), offset); }
}  // namespace BattleParameterTable
