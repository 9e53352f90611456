// The control program in real time: power on, bets, medals, lever, timers.
#include <gtest/gtest.h>

#include "MachineFixture.h"

namespace {
using slot_test::Machine;

// GoogleTest puts the instantiation's prefix before the suite name, so these run as
// Settings/PowerOn and stay apart from the plain PowerOn test below.
class PowerOn : public ::testing::TestWithParam<int> {};

// A bad setting is replaced by 1, not by the nearest limit: 7 and 200 do not become 6. Event 0
// carries the corrected value, not the one passed in.
TEST_P(PowerOn, SettingOutsideOneToSixBecomesOne) {
    Machine m(GetParam());
    EXPECT_EQ(m.driver->GetInfo(0), 1);
    EXPECT_EQ(m.ev().count[0], 1);
    EXPECT_EQ(m.ev().last[0][0], 1);
    EXPECT_EQ(m.Step(), 0x41E);
}
INSTANTIATE_TEST_SUITE_P(Settings, PowerOn, ::testing::Values(0, 7, 200),
                         [](const auto& info) { return "Setting" + std::to_string(info.param); });

TEST(PowerOn, ValidSettingIsConfirmedAndEveryReelSitsAt384) {
    Machine m(4);
    EXPECT_EQ(m.driver->GetInfo(0), 4);
    EXPECT_EQ(m.ev().last[0][0], 4);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m.driver->Reel(r).stepPosition, 384);
    EXPECT_EQ(m.core().B(0x7E0C), 99);
    EXPECT_EQ(m.core().B(0x7E01), 0x30);
}

// The limit is on bet and credit together: 3 + 47 = 50 at the start, and each medal adds one to
// the credit, so the third makes 3 + 50 = 53. Checking before every medal shows that acceptance
// does not close early at 51 or 52.
TEST(Medals, AcceptanceClosesWhenBetAndCreditReachFiftyThree) {
    Machine m;
    MachineCore& c = m.core();
    ASSERT_TRUE(m.BetMax());  // from 50: credit 47, bet 3
    ASSERT_EQ(m.driver->GetInfo(1), 47);
    ASSERT_TRUE(c.MedalAcceptanceOpen());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(c.MedalAcceptanceOpen()) << "before medal " << i + 1;
        c.SetMedalSensor(1);
        // Waiting for the logical input to drop keeps the medals apart as separate pulses, so each
        // one is counted.
        ASSERT_TRUE(m.StepUntil([&] { return !c.InLogical(2, 2); }, 50));
        m.Steps(2);
    }
    EXPECT_EQ(m.driver->GetInfo(1), 50);
    EXPECT_FALSE(c.MedalAcceptanceOpen());
    EXPECT_EQ(c.OutPort(0) & 0x40, 0);
    c.SetMedalSensor(1);  // refused while acceptance is closed
    EXPECT_FALSE(c.InLogical(2, 2));
    EXPECT_EQ(m.ev().count[2], 3);
}

TEST(Bets, OneBetAfterMaxBetReturnsTheBetToTheCredit) {
    Machine m;
    MachineCore& c = m.core();
    // Credit is BCD, so 0x10 is ten medals. The bet takes three and leaves 7, and giving them back
    // makes 10 again.
    c.SetB(0x7E0E, 0x10);
    ASSERT_TRUE(m.BetMax());
    EXPECT_EQ(m.driver->GetInfo(1), 7);
    m.Press([&](int l) { c.SetOneBet(l); });
    EXPECT_EQ(c.B(0x7E6C), 0);
    EXPECT_EQ(m.driver->GetInfo(1), 10);
}

// Unlike a bet taken from the credit, medals put in by the player are not turned back into credit:
// the bet stays 3 and the credit 0.
TEST(Bets, OneBetAfterAnInsertedMedalIsIgnored) {
    Machine m;
    MachineCore& c = m.core();
    m.Press([&](int l) { c.SetMaxBet(l); });  // credit 0: the three medals come from the player
    ASSERT_TRUE(m.StepUntil([&] { return c.B(0x7E6C) == 3; }, 2000));
    EXPECT_EQ(m.ev().count[17], 3);
    EXPECT_EQ(m.ev().count[5], 3);
    m.Press([&](int l) { c.SetOneBet(l); });
    EXPECT_EQ(c.B(0x7E6C), 3);
    EXPECT_EQ(m.driver->GetInfo(1), 0);
}

TEST(Bets, NoMedalsLeftDropsThePendingInsertInManualPlay) {
    Machine m;
    MachineCore& c = m.core();
    // One medal is held while the bet asks for three, so the bet stops at 1. The pending count and
    // the waiting flag must both be cleared, or the program would still expect the other two.
    m.ev().medalsHeld = 1;
    m.Press([&](int l) { c.SetMaxBet(l); });
    m.Steps(400);
    EXPECT_EQ(c.B(0x7E6C), 1);
    EXPECT_EQ(c.Regs().medalsToInsert, 0);
    EXPECT_EQ(c.Regs().waitingForMedals, 0);
}

TEST(Lever, RefusedWithBetZero) {
    Machine m;
    MachineCore& c = m.core();
    m.Steps(5);
    m.Press([&](int l) { c.SetLever(l); });
    m.Steps(20);
    EXPECT_EQ(m.ev().count[7], 0);
    EXPECT_EQ(c.B(0x7E53), 0);
    EXPECT_TRUE(m.Step() == 0x43C || m.Step() == 0x444);
}

