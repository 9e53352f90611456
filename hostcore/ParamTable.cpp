/*
 * Answers two kinds of lookup: fixed floorstaff numbers from constant tables, and entries of a
 * parameter pack that is read from disc on first use. The floorstaff getters ignore the table
 * object they are given and turn a difficulty or rank outside the tables into zero. The pack lives
 * in one state shared by the whole file: an entry lookup goes through ParamPackRef, which tries
 * the disc at most once, and then builds a PackReader over the held bytes. SetPack puts other
 * bytes in their place, and a reset empties the state so that the next lookup reads the disc
 * again.
 */
#include "host/ParamTable.h"

#include <cstddef>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/ResourceControl.h"

// The stand-in's numbers (ours): rank 1 promotes after one cleared shift, so
// a first shift that reaches its quota opens the second difficulty.
namespace {
struct FloorstaffRow {
    float payFactor;
    int32_t quota, dishPay, clearBonus, averagePay;
};
const FloorstaffRow kFloorstaff[6] = {
    {1.0f, 3, 10, 500, 800},    {1.2f, 5, 15, 800, 1500},   {1.5f, 8, 20, 1200, 2500},
    {2.0f, 10, 30, 2000, 4000}, {2.5f, 14, 40, 3000, 6000}, {3.0f, 20, 50, 5000, 9000},
};
struct FloorstaffRank {
    int32_t comboTarget, comboCount, clearCount;
};
const FloorstaffRank kRanks[5] = {{3, 3, 1}, {5, 3, 2}, {8, 4, 3}, {10, 5, 4}, {12, 5, 5}};

// Null for a difficulty above 5, so difficulty 1 has a quota of 5 and difficulty 6 has a quota of
// 0.
const FloorstaffRow* Row(uint8_t d) { return d < 6 ? &kFloorstaff[d] : nullptr; }
const FloorstaffRank* Rank(uint8_t r) { return r < 5 ? &kRanks[r] : nullptr; }

// The getters below read the constant rows and not this object, so callers only need its address.
const ParamTable g_table{};
}  // namespace

const ParamTable* GetParamTable() { return &g_table; }

float ParamTable::GetFloorstaffPayFactor(const ParamTable*, uint8_t d) { return Row(d) ? Row(d)->payFactor : 0.0f; }
int32_t ParamTable::GetFloorstaffQuota(const ParamTable*, uint8_t d) { return Row(d) ? Row(d)->quota : 0; }
int32_t ParamTable::GetFloorstaffDishPay(const ParamTable*, uint8_t d) { return Row(d) ? Row(d)->dishPay : 0; }
int32_t ParamTable::GetFloorstaffClearBonus(const ParamTable*, uint8_t d) { return Row(d) ? Row(d)->clearBonus : 0; }
int32_t ParamTable::GetFloorstaffAveragePay(const ParamTable*, uint8_t d) { return Row(d) ? Row(d)->averagePay : 0; }
int32_t ParamTable::GetFloorstaffComboTarget(const ParamTable*, uint8_t r) {
    return Rank(r) ? Rank(r)->comboTarget : 0;
}
int32_t ParamTable::GetFloorstaffComboCount(const ParamTable*, uint8_t r) { return Rank(r) ? Rank(r)->comboCount : 0; }
int32_t ParamTable::GetFloorstaffClearCount(const ParamTable*, uint8_t r) { return Rank(r) ? Rank(r)->clearCount : 0; }

// --- the game parameter pack ---

