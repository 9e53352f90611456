// The battle's records in the game records, and the runner's result line.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "host/BattleRecords.h"
#include "host/PlayRecords.h"
#include "host/Trace.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/StandIn.h"

namespace {

// Every record test starts from a reset StandIn, so no test depends on state another one left
// there.
class BattleRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
};

// Starting one below INT32_MAX, the first call reaches the maximum and the second must leave it
// there. A plain increment would overflow a signed count.
TEST_F(BattleRecordsTest, CountsStopAtTheirMaximum) {
    GameRecord r(1024);
    r.SetS32(BattleRecords::kBattleBlock + BattleRecords::kBattles, INT32_MAX - 1);
    PlayRecords_CountBattle(&r, BattleRecords::kBattleBlock);
    PlayRecords_CountBattle(&r, BattleRecords::kBattleBlock);
    EXPECT_EQ(r.S32(BattleRecords::kBattleBlock + BattleRecords::kBattles), INT32_MAX);
    // A block that does not fit the record is left alone.
    PlayRecords_CountBattle(&r, 1022);
    // Neither this call nor the one before has an expectation of its own: they pass by returning
    // without a crash.
    PlayRecords_CountBattle(nullptr, BattleRecords::kBattleBlock);
}

TEST_F(BattleRecordsTest, StatisticsAreKeptLittleEndianAndBounded) {
    GameRecord r(1024);
    // Six slots more than the record keeps, so the store has to cut the input at kStatSlots.
    uint16_t slots[BattleRecords::kStatSlots + 6];
    // Each slot holds its own index in the low byte and 1 in the high byte, so a misplaced slot or
    // swapped bytes would show.
    for (int i = 0; i < BattleRecords::kStatSlots + 6; ++i) slots[i] = uint16_t(0x0100 + i);
    const size_t at = BattleRecords::kBattleBlock + BattleRecords::kStats;
    // This marker must survive the oversized store below. If the surplus slots were written too,
    // the first of them would replace it.
    r.SetU16(at + 2 * BattleRecords::kStatSlots, 0xABCD);  // just past the record
    PlayRecords_StoreBattleStats(&r, BattleRecords::kBattleBlock, slots, BattleRecords::kStatSlots + 6);
    // Slot 3 is 0x0103, so its low byte 0x03 comes first and 0x01 follows.
    EXPECT_EQ(r.Data()[at + 2 * 3], 0x03);
    EXPECT_EQ(r.Data()[at + 2 * 3 + 1], 0x01);
    EXPECT_EQ(r.U16(at + 2 * (BattleRecords::kStatSlots - 1)), 0x0100 + BattleRecords::kStatSlots - 1);
    EXPECT_EQ(r.U16(at + 2 * BattleRecords::kStatSlots), 0xABCD);
    // Fewer slots: the rest are cleared.
    PlayRecords_StoreBattleStats(&r, BattleRecords::kBattleBlock, slots, 2);
    // Slot 1 is the last one given this time. Slot 2 held 0x0102 from the first store and must now
    // read 0, so a shorter store leaves no stale values behind.
    EXPECT_EQ(r.U16(at + 2), 0x0101);
    EXPECT_EQ(r.U16(at + 4), 0);
    EXPECT_EQ(r.S32(BattleRecords::kBattleBlock + BattleRecords::kStatsStored), 2);
}

TEST_F(BattleRecordsTest, TeamRecordIsReadWithinItsCount) {
    GameRecord team(16);
    team.SetS32(NetTeam::kCount, 1);
    team.SetS32(NetTeam::kIds, 5);
    team.SetS32(NetTeam::kIds + 4, 6);
    EXPECT_TRUE(NetTeam_Contains(&team, 5));
    EXPECT_FALSE(NetTeam_Contains(&team, 6));  // beyond the count
    // The search must now stop at the end of the record instead of the count: 6, hidden while the
    // count was 1, is found, and looking for 7 runs through all the ids that fit.
    team.SetS32(NetTeam::kCount, 1000);        // a count past the record
    EXPECT_TRUE(NetTeam_Contains(&team, 6));
    EXPECT_FALSE(NetTeam_Contains(&team, 7));
    // A negative count means an empty team, so even the first id is not found.
    team.SetS32(NetTeam::kCount, -3);
    EXPECT_FALSE(NetTeam_Contains(&team, 5));
    EXPECT_FALSE(NetTeam_Contains(nullptr, 5));
}

TEST_F(BattleRecordsTest, RegionDamageOnlyForTheFourRegions) {
    GameRecord player(1024);
    // Indexes -1 and 4 lie just outside the valid range 0 to 3. Their values, 9 and 14, must be
    // dropped, while the regions between keep 10 to 13.
    for (int i = -1; i <= 4; ++i) PlayerData_SetRegionDamage(&player, i, 10 + i);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PlayerData_GetRegionDamage(&player, i), 10 + i);
    EXPECT_EQ(PlayerData_GetRegionDamage(&player, 4), 0);
    // An unchecked index of -1 would have written its 9 here, four bytes before the first region.
    EXPECT_EQ(player.S32(PlayerData::kRegionDamage - 4), 0);
    EXPECT_EQ(player.S32(PlayerData::kHealthBonus), 0);
}

