#include "host/ParamTable.h"

#include <cstddef>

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

const FloorstaffRow* Row(uint8_t d) { return d < 6 ? &kFloorstaff[d] : nullptr; }
const FloorstaffRank* Rank(uint8_t r) { return r < 5 ? &kRanks[r] : nullptr; }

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
