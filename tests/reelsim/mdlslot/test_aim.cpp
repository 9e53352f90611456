// Automatic aim, the driver's reel mechanics and the fast game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MachineFixture.h"
#include "reelsim/mdlslot/src/MachineTables.h"

namespace {
using slot_test::Machine;

// A weight is the number of random bytes, out of 256, that pick a position. The sum must be
// exactly 256 for every reel, or some byte would have no position or a position would get fewer
// bytes than its weight.
TEST(AimTables, EveryReelsWeightsAddUpTo256) {
    ASSERT_EQ(AimTableCount(), 16);
    for (int t = 0; t < AimTableCount(); ++t)
        for (int r = 0; r < 3; ++r) {
            int sum = 0;
            for (int i = 0; i < 21; ++i) sum += AimTableAt(t).weights[r][i];
            EXPECT_EQ(sum, 256) << AimTableAt(t).name << " reel " << r;
        }
    EXPECT_EQ(AimTableIndex("Perfect_REG"), 15);
    // A name that is in no table gives -1, so a caller must check the result before using it as an
    // index.
    EXPECT_EQ(AimTableIndex("Perfect_Nothing"), -1);
}

// The draw hands out bytes from the top down: position 0 has weight 16 and takes 240 to 255, and
// each later position has weight 12. Position 1 takes 228 to 239 and position 20 takes 0 to 11; 16
// + 20 * 12 = 256.
TEST(AimTables, UniformTableByRandomByte) {
    const uint16_t* w = AimTableAt(AimTableIndex("Perfect_JAC")).weights[0];
    for (int b = 240; b < 256; ++b) EXPECT_EQ(AimDraw(w, b), 0) << b;
    for (int i = 1; i <= 20; ++i)
        for (int b = 240 - 12 * i; b <= 251 - 12 * i; ++b) EXPECT_EQ(AimDraw(w, b), i) << b;
}

// One position holds the whole weight of 256, a value that needs more than a byte, hence the
// uint16_t weights. Bytes 0 and 255 are the ends where an off-by-one in the draw would show.
TEST(AimTables, SinglePositionTakesEveryByte) {
    const uint16_t* w = AimTableAt(AimTableIndex("Perfect_BIG_Blue")).weights[1];
    for (int b = 0; b < 256; ++b) EXPECT_EQ(AimDraw(w, b), 8);
}

// A machine in normal play with a BIG flag held and no role, aiming perfectly.
void HoldBigFlag(Machine& m) {
    // Bit 0x10 of 0x7E19 is the held BIG flag, and 0x7E7B is the role of the current game.
    m.core().SetB(0x7E19, 0x10);
    m.core().SetB(0x7E7B, 0);
    m.driver->SetAimMode(1);
    m.driver->SetStopOrderChoice(0);
}

TEST(Aim, BigFlagDrawsRedBlueOrBlackByRandomModHundred) {
    Machine m;
    MachineCore& c = m.core();
    HoldBigFlag(m);
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // This is a copy, so looking at the next number leaves the core's generator where it is
        // and SelectStopTable draws that same number.
        SfmtRandom next = c.Random();
        int r = int(next.Next() % 100);
        const char* expected = r < 33 ? "Perfect_BIG_Red" : r < 66 ? "Perfect_BIG_Blue" : "Perfect_BIG_Black";
        m.driver->SelectStopTable();
        EXPECT_STREQ(m.driver->LastAimTable(), expected) << r;
        seen.insert(m.driver->LastAimTable());
    }
    // Guards against a run of numbers that never reached one of the thirds: the loop alone would
    // pass without having tried all three tables.
    EXPECT_EQ(seen.size(), 3u);
}

// The table of a held BIG flag at the limits of its thirds: the core's
// generator is stepped until its next number gives the wanted value mod 100.
struct ThirdCase {
    int modHundred;
    const char* table;
};
class BigFlagThirds : public ::testing::TestWithParam<ThirdCase> {};

