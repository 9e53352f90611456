// Stop control, line judgement and the index sensor watch.
#include <gtest/gtest.h>

#include "MachineFixture.h"
#include "reelsim/mdlslot/src/MachineTables.h"

namespace {
using slot_test::Machine;

// A third stop keeps the class, row and mask of the earlier stops, so they
// can be set directly: reel r pressed at position p.
int ThirdStop(Machine& m, int reel, int cls, int row, int maskBit, int press) {
    MachineCore& c = m.core();
    c.SetB(0x7E7F, 3);
    c.SetB(0x7E6C, 3);
    c.SetB(0x7E6B, 5);
    c.SetB(0x7E82, cls);
    c.SetB(0x7E83, row);
    c.SetB(0x7E84, maskBit);
    c.SetB(0x7E53 + 8 * reel + 5, press);
    return c.StopControl(reel);
}

// The slide rule written out: the first of five positions from the press
// whose row byte has the mask bit; the reel stops one past it, else five on.
int ExpectedTarget(int cls, int reel, int row, int maskBit, int press) {
    mtab::RowTable t = mtab::RowTableFor(cls, reel);
    for (int k = 0; k < 5; ++k)
        if (t.rows[row][(press + k) % 21] & maskBit) return (press + k + 1) % 21;
    return (press + 5) % 21;
}

TEST(StopControl, PressAtTwentyWrapsToThePositionsFromZero) {
    Machine m;
    // Class 2 centre row 2, bit 0: position 20 (0x58) no, 0 (0xa8) no, 1 (0x05) yes.
    EXPECT_EQ(ThirdStop(m, 1, 2, 2, 0x01, 20), 2);
    // Bit 1 (0x02): 20 (0x58) no, 0 (0xa8) no, 1 (0x05) no, 2 (0x00) no, 3 (0x06) yes: the fifth examined.
    EXPECT_EQ(ThirdStop(m, 1, 2, 2, 0x02, 20), 4);
}

TEST(StopControl, NoHitInFivePositionsSlidesFive) {
    Machine m;
    // Class 2 right row 4, bit 3 (0x08): positions 0..4 are 00 26 00 f1 00; none has it? 0xf1 has bit 3 clear? no: f1 =
    // 1111 0001.
    const mtab::RowTable t = mtab::RowTableFor(2, 2);
    int found = 0;
    for (int row = 0; row < t.count; ++row)
        for (int bit = 0; bit < 8; ++bit)
            for (int press = 0; press < 21; ++press) {
                bool hit = false;
                for (int k = 0; k < 5; ++k) hit |= (t.rows[row][(press + k) % 21] >> bit) & 1;
                if (hit) continue;
                ++found;
                EXPECT_EQ(ThirdStop(m, 2, 2, row, 1 << bit, press), (press + 5) % 21);
            }
    EXPECT_GT(found, 0);
}

TEST(StopControl, EveryPressFollowsTheSlideRule) {
    Machine m;
    struct Table {
        int cls, reel;
    } tables[] = {{2, 0}, {2, 1}, {2, 2}, {1, 1}, {1, 2}};
    for (const Table& t : tables) {
        int rows = mtab::RowTableFor(t.cls, t.reel).count;
        for (int row = 0; row < rows; ++row)
            for (int bit = 0; bit < 8; ++bit)
                for (int press = 0; press < 21; ++press)
                    ASSERT_EQ(ThirdStop(m, t.reel, t.cls, row, 1 << bit, press),
                              ExpectedTarget(t.cls, t.reel, row, 1 << bit, press))
                        << "class " << t.cls << " reel " << t.reel << " row " << row << " bit " << bit;
    }
}

TEST(StopControl, ClassZeroMarkerRowAsksForTheSecondHit) {
    Machine m;
    // Class 0 left row 0, bit 0; marker row 4 at press 1 is 0xfd (bit 0 set): the second hit counts.
    // Row 0 from 1: 00 02 e0 dd bd -> bit 0 at positions 4 (0xdd) and 5 (0xbd): the stop is past the second.
    EXPECT_EQ(ThirdStop(m, 0, 0, 0, 0x01, 1), 6);
    // Press 0: marker 0x40 (no bit 0), row 0 from 0: 02 00 02 e0 dd -> first hit at 4.
    EXPECT_EQ(ThirdStop(m, 0, 0, 0, 0x01, 0), 5);
}

TEST(StopControl, RowBeyondItsTableIsNoneWithAMessage) {
    Machine m;
    EXPECT_EQ(ThirdStop(m, 1, 2, 9, 0x01, 7), 12);  // six rows only: no hit, full slide
    ASSERT_FALSE(slot_test::Messages().empty());
    EXPECT_NE(slot_test::Messages().back().find("row 9"), std::string::npos);
}

TEST(StopControl, MaskIdOutOfRangeIsNoneWithAMessage) {
    Machine m;
    MachineCore& c = m.core();
    // A first stop with a role byte out of range is taken as a loss.
    c.SetB(0x7E7F, 1);
    c.SetB(0x7E6C, 3);
    c.SetB(0x7E6B, 5);
    c.SetB(0x7E7B, 0x33);
    c.SetB(0x7E7E, 0);
    c.SetB(0x7E53 + 5, 4);
    c.StopControl(0);
    EXPECT_FALSE(slot_test::Messages().empty());
    EXPECT_EQ(c.B(0x7E82), 0);
    EXPECT_EQ(c.B(0x7E83), 0);  // role 0 of state 0: row 0, mask bit 0
    EXPECT_EQ(c.B(0x7E84), 0x01);
}

// Role 8 of state 0 with bet 3, first stop on the centre reel: class 2, row 3,
// mask id 23, whose four bits weigh 8 each. The draw starts at the random
// byte OR 0xE0 and takes the pair whose weight carries the sum past 255.
TEST(StopControl, AFourWayMaskDrawReachesItsLastBit) {
    const struct {
        uint8_t randomByte;
        int bit;
    } cases[] = {{0xFF, 0}, {0x18, 0}, {0x17, 1}, {0x10, 1}, {0x0F, 2}, {0x08, 2}, {0x07, 3}, {0x00, 3}, {0xE3, 3}};
    for (const auto& k : cases) {
        Machine m;
        MachineCore& c = m.core();
        c.SetB(0x7E7F, 1);
        c.SetB(0x7E6C, 3);
        c.SetB(0x7E6B, 5);
        c.SetB(0x7E7B, 8);
        c.SetB(0x7E7E, 0);
        c.SetB(0x7E5B + 5, 6);
        c.Regs().randomByte = k.randomByte;
        c.StopControl(1);
        EXPECT_EQ(c.B(0x7E82), 2);
        EXPECT_EQ(c.B(0x7E83), 3);
        EXPECT_EQ(c.B(0x7E84), 1 << k.bit) << "random byte " << int(k.randomByte);
    }
}

// ---- lines ----

void StartLines(MachineCore& c, int bet) {
    c.SetB(0x7E6C, bet);
    c.SetB(0x7E6B, bet == 1 ? 1 : bet == 2 ? 3 : 5);
    for (int i = 0; i < 5; ++i) {
        c.SetB(0x7E8D + i, 0xFF);
        c.SetB(0x7E92 + i, 0x0F);
    }
    c.SetB(0x7E19, 0x20);
    c.SetB(0x7E1A, 0);
    c.SetB(0x7E6D, 0);
}

struct CherryCase {
    int leftTarget;  // the left reel's Cherry sits at position 3
    int bet;
    int linesWithCherry;  // bit per line 1..5
    int pay;
};

class CherryLines : public ::testing::TestWithParam<CherryCase> {};

TEST_P(CherryLines, CherryFormsOnTheLeftReelAloneOnEveryActiveLine) {
    const CherryCase& p = GetParam();
    Machine m;
    MachineCore& c = m.core();
    StartLines(c, p.bet);
    c.LineUpdate(0, p.leftTarget);
    c.LineUpdate(1, 7);  // any centre and right stops
    c.LineUpdate(2, 13);
    int lines = 0;
    for (int i = 0; i < c.B(0x7E6B); ++i)
        if (c.B(0x7E8D + i) & 0x20) lines |= 1 << i;
    EXPECT_EQ(lines, p.linesWithCherry);
    c.Judge();
    EXPECT_EQ(c.B(0x7E6D), p.pay);
}

INSTANTIATE_TEST_SUITE_P(Rows, CherryLines,
                         ::testing::Values(CherryCase{3, 3, 0x14, 4},  // row 0: lines 3 and 5
                                           CherryCase{2, 3, 0x01, 2},  // row 1: line 1
                                           CherryCase{1, 3, 0x0A, 4},  // row 2: lines 2 and 4
                                           CherryCase{1, 2, 0x02, 2},  // bet 2: line 2 only
                                           CherryCase{3, 1, 0x00, 0},  // bet 1: only the centre line
                                           CherryCase{2, 1, 0x01, 2}),
                         [](const auto& info) {
                             return "Target" + std::to_string(info.param.leftTarget) + "_Bet" +
                                    std::to_string(info.param.bet);
                         });

TEST(Lines, BetOneCountsOnlyTheCentreLine) {
    Machine m;
    MachineCore& c = m.core();
    // Three Replay symbols on the top row (left strip 6 at position 5, centre at 3, right at 2).
    StartLines(c, 1);
    c.LineUpdate(0, 5);
    c.LineUpdate(1, 3);
    c.LineUpdate(2, 2);
    EXPECT_EQ(c.B(0x7E8B) & 0x10, 0);
    StartLines(c, 3);
    c.LineUpdate(0, 5);
    c.LineUpdate(1, 3);
    c.LineUpdate(2, 2);
    EXPECT_EQ(c.B(0x7E8B) & 0x10, 0x10);
    EXPECT_EQ(c.B(0x7E8F) & 0x10, 0x10);  // line 3, the top row
}

// ---- index sensor ----

TEST(Reels, MissedIndexRestartsAllReelsAtPositionTwentyThree) {
    Machine m;
    MachineCore& c = m.core();
    ASSERT_TRUE(m.BetMax());
    c.SetLever(1);
    // No driver outputs decoded: no index sensor ever fires.
    bool sawMiss = false, restarted = false;
    for (int i = 0; i < 20000 && !restarted; ++i) {
        c.MainStep();
        c.DrawRandom();
        if (c.B(0x7E53) == 2 && c.B(0x7E58) >= 23) sawMiss = true;
        if (sawMiss && c.B(0x7E53) == 1 && c.B(0x7E5B) == 1 && c.B(0x7E63) == 1) restarted = true;
    }
    EXPECT_TRUE(sawMiss);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(c.B(0x7E58), 0);
}

TEST(Reels, WithTheSensorTheReelsSpinAndStopByButton) {
    Machine m;
    MachineCore& c = m.core();
    ASSERT_TRUE(m.BetMax());
    m.Press([&](int l) { c.SetLever(l); });
    ASSERT_TRUE(m.StepUntil([&] { return m.Step() == 0x46B || m.Step() == 0x461; }));
    ASSERT_TRUE(m.StepUntil([&] { return c.B(0x7E56) == 0xFF && c.B(0x7E5E) == 0xFF && c.B(0x7E66) == 0xFF; }));
    for (int r = 0; r < 3; ++r) {
        m.StepUntil([&] { return c.B(0x7E45) == 0; });
        m.Press([&](int l) { c.SetStopButton(r, l); });
    }
    ASSERT_TRUE(m.StepUntil([&] { return m.ev().count[12] == 1; }, 5000));
    for (int r = 0; r < 3; ++r) {
        const MachineReel& reel = m.driver->Reel(r);
        EXPECT_EQ(reel.stopExtra, c.B(0x7E53 + 8 * r + 6));
        EXPECT_EQ(reel.stopPosition, (reel.stopExtra + 1) % 21);
    }
    EXPECT_EQ(m.ev().count[11], 3);
}

}  // namespace

namespace {
TEST(StopControl, ClassOutOfRangeIsNoneWithAMessage) {
    slot_test::Machine m;
    EXPECT_EQ(ThirdStop(m, 2, 7, 0, 0x01, 3), 8);
    ASSERT_FALSE(slot_test::Messages().empty());
    EXPECT_NE(slot_test::Messages().back().find("class 7"), std::string::npos);
}
}  // namespace
