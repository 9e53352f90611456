// The computer player's numeric choices: weight rows, masks, the weighted
// draw, condition codes on gauges and the shared judgements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/battle/BattleMath.h"
#include "scene/battle/ai/FighterAiDecide.h"
#include "tests/scene/battle/test_ai_decide_rows.h"
#include "tests/support/ParamName.h"

namespace {

// The battle random numbers held at one raw value: BattleRandom01 gives
// raw / 65536 and BattleRandomInt(n) raw % n.
class HeldRandom : public ::testing::Test {
protected:
    // Each draw gives the same number until the next Hold, however many a choice makes. A test may
    // call it again to try another draw on the same rows.
    void Hold(int raw) {
        g_battleRandom.locked = 1;
        g_battleRandom.shared = raw;
    }
    // g_battleRandom is global, so a lock left on would hold the draws of tests that run later in
    // the same process.
    void TearDown() override { BattleRandomUnlock(); }
};

// Accepts each row, so that the weights alone decide.
bool PassAll(const uint8_t*) { return true; }

// ---- The weighted choice over the situation rows ----

class AiDecideRows : public HeldRandom {
protected:
    // Reads `table` and `weighing` at the time of the call, so a test can change either one
    // between two choices.
    int Choose(int32_t* rowId = nullptr) { return AiChooseMode(table.Rows(), weighing, PassAll, rowId); }

