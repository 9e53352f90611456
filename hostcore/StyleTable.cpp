/*
 * Serves the style table: entries of ids and skills per style and level, skill values, ability
 * bases, experience levels and unlock lists. Entries start from computed defaults, while skill
 * values and ability bases are read from the game parameters on first use after a reset. The
 * control functions change the same shared table, and those that set disc-backed values load the
 * disc's first. Unlocks are queued by the control functions and reach unlocks and unlockCount only
 * when a Collect method runs.
 */
#include "host/StyleTable.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/NameHash.h"
#include "host/ParamTable.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/StyleTableControl.h"

// Reaches the table's storage without range checks, so callers must check style, level and id
// first.
struct StyleTableAccess {
    static uint8_t* Entry(StyleTable* t, int style, int level) { return t->entries_[style][level]; }
    static uint8_t* SkillRow(StyleTable* t, int id) { return t->skillValues_ + size_t(id) * StyleTable::kSkillRowSize; }
    static void ClearSkills(StyleTable* t) { std::memset(t->skillValues_, 0, sizeof t->skillValues_); }
    static uint8_t* AbilityBases(StyleTable* t, int style, int level) { return t->abilityBases_[style][level]; }
    static void ClearAbilityBases(StyleTable* t) { std::memset(t->abilityBases_, 0, sizeof t->abilityBases_); }
};