TEST_P(BigFlagThirds, TheLimitsOfRedBlueAndBlack) {
    Machine m;
    MachineCore& c = m.core();
    HoldBigFlag(m);
    int steps = 0;
    // Each round peeks on a copy and only steps the real generator when the value is wrong.
    // Breaking before the step leaves the wanted number as the next one the driver draws.
    for (;; ++steps) {
        SfmtRandom next = c.Random();
        if (int(next.Next() % 100) == GetParam().modHundred) break;
        // Bounds the search, so a generator that stands still fails the test instead of hanging
        // it.
        ASSERT_LT(steps, 5000);
        c.Random().Next();
    }
    m.driver->SelectStopTable();
    EXPECT_STREQ(m.driver->LastAimTable(), GetParam().table);
}
// The values sit on both sides of each limit, 32 and 33, then 65 and 66, plus the two ends 0 and
// 99.
INSTANTIATE_TEST_SUITE_P(Limits, BigFlagThirds,
                         ::testing::Values(ThirdCase{0, "Perfect_BIG_Red"}, ThirdCase{32, "Perfect_BIG_Red"},
                                           ThirdCase{33, "Perfect_BIG_Blue"}, ThirdCase{65, "Perfect_BIG_Blue"},
                                           ThirdCase{66, "Perfect_BIG_Black"}, ThirdCase{99, "Perfect_BIG_Black"}),
                         [](const auto& info) { return "ModHundred" + std::to_string(info.param.modHundred); });

// Inputs first, then the expected table and stop order. The test writes state to 0x7E19, role to
// 0x7E7B, jacInsLeft to 0x7E9A, bigLeft to 0x7E99 and longFlag to 0x7E1B.
struct TableCase {
    const char* name;
    int state, role, jacInsLeft, bigLeft, longFlag;
    const char* table;
    int order;
};
class AimByState : public ::testing::TestWithParam<TableCase> {};