TEST_F(BattleRecordsTest, TwoPlatoonValueKeepsTheBest) {
    GameRecord r(1024);
    const size_t at = BattleRecords::kAdhocBlock + BattleRecords::kMode1Value;
    AdhocRecord_Mode1Value(&r, BattleRecords::kAdhocBlock, 4);
    // The lower value comes second, so a plain overwrite would leave 2 instead of 4.
    AdhocRecord_Mode1Value(&r, BattleRecords::kAdhocBlock, 2);
    EXPECT_EQ(r.S32(at), 4);
}

struct LineCase {
    // The result alone does not settle the wording: 1 with side "enemy" is an enemy win, but 1
    // with side "none" reads "nobody won".
    int result;
    const char* how;
    const char* side;
    // Rows without a winner pass slot -1 and fighter 0, and their lines leave out the slot and
    // fighter.
    int slot;
    int fighter;
    const char* line;
};

class ResultLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ResultLineTest, SaysWhoWonAndHow) {
    const LineCase& c = GetParam();
    EXPECT_EQ(BattleResultLine(c.result, c.how, c.side, c.slot, c.fighter), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ResultLineTest,
    ::testing::Values(
        LineCase{0, "knockout", "player", 0, 101, "battle: the player's side won by knockout (slot 0, fighter 101)"},
        LineCase{1, "time up", "enemy", 3, 2003, "battle: the enemy side won by time up (slot 3, fighter 2003)"},
        LineCase{2, "time up", "none", -1, 0, "battle: draw by time up"},
        LineCase{1, "conditions", "none", -1, 0, "battle: nobody won by conditions"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "Case" + std::to_string(info.index); });

// The runner's result lines follow the battle events of each frame: a fight
// its judge decided has the judge's line alone; a linked fight whose partner
// forced its end (the judge never decides it) has a line of its own.
TEST(BattleResultReportTest, EveryDecidedFightHasItsLine) {
    struct Case {
        const char* name;
        bool judged;
        const char* flowResult;
        // Also decides whether flowResult is used: with null here, the flow event is not raised at
        // all.
        const char* flowHow;  // null: no flow event
        const char* lines;
    } cases[] = {
        {"judged", true, "draw", "time up", "battle: draw by time up\n"},
        {"forced by the partner", false, "draw", "peer ended", "battle: draw forced by the partner, whose fight had ended\n"},
        {"nothing decided", false, nullptr, nullptr, ""},
        {"judged in the frame the partner's end came", true, "draw", "peer ended", "battle: draw by time up\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        FILE* out = std::tmpfile();
        // A failed assertion leaves the whole test, so the remaining cases would not run.
        ASSERT_NE(out, nullptr);
        SetResultReport(out);
        // Taken before the events are raised, so that they count as new when the report compares
        // against it.
        BattleResultsSeen seen = BattleResultsSeenNow();
        if (c.judged) HostTrace::Event("BattleJudge::Result", 2, "time up", "none", -1, 0);
        if (c.flowHow) HostTrace::Event("BattleFlow::Result", c.flowResult, c.flowHow);
        ReportBattleResults(&seen);
        // The expected text holds one line at most, so the first call must have moved the seen
        // state past the events.
        ReportBattleResults(&seen);  // said once
        // The report must let go of the file before it is closed below, or it would keep a
        // dangling stream.
        SetResultReport(nullptr);
        // A stream open for both writing and reading needs repositioning before it switches from
        // one to the other, and reading has to start at the first byte.
        std::rewind(out);
        std::string text;
        // The character is kept as an int so that EOF stays distinct from every byte value.
        for (int ch; (ch = std::fgetc(out)) != EOF;) text += char(ch);
        std::fclose(out);
        EXPECT_EQ(text, c.lines);
    }
}

// A scene's outcome line names what it changed, before and after, in the
// figures a player reads, and nothing when it changed none of them.
TEST(SceneOutcomeLineTest, NamesWhatChangedWithTheDifference) {
    // The figures are money, chips, mahjong points and experience, in that order. Each case below
    // changes some of them from this baseline.
    const OutcomeValues before = {{250000, 5000, 0, 120}};
    struct Case {
        OutcomeValues after;
        const char* line;
    } cases[] = {
        {{{250000, 5000, 0, 120}}, ""},
        {{{250000, 4800, 0, 120}}, "casino: chips 5,000 -> 4,800 (-200)"},
        {{{253000, 5000, 0, 120}}, "casino: money 250,000 -> 253,000 (+3,000)"},
        {{{240000, 6000, 0, 120}}, "casino: money 250,000 -> 240,000 (-10,000), chips 5,000 -> 6,000 (+1,000)"},
        {{{250000, 5000, -1200, 1120}}, "casino: mahjong points 0 -> -1,200 (-1,200), experience 120 -> 1,120 (+1,000)"},
        {{{INT_MIN, 5000, 0, INT_MAX}},
         "casino: money 250,000 -> -2,147,483,648 (-2,147,733,648), experience 120 -> 2,147,483,647 (+2,147,483,527)"},
    };
    // In the last case money falls from 250,000 to INT_MIN, a difference of -2,147,733,648. That
    // does not fit a 32-bit int, so the subtraction has to be done in a wider type.
    for (const Case& c : cases) EXPECT_EQ(SceneOutcomeLine("casino", before, c.after), c.line);
}

}  // namespace
