// The player's standing between shifts: rank, promotion counters, best pay,
// new marks, total dishes and the first-play flag in the mini-game record.
#include "host/Console.h"
#include "host/GameData.h"
#include "host/ParamTable.h"
#include "host/PlayRecords.h"
#include "host/Trace.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/floorstaff/ck_game.h"

namespace {
namespace M = MiniGameRecords;

// Offsets are in bytes, so neighbouring 32-bit values lie 4 apart.
int32_t Get(size_t off) { return MiniGameRecordsPtr->S32(off); }
void Set(size_t off, int32_t v) { MiniGameRecordsPtr->SetS32(off, v); }
bool ValidDifficulty(int d) { return d >= 0 && d <= 5; }
}  // namespace

int FloorstaffGame_RunBonus(const FloorstaffGame* g) {
    // A difficulty outside 0 to 5 pays nothing, which also keeps the cast to uint8_t from turning
    // a negative value into a large table index.
    if (!ValidDifficulty(g->difficulty)) return 0;
    return ParamTable::GetFloorstaffDishPay(GetParamTable(), uint8_t(g->difficulty)) * g->longestRun;
}

int FloorstaffGame_ClearBonus(const FloorstaffGame* g) {
    if (g->quota == 0 || !ValidDifficulty(g->difficulty)) return 0;
    // Multiplying before dividing keeps the fraction: a table bonus of 1000 with 7 of 20 done pays
    // 7000 / 20 = 350. Progress beyond the quota pays more than the table bonus, as nothing caps
    // it here.
    return ParamTable::GetFloorstaffClearBonus(GetParamTable(), uint8_t(g->difficulty)) * g->progress / g->quota;
}

// Call once per finished shift, since each call adds to the saved counters and totals. The
// promoted and conditions fields are only ever raised here, so both must be zero on entry.
void FloorstaffGame_SettleShift(FloorstaffGame* g) {
    const ParamTable* table = GetParamTable();
    const int rank = Get(M::kFloorstaffRank);
    int clearCounts[5];
    for (int i = 0; i < 5; ++i) clearCounts[i] = ParamTable::GetFloorstaffClearCount(table, uint8_t(i));
    const int clearNeeded = rank >= 1 && rank <= 5 ? clearCounts[rank - 1] : 0;
    // At rank 5 nothing counts and nothing promotes.
    if (rank >= 1 && rank <= 4) {
        // Table rows count from 0, so rank 1 reads row 0.
        const uint8_t r = uint8_t(rank - 1);
        int c1 = Get(M::kFloorstaffCondition1);
        int c2 = Get(M::kFloorstaffCondition2);
        // Condition 1 counts shifts whose longest run reached the target.
        if (g->longestRun >= ParamTable::GetFloorstaffComboTarget(table, r)) c1 = Util_IncCapped(c1, CK_RECORD_CAP);
        if (FloorstaffGame_IsQuotaReached(g)) c2 = Util_IncCapped(c2, CK_RECORD_CAP);
        const int comboNeeded = ParamTable::GetFloorstaffComboCount(table, r);
        // Either condition alone promotes. Bit 0 of conditions records the run condition and bit 1
        // the quota condition, so meeting both leaves 3.
        if (c1 >= comboNeeded) {
            g->promoted = 1;
            g->conditions |= 1;
        }
        if (c2 >= clearNeeded) {
            g->promoted = 1;
            g->conditions |= 2;
        }
        HostPrintf("norma %d / %d\n", c1, comboNeeded);
        HostPrintf("play %d / %d\n", c2, clearNeeded);
        // Kept before the reset below, so the shift still holds the counts it reached after a
        // promotion has zeroed the record.
        g->keptCondition1 = c1;
        g->keptCondition2 = c2;
        if (g->promoted) {
            const int next = rank + 1 > 5 ? 5 : rank + 1;
            Set(M::kFloorstaffRank, next);
            // Marks are 4 bytes apart from rank 1 on: going from rank 2 to 3 sets index 2, at byte
            // 8.
            Set(M::kFloorstaffNewMarks + 4 * size_t(next - 1), 1);
            // Both counters restart, even the one whose condition was not met.
            c1 = 0;
            c2 = 0;
        }
        Set(M::kFloorstaffCondition1, c1);
        Set(M::kFloorstaffCondition2, c2);
    }

    g->pay = g->points + FloorstaffGame_RunBonus(g) + FloorstaffGame_ClearBonus(g);
    const int best = Get(M::kFloorstaffBestPay);
    // A negative pay stays in the shift but competes as 0. Equalling the best is not a new best.
    const int candidate = g->pay > 0 ? g->pay : 0;
    g->newBestPay = candidate > best ? 1 : 0;
    if (g->newBestPay) Set(M::kFloorstaffBestPay, candidate);
    const int total = Util_AddCapped(Get(M::kFloorstaffTotalDishes), g->progress, CK_RECORD_CAP);
    Set(M::kFloorstaffTotalDishes, total);
    HostPrintf("ansCnt = %d\n", total);
    HostTrace::Event("Floorstaff::Settle", g->points, g->pay, g->longestRun, g->progress, g->promoted);
}

int FloorstaffGame_IsQuotaReached(const FloorstaffGame* g) { return g->progress >= g->quota ? 1 : 0; }
int FloorstaffGame_IsTopRank() { return Get(M::kFloorstaffRank) >= 5 ? 1 : 0; }
int FloorstaffGame_IsFirstPlay() { return Get(M::kFloorstaffFirstPlay) != 0 ? 1 : 0; }

void FloorstaffGame_ClearNewMark(FloorstaffGame* g) {
    // The cursor is the zero-based rank index used when the mark was set; other values are
    // ignored.
    if (g->cursor >= 0 && g->cursor < 5) Set(M::kFloorstaffNewMarks + 4 * size_t(g->cursor), 0);
}

int FloorstaffGame_IsHighestDifficulty(const FloorstaffGame* g) {
    // With difficulty 3, raised 1 and startRank 3 this compares 2 with 2 and answers 1.
    return g->difficulty - g->raised >= g->startRank - 1 ? 1 : 0;
}