TEST(Lever, FirstGameStartsAtOnceAndSetsTheFourSecondTimer) {
    Machine m;
    MachineCore& c = m.core();
    ASSERT_TRUE(m.BetMax());
    m.Press([&](int l) { c.SetLever(l); });
    EXPECT_EQ(m.ev().count[7], 1);
    EXPECT_NE(c.B(0x7E53), 0);  // reels started
    // The timer is loaded with 2185 and loses one per step. A step is 11,264 cycles at 6 MHz,
    // about 1.88 ms, which makes 4.1 s. The lower bound leaves room for the steps Press itself
    // takes.
    EXPECT_GT(c.W(0x7E3D), 2100);
    EXPECT_LE(c.W(0x7E3D), 2185);
}

TEST(Lever, QuickNextGameWaitsForTheFourSecondTimer) {
    Machine m;
    MachineCore& c = m.core();
    ASSERT_TRUE(m.BetMax());
    c.SetW(0x7E3D, 600);  // the last game started less than 4.1 s ago
    m.Press([&](int l) { c.SetLever(l); });
    // The lever is accepted at once; only the reel start is held back, at step 0x6FC, until the
    // timer has run out.
    EXPECT_EQ(m.ev().count[7], 1);
    EXPECT_EQ(m.Step(), 0x6FC);
    EXPECT_EQ(c.B(0x7E53), 0);
    // Press has used a few of the 600 steps, and 550 more still fall short of the end. The next
    // 100 must cross it.
    m.Steps(550);
    EXPECT_EQ(c.B(0x7E53), 0);
    ASSERT_TRUE(m.StepUntil([&] { return c.B(0x7E53) != 0; }, 100));
    // The start reloads the timer with 2185, so the following game is timed from the reels' start
    // and not from this lever press.
    EXPECT_GE(c.W(0x7E3D), 2183);
}

TEST(Reels, WithoutAPressTheReelsStopThemselvesAfterFortySeconds) {
    Machine m;
    MachineCore& c = m.core();
    ASSERT_TRUE(m.BetMax());
    m.Press([&](int l) { c.SetLever(l); });
    int stoppedAt = -1;
    // 21365 steps of 1.88 ms are about 40.1 s. The loop runs some 1,600 steps past that, so the
    // other two reels can stop and the game can end.
    for (int i = 0; i < 23000; ++i) {
        m.driver->StepOnce();
        if (c.B(0x7E7F) > 0 && stoppedAt < 0) stoppedAt = i;
    }
    EXPECT_GE(stoppedAt, 21365 - 10);
    EXPECT_LE(stoppedAt, 21365 + 10);
    EXPECT_EQ(m.ev().count[10], 3);  // three stop-button events, none pressed by hand
    EXPECT_EQ(m.ev().count[12], 1);
}

TEST(AutoPlay, PlaysWholeGamesByItself) {
    Machine m(6, 77);
    MachineCore& c = m.core();
    c.Regs().playMode = 1;
    c.SetB(0x7E0E, 0x50);
    // The step limit, about 375 s of machine time, only keeps a stuck program from hanging the
    // test. The loop ends on the fifth event 16, so equal counts of events 9 and 12 show five
    // complete games and no sixth begun.
    for (int i = 0; i < 200000 && m.ev().count[16] < 5; ++i) m.driver->StepOnce();
    EXPECT_EQ(m.ev().count[16], 5);
    EXPECT_EQ(m.ev().count[12], 5);
    EXPECT_EQ(m.ev().count[9], 5);
}

TEST(Update, BudgetCarriesOverAndZeroSecondsDoNothing) {
    Machine m;
    MachineCore& c = m.core();
    int step = m.Step();
    m.driver->Update(0.0f);
    m.driver->Update(-1.0f);
    EXPECT_EQ(m.Step(), step);
    EXPECT_EQ(m.driver->CycleBudget(), 0);
    uint16_t counter = c.W(0x7E9B);
    // A step runs as long as some budget is left. After eight steps 9,888 cycles remain, less than
    // a step, yet the ninth still runs and leaves the budget at -1,376.
    m.driver->Update(1.0f / 60.0f);  // 100,000 cycles: nine steps, 1,376 owed back
    // Each step adds 521 to this 16-bit counter. The cast keeps the difference right if the
    // counter wraps past 65535 on the way.
    EXPECT_EQ(uint16_t(c.W(0x7E9B) - counter), 9 * 521);
    EXPECT_EQ(m.driver->CycleBudget(), 100000 - 9 * 11264);
}

}  // namespace

namespace {
// Setting mode by hand: the lever the program presses for itself is released
// before the first interrupt sees it, and the setting-change button is used.
int ChangeSetting(int start, int presses) {
    slot_test::Machine m(start);
    MachineCore& c = m.core();
    c.Init(5);
    c.MainStep();  // power on: setting mode
    c.SetLever(0);
    for (int i = 0; i < presses; ++i) {
        // The button goes to 1 and back to 0 with a full round at each level, so two presses are
        // seen as two changes and not as one long hold.
        c.SetSettingButton(1);
        c.DrawRandom();
        c.MainStep();
        c.SetSettingButton(0);
        c.DrawRandom();
        c.MainStep();
    }
    // The lever confirms the chosen setting and leaves setting mode.
    c.SetLever(1);
    for (int i = 0; i < 50 && c.Regs().step != 0x41E; ++i) {
        c.DrawRandom();
        c.MainStep();
    }
    // -1 is no possible setting, so a program that never reaches 0x41E fails the comparison
    // instead of passing on a leftover value.
    return c.Regs().step == 0x41E ? c.B(0x7E00) : -1;
}

TEST(SettingMode, ChangeButtonRaisesTheSettingAndSevenWrapsToOne) {
    EXPECT_EQ(ChangeSetting(3, 2), 5);
    EXPECT_EQ(ChangeSetting(6, 1), 1);
    EXPECT_EQ(ChangeSetting(2, 0), 2);
}
}  // namespace