namespace {
bool InTable(int style, int level) {
    return style >= 0 && style < StyleTable::kStyleCount && level >= 0 && level < StyleTable::kLevelCount;
}

// The stand-in's table: style s at level l owns no skill and takes parts
// s*1000 + l*10 + k (k = 1..5) and vanish sets s*10 + 1 and s*10 + 2. The
// skills' values come from the disc (LoadSkillValues); until then, and for a
// skill the disc leaves out, a value is 0 (only owned skills are read).
void FillDefaults(StyleTable* t) {
    for (int s = 0; s < StyleTable::kStyleCount; ++s)
        for (int l = 0; l < StyleTable::kLevelCount; ++l) {
            uint8_t* e = StyleTableAccess::Entry(t, s, l);
            std::memset(e, 0, StyleTable::kEntrySize);
            // For style 2 at level 3 the five parts are 2031 to 2035 and the vanish sets 21 and
            // 22. Each id takes two bytes, so the sets begin at offset 10.
            for (int k = 0; k < 5; ++k)
                WriteU16LE(e + StyleTable::kEntryIds + 2 * k, uint16_t(s * 1000 + l * 10 + k + 1));
            WriteU16LE(e + StyleTable::kEntryIds + 10, uint16_t(s * 10 + 1));
            WriteU16LE(e + StyleTable::kEntryIds + 12, uint16_t(s * 10 + 2));
        }
    StyleTableAccess::ClearSkills(t);
    StyleTableAccess::ClearAbilityBases(t);
}

// Experience at which style levels 2..5 start.
constexpr int kStyleLevelExp[StyleTable::kMaxStyleLevel - 1] = {100, 300, 600, 1000};

// The skill values of the game parameter pack's "skill_values" entry: blocks
// of {u16 first skill id, u16 count, count 32-bit floats}, read once after
// each reset. A block that runs past the entry or past skill 255, or a value
// that is not a finite number, makes the entry damaged: none of its values is taken and the run reports it.
bool g_skillValuesRead = false;

// On failure values and set may be partly filled, so the caller must drop both. Where blocks
// overlap, the later one wins.
bool ParseSkillValues(const uint8_t* data, uint32_t size, float* values, bool* set, const char** problem) {
    uint32_t at = 0;
    while (at < size) {
        if (size - at < 4) {
            *problem = "a block header is cut short";
            return false;
        }
        const uint32_t first = ReadU16LE(data + at), count = ReadU16LE(data + at + 2);
        at += 4;
        // Both numbers come from 16 bits, so the sum cannot wrap. First skill 250 with count 6
        // just fits; count 7 is refused.
        if (first + count > uint32_t(StyleTable::kSkillCount)) {
            *problem = "a block runs past skill 255";
            return false;
        }
        // Compares whole floats left, before any is read: 10 bytes hold 2, so a count of 3 is
        // refused.
        if ((size - at) / 4 < count) {
            *problem = "a block's values are cut short";
            return false;
        }
        for (uint32_t i = 0; i < count; ++i, at += 4) {
            values[first + i] = ReadF32LE(data + at);
            if (!std::isfinite(values[first + i])) {
                *problem = "a value is not a finite number";
                return false;
            }
            // Lets the caller tell a stored 0 from a skill that the entry leaves out.
            set[first + i] = true;
        }
    }
    return true;
}

void LoadSkillValues(StyleTable* t) {
    if (g_skillValuesRead) return;
    // Set before the read, so a missing or damaged entry is tried and reported once, not on every
    // access, until ResetTable clears the flag.
    g_skillValuesRead = true;
    const uint32_t key = HashName("skill_values");
    const auto* data = static_cast<const uint8_t*>(GameParameters::EntryData(GetGameParameters(), key));
    if (!data) return;
    // Parsed into local arrays so that damage found late in the entry leaves the table untouched.
    float values[StyleTable::kSkillCount] = {};
    bool set[StyleTable::kSkillCount] = {};
    const char* problem = "";
    if (!ParseSkillValues(data, GameParameters::EntrySize(GetGameParameters(), key), values, set, &problem)) {
        HostError("StyleTable: the skill_values entry of %s is damaged: %s", ParamTableControl::kPackFile, problem);
        return;
    }
    for (int id = 0; id < StyleTable::kSkillCount; ++id)
        if (set[id]) WriteF32LE(StyleTableAccess::SkillRow(t, id), values[id]);
}

// The ability bases of the game parameter pack's "ability_base" entry: rows
// of {u8 style, u8 level, seven u8 base levels}, read once after each reset.
// A row cut short or naming a style or level outside the table makes the
// entry damaged: none of its rows is taken and the run reports it.
constexpr uint32_t kAbilityRowSize = 2 + StyleTable::kAbilityCount;
bool g_abilityBasesRead = false;

// Goes over the rows twice, first to check them all and then to copy, so a bad last row cannot
// leave earlier ones installed. Of two rows for the same style and level, the later one stays.
void LoadAbilityBases(StyleTable* t) {
    if (g_abilityBasesRead) return;
    g_abilityBasesRead = true;
    const uint32_t key = HashName("ability_base");
    const auto* data = static_cast<const uint8_t*>(GameParameters::EntryData(GetGameParameters(), key));
    if (!data) return;
    const uint32_t size = GameParameters::EntrySize(GetGameParameters(), key);
    const char* problem = nullptr;
    // With seven bases a row is 9 bytes, so an entry of 20 bytes leaves 2 over and is damaged.
    if (size % kAbilityRowSize != 0) problem = "a row is cut short";
    for (uint32_t at = 0; !problem && at < size; at += kAbilityRowSize)
        if (!InTable(data[at], data[at + 1])) problem = "a row names a style or level outside the table";
    if (problem) {
        HostError("StyleTable: the ability_base entry of %s is damaged: %s", ParamTableControl::kPackFile, problem);
        return;
    }
    for (uint32_t at = 0; at < size; at += kAbilityRowSize)
        std::memcpy(StyleTableAccess::AbilityBases(t, data[at], data[at + 1]), data + at + 2,
                    StyleTable::kAbilityCount);
}

// Unlocks waiting for collection: CollectUnlocks takes pending or the raw list,
// CollectNetworkUnlocks takes network.
struct StyleUnlockState {
    std::vector<int> pending;
    std::vector<int> network;
    // A list installed as it stands by the next collection.
    bool raw = false;
    // Kept apart from rawEntries, so the installed count need not match the number of entries.
    int rawCount = 0;
    std::vector<int> rawEntries;
};
StyleUnlockState& StyleUnlockData() {
    static StyleUnlockState state;
    return state;
}

// FillDefaults zeroes the skill values and ability bases, so both read flags must be cleared too,
// or the disc's values would not come back.
void ResetTable() {
    StyleTable* t = GetStyleTable();
    FillDefaults(t);
    g_skillValuesRead = false;
    g_abilityBasesRead = false;
    t->unlockCount = 0;
    std::memset(t->unlocks, 0, sizeof t->unlocks);
    StyleUnlockData() = StyleUnlockState();
}
StandIn::Module g_styleTableModule("StyleTable", &ResetTable);
}  // namespace