    RowTable table;
    FighterAiWeighing weighing;
};

// The -5 counts as 0, so row 7 sums to 0 and is passed over instead of ending the search. Draw 0
// then lands on mode 3, the only positive weight of row 8, and the row id reported is the one that
// was used.
TEST_F(AiDecideRows, ARowSummingToZeroPassesToTheNextRow) {
    Hold(0);
    RowTable::Row& empty = table.Add(0, 7);
    empty.weights[4] = -5;  // negative weights count as 0
    table.Add(0, 8).weights[3] = 10;
    int32_t rowId = -1;
    EXPECT_EQ(Choose(&rowId), 3);
    EXPECT_EQ(rowId, 8);
}

// The predicate accepts only rows whose condition 2 is 0. Row 1 has 5 there; had it been weighed,
// mode 9 would have been the answer.
TEST_F(AiDecideRows, ARowFailingItsConditionsIsNotWeighed) {
    Hold(0);
    RowTable::Row& first = table.Add(0, 1);
    first.conditions[2] = 5;
    first.weights[9] = 10;
    table.Add(0, 2).weights[3] = 10;
    int32_t rowId = -1;
    const int mode = AiChooseMode(
        table.Rows(), weighing, [](const uint8_t* row) { return FighterAiRows::Condition(row, 2) == 0; }, &rowId);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(rowId, 2);
}

// A row with only a negative weight, an untouched row and an empty table all end in -1. The draw
// is not held here because the answer must not depend on it.
TEST_F(AiDecideRows, NoUsableRowDecidesNothing) {
    table.Add(0, 1).weights[3] = -10;
    table.Add(0, 2);
    EXPECT_EQ(Choose(), -1);
    RowTable none;
    EXPECT_EQ(AiChooseMode(none.Rows(), weighing, PassAll, nullptr), -1);
}

// Only 3 and 5 count, so the sum is 8: draws 0 to 2 belong to mode 2 and draws 3 to 7 to mode 40.
// Mode 55 comes last but weighs 0, so the highest draw must not slip through to it.
TEST_F(AiDecideRows, TheLastDrawPicksTheLastPositiveMode) {
    RowTable::Row& r = table.Add(0, 1);
    r.weights[2] = 3;
    r.weights[20] = -4;
    r.weights[40] = 5;
    r.weights[55] = 0;
    Hold(7);  // sum 8: n = 7
    EXPECT_EQ(Choose(), 40);
    Hold(2);  // still inside mode 2's share
    EXPECT_EQ(Choose(), 2);
    Hold(3);  // the first draw past it
    EXPECT_EQ(Choose(), 40);
}

// adjustRow holds a position within the section, not a row id: 1 means the row with id 11. Mode 3
// then weighs 5 - 5 = 0 and mode 5 weighs 5 + 100 = 105, so draw 0 gives 5. With the unused level
// row and distance -1, both weigh 5 again and draw 0 gives 3.
TEST_F(AiDecideRows, AdjustmentRowsAddTheirWeights) {
    Hold(0);
    RowTable::Row& base = table.Add(0, 1);
    base.weights[3] = 5;
    base.weights[5] = 5;
    table.Add(kAiAdjustLevel, 10);                      // level row 0: unused
    table.Add(kAiAdjustLevel, 11).weights[3] = -5;      // level row 1
    table.Add(kAiAdjustDistance, 20).weights[5] = 100;  // distance row 0
    weighing.adjustRow[kAiAdjustLevel] = 1;
    weighing.adjustRow[kAiAdjustDistance] = 0;
    Hold(0);
    EXPECT_EQ(Choose(), 5);  // mode 3 was brought to 0
    weighing.adjustRow[kAiAdjustLevel] = 0;
    weighing.adjustRow[kAiAdjustDistance] = -1;
    EXPECT_EQ(Choose(), 3);
    // A row past its section's end adds nothing.
    weighing.adjustRow[kAiAdjustLevel] = 2;
    EXPECT_EQ(Choose(), 3);
}

// Mode 1 keeps its weight of 1 and mode 51 grows to 1 + 50 = 51, so draw 0 belongs to mode 1 and
// draws 1 to 51 to mode 51. Were mode 50 enabled, it would lie between them and take draws 1 to
// 50.
TEST_F(AiDecideRows, AdjustmentsDoNotEnableTheBossModes) {
    RowTable::Row& base = table.Add(0, 1);
    base.weights[1] = 1;
    base.weights[51] = 1;
    RowTable::Row& level = table.Add(kAiAdjustLevel, 2);
    level.weights[50] = 50;  // the base gives 50 nothing: stays off
    level.weights[51] = 50;  // the base enabled 51: it grows
    weighing.adjustRow[kAiAdjustLevel] = 0;
    Hold(40);  // sum 1 + 51 = 52
    EXPECT_EQ(Choose(), 51);
    Hold(1);  // would land on 50 had the level row enabled it
    EXPECT_EQ(Choose(), 51);
    Hold(0);
    EXPECT_EQ(Choose(), 1);
}

// Modes 31 to 34 have weight in the base row and 31 gets 100 more from an adjustment, yet without
// a target all four are masked and nothing is left to choose.
TEST_F(AiDecideRows, CarryModesNeedTheirTargetsWhateverTheRowsAdd) {
    Hold(0);
    RowTable::Row& base = table.Add(0, 1);
    for (int m = 31; m <= 34; ++m) base.weights[m] = 100;
    table.Add(kAiAdjustUntargeted, 2).weights[31] = 100;
    weighing.adjustRow[kAiAdjustUntargeted] = 0;
    EXPECT_EQ(Choose(), -1);
    // Each target enables its own mode only.
    struct Case {
        FighterAiTarget target;
        int mode;
    };
    // A fresh weighing for each case keeps the target of the case before from enabling a second
    // mode. The two face targets do not follow the order of the modes: the spent one goes with 34,
    // the unspent one with 33.
    for (Case c : {Case{kAiTeammate, 31}, Case{kAiPinion, 32}, Case{kAiSpentFace, 34}, Case{kAiUnspentFace, 33}}) {
        FighterAiWeighing w;
        w.targetFound[c.target] = 1;
        EXPECT_EQ(AiChooseMode(table.Rows(), w, PassAll, nullptr), c.mode) << c.mode;
    }
}

// All modes have a weight, so the -1 can come only from the crowding mask, which takes a
// FighterAiKeep value and here clears the whole row.
TEST_F(AiDecideRows, AnOpponentOutOfReachLeavesNoWeight) {
    Hold(0);
    RowTable::Row& base = table.Add(0, 1);
    for (int m = 0; m < kAiWeightedModes; ++m) base.weights[m] = 1;
    weighing.crowding = kAiKeepNone;
    EXPECT_EQ(Choose(), -1);
}

// Draw 0 picks the lowest mode that still has weight, so 13 or 35 would win before 36 if the mask
// left either of them.
TEST_F(AiDecideRows, TheOpeningWeighsOnlyItsModes) {
    RowTable::Row& base = table.Add(0, 1);
    base.weights[13] = 100;  // a strike: masked
    base.weights[35] = 100;  // masked
    base.weights[36] = 1;    // the guard: kept
    base.weights[44] = 100;  // masked
    weighing.opening = 1;
    Hold(0);
    EXPECT_EQ(Choose(), 36);
}

// ---- The masks, each on all 56 modes ----

struct KeepCase {
    const char* name;
    FighterAiKeep keep;
    std::vector<int> kept;
};

class AiKeepMask : public ::testing::TestWithParam<KeepCase> {};

// Starting from 3 tells a kept weight from a changed one: a mode must end at exactly 3 or exactly
// 0, and any other value fails on its own line.
TEST_P(AiKeepMask, KeepsExactlyItsModes) {
    int w[kAiWeightedModes];
    for (int& v : w) v = 3;
    AiKeepOnly(w, GetParam().keep);
    std::vector<int> kept;
    for (int m = 0; m < kAiWeightedModes; ++m)
        if (w[m] == 3)
            kept.push_back(m);
        else
            EXPECT_EQ(w[m], 0) << m;
    EXPECT_EQ(kept, GetParam().kept);
}

// Both ends are included. `more` is appended without sorting, so it must be ascending and lie
// above `to` to match the lists collected in mode order: Range(0, 7, {12, 21}) gives 0 to 7, then
// 12 and 21.
std::vector<int> Range(int from, int to, std::vector<int> more = {}) {
    std::vector<int> out;
    for (int m = from; m <= to; ++m) out.push_back(m);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, AiKeepMask,
                         ::testing::Values(KeepCase{"All", kAiKeepAll, Range(0, 55)}, KeepCase{"None", kAiKeepNone, {}},
                                           KeepCase{"Approach", kAiKeepApproach, Range(0, 7, {12, 21})},
                                           KeepCase{"Calm", kAiKeepCalm, Range(0, 7)},
                                           KeepCase{"Watch", kAiKeepWatch, Range(0, 2)}),
                         [](const auto& i) { return std::string(i.param.name); });

// Two blocks survive, 0 to 12 and 36 to 43. The masked modes 13, 35 and 44 of the opening test
// above are the neighbours just outside them.
TEST(AiOpeningMask, KeepsTheApproachAndDefenceModes) {
    int w[kAiWeightedModes];
    for (int& v : w) v = 3;
    AiMaskOpening(w);
    std::vector<int> kept;
    for (int m = 0; m < kAiWeightedModes; ++m)
        if (w[m]) kept.push_back(m);
    EXPECT_EQ(kept, Range(0, 12, Range(36, 43)));
}

// ---- The boss combo's length ----

class AiBossCombo : public ::testing::Test {
protected:
    // Adds a base row whose id is its position in section 0. Condition 4 holds the level,
    // condition 0 the own code (0 for none), and `mode` is the only one with weight.
    RowTable::Row& ComboRow(int level, int mode, int own = 0) {
        RowTable::Row& r = table.Add(0, uint16_t(table.Rows().Count(0)));
        r.conditions[4] = uint8_t(level);
        r.conditions[0] = uint8_t(own);
        r.weights[mode] = 10;
        return r;
    }
    RowTable table;
};

// For level 2 the modes 50, 52 and 51 count, which makes 3; the rows with own codes 34 and 35
// neither count nor end the run. The row with mode 20 shows that the own code must be looked at
// before the mode. For level 1 the first row is a run of its own, and the later level 1 row is not
// added.
TEST_F(AiBossCombo, CountsTheRunOfRowsForTheLevel) {
    ComboRow(1, 50);      // another level
    ComboRow(2, 3);       // the level, but no combo mode
    ComboRow(2, 50);      // the run starts
    ComboRow(2, 51, 34);  // passed over
    ComboRow(2, 52);
    ComboRow(2, 20, 35);  // passed over although it does not match
    ComboRow(2, 51);
    ComboRow(1, 51);  // ends the run
    ComboRow(2, 50);  // a later run is not counted
    EXPECT_EQ(AiBossComboLength(table.Rows(), 2), 3);
    EXPECT_EQ(AiBossComboLength(table.Rows(), 1), 1);
    EXPECT_EQ(AiBossComboLength(table.Rows(), 3), 0);
    EXPECT_EQ(AiBossComboLength(table.Rows(), 0), 0);  // no boss powered up
}

// ---- Codes on numbers ----

struct DistanceCase {
    float distance;
    int cls;
};
class AiDistanceClassTest : public ::testing::TestWithParam<DistanceCase> {};
TEST_P(AiDistanceClassTest, ByThreshold) { EXPECT_EQ(AiDistanceClass(GetParam().distance), GetParam().cls); }
// Each threshold is tried on the value and just below it: 17 and 40 already belong to the higher
// class. The names stay valid for gtest because NamePart turns 16.99 into "16_99".
INSTANTIATE_TEST_SUITE_P(Table, AiDistanceClassTest,
                         ::testing::Values(DistanceCase{0, 0}, DistanceCase{16.99f, 0}, DistanceCase{17, 1},
                                           DistanceCase{39.99f, 1}, DistanceCase{40, 2}, DistanceCase{500, 2}),
                         [](const auto& i) { return "At" + NamePart(i.param.distance); });

struct HealthCase {
    int code;
    float ratio;
    bool holds;
};
class AiHealthCode : public ::testing::TestWithParam<HealthCase> {};
TEST_P(AiHealthCode, OnTheRatio) { EXPECT_EQ(AiCheckHealthRatio(GetParam().ratio, GetParam().code), GetParam().holds); }
// Codes 1 to 3 ask for at least 0.75, 0.5 and 0.25, codes 4 to 6 for at most the same values, and
// both include the limit itself. Code 7 holds only at 0. Codes 0 and 8 lie outside the table and
// never hold in these cases.
INSTANTIATE_TEST_SUITE_P(
    Table, AiHealthCode,
    ::testing::Values(HealthCase{1, 0.75f, true}, HealthCase{1, 0.74f, false}, HealthCase{2, 0.5f, true},
                      HealthCase{2, 0.49f, false}, HealthCase{3, 0.25f, true}, HealthCase{3, 0.24f, false},
                      HealthCase{4, 0.75f, true}, HealthCase{4, 0.76f, false}, HealthCase{5, 0.5f, true},
                      HealthCase{5, 0.51f, false}, HealthCase{6, 0.25f, true}, HealthCase{6, 0.26f, false},
                      HealthCase{7, 0.0f, true}, HealthCase{7, 0.01f, false}, HealthCase{8, 0.0f, false},
                      HealthCase{0, 1.0f, false}),
    [](const auto& i) { return "Code" + NamePart(i.param.code) + "At" + NamePart(i.param.ratio); });

// Codes 1 and 4 differ only at level 2, where 4 still holds; codes 2 and 3 give the same answers.
// Code 5 fails at all three levels while the last argument is false and holds at level 0 once it
// is true.
TEST(AiHeatCode, OnTheLevel) {
    // code -> levels 0, 1, 2
    const bool table[6][3] = {{false, false, false}, {false, true, false}, {false, false, true},
                              {false, false, true},  {false, true, true},  {false, false, false}};
    for (int code = 0; code < 6; ++code)
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(AiCheckHeatLevel(level, code, false), table[code][level]) << code << " " << level;
    EXPECT_TRUE(AiCheckHeatLevel(0, 5, true));
    EXPECT_FALSE(AiCheckHeatLevel(2, 6, true));
}

// Codes 3 and 9 depend on the number passed second: 3 holds at 3 but not at 2, and 9 holds at 1
// but not at 0. Codes 10 to 13 each ask for one target, and 19 for any of them.
TEST(AiBattleCode, BossLevelAndTargets) {
    uint8_t found[kAiTargetCount] = {};
    EXPECT_TRUE(AiCheckBattleCode(3, 3, found));
    EXPECT_FALSE(AiCheckBattleCode(3, 2, found));
    EXPECT_FALSE(AiCheckBattleCode(9, 0, found));
    EXPECT_TRUE(AiCheckBattleCode(9, 1, found));
    EXPECT_FALSE(AiCheckBattleCode(19, 0, found));
    const int codeOf[kAiTargetCount] = {10, 11, 12, 13};
    // Only one target is set at a time and all four codes are asked, so a code reading its
    // neighbour's entry fails twice.
    for (int t = 0; t < kAiTargetCount; ++t) {
        uint8_t one[kAiTargetCount] = {};
        one[t] = 1;
        for (int c = 10; c <= 13; ++c) EXPECT_EQ(AiCheckBattleCode(c, 0, one), c == codeOf[t]) << t << " " << c;
        EXPECT_TRUE(AiCheckBattleCode(19, 0, one));
    }
    EXPECT_FALSE(AiCheckBattleCode(14, 0, found));
}

struct LevelCase {
    const char* name;
    bool adhocNotMode3;
    int difficulty;
    bool playerOpponent;
    int adjustment;
    int level;
};
class AiLevelTest : public ::testing::TestWithParam<LevelCase> {};
// The adjustment counts only against a player opponent: 1 stays 1 despite the 2 given, but becomes
// 1 + 1 = 2 with one. The ad hoc case starts from 2 whatever the difficulty. The result is held to
// 0 to 3: 2 + 5 gives 3 and 1 - 4 gives 0.
TEST_P(AiLevelTest, FromTheBattle) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(AiLevel(c.adhocNotMode3, c.difficulty, c.playerOpponent, c.adjustment), c.level);
}
INSTANTIATE_TEST_SUITE_P(Table, AiLevelTest,
                         ::testing::Values(LevelCase{"Difficulty", false, 1, false, 2, 1},
                                           LevelCase{"AdhocTakesTwo", true, 0, false, 0, 2},
                                           LevelCase{"OpponentAdjusted", false, 1, true, 1, 2},
                                           LevelCase{"ClampedHigh", true, 0, true, 5, 3},
                                           LevelCase{"ClampedLow", false, 1, true, -4, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Shared judgements on held draws ----

class AiJudgements : public HeldRandom {};

// A draw of 0.5 succeeds at exactly 50 percent and fails at 49. A chance of 0 must fail even on
// the lowest draw.
TEST_F(AiJudgements, AggressionIsAPercentChance) {
    Hold(32768);  // 0.5
    EXPECT_TRUE(AiRollAggression(50));
    EXPECT_FALSE(AiRollAggression(49));
    EXPECT_TRUE(AiRollAggression(100));
    Hold(0);
    EXPECT_FALSE(AiRollAggression(0));
}

// The draw decides for the kick, so the returned value is its opposite. The chance is (bias + 100)
// / 200, and a draw equal to it still gives the kick.
TEST_F(AiJudgements, PunchUnlessTheBiasedDrawSucceeds) {
    Hold(32768);                       // 0.5
    EXPECT_FALSE(AiChoosePunch(0));    // (0 + 100) / 200 = 0.5: kick
    EXPECT_TRUE(AiChoosePunch(-2));    // 0.49: punch
    EXPECT_TRUE(AiChoosePunch(-100));  // never a kick
    EXPECT_FALSE(AiChoosePunch(100));  // always a kick
}

// The draw decides for the low aim, with a chance of (bias + 100) / 200. In mode 1 the damage
// ratio is added to the bias as a whole percent: 0.2 gives 120 / 200 = 0.6. In the last case a
// counted ratio would give 160 / 200 = 0.8 and a low aim.
TEST_F(AiJudgements, LowAimGrowsWithTheOpponentsRegionDamageInAimMode1) {
    Hold(39321);                                 // just below 0.6
    EXPECT_TRUE(AiChooseAimHigh(0, 0, 1.0f));    // 0.5: high
    EXPECT_FALSE(AiChooseAimHigh(0, 1, 0.2f));   // 0.6: low
    EXPECT_TRUE(AiChooseAimHigh(0, 1, 0.199f));  // 19 truncated: 0.595
    EXPECT_FALSE(AiChooseAimHigh(20, 0, 0.0f));  // 0.6: low
    EXPECT_TRUE(AiChooseAimHigh(10, 2, 0.5f));   // 0.55: the ratio only counts in mode 1
}

struct StickCase {
    float yaw, camera, x, y;
};
class AiStick : public ::testing::TestWithParam<StickCase> {};
TEST_P(AiStick, PointsAlongTheYawSeenFromTheCamera) {
    // Start values that no case expects, so an output left unwritten fails.
    float x = 9, y = 9;
    AiStickFor(GetParam().yaw, GetParam().camera, &x, &y);
    EXPECT_NEAR(x, GetParam().x, 1e-5f);
    EXPECT_NEAR(y, GetParam().y, 1e-5f);
}
// The stick is the sine and cosine of yaw minus camera: 0 - 90 gives (-1, 0). The difference may
// leave the range of -180 to 180: -170 - 100 = -270 has to act like 90 and give (1, 0).
INSTANTIATE_TEST_SUITE_P(Table, AiStick,
                         ::testing::Values(StickCase{0, 0, 0, 1}, StickCase{90, 0, 1, 0}, StickCase{0, 90, -1, 0},
                                           StickCase{-170, 100, 1, 0}, StickCase{180, 0, 0, -1}),
                         [](const auto& i) {
                             return "Yaw" + NamePart(i.param.yaw) + "Camera" + NamePart(i.param.camera);
                         });

}  // namespace
