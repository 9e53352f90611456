// The internal lottery: roles by the 16-bit number taken at the lever.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MachineFixture.h"
#include "reelsim/mdlslot/src/MachineTables.h"

namespace {
using slot_test::Machine;

// The lottery with the state, setting and bet given and the lottery number r.
int Draw(Machine& m, int state, int setting, int bet, int r, int longFlag = 0) {
    MachineCore& c = m.core();
    // A test may reuse one machine for many draws, so all five inputs are written again before
    // each one and nothing carries over from the previous call.
    c.SetB(0x7E19, state);
    c.SetB(0x7E00, setting);
    c.SetB(0x7E6C, bet);
    c.SetB(0x7E1B, longFlag);
    c.SetW(0x7E77, r);
    c.Lottery();
    return c.B(0x7E7B);
}

TEST(Lottery, FirstRoleOwnsTheTopValue) {
    Machine m(6);
    EXPECT_EQ(Draw(m, 0x20, 6, 3, 65535), mtab::kCherry);
}

TEST(Lottery, ZeroAtSettingOneBetThreeIsALoss) {
    Machine m;
    // 3000 + 771 + 3 x 3350 + 8978 + 25 + 188 = 23,012 stays below 65,536.
    EXPECT_EQ(Draw(m, 0x20, 1, 3, 0), mtab::kLoss);
    // Roles claim the number range from the top down, so the last one, BIG, ends 23,012 below
    // 65,536. That makes 42,524 its lowest number, and 42,523 already a loss.
    EXPECT_EQ(Draw(m, 0x20, 1, 3, 65536 - 23012), mtab::kBig);
    EXPECT_EQ(Draw(m, 0x20, 1, 3, 65536 - 23012 - 1), mtab::kLoss);
}

// Every lottery number once: each role takes exactly its weight of the 65,536.
struct SweepCase {
    const char* name;
    int state, setting, bet, longFlag;
    // Entry 0 is a filler that is never compared. The expected number of losses is what the other
    // eight weights leave of 65,536.
    int weights[9];  // by role
};

class LotterySweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(LotterySweep, EachRoleTakesExactlyItsWeight) {
    const SweepCase& p = GetParam();
    Machine m(p.setting);
    int counts[9] = {};
    // The returned role indexes the array directly, so this relies on Lottery() giving 0 to 8.
    for (int r = 0; r < 65536; ++r) ++counts[Draw(m, p.state, p.setting, p.bet, r, p.longFlag)];
    int rest = 65536;
    for (int k = 1; k < 9; ++k) {
        EXPECT_EQ(counts[k], p.weights[k]) << "role " << k;
        rest -= p.weights[k];
    }
    EXPECT_EQ(counts[0], rest);
}

// A set long flag matters only in state 0x20, where role 6 grows from 8978 to 42300. With a BIG
// flag held (0x10) the same flag leaves it at 8978. The name field becomes part of the test name,
// so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, LotterySweep,
    ::testing::Values(
        SweepCase{"Normal_setting1_bet3", 0x20, 1, 3, 0, {0, 3000, 771, 3350, 3350, 3350, 8978, 25, 188}},
        SweepCase{"Normal_setting6_bet3", 0x20, 6, 3, 0, {0, 3000, 771, 3350, 3350, 3350, 8978, 25, 275}},
        SweepCase{"Normal_setting4_bet2", 0x20, 4, 2, 0, {0, 36, 150, 2713, 2713, 2713, 8978, 23, 140}},
        SweepCase{"Normal_setting3_bet1", 0x20, 3, 1, 0, {0, 23, 40, 1915, 1915, 1915, 8978, 9, 55}},
        SweepCase{"LongReplayTime_bet3", 0x20, 2, 3, 0xFF, {0, 3000, 771, 3350, 3350, 3350, 42300, 25, 204}},
        SweepCase{"BigFlagHeld_no_bonus_roles", 0x10, 5, 3, 0, {0, 3000, 771, 3350, 3350, 3350, 8978, 0, 0}},
        SweepCase{"RegFlagHeld_no_bonus_roles", 0x08, 1, 2, 0, {0, 36, 150, 2713, 2713, 2713, 8978, 0, 0}},
        SweepCase{"BigFlagHeld_in_long_replay_time", 0x10, 2, 3, 0xFF, {0, 3000, 771, 3350, 3350, 3350, 8978, 0, 0}},
        SweepCase{"BigSmallGame_bet3", 0x04, 6, 3, 0, {0, 136, 136, 13500, 13500, 13500, 21845, 0, 0}},
        SweepCase{"BigSmallGame_bet1", 0x04, 2, 1, 0, {0, 12, 30, 5500, 5500, 5500, 15000, 0, 0}},
        SweepCase{"JacGame_win", 0x02, 3, 1, 0, {0, 64887, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every lottery number at every setting and bet of every machine state: the
// counts are the weight tables themselves.
enum class LotteryState { kNormal, kLongReplay, kBigFlag, kRegFlag, kBigSmallGame, kJacGame };

// The weight of role k (1..8) in `state` at `setting` and `bet`.
int TableWeight(LotteryState state, int setting, int bet, int k) {
    // Bets run from 1 to 3 and the table columns from 0 to 2.
    const int b = bet - 1;
    // Rows are settings here, but roles in the other two-dimensional tables. Only role 8 depends
    // on the setting: setting 4 at bet 2 reads kBig[3][1] = 140.
    static const int kBig[6][3] = {{55, 124, 188}, {55, 130, 204}, {55, 135, 214},
                                   {55, 140, 223}, {55, 145, 240}, {55, 150, 275}};
    static const int kNormalSmall[6][3] = {{23, 36, 3000},     {40, 150, 771},     {1915, 2713, 3350},
                                           {1915, 2713, 3350}, {1915, 2713, 3350}, {8978, 8978, 8978}};
    static const int kLongReplay[3] = {18000, 18500, 42300};
    static const int kReg[3] = {9, 23, 25};
    static const int kBigGame[6][3] = {{12, 80, 136},      {30, 50, 136},      {5500, 8500, 13500},
                                       {5500, 8500, 13500}, {5500, 8500, 13500}, {15000, 18000, 21845}};
    switch (state) {
        case LotteryState::kJacGame:
            return k == 1 ? 64887 : 0;
        case LotteryState::kBigSmallGame:
            return k <= 6 ? kBigGame[k - 1][b] : 0;
        // While a bonus flag is held, roles 7 and 8 weigh nothing and their numbers fall to the
        // losses; the small roles keep their normal weights.
        case LotteryState::kBigFlag:
        case LotteryState::kRegFlag:
            return k <= 6 ? kNormalSmall[k - 1][b] : 0;
        case LotteryState::kNormal:
        case LotteryState::kLongReplay:
            // This must come before the general small-role line, which would otherwise return the
            // normal 8978 for role 6.
            if (k == 6 && state == LotteryState::kLongReplay) return kLongReplay[b];
            if (k <= 6) return kNormalSmall[k - 1][b];
            return k == 7 ? kReg[b] : kBig[setting - 1][b];
    }
    return 0;
}

// `state` picks the expected weights, while `stateBits` and `longFlag` are what the machine is
// given. The two sides have to describe the same situation.
struct StateCase {
    const char* name;
    LotteryState state;
    int stateBits, longFlag;
};

class LotteryEveryNumber : public ::testing::TestWithParam<StateCase> {};

TEST_P(LotteryEveryNumber, EachSettingAndBetGivesEachRoleItsWeight) {
    const StateCase& p = GetParam();
    Machine m;
    // One machine serves all 18 combinations, since Draw writes the setting and bet into memory
    // itself. That makes 18 x 65,536 = 1,179,648 draws per state.
    for (int setting = 1; setting <= 6; ++setting)
        for (int bet = 1; bet <= 3; ++bet) {
            int counts[9] = {};
            for (int r = 0; r < 65536; ++r) ++counts[Draw(m, p.stateBits, setting, bet, r, p.longFlag)];
            int rest = 65536;
            for (int k = 1; k < 9; ++k) {
                const int w = TableWeight(p.state, setting, bet, k);
                EXPECT_EQ(counts[k], w) << "setting " << setting << ", bet " << bet << ", role " << k;
                rest -= w;
            }
            EXPECT_EQ(counts[0], rest) << "setting " << setting << ", bet " << bet << ": losses";
        }
}

INSTANTIATE_TEST_SUITE_P(States, LotteryEveryNumber,
                         ::testing::Values(StateCase{"Normal", LotteryState::kNormal, 0x20, 0},
                                           StateCase{"LongReplayTime", LotteryState::kLongReplay, 0x20, 1},
                                           StateCase{"BigFlagHeld", LotteryState::kBigFlag, 0x10, 0},
                                           StateCase{"RegFlagHeld", LotteryState::kRegFlag, 0x08, 0},
                                           StateCase{"BigSmallGame", LotteryState::kBigSmallGame, 0x04, 0},
                                           StateCase{"JacGame", LotteryState::kJacGame, 0x02, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lottery, HeldBigFlagKeepsItsBonusBits) {
    Machine m;
    MachineCore& c = m.core();
    // The bits are set once, before the loop, so a draw that cleared or changed them would show up
    // in the checks that follow.
    c.SetB(0x7E7D, 0x07);
    for (int r : {0, 40000, 65535, 65536 - 188}) {
        int role = Draw(m, 0x10, 1, 3, r);
        EXPECT_LE(role, mtab::kReplay);
        EXPECT_EQ(c.B(0x7E7D), 0x07);
        EXPECT_EQ(c.B(0x7E7E), 1);  // state index of a held BIG flag
    }
}

TEST(Lottery, ForcedRoleIsCheckedAgainstTheState) {
    Machine m;
    MachineCore& c = m.core();
    // ForceRole judges the request by the state in memory at the time of the call, so the state
    // has to be written first.
    c.SetB(0x7E19, 0x08);  // REG flag held
    c.ForceRole(mtab::kReg);
    EXPECT_EQ(c.Regs().forcedRole, 0);
    c.Regs().forcedMode = 1;
    // The number 65535 would normally draw the first role. Getting a loss shows that the refused
    // request, stored as role 0, overrides the number.
    EXPECT_EQ(Draw(m, 0x08, 1, 3, 65535), mtab::kLoss);
    EXPECT_EQ(c.Regs().forcedMode, 0);  // once
    c.SetB(0x7E19, 0x20);
    c.ForceRole(mtab::kBig);
    EXPECT_EQ(c.Regs().forcedRole, mtab::kBig);
    // In state 0x02 only role 1 has a weight, so the first request is kept and the next one turns
    // into 0.
    c.SetB(0x7E19, 0x02);
    c.ForceRole(mtab::kCherry);
    EXPECT_EQ(c.Regs().forcedRole, 1);
    c.ForceRole(mtab::kSuika);
    EXPECT_EQ(c.Regs().forcedRole, 0);
}

TEST(Lottery, BigRoleDrawsTheLongReplayTime) {
    Machine m;
    MachineCore& c = m.core();
    auto longCount = [&](int second) {
        c.SetW(0x7E79, second);
        Draw(m, 0x20, 1, 3, 65536 - 23012);  // the lowest number that draws BIG
        return c.W(0x7E9E);
    };
    // The second number decides the length. The points sit on both sides of each step: 32768 gives
    // nothing and 32767 gives 48, while 330 gives 2000 and 331 gives 200.
    EXPECT_EQ(longCount(32768), 0);
    EXPECT_EQ(longCount(65535), 0);
    EXPECT_EQ(longCount(32767), 48);
    EXPECT_EQ(longCount(0), 2000);
    EXPECT_EQ(longCount(330), 2000);
    EXPECT_EQ(longCount(331), 200);
    // The second number 65535 gave 0 above, so the 200 here can only come from the forced choice.
    c.Regs().forcedMode = 2;
    c.Regs().forcedRole = mtab::kBig;
    c.SetForcedLongChoice(10);
    EXPECT_EQ(longCount(65535), 200);
}

// ---- over a million fast games: the drawn roles follow their weights ----

long long g_counts[2][9];  // [0] normal play at bet 3 outside long replay time, [1] BIG small games
// The callback is a plain function with three integers and no context pointer, so it reaches the
// running machine through this global.
MachineDriver* g_driver;
int32_t CountRole(int32_t, int32_t, int32_t) {
    const MachineCore& c = *g_driver->Core();
    int role = c.B(0x7E7B);
    // The expected weights are those of bet 3, so games at other bets are left out. The role check
    // keeps the index inside the nine counters.
    if (c.B(0x7E6C) != 3 || role > 8) return 0;
    // Long replay time is excluded because its much larger role 6 weight would distort the normal
    // distribution.
    if (c.B(0x7E7E) == 0 && !c.B(0x7E1B)) ++g_counts[0][role];
    if (c.B(0x7E7E) == 3) ++g_counts[1][role];
    return 0;
}

// Chi-square survival for an even number of degrees of freedom (exact).
double ChiSquareSurvival(double x, int df) {
    // Sums (x/2)^i / i! for i below df/2, each term built from the one before. For x = 8 and df =
    // 8 that is 1 + 4 + 8 + 10.667 = 23.667, and times exp(-4) it gives 0.4335.
    double term = 1.0, sum = 1.0;
    for (int i = 1; i < df / 2; ++i) {
        term *= (x / 2) / i;
        sum += term;
    }
    return std::exp(-x / 2) * sum;
}

// The probabilities must add up to 1 and none may be 0, since each expected count is a divisor.
// With no games at all the result is NaN, which fails the EXPECT_GT checks on it.
double ChiSquare(const long long* counts, const double* p, int n) {
    long long total = 0;
    for (int k = 0; k < n; ++k) total += counts[k];
    double x = 0;
    for (int k = 0; k < n; ++k) {
        double e = p[k] * double(total);
        x += (counts[k] - e) * (counts[k] - e) / e;
    }
    return x;
}

// A chi-square bound holds for any count this large; debug builds (sanitizers,
// 32-bit emulation) run each game many times slower and play fewer.
#ifdef NDEBUG
constexpr int kGames = 1000000;
#else
constexpr int kGames = 100000;
#endif

class RoleFrequencies : public ::testing::TestWithParam<int> {};

TEST_P(RoleFrequencies, MatchTheirWeightsOverAMillionFastGames) {
    const int setting = GetParam();
    std::unique_ptr<MachineDriver> d(CreateMachineDriver(0));
    g_driver = d.get();
    MachineCallbacks cb;
    cb.fn[9] = &CountRole;
    d->SetCallbacks(&cb);
    d->SetParam(0, setting);
    d->Reset(0x5107 + setting);
    d->Core()->Regs().playMode = 4;
    // The counters are globals shared by the six settings, so the games of an earlier setting have
    // to be cleared.
    for (auto& row : g_counts)
        for (long long& n : row) n = 0;
    for (int done = 0; done < kGames; done += 1000) d->Run(1000);

    const double big[6] = {188, 204, 214, 223, 240, 275};
    double bigW = big[setting - 1];
    double normal[9] = {0, 3000, 771, 3350, 3350, 3350, 8978, 25, bigW};
    double sum = 0;
    // Turns each weight into a probability in place while adding it up. At setting 1 the sum is
    // 23,012 / 65,536 = 0.351, which leaves 0.649 for losses.
    for (int k = 1; k < 9; ++k) sum += normal[k] /= 65536.0;
    normal[0] = 1 - sum;
    double x = ChiSquare(g_counts[0], normal, 9);
    long long games = 0;
    for (long long n : g_counts[0]) games += n;
    EXPECT_GT(games, kGames / 2);
    // Nine outcomes with a fixed total leave 8 degrees of freedom. The low bound lets a correct
    // lottery fail only about once in a million runs.
    EXPECT_GT(ChiSquareSurvival(x, 8), 1e-6) << "chi-square " << x << " over " << games << " normal games";

    double small[7] = {0, 136, 136, 13500, 13500, 13500, 21845};
    sum = 0;
    for (int k = 1; k < 7; ++k) sum += small[k] /= 65536.0;
    small[0] = 1 - sum;
    // Roles 7 and 8 have an expected count of 0 here and would divide by zero, so they stay out of
    // the statistic and are checked to be absent instead.
    long long smallCounts[7];
    for (int k = 0; k < 7; ++k) smallCounts[k] = g_counts[1][k];
    double y = ChiSquare(smallCounts, small, 7);
    EXPECT_EQ(g_counts[1][7] + g_counts[1][8], 0);
    EXPECT_GT(ChiSquareSurvival(y, 6), 1e-6) << "chi-square " << y << " over BIG small games";
}

// The end of Range is exclusive, so this runs settings 1 to 6.
INSTANTIATE_TEST_SUITE_P(Settings, RoleFrequencies, ::testing::Range(1, 7),
                         [](const auto& info) { return "Setting" + std::to_string(info.param); });

TEST(ChiSquare, SurvivalOfKnownPoints) {
    // df 2: exp(-x/2); df 8 at its mean 8 is about 0.433.
    EXPECT_NEAR(ChiSquareSurvival(2.0, 2), std::exp(-1.0), 1e-12);
    EXPECT_NEAR(ChiSquareSurvival(8.0, 8), 0.43347, 1e-4);
}

}  // namespace