const uint8_t* StyleTable::GetEntry(int style, int level) {
    const bool found = InTable(style, level);
    HOST_CALL(style, level, found);
    return found ? entries_[style][level] : nullptr;
}

// Gives 0 for a style, level or index outside the table, which looks the same as a base of 0.
int StyleTable::GetAbilityBase(int style, int level, int index) {
    LoadAbilityBases(this);
    if (!InTable(style, level) || index < 0 || index >= kAbilityCount) return 0;
    return abilityBases_[style][level][index];
}

const char* StyleTable::GetLevelName(int style, int level) {
    // One buffer for each style and level, so a returned name is not overwritten by a call for
    // another pair.
    static char names[kStyleCount][kLevelCount][24];
    const bool found = InTable(style, level);
    HOST_CALL(style, level, found);
    if (!found) return "";
    char* name = names[style][level];
    std::snprintf(name, sizeof names[0][0], "style %d level %d", style, level);
    return name;
}

const char* StyleTable::GetName(int style, int variant) {
    // One buffer for all calls: the next valid call overwrites the name returned before. A
    // negative variant leaves the variant out of the text.
    static char name[40];
    const bool found = style >= 0 && style < kStyleCount;
    HOST_CALL(style, variant, found);
    if (!found) return "";
    if (variant < 0)
        std::snprintf(name, sizeof name, "style %d", style);
    else
        std::snprintf(name, sizeof name, "style %d variant %d", style, variant);
    return name;
}

// Loads before handing out the pointer, since a caller reading the rows directly has no later
// point at which the load could happen.
const uint8_t* StyleTable::GetSkillValues() {
    LoadSkillValues(this);
    return skillValues_;
}

StyleTable* GetStyleTable() {
    static StyleTable table;
    // Fills the table once, on the first call. FillDefaults gets the address directly, because
    // calling GetStyleTable from inside this initialization would re-enter it.
    static const bool filled = (FillDefaults(&table), true);
    (void)filled;
    return &table;
}

namespace StyleTableControl {
// Takes the ids in the order FillDefaults writes them: five parts, then two vanish sets.
bool SetIds(int style, int level, const uint16_t ids[7]) {
    if (!InTable(style, level)) return false;
    uint8_t* e = StyleTableAccess::Entry(GetStyleTable(), style, level);
    for (int k = 0; k < 7; ++k) WriteU16LE(e + StyleTable::kEntryIds + 2 * k, ids[k]);
    return true;
}

bool SetSkills(int style, int level, const uint8_t ids[3]) {
    if (!InTable(style, level)) return false;
    uint8_t* e = StyleTableAccess::Entry(GetStyleTable(), style, level);
    for (int k = 0; k < 3; ++k) e[StyleTable::kEntrySkills + k] = ids[k];
    return true;
}

bool SetSkillValue(int id, float value) {
    if (id < 0 || id >= StyleTable::kSkillCount) return false;
    // The disc's values first, so that they do not overwrite this one later.
    LoadSkillValues(GetStyleTable());
    WriteF32LE(StyleTableAccess::SkillRow(GetStyleTable(), id), value);
    return true;
}

bool SetAbilityBases(int style, int level, const uint8_t bases[StyleTable::kAbilityCount]) {
    if (!InTable(style, level)) return false;
    // Loaded first for the same reason as in SetSkillValue: a later first read could replace these
    // bases with the disc's.
    LoadAbilityBases(GetStyleTable());
    std::memcpy(StyleTableAccess::AbilityBases(GetStyleTable(), style, level), bases, StyleTable::kAbilityCount);
    return true;
}
}  // namespace StyleTableControl

bool StyleTable::HasLevels(int style) { return HOST_RETURN(style >= 0 && style < kStyleCount, style); }