namespace {
const char* const kParamFile = ParamTableControl::kPackFile;

struct ParamPack {
    // True once a load was tried or bytes were set, even if there are none: a missing or damaged
    // pack leaves this true and bytes empty.
    bool loaded = false;
    std::vector<uint8_t> bytes;
};
ParamPack g_pack;
// The pack's bytes name the file in the reports of packs nested in it.
void Keep(const std::vector<uint8_t>& pack) {
    // The name is registered by address and the assignment may move the buffer, so the old address
    // is dropped first and the new one is named after the copy.
    DiskControl::ForgetHeldBytes(g_pack.bytes.data());
    g_pack.bytes = pack;
    DiskControl::NameHeldBytes(g_pack.bytes.data(), g_pack.bytes.size(), kParamFile);
}
void ResetParamPack() {
    DiskControl::ForgetHeldBytes(g_pack.bytes.data());
    g_pack = ParamPack();
}
StandIn::Module g_gameParametersModule("GameParameters", &ResetParamPack);

// Read from the disc on first use, its checksum checked (a damaged pack is
// an error of the run and gives no entries); the bytes stay while the run lasts.
const ParamPack& ParamPackRef() {
    if (!g_pack.loaded) {
        // Set before the read, so a missing or damaged file is tried and reported once and not
        // again at each lookup.
        g_pack.loaded = true;
        DiskFile file;
        if (file.ReadAll(kParamFile)) {
            const std::string problem = ResourceControl::CheckPack(file.Data(), uint32_t(file.Size()));
            if (problem.empty())
                Keep(std::vector<uint8_t>(file.Data(), file.Data() + file.Size()));
            else
                HostError("GameParameters: %s is damaged: %s", kParamFile, problem.c_str());
        }
    }
    return g_pack;
}
}  // namespace

const void* GameParameters::EntryData(const GameParameters*, uint32_t key) {
    const ParamPack& p = ParamPackRef();
    // One test for both the missing and the damaged pack, since neither leaves any bytes behind.
    if (p.bytes.empty()) return nullptr;
    // A fresh reader for each lookup means there is none to renew when SetPack or a reset changes
    // the bytes.
    PackReader reader(p.bytes.data(), uint32_t(p.bytes.size()));
    return reader.IsAttached() ? reader.EntryData(key) : nullptr;
}
uint32_t GameParameters::EntrySize(const GameParameters*, uint32_t key) {
    const ParamPack& p = ParamPackRef();
    if (p.bytes.empty()) return 0;
    PackReader reader(p.bytes.data(), uint32_t(p.bytes.size()));
    return reader.IsAttached() ? reader.EntrySize(key) : 0;
}
void GameParameters::GetTextureRef(const GameParameters*, LayoutTexturesPtr* out) {
    if (out) *out = GetTextureManager();
}
namespace {
// The excluded-part table, or null when the entry is absent or too short for
// its own counts.
const uint8_t* ExcludedParts(const GameParameters* params) {
    const auto* data = static_cast<const uint8_t*>(GameParameters::EntryData(params, HashName("excluded_parts")));
    const uint32_t size = GameParameters::EntrySize(params, HashName("excluded_parts"));
    // Bytes 0 and 1 are the row and column counts, and 4-byte cells start at byte 4. A table of 3
    // rows and 5 columns needs 15 cells, so at least 64 bytes. The test for less than 4 comes
    // first because the unsigned size - 4 would wrap around.
    if (!data || size < 4 || (size - 4) / 4 < uint32_t(data[0]) * data[1]) return nullptr;
    return data;
}
}  // namespace
uint8_t GameParameters::ExcludedPartRowCount(const GameParameters* params) {
    const uint8_t* t = ExcludedParts(params);
    return t ? t[0] : 0;
}
uint8_t GameParameters::ExcludedPartColumnCount(const GameParameters* params) {
    const uint8_t* t = ExcludedParts(params);
    return t ? t[1] : 0;
}
int32_t GameParameters::ExcludedPart(const GameParameters* params, uint8_t row, uint8_t column) {
    const uint8_t* t = ExcludedParts(params);
    if (!t || row >= t[0] || column >= t[1]) return -1;
    // Cells lie row after row: with 5 columns, row 2 and column 1 is cell 11, at byte 48.
    return ReadS32LE(t + 4 + 4 * (size_t(row) * t[1] + column));
}
GameParameters* GetGameParameters() {
    static GameParameters params;
    return &params;
}

namespace ParamTableControl {
void SetPack(const std::vector<uint8_t>& pack) {
    // Keeps the next lookup from reading the disc over these bytes.
    g_pack.loaded = true;
    Keep(pack);
}
bool PackLoaded() { return g_pack.loaded; }
void ReadDiscPack() { ParamPackRef(); }
}  // namespace ParamTableControl
