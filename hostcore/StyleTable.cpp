#include "host/StyleTable.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/StyleTableControl.h"

struct StyleTableAccess {
    static uint8_t* Entry(StyleTable* t, int style, int level) { return t->entries_[style][level]; }
};

namespace {
bool InTable(int style, int level) {
    return style >= 0 && style < StyleTable::kStyleCount && level >= 0 && level < StyleTable::kLevelCount;
}

// The stand-in's table: style s at level l takes parts s*1000 + l*10 + k
// (k = 1..5) and vanish sets s*10 + 1 and s*10 + 2.
void FillDefaults(StyleTable* t) {
    for (int s = 0; s < StyleTable::kStyleCount; ++s)
        for (int l = 0; l < StyleTable::kLevelCount; ++l) {
            uint8_t* e = StyleTableAccess::Entry(t, s, l);
            std::memset(e, 0, StyleTable::kEntrySize);
            WriteU16LE(e, uint16_t(s));
            WriteU16LE(e + 2, uint16_t(l));
            for (int k = 0; k < 5; ++k)
                WriteU16LE(e + StyleTable::kEntryIds + 2 * k, uint16_t(s * 1000 + l * 10 + k + 1));
            WriteU16LE(e + StyleTable::kEntryIds + 10, uint16_t(s * 10 + 1));
            WriteU16LE(e + StyleTable::kEntryIds + 12, uint16_t(s * 10 + 2));
        }
}

void ResetTable() { FillDefaults(GetStyleTable()); }
StandIn::Module g_module("StyleTable", &ResetTable);
}  // namespace

const uint8_t* StyleTable::GetEntry(int style, int level) {
    const bool found = InTable(style, level);
    HOST_CALL(style, level, found);
    return found ? entries_[style][level] : nullptr;
}

const char* StyleTable::GetLevelName(int style, int level) {
    static char names[kStyleCount][kLevelCount][24];
    const bool found = InTable(style, level);
    HOST_CALL(style, level, found);
    if (!found) return "";
    char* name = names[style][level];
    std::snprintf(name, sizeof names[0][0], "style %d level %d", style, level);
    return name;
}

StyleTable* GetStyleTable() {
    static StyleTable table;
    static const bool filled = (FillDefaults(&table), true);
    (void)filled;
    return &table;
}

namespace StyleTableControl {
bool SetIds(int style, int level, const uint16_t ids[7]) {
    if (!InTable(style, level)) return false;
    uint8_t* e = StyleTableAccess::Entry(GetStyleTable(), style, level);
    for (int k = 0; k < 7; ++k) WriteU16LE(e + StyleTable::kEntryIds + 2 * k, ids[k]);
    return true;
}
}  // namespace StyleTableControl