// Climbs while the next level's threshold is met. 300 passes 100 and 300 but not 600, so it gives
// level 3; 99 stays at level 1.
int StyleTable::GetLevelOfExp(int experience) {
    int level = 1;
    while (level < kMaxStyleLevel && experience >= kStyleLevelExp[level - 1]) ++level;
    return level;
}

// For 250, which is level 2, this gives 300. At the top level there is no next threshold and the
// experience itself comes back, so the difference to it is 0.
int StyleTable::GetNextLevelExp(int experience) {
    const int level = GetLevelOfExp(experience);
    return level < kMaxStyleLevel ? kStyleLevelExp[level - 1] : experience;
}

// For 250 this gives 100, the threshold that opened level 2; level 1 starts at 0.
int StyleTable::GetLevelStartExp(int experience) {
    const int level = GetLevelOfExp(experience);
    return level > 1 ? kStyleLevelExp[level - 2] : 0;
}

float StyleTable::GetHealthFactor(int style, int level, const int*, int) {
    if (style < 0 || style >= kStyleCount) style = 0;
    return 1.0f + 0.1f * float(style) + 0.05f * float(level);
}

// Starts the list afresh, so it must run before CollectNetworkUnlocks, which appends. A raw list
// is used once and goes first; the pending entries then wait for the next call.
void StyleTable::CollectUnlocks(int which) {
    HOST_CALL(which);
    StyleUnlockState& state = StyleUnlockData();
    if (state.raw) {
        state.raw = false;
        unlockCount = int8_t(state.rawCount);
        for (size_t i = 0; i < state.rawEntries.size() && i < size_t(kUnlockMax); ++i)
            unlocks[i] = int8_t(state.rawEntries[i]);
        return;
    }
    std::vector<int>& pending = state.pending;
    unlockCount = 0;
    for (int entry : pending)
        if (unlockCount < kUnlockMax) unlocks[unlockCount++] = int8_t(entry);
    // Entries beyond kUnlockMax are dropped here, not kept for another collection.
    pending.clear();
}

// Adds after whatever unlockCount already covers, so the network entries get only the room that is
// left.
void StyleTable::CollectNetworkUnlocks() {
    HOST_CALL();
    std::vector<int>& network = StyleUnlockData().network;
    for (int entry : network)
        if (unlockCount < kUnlockMax) unlocks[unlockCount++] = int8_t(entry);
    network.clear();
}

namespace StyleTableControl {
// Replaces the chosen queue; entries set earlier and not yet collected are lost.
void SetUnlocks(const std::vector<int>& entries, bool network) {
    (network ? StyleUnlockData().network : StyleUnlockData().pending) = entries;
}
void SetUnlockList(int count, const std::vector<int>& entries) {
    StyleUnlockState& state = StyleUnlockData();
    state.raw = true;
    state.rawCount = count;
    state.rawEntries = entries;
}
}  // namespace StyleTableControl

// Records are numbered from 1, and record 0 is only filler. The second byte goes up every three
// numbers: 1 to 3 give 1, 4 to 6 give 2. The table is built on the first call, and a number out of
// range gives null.
const uint8_t* GetFreeSkillRecord(StyleTable*, int number) {
    HOST_CALL(number);
    static const auto records = [] {
        std::array<std::array<uint8_t, 2>, kFreeSkillRecords + 1> r{};
        for (int n = 1; n <= kFreeSkillRecords; ++n) r[size_t(n)] = {uint8_t(n), uint8_t((n + 2) / 3)};
        return r;
    }();
    return number >= 1 && number <= kFreeSkillRecords ? records[size_t(number)].data() : nullptr;
}
int GetStyleSlotTechnique(StyleTable* table, int style, int slot) {
    // A null table, or a slot or style out of range, gives 0 before GetEntry is called.
    if (!table || slot < 0 || slot >= 5 || style < 0 || style >= StyleTable::kStyleCount)
        return HOST_RETURN(0, style, slot);
    const uint8_t* entry = table->GetEntry(style, 0);
    return HOST_RETURN(entry ? int(entry[StyleTable::kEntryIds + slot]) : 0, style, slot);
}
