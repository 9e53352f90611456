/*
 * Keeps copies of the part tables, the colours and the text of one pack in memory and hands out
 * pointers into them. A question about a valid slot, the colours or the text goes through Loaded,
 * which reads the pack the first time; RecordSize answers from a constant table without loading. A
 * failed load also counts as loaded and leaves the catalogue empty. Set and the reset replace the
 * contents, so pointers given out before them must not be used afterwards.
 */
#include "host/PartCatalog.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/PackReader.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/PartCatalogControl.h"
#include "hostcore/control/ResourceControl.h"

namespace {
const char* const kCatalogFile = "edit/parts.pack";
// Record sizes by storage slot (types 0..7, 10, 8, 9).
const uint32_t kRecordSizes[PartCatalog::kSlotCount] = {52, 52, 60, 52, 64, 56, 60, 56, 52, 68, 52};

struct CatalogState {
    bool loaded = false;
    std::vector<uint8_t> tables[PartCatalog::kSlotCount];
    std::vector<uint8_t> colors;
    std::u16string names;
};
// Created at the first call, so it is ready whatever order the static objects are built in.
CatalogState& Catalog() {
    static CatalogState state;
    return state;
}
void ResetCatalog() { Catalog() = CatalogState(); }
StandIn::Module g_partCatalogModule("PartCatalog", &ResetCatalog);

CatalogState& LoadCatalog(CatalogState& c);
// Asked many times a frame by the editor's lists: the reading stays out of line.
CatalogState& Loaded() {
    CatalogState& c = Catalog();
    return c.loaded ? c : LoadCatalog(c);
}
__attribute__((noinline)) CatalogState& LoadCatalog(CatalogState& c) {
    // Set before the attempt, so a failed read is not repeated by each later question.
    c.loaded = true;
    DiskFile file;
    if (!file.ReadAll(kCatalogFile)) return c;
    // The checksum first: a damaged catalogue gives no parts rather than wrong ones.
    const std::string problem = ResourceControl::CheckPack(file.Data(), uint32_t(file.Size()));
    if (!problem.empty()) {
        HostError("PartCatalog: %s is damaged: %s", kCatalogFile, problem.c_str());
        return c;
    }
    PackReader pack(file.Data(), uint32_t(file.Size()));
    if (!pack.IsAttached()) return c;
    for (int k = 0; k < PartCatalog::kSlotCount; ++k) {
        char name[24];
        // Entries are named by slot and not by type: slot 8 comes from PARTS_08 although it holds
        // type 10.
        std::snprintf(name, sizeof name, "PARTS_%02d", k);
        const auto* data = static_cast<const uint8_t*>(pack.EntryDataByName(name));
        // An absent entry leaves its slot empty. The bytes are copied because the file and the
        // reader end with this function.
        if (data) c.tables[k].assign(data, data + pack.EntrySizeByName(name));
    }
    if (const auto* data = static_cast<const uint8_t*>(pack.EntryDataByName("COLORS")))
        c.colors.assign(data, data + pack.EntrySizeByName("COLORS"));
    if (const auto* data = static_cast<const uint8_t*>(pack.EntryDataByName("NAMES"))) {
        // An odd last byte is dropped: 7 bytes give 3 units.
        const uint32_t units = pack.EntrySizeByName("NAMES") / 2;
        for (uint32_t i = 0; i < units; ++i) c.names.push_back(char16_t(ReadU16LE(data + 2 * i)));
    }
    return c;
}
bool ValidSlot(int slot) { return slot >= 0 && slot < PartCatalog::kSlotCount; }
}  // namespace

uint32_t PartCatalog::RecordSize(int slot) { return ValidSlot(slot) ? kRecordSizes[slot] : 0; }
int PartCatalog::Count(int slot) {
    // Only whole records count: 130 bytes in slot 0 give 2 parts, and the 26 left over are
    // ignored.
    return ValidSlot(slot) ? int(Loaded().tables[slot].size() / kRecordSizes[slot]) : 0;
}
const uint8_t* PartCatalog::Table(int slot) {
    if (!ValidSlot(slot)) return nullptr;
    const std::vector<uint8_t>& table = Loaded().tables[slot];
    // Null unless there is one whole record, so this agrees with a Count above zero.
    return table.size() >= kRecordSizes[slot] ? table.data() : nullptr;
}
int PartCatalog::ColorCount() { return int(Loaded().colors.size() / kColorEntrySize); }
const uint8_t* PartCatalog::ColorTable() { return ColorCount() > 0 ? Loaded().colors.data() : nullptr; }
uint32_t PartCatalog::TextUnits() { return uint32_t(Loaded().names.size()); }
// An empty pool still gives a valid pointer, to a terminator alone.
const char16_t* PartCatalog::TextPool() { return Loaded().names.c_str(); }
PartCatalog* GetPartCatalog() {
    static PartCatalog catalog;
    return &catalog;
}

namespace PartCatalogControl {
void Set(const std::vector<uint8_t> tables[PartCatalog::kSlotCount], const std::vector<uint8_t>& colors,
         const std::u16string& names) {
    CatalogState& c = Catalog();
    c.loaded = true;
    for (int k = 0; k < PartCatalog::kSlotCount; ++k) c.tables[k] = tables[k];
    c.colors = colors;
    c.names = names;
}
}  // namespace PartCatalogControl
