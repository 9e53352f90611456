/*
 * Plays a whole seeded game with a callback collecting the trace log, then replays its recorded
 * hands and dumps the table. The collected lines are cleared between the two stages, so each group
 * of checks sees only its own output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mj_game_driver.h"

namespace {

std::vector<std::string> g_lines;
void Collect(const char* text) {
    // The logger also delivers empty strings as line prefixes; they are dropped here.
    if (*text) g_lines.push_back(text);
}

// Only the start of a line is compared, since the rest carries values that change with the game.
bool Has(const char* prefix) {
    for (const std::string& l : g_lines) {
        if (l.compare(0, std::strlen(prefix), prefix) == 0) return true;
    }
    return false;
}

}  // namespace

// The trace log of a whole game and its replay, with every dump, stays inside
// its buffers and names the operations.
TEST(MjLog, GameAndReplayTraceWithDumps) {
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    g_lines.clear();
    mahjong_set_log_callback(Collect);
    MahjongRules rules{};
    rules.word[MJ_RULE_GENTEN] = 1;
    rules.word[MJ_RULE_WARENE] = 2;
    rules.word[MJ_RULE_DOKASEN] = 1;
    mahjong_srand(3);
    mjdrive::Policy policy;
    mjdrive::Driver d(3, policy);
    d.PlayGame(rules);
    // A fatal failure inside PlayGame only leaves that function, so the test must stop here before
    // it reads the record.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Has("set_mahjong_mode:MAHJONG_MODE_NONE(0)==>MAHJONG_MODE_KYOKU(1)"));
    EXPECT_TRUE(Has("mahjongTumo:teban="));
    EXPECT_TRUE(Has("mahjongSuteru 2:sutehai="));
    EXPECT_TRUE(Has("mahjongPutPif:te="));
    EXPECT_TRUE(Has("dice[0]="));
    EXPECT_TRUE(Has("mahjongKaten 1:mode="));

    g_lines.clear();
    int n = ReadS32LE(d.record + PIF_COUNT);
    int wins = 0;
    for (int h = 0; h < n; h++) {
        EXPECT_EQ(MJ_TRACE_END, mjdrive::ReplayHand(d.record, h));
        // End modes up to SHUKYOKU_MODE_LON are wins.
        wins += d.ends[h].shukyoku_mode <= SHUKYOKU_MODE_LON;
    }
    mahjongDumpTable();
    mahjong_set_log_callback(nullptr);
    EXPECT_TRUE(Has("mahjongInitTraceKyoku 1:pif_cnt="));
    EXPECT_TRUE(Has("mahjong_trace_forward 01:"));
    if (wins > 0) {
        EXPECT_TRUE(Has("元点　　 "));
        EXPECT_TRUE(Has("現在点数 "));
        EXPECT_TRUE(Has("リーチ棒 "));
    }
    EXPECT_TRUE(Has(mahjong_bakaze_name[g_mahjong.bakaze & 3]));
    // Strictly shorter, because the buffer also holds the terminating zero.
    for (const std::string& l : g_lines) EXPECT_LT(l.size(), size_t(MJ_LOG_LINE));
}