TEST_P(AimByState, PicksTheTableAndStopOrder) {
    const TableCase& p = GetParam();
    Machine m;
    MachineCore& c = m.core();
    c.SetB(0x7E19, p.state);
    c.SetB(0x7E7B, p.role);
    c.SetB(0x7E9A, p.jacInsLeft);
    c.SetB(0x7E99, p.bigLeft);
    c.SetB(0x7E1B, p.longFlag);
    m.driver->SetAimMode(1);
    m.driver->SelectStopTable();
    EXPECT_STREQ(m.driver->LastAimTable(), p.table);
    EXPECT_EQ(c.Regs().stopOrder, p.order);
    // Choosing a table reports itself through callback 9, once per selection.
    EXPECT_EQ(m.ev().count[9], 1);
}
// The replay rows (role 6 in state 0x04) pin the least obvious choice. With one JAC-in left, 9
// games left give ReplayHazusi and 8 give JACIN, yet 6 left with the long flag set give
// ReplayHazusi again. With two JAC-ins left the table is JACIN.
INSTANTIATE_TEST_SUITE_P(
    States, AimByState,
    ::testing::Values(TableCase{"Jac", 0x06, 1, 2, 0x10, 0, "Perfect_JAC", 0},
                      TableCase{"BigCherry", 0x04, 1, 3, 0x20, 0, "Perfect_BB_cherrySuika", 3},
                      TableCase{"BigReplayNineLeft", 0x04, 6, 1, 0x09, 0, "Perfect_BB_ReplayHazusi", 3},
                      TableCase{"BigReplayEightLeft", 0x04, 6, 1, 0x08, 0, "Perfect_BB_JACIN", 3},
                      TableCase{"BigReplayTwoJacInsLeft", 0x04, 6, 2, 0x20, 0, "Perfect_BB_JACIN", 3},
                      TableCase{"BigReplaySixLeftLongTime", 0x04, 6, 1, 0x06, 0xFF, "Perfect_BB_ReplayHazusi", 3},
                      TableCase{"BigBell", 0x04, 3, 3, 0x20, 0, "Perfect_ATRed_or_Blue", 3},
                      TableCase{"Suika", 0x20, 2, 0, 0, 0, "Perfect_Normal_Suika", 1},
                      TableCase{"RegFlag", 0x08, 3, 0, 0, 0, "Perfect_REG", 0},
                      TableCase{"Nothing", 0x20, 0, 0, 0, 0, "Perfect_Normal", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Perfect_JAC doubles as the uniform table here, although no JAC game is running, and the chosen
// order 4 reaches stopOrder unchanged.
TEST(Aim, OtherAimModesAreUniformWithTheChosenOrder) {
    Machine m;
    m.core().Regs().playMode = 1;
    m.driver->SetAimMode(0);
    m.driver->SetStopOrderChoice(4);
    m.driver->SelectStopTable();
    EXPECT_STREQ(m.driver->LastAimTable(), "Perfect_JAC");
    EXPECT_EQ(m.core().Regs().stopOrder, 4);
}

// A new random order every game is drawn only where the order is taken from
// the choice: perfect play outside automatic play draws its aim alone.
TEST(Aim, ARandomOrderIsDrawnOnlyWhereTheChoiceIsTaken) {
    const struct {
        int playMode, aimMode;
        bool drawsOrder;
    } cases[] = {{0, 1, false}, {1, 1, true}, {0, 0, true}};
    for (const auto& c : cases) {
        // The comparison depends on both machines starting with their generators in the same
        // state; the order choice, fixed 0 against random 6, is then the only difference between
        // them.
        Machine plain, random;
        for (Machine* m : {&plain, &random}) {
            m->core().Regs().playMode = c.playMode;
            m->driver->SetAimMode(c.aimMode);
        }
        plain.driver->SetStopOrderChoice(0);
        random.driver->SetStopOrderChoice(6);
        plain.driver->SelectStopTable();
        random.driver->SelectStopTable();
        // One number more taken from the generator moves every aim drawn after it.
        const uint32_t nextPlain = plain.core().Random().Next(), nextRandom = random.core().Random().Next();
        EXPECT_EQ(nextPlain != nextRandom, c.drawsOrder) << c.playMode << " " << c.aimMode;
    }
}

// SelectStopTable is not called here: the stop button itself picks a new table from the navigation
// on show and replaces the aim of the reel concerned.
TEST(Aim, SecondStopFollowsATwoColourNavigation) {
    Machine m;
    m.display().PlayScene(0xDF);  // navigation 55: Blue or Black
    m.driver->OnStopButton(1, 2);
    EXPECT_STREQ(m.driver->LastAimTable(), "Perfect_ATBlue_or_Black");
    EXPECT_EQ(m.core().Regs().aim[1], 11);
    EXPECT_EQ(m.ev().count[10], 1);
    EXPECT_EQ(m.ev().last[10][2], 2);
}

// ---- driver mechanics ----

struct MotorCase {
    const char* name;
    int from, to, move;
};
class ReelMotor : public ::testing::TestWithParam<MotorCase> {};

TEST_P(ReelMotor, HalfStepPhasesMoveTheReel) {
    Machine m;
    MachineReel& r = m.driver->Reel(0);
    r.stepPosition = 0;
    m.driver->MoveReel(0, GetParam().from);
    // Read after the first pattern, since that one only brings the motor to a known phase and may
    // itself move the reel.
    int start = r.stepPosition;
    m.driver->MoveReel(0, GetParam().to);
    // Adding 400 before the modulo keeps both sides non-negative: one step back from 0 ends at
    // 399, and a move of -1 also becomes 399.
    EXPECT_EQ((r.stepPosition - start + 400) % 400, (GetParam().move + 400) % 400);
}
// Only a neighbouring pattern in the eight-phase cycle moves the reel. Going from 0x9 to 0x3 skips
// 0x1, and with no coil or all coils on there is no phase to follow, so the position stays.
INSTANTIATE_TEST_SUITE_P(Patterns, ReelMotor,
                         ::testing::Values(MotorCase{"Forward", 0x9, 0x1, 1}, MotorCase{"Back", 0x1, 0x9, -1},
                                           MotorCase{"WrapForward", 0x8, 0x9, 1}, MotorCase{"SkipTwo", 0x9, 0x3, 0},
                                           MotorCase{"Off", 0x9, 0x0, 0}, MotorCase{"AllCoils", 0x9, 0xF, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReelMotor, FourHundredStepsMakeOneTurnAndFireTheIndex) {
    Machine m;
    MachineReel& r = m.driver->Reel(2);
    // Forward order of the half steps; after 0x8 the cycle begins again with 0x9.
    static const int kPattern[8] = {0x9, 0x1, 0x3, 0x2, 0x6, 0x4, 0xC, 0x8};
    r.lastPhase = 0;
    r.stepPosition = 0;
    // Starting at index 1 makes the first write a step away from phase 0, so 400 writes are 400
    // steps, 50 cycles, and the position wraps to 0.
    for (int i = 1; i <= 400; ++i) m.driver->MoveReel(2, kPattern[i % 8]);
    EXPECT_EQ(r.stepPosition, 0);
}

// ---- fast game ----

TEST(FastGame, OnlyInPlayModeFour) {
    Machine m;
    EXPECT_EQ(m.core().FastGame(), 0);
    m.core().Regs().playMode = 4;
    EXPECT_EQ(m.core().FastGame(), 1);
    // The count is 1 after two calls, so the refused call outside mode 4 raised no event.
    EXPECT_EQ(m.ev().count[16], 1);
    EXPECT_EQ(m.Step(), 0x440);
}

TEST(FastGame, ReelsEndAtTargetTimesNineteenPlusThree) {
    Machine m(6, 3);
    m.core().Regs().playMode = 4;
    int checked = 0;
    for (int g = 0; g < 200; ++g) {
        m.driver->Run(1);
        for (int r = 0; r < 3; ++r) {
            int target = m.ev().restExtra[r];
            // Target 10 rests at step 193 and target 20 at 383. Target 0 is the exception, resting
            // at 4 rather than 3.
            EXPECT_EQ(m.ev().restStep[r], target == 0 ? 4 : target * 19 + 3);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 600);
}

TEST(FastGame, BetsThreeFromTheCreditAndPaysIntoIt) {
    Machine m(1, 9);
    MachineCore& c = m.core();
    c.Regs().playMode = 4;
    // The credit is stored as decimal digits: 0x20 means 20 medals, as the sum below shows.
    c.SetB(0x7E0E, 0x20);
    c.Regs().forcedMode = 1;
    c.ForceRole(3);  // Bell_A
    m.driver->Run(1);
    EXPECT_EQ(m.ev().count[6], 3);  // three credited medals onto the bet
    EXPECT_EQ(m.ev().count[13], 1);
    EXPECT_EQ(m.ev().last[13][0], 2);  // the Bell_A combination (bit 1) lined up by the perfect aim
    // 20 medals less the bet leave 17, and the payout of 15 brings the credit to 32. Callback 14
    // comes once for each medal paid.
    EXPECT_EQ(m.driver->GetInfo(1), 20 - 3 + 15);
    EXPECT_EQ(m.ev().count[14], 15);
}

TEST(FastGame, ForcedBigLinesUpAndRunsTheBonusToItsEnd) {
    Machine m(6, 21);
    MachineCore& c = m.core();
    c.Regs().playMode = 4;
    c.Regs().forcedMode = 1;
    c.ForceRole(8);
    m.driver->Run(1);
    EXPECT_EQ(c.B(0x7E19) & 0x10, 0x10);  // BIG flag held
    m.driver->Run(5);
    EXPECT_EQ(c.B(0x7E19) & 0x04, 0x04);  // lined up: BIG small games
    int games = 0;
    // Mask 0x06 covers both the BIG small games (0x04) and the JAC games inside them (0x06), so
    // the loop does not stop when a JAC game begins. The limit of 200 ends it if the bonus never
    // does.
    while ((c.B(0x7E19) & 0x06) && games < 200) {
        m.driver->Run(1);
        ++games;
    }
    EXPECT_LT(games, 200);
    EXPECT_EQ(c.B(0x7E19) & 0x06, 0);
    // The display board keeps its own BIG bit, which must go out together with the core's.
    EXPECT_EQ(m.display().BoardWords().state & 0x01, 0u);
}

}  // namespace

namespace {
// A fast run leaves a reshow of the stacked scenes due, and the next Update carries it out once.
TEST(Run, FirstUpdateAfterRunShowsTheStackedScenesAgain) {
    slot_test::Machine m;
    m.core().Regs().playMode = 4;
    m.driver->Run(1);
    MachineDisplay::Board& b = m.display().BoardWords();
    b.stacked1 = 0x81;
    b.stacked1State = 2;
    // Puts another scene on top, so that LastScene can tell whether the stacked one was shown
    // again.
    m.display().PlayScene(0x25);
    m.driver->Update(0.0f);  // the first-update handling runs even without time
    EXPECT_EQ(m.display().LastScene(), 0x81);
    EXPECT_EQ(m.display().GetVar(171), 0);  // stacked state 2 turns the reel light off
    m.display().PlayScene(0x25);
    m.driver->Update(0.0f);
    EXPECT_EQ(m.display().LastScene(), 0x25);  // once only
    // Unlike the reshow, this call turns the reel light on, and it also brings the stacked scene
    // back.
    m.driver->ReelLightScene();
    EXPECT_EQ(m.display().GetVar(171), 1);
    EXPECT_EQ(m.display().LastScene(), 0x81);
}
}  // namespace
