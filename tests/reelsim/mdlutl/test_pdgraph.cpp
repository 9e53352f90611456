// Graph periods, points, scale, bars and pins of the play diary.
#include <vector>

#include "DiaryFixture.h"
#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlpdgraphcalc.h"

namespace {

// Follows diary records on their way to drawn shapes. Entries added to the store are grouped into
// periods by pdGraphCalcBuild, one period becomes points through pdGraphPoints, and pdGraphScale
// finds the magnitude that pdGraphBar and pdGraphLine measure against. Each step reads the result
// of the one before, so calc is rebuilt before points are taken for another kind of graph. The pin
// set is tested without a store, as it deals in period numbers alone.
class GraphTest : public DiaryTest {
protected:
    PdGraphCalc calc;
    PdGraph graph{};
};

TEST_F(GraphTest, MonthPeriodsSumDaysAndWinningDays) {
    Add(2008, 2, 28, 1000, 3000);
    Add(2008, 2, 29, 0, 1000);  // +1000 and -1500: played, not won
    Add(2008, 2, 29, 1500, 0);
    Add(2008, 4, 1, 0, 500);
    Add(2009, 4, 1, 0, 500);
    // Months without entries make no period: February 2008, April 2008 and April 2009 give three.
    ASSERT_EQ(pdGraphCalcBuild(&store, &view, kPdGraphMonth, &calc), 3);
    const PdGraphPeriod& feb = calc.periods[0];
    // Days are counted by date, not by entry: the two entries on the 29th are one day, and their
    // net of -500 keeps it out of winDays.
    EXPECT_EQ(feb.days, 2);
    EXPECT_EQ(feb.winDays, 1);
    EXPECT_EQ(feb.entries, 3);
    EXPECT_EQ(feb.balance, 1500);
    EXPECT_EQ(calc.periods[1].winDays, 1);  // the last day of a period still counts

    pdGraphPoints(&store, &calc, 0, &graph);
    // A month has a point for each calendar day, played or not, so this leap February has 29.
    EXPECT_EQ(graph.count, 29);
    EXPECT_EQ(graph.points[27].value, 2000);
    EXPECT_EQ(graph.points[28].value, -500);
    EXPECT_EQ(graph.points[28].cumulative, 1500);
    EXPECT_EQ(graph.minValue, -500);
    // The running total peaks at 2000 on the 28th and then falls to 1500, so the maximum is not
    // the closing value.
    EXPECT_EQ(graph.maxCumulative, 2000);

    ASSERT_EQ(pdGraphCalcBuild(&store, &view, kPdGraphYear, &calc), 2);
    EXPECT_EQ(calc.periods[0].days, 3);
    pdGraphPoints(&store, &calc, 0, &graph);
    EXPECT_EQ(graph.count, 12);
    // Points count from zero: point 1 is February with 1500, and by point 3, April, the total is
    // 1500 + 500 = 2000.
    EXPECT_EQ(graph.points[1].value, 1500);
    EXPECT_EQ(graph.points[3].cumulative, 2000);
}

TEST_F(GraphTest, CurrentPeriodFallsBackToTheNearestBefore) {
    Add(2007, 3, 1, 0, 1);
    Add(2008, 5, 1, 0, 1);
    pdGraphCalcBuild(&store, &view, kPdGraphMonth, &calc);
    EXPECT_EQ(pdGraphCalcCurrent(&calc, {2008, 5, 9}), 1);
    // February 2008 lies between the two periods and takes the earlier one. A date before both has
    // nothing to fall back to and takes period 0.
    EXPECT_EQ(pdGraphCalcCurrent(&calc, {2008, 2, 9}), 0);
    EXPECT_EQ(pdGraphCalcCurrent(&calc, {2006, 2, 9}), 0);
    EXPECT_EQ(pdGraphCalcCurrent(&calc, {2009, 2, 9}), 1);
}

TEST_F(GraphTest, ZeroBalancesGiveScaleZeroAndNoBars) {
    Add(2008, 1, 5, 1000, 1000);
    Add(2008, 7, 5, 0, 0);
    pdGraphCalcBuild(&store, &view, kPdGraphYear, &calc);
    pdGraphPoints(&store, &calc, 0, &graph);
    const PdGraph* graphs[] = {&graph};
    int32_t scale = pdGraphScale(graphs, 1);
    EXPECT_EQ(scale, 0);
    PdGraphRect r;
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(pdGraphBar(kPdGraphYear, i, graph.points[i].value, scale, &r));
    // A zero scale gives 0 even for a value that is not zero, so no division by it takes place.
    EXPECT_EQ(pdGraphScaled(5, 0, 72), 0);
}

TEST_F(GraphTest, ScaleTakesTheLargestMagnitudeAndBarsHangBelowTheBase) {
    PdGraph a{}, b{};
    a.count = b.count = 1;
    a.maxValue = 300, a.maxCumulative = 200, a.minValue = -50, a.minCumulative = 0;
    b.maxValue = 0, b.maxCumulative = 100, b.minValue = -900, b.minCumulative = -400;
    const PdGraph* graphs[] = {&a, &b};
    // The lows count by magnitude: the -900 of b beats the highest maximum, 300.
    EXPECT_EQ(pdGraphScale(graphs, 2), 900);
    PdGraphRect r;
    ASSERT_TRUE(pdGraphBar(kPdGraphMonth, 2, -450, 900, &r));
    EXPECT_EQ(r.x, 11 + 10 + 2 * 11 - 5);
    // The base is at 72 + 87 = 159. A value of -450 on a scale of 900 is half of 72, so the bar is
    // 36 high and starts one pixel under the base.
    EXPECT_EQ(r.y, 72 + 87 + 1);
    EXPECT_EQ(r.h, 36);
    ASSERT_TRUE(pdGraphBar(kPdGraphYear, 0, 900, 900, &r));
    EXPECT_EQ(r.y, 72 + 87 - 72);
    EXPECT_EQ(r.w, 19);
}

TEST_F(GraphTest, TheLineFollowsTheRunningTotalAsNineOffsetStrips) {
    Add(2008, 2, 3, 0, 900);
    Add(2008, 2, 10, 1800, 0);
    pdGraphCalcBuild(&store, &view, kPdGraphMonth, &calc);
    pdGraphPoints(&store, &calc, 0, &graph);
    const PdGraph* graphs[] = {&graph};
    const int32_t scale = pdGraphScale(graphs, 1);  // 1,800: the 10th's value
    // Room for the longest month at six bytes a vertex: x at 0, y at 2 and the passed 16-bit word
    // at 4. The strips are packed by the actual count, so the readers below step by 29 vertices,
    // not 31.
    uint8_t v[kPdGraphLineStrips * 31 * 6];
    ASSERT_EQ(pdGraphLine(kPdGraphMonth, &graph, scale, 0x2803, v), 29);
    const int base = 72 + 87;
    auto x = [&](int strip, int i) { return ReadS16LE(v + (strip * 29 + i) * 6); };
    auto y = [&](int strip, int i) { return ReadS16LE(v + (strip * 29 + i) * 6 + 2); };
    // The middle strip: flat at 0 before the 3rd, +900 up to the 9th, then -900.
    EXPECT_EQ(y(4, 0), base);
    EXPECT_EQ(y(4, 2), base - 36);
    EXPECT_EQ(y(4, 8), base - 36);
    EXPECT_EQ(y(4, 9), base + 36);
    EXPECT_EQ(y(4, 28), base + 36);
    EXPECT_EQ(x(4, 28), 11 + 10 + 28 * 11);
    // Strip 0 is one pixel up and left of it, strip 8 one down and right.
    EXPECT_EQ(x(0, 9), x(4, 9) - 1);
    EXPECT_EQ(y(0, 9), y(4, 9) - 1);
    EXPECT_EQ(x(8, 9), x(4, 9) + 1);
    EXPECT_EQ(y(8, 9), y(4, 9) + 1);
    EXPECT_EQ(ReadU16LE(v + 4), 0x2803);
    // Scale 0 lays the line on the base without dividing.
    pdGraphLine(kPdGraphMonth, &graph, 0, 0, v);
    EXPECT_EQ(y(4, 9), base);
}

TEST(PdGraphSet, FourthPinReplacesTheOldestAndPinningAgainUnpins) {
    PdGraphSet s;
    pdGraphSetInit(&s);
    EXPECT_EQ(pdGraphSetToggle(&s, 10), 0);
    EXPECT_EQ(pdGraphSetToggle(&s, 11), 1);
    EXPECT_EQ(pdGraphSetToggle(&s, 12), 2);
    EXPECT_EQ(pdGraphSetToggle(&s, 13), 0);  // period 10's slot
    EXPECT_EQ(pdGraphSetSlotOf(&s, 10, 13), -1);
    EXPECT_EQ(pdGraphSetSlotOf(&s, 13, 13), 0);
    EXPECT_EQ(pdGraphSetToggle(&s, 12), -1);
    // Period 12 is no longer pinned, but as the current period it still gets slot 3.
    EXPECT_EQ(pdGraphSetSlotOf(&s, 12, 12), 3);
    EXPECT_EQ(pdGraphSetToggle(&s, 14), 2);  // the freed slot
}

// Pinned periods draw first (oldest first), the current one last, in its
// pinned slot or in slot 3.
TEST(PdGraphSet, TheCurrentPeriodDrawsLast) {
    PdGraphSet s;
    pdGraphSetInit(&s);
    pdGraphSetToggle(&s, 10);  // slot 0
    pdGraphSetToggle(&s, 11);  // slot 1
    // Current period 10 holds slot 0, which therefore moves behind slot 1. With -1 there is no
    // current period and just the pins are drawn.
    struct Case {
        int32_t current;
        std::vector<int32_t> order;
    } const cases[] = {{10, {1, 0}}, {11, {0, 1}}, {12, {0, 1, 3}}, {-1, {0, 1}}};
    for (const Case& c : cases) {
        int32_t slots[4] = {};
        const int n = pdGraphSetDrawOrder(&s, c.current, slots);
        EXPECT_EQ(std::vector<int32_t>(slots, slots + n), c.order) << c.current;
    }
}

}  // namespace
