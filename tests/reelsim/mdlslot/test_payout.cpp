// Payout, bonus counting and the end of bonuses.
#include <gtest/gtest.h>

#include "MachineFixture.h"

namespace {
using slot_test::Machine;

TEST(Payout, CappedAtFifteenMedalsAGame) {
    Machine m;
    MachineCore& c = m.core();
    c.SetB(0x7E19, 0x20);
    c.SetB(0x7E6B, 5);
    for (int i = 0; i < 5; ++i) {
        c.SetB(0x7E8D + i, 0x02);  // a Bell on every line: 5 x 15
        c.SetB(0x7E92 + i, 0);
    }
    c.SetB(0x7E8B, 0x02);
    c.SetB(0x7E8C, 0);
    c.Judge();
    EXPECT_EQ(c.B(0x7E6D), 15);
    EXPECT_EQ(m.ev().count[13], 1);
    EXPECT_EQ(m.ev().last[13][0], 2);  // prize kind of bit 1
}

TEST(Payout, BigLineUpStartsBigAndClearsTheGameWork) {
    Machine m;
    MachineCore& c = m.core();
    c.SetB(0x7E19, 0x10);
    c.SetB(0x7E6B, 1);
    c.SetB(0x7E8D, 0);
    c.SetB(0x7E92, 0x01);
    c.SetB(0x7E8C, 0x01);
    c.SetB(0x7E97, 5);
    c.Judge();
    EXPECT_EQ(c.B(0x7E1A), 0x04);
    EXPECT_EQ(c.B(0x7E6D), 15);
    EXPECT_EQ(c.B(0x7E97), 0);  // 0x7E77..0x7E9A zeroed
    EXPECT_EQ(m.ev().last[13][0], 9);
}

// BIG small games and JAC games, by their counters.
struct Bonus {
    int state, bigLeft, jacInsLeft, jacGamesLeft, jacWinsLeft, result, formed;
};
int Count(Machine& m, const Bonus& b) {
    MachineCore& c = m.core();
    c.SetB(0x7E19, b.state);
    c.SetB(0x7E99, b.bigLeft);
    c.SetB(0x7E9A, b.jacInsLeft);
    c.SetB(0x7E97, b.jacGamesLeft);
    c.SetB(0x7E98, b.jacWinsLeft);
    c.SetB(0x7E1A, b.result);
    c.SetB(0x7E8B, b.formed);
    return c.BonusCounting();
}

TEST(Bonus, ThirtiethBigGameAsJacInEndsBigAfterTheJacGame) {
    Machine m;
    MachineCore& c = m.core();
    EXPECT_EQ(Count(m, {0x04, 0x01, 3, 0, 0, 0x02, 0x10}), 0);  // the JAC-in keeps BIG
    EXPECT_EQ(c.B(0x7E99), 0);
    // The JAC game that follows: its last game without a win.
    EXPECT_EQ(Count(m, {0x06, 0x00, 3, 1, 8, 0, 0}), 1);
    EXPECT_EQ(c.B(0x7E19) & 0x02, 0);
    EXPECT_EQ(c.B(0x7E9A), 2);
}

TEST(Bonus, ThirdJacInEndsBigWithSmallGamesLeft) {
    Machine m;
    MachineCore& c = m.core();
    EXPECT_EQ(Count(m, {0x06, 0x12, 1, 5, 1, 0, 0xD0}), 1);  // the eighth JAC win
    EXPECT_EQ(c.B(0x7E9A), 0);
    EXPECT_EQ(c.B(0x7E99), 0x12);
}

TEST(Bonus, JacGameGoesOnWhileWinsAndGamesAreLeft) {
    Machine m;
    EXPECT_EQ(Count(m, {0x06, 0x12, 2, 5, 3, 0, 0xD0}), 0);
    EXPECT_EQ(m.core().B(0x7E98), 2);
    EXPECT_EQ(m.core().B(0x7E97), 4);
    EXPECT_EQ(m.core().B(0x7E19) & 0x02, 0x02);
}

TEST(Bonus, RegEndsWithoutBonusEndAndResumesLongReplayTime) {
    Machine m;
    MachineCore& c = m.core();
    c.SetW(0x7E9E, 40);
    EXPECT_EQ(Count(m, {0x02, 0, 0, 1, 4, 0, 0}), 0);
    EXPECT_EQ(c.B(0x7E1B), 0xFF);
    EXPECT_EQ(c.B(0x7E0C), 99);
}

TEST(Bonus, BigSmallGamesCountDownInBcd) {
    Machine m;
    EXPECT_EQ(Count(m, {0x04, 0x20, 3, 0, 0, 0, 0}), 0);
    EXPECT_EQ(m.core().B(0x7E99), 0x19);
    EXPECT_EQ(Count(m, {0x04, 0x01, 3, 0, 0, 0, 0}), 1);
}

// The game preparation applies the last game's result and role to the
// machine state: a drawn bonus role not lined up holds its flag, in any state.
TEST(Preparation, LastResultAndRoleSetTheMachineState) {
    const struct {
        const char* what;
        int state, result, role, want;
    } cases[] = {
        {"loss", 0x20, 0, 0, 0x20},
        {"replay", 0x20, 0x01, 0, 0x21},
        {"REG line-up starts the JAC game", 0x08, 0x02, 0, 0x02},
        {"BIG line-up starts the small games", 0x10, 0x04, 0, 0x04},
        {"REG role holds its flag", 0x20, 0, mtab::kReg, 0x08},
        {"BIG role holds its flag", 0x20, 0, mtab::kBig, 0x10},
        {"REG role in a BIG small game", 0x04, 0, mtab::kReg, 0x0C},
        {"BIG role in a JAC game", 0x02, 0, mtab::kBig, 0x12},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Machine m;
        MachineCore& c = m.core();
        c.SetB(0x7E19, k.state);
        c.SetB(0x7E1A, k.result);
        c.SetB(0x7E7B, k.role);
        c.SetB(0x7E6C, 1);
        c.Regs().step = 0x41E;
        m.driver->StepOnce();
        EXPECT_EQ(c.B(0x7E19), k.want);
        EXPECT_EQ(c.B(0x7E1A), 0);
    }
}

// Paying medal by medal from step 0x47F.
struct PayCase {
    int credit;  // BCD
    int payout;
    int toCredit, toTray;
};
class PayMedals : public ::testing::TestWithParam<PayCase> {};

TEST_P(PayMedals, IntoTheCreditUpToFiftyThenToTheTray) {
    const PayCase& p = GetParam();
    Machine m;
    MachineCore& c = m.core();
    c.SetB(0x7E19, 0x20);
    c.SetB(0x7E0E, p.credit);
    c.SetB(0x7E6D, p.payout);
    c.SetB(0x7E1A, 0);
    c.Regs().step = 0x47F;
    ASSERT_TRUE(m.StepUntil([&] { return m.Step() == 0x41E || m.Step() == 0x43C; }, 5000));
    EXPECT_EQ(m.ev().count[14], p.toCredit);
    EXPECT_EQ(m.ev().count[15], p.toTray);
    EXPECT_EQ(m.driver->GetInfo(2), p.payout);  // the paid display shows the game's medals until the next bet
    int credit = (p.credit >> 4) * 10 + (p.credit & 15) + p.toCredit;
    EXPECT_EQ(m.driver->GetInfo(1), credit);
    EXPECT_EQ(c.B(0x7E31) & 0x10, 0);  // hopper off again
}

INSTANTIATE_TEST_SUITE_P(Credits, PayMedals,
                         ::testing::Values(PayCase{0x50, 15, 0, 15}, PayCase{0x48, 5, 2, 3}, PayCase{0x10, 8, 8, 0}),
                         [](const auto& info) {
                             return "Credit" + std::to_string(info.param.credit >> 4) +
                                    std::to_string(info.param.credit & 15) + "_Pay" + std::to_string(info.param.payout);
                         });

}  // namespace
