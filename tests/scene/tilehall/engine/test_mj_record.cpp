/*
 * Checks that playing a hand leaves a compact record of it, and that replaying the record gives
 * the same hand again. The record holds the starting state, the wall and the action bytes, and is
 * written into the one global engine during play. The tests copy a record out, load the copy with
 * mahjongInitTraceKyoku and step through it with mahjong_trace_forward, then compare scores, melds
 * and the random state. The copy matters because a replay writes its own record into the engine.
 * Later tests do the same with whole random games and with damaged bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/bytes/Bytes.h"
#include "mj_flow_fixture.h"
#include "mj_game_driver.h"
#include "mj_hand_builder.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "tests/support/ParamName.h"

namespace {

using mjflow::E;

// Points into the engine's own storage, so writes through it change the record. Indexes 0 to 63
// are valid and others give null, so Act and ActCnt need pif_cnt in that range.
uint8_t* Rec(int index) { return mahjongPifKyoku(index); }

// A wall whose deal gives the seats these hands (dealer seat 0) and whose
// live wall starts with `draws`; the rest is every other tile in kind order.
void SetWall(const char* hands[4], const char* draws) {
    std::vector<int32_t> pool;
    // Each kind fills four neighbouring slots, so i == 16 is the first copy of the fifth kind, the
    // only red tile in the pool.
    for (int i = 0; i < 136; i++) pool.push_back(mahjong_kinds[i / 4] | (i == 16 ? MJ_TILE_RED : 0));
    std::vector<int32_t> wall;
    auto take = [&](const char* text) {
        // Removes the first equal copy from the pool, so no tile is dealt twice. A tile with no
        // copy left adds nothing to the wall.
        for (int32_t t : mjtest::Tiles(text)) {
            for (size_t i = 0; i < pool.size(); i++) {
                if (pool[i] == t) {
                    pool.erase(pool.begin() + long(i));
                    wall.push_back(t);
                    break;
                }
            }
        }
    };
    for (int s = 0; s < 4; s++) take(hands[s]);
    // Four hands of 13 make 52. A hand that asks for a used-up tile comes out short and is caught
    // here, before it shifts the tiles of the seats after it.
    ASSERT_EQ(52u, wall.size());
    take(draws);
    wall.insert(wall.end(), pool.begin(), pool.end());
    ASSERT_EQ(136u, wall.size());
    for (int i = 0; i < 136; i++) E().yama[i] = wall[i];
}

// Leaves a hand whose wall is built but not dealt, so a test can still change the state or the
// wall before mahjongHaipai records them.
class MjRecord : public ::testing::Test {
protected:
    MahjongRules rules{};

    void SetUp() override {
        // The engine is global and shared by the tests, so whatever the last test left has to be
        // cleared first.
        std::memset(&g_mahjong, 0, sizeof g_mahjong);
        rules.word[MJ_RULE_GENTEN] = 1;
        rules.word[MJ_RULE_AKA] = 1;
        mahjong_srand(5);
        mahjongInitGame(&rules);
        mahjongInitKyoku();
        mahjongBuildWall();
    }

    void Deal(const char* hands[4], const char* draws) {
        SetWall(hands, draws);
        mahjongHaipai();
    }

    int Act(int i) { return Rec(E().pif_cnt)[PK_ACT + i]; }
    int ActCnt() { return ReadS32LE(Rec(E().pif_cnt) + PK_ACT_CNT); }
};

TEST_F(MjRecord, HeaderAndHandStart) {
    EXPECT_EQ(0, ReadS32LE(E().pif));
    EXPECT_EQ(1, ReadS32LE(E().pif + PIF_RULES + 4 * MJ_RULE_GENTEN));
    E().honba = 5;
    E().kyotaku = 2;
    E().renchan = 3;
    E().yakitori[2] = 1;
    E().bakaze = 1;
    E().kyoku = 2;
    E().dice[0] = 6;
    E().dice[1] = 3;
    // Dealing writes the start of the record, so the fields above have to be set before it.
    mahjongHaipai();
    const uint8_t* rec = Rec(0);
    // The start state is packed from the low bit up: bakaze 2 bits, kyoku 2, honba 6, renchan 6,
    // kyotaku 6, one yakitori bit per seat, then 3 for each die. The values set above give
    // 0x79020C59.
    uint32_t w = ReadU32LE(rec + PK_PACKED);
    EXPECT_EQ(1u, w & 3);
    EXPECT_EQ(2u, (w >> 2) & 3);
    EXPECT_EQ(5u, (w >> 4) & 63);
    EXPECT_EQ(3u, (w >> 10) & 63);
    EXPECT_EQ(2u, (w >> 16) & 63);
    // yakitori[2] sets bit 2 of the four, hence 4.
    EXPECT_EQ(4u, (w >> 22) & 15);
    EXPECT_EQ(6u, (w >> 26) & 7);
    EXPECT_EQ(3u, (w >> 29) & 7);
    EXPECT_EQ(0, ReadS32LE(rec + PK_ACT_CNT));
    EXPECT_EQ(25000, ReadS32LE(rec + PK_TENSU + 12));
    for (int i = 0; i < 136; i++) ASSERT_EQ(E().yama[i], rec[PK_YAMA + i]) << i;
}

TEST_F(MjRecord, ActionBytes) {
    mahjongHaipai();
    const int te[] = {0x15, 3, MJ_TE_TUMO, MJ_TE_KAN, MJ_TE_KAN + 2, MJ_TE_KYUSHU};
    const int want[] = {0x15, 0x03, 0x20, 0x21, 0x23, 0x24};
    // Codes above 255 are brought down by 224 to fit a byte, so 256 would be stored as 32, or
    // 0x20. Smaller ones go in as they are.
    for (int t : te) mahjongPutPif(t > 255 ? t - 224 : t);
    ASSERT_EQ(6, ActCnt());
    for (int i = 0; i < 6; i++) EXPECT_EQ(want[i], Act(i));
}

TEST_F(MjRecord, FullActionAreaStopsRecordingAndSaysSo) {
    mahjongHaipai();
    // The neighbouring hand record must stay untouched.
    std::memset(Rec(1), 0xA5, PIF_KYOKU_SIZE);
    for (int i = 0; i < 150; i++) mahjongPutPif(i & 0x0F);
    EXPECT_EQ(PK_ACT_MAX, ActCnt());
    // The last slot holds the cut mark instead of an action, so a reader can tell a record that
    // ran out of room from a finished hand.
    EXPECT_EQ(PK_ACT_CUT, Act(PK_ACT_MAX - 1));
    // Action i sits at index i. With 100 slots the one before the mark is 98, and 98 & 0x0F is 2.
    EXPECT_EQ(98 & 0x0F, Act(PK_ACT_MAX - 2));
    for (int i = 0; i < PIF_KYOKU_SIZE; i++) ASSERT_EQ(0xA5, Rec(1)[i]) << i;
    // The last hand record is bounded the same way, and nothing goes past the record.
    E().pif_cnt = 63;
    mahjongHaipai();
    for (int i = 0; i < 150; i++) mahjongPutPif(1);
    EXPECT_EQ(PK_ACT_MAX, ActCnt());
    E().pif_cnt = 64;  // after the 64th hand: nothing is recorded
    mahjongPutPif(1);
    mahjongHaipai();
    EXPECT_EQ(nullptr, mahjongPifKyoku(64));
    EXPECT_EQ(nullptr, mahjongPifKyoku(-1));
}

TEST_F(MjRecord, MalformedHandRecordsAreRefused) {
    mahjongHaipai();
    uint8_t good[PIF_KYOKU_SIZE];
    std::memcpy(good, Rec(0), sizeof good);
    // The undamaged copy has to load, or the refusals below would prove nothing.
    ASSERT_EQ(MJ_OK, mahjongInitTraceKyoku(good));
    struct Corrupt {
        int offset;
        int value;
        const char* what;
    };
    // Fields are little-endian, so offset + 3 is the top byte: 0x80 there turns a score of 25000,
    // 0x000061A8, into 0x800061A8. In the packed word 0xFC sets both dice to 7. The tile 0x46 is
    // the red bit 0x40 on kind 6.
    const Corrupt cases[] = {
        {PK_ACT_CNT, 101, "act_cnt past the area"},
        {PK_ACT_CNT + 3, 0x80, "negative act_cnt"},
        {PK_YAMA + 7, 0x0A, "no such tile"},
        {PK_YAMA + 7, 0x3F, "empty slot code"},
        {PK_YAMA + 7, 0x46, "red six"},
        {PK_YAMA + 7, 0xFF, "high bits"},
        {PK_PACKED + 3, 0x00, "dice 0"},
        {PK_PACKED + 3, 0xFC, "dice 7"},
        {PK_TENSU + 3, 0x80, "a score near INT_MIN (the settlement overflowed)"},
        {PK_TENSU + 15, 0x7F, "a score near INT_MAX"},
    };
    for (const Corrupt& c : cases) {
        uint8_t bad[PIF_KYOKU_SIZE];
        std::memcpy(bad, good, sizeof bad);
        bad[c.offset] = uint8_t(c.value);
        EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongInitTraceKyoku(bad)) << c.what;
    }
    // Five copies of a kind.
    uint8_t bad[PIF_KYOKU_SIZE];
    std::memcpy(bad, good, sizeof bad);
    for (int i = 0; i < 136; i++) {
        // Finds the first tile of another kind and overwrites it with slot 0's tile, which gives
        // five of one kind and three of the other. Each byte is still a real tile, so only
        // counting the copies can refuse the wall. The mask makes a red five count as a five.
        if ((bad[PK_YAMA + i] & MJ_KIND_MASK) != (bad[PK_YAMA] & MJ_KIND_MASK)) {
            bad[PK_YAMA + i] = bad[PK_YAMA];
            break;
        }
    }
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongInitTraceKyoku(bad));
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongInitTraceKyoku(nullptr));
}

TEST_F(MjRecord, CorruptActionBytesStopTheReplay) {
    const char* hands[4] = {"123m456p789s1122z", "147m258p369s1357z", "147m258p369s1246z", "258m369p147s2467z"};
    Deal(hands, "9m9m9m9m");
    uint8_t rec[PIF_KYOKU_SIZE];
    std::memcpy(rec, Rec(0), sizeof rec);
    WriteS32LE(rec + PK_ACT_CNT, 1);
    // A code can be known and still be wrong for the hand: 0x20 claims a win, yet the dealer's
    // 123m456p789s1122z with the drawn 9m is not complete. 0x0F points past index 13, the drawn
    // tile.
    for (int b : {0x0F, 0x20, 0x24, 0x41, 0x8F, 0x30}) {
        rec[PK_ACT] = uint8_t(b);
        // Loading succeeds because the action byte is judged only when it is stepped over. Loading
        // again gives each byte a fresh hand.
        ASSERT_EQ(MJ_OK, mahjongInitTraceKyoku(rec));
        EXPECT_EQ(MJ_TRACE_BAD, mahjong_trace_forward(rec, 1)) << std::hex << b;
    }
}

TEST_F(MjRecord, RedPonReplaysAsRecorded) {
    const char* hands[4] = {"147m258p369s1246z", "147m258p369s1357z", "550m28p369s12357z", "369m258p147s2467z"};
    Deal(hands, "5m");
    mahjongTumo();
    ASSERT_EQ(MJ_OK, mahjongMove(13));
    // Seat 2 holds two plain 5m and the red one, so it can pon in more than one way. The + 1 picks
    // the way that uses the red tile, as the meld check below shows.
    ASSERT_GE(mahjongRegistCpk(2, CPK_PON + 1), 0);
    for (int s : {1, 3}) {
        if (E().cpk_cnt2 & (1 << s)) mahjongRegistCpk(s, CPK_PASS);
    }
    mahjongCheckCpk();
    mahjongExecCpk();
    ASSERT_EQ(MJ_OK, mahjongMove(0));
    // Discard, pon and discard make three bytes; the passes leave none.
    ASSERT_EQ(3, ActCnt());
    EXPECT_EQ(0x0D, Act(0));
    // An answer byte is 0x40 plus 16 times the seat plus the form of the answer, here 0x63.
    EXPECT_EQ(0x40 + 16 * 2 + 3, Act(1));
    uint8_t rec[PIF_KYOKU_SIZE];
    std::memcpy(rec, Rec(0), sizeof rec);
    MahjongPlayer live = E().player[2];

    // A replay takes its tiles from the record, so it must not move the random state.
    const int32_t seed = mahjong_get_seed();
    ASSERT_EQ(MJ_OK, mahjongInitTraceKyoku(rec));
    // One step plays the discard together with the pon that answers it, which is why three bytes
    // take only two steps.
    EXPECT_EQ(MJ_TRACE_MOVED, mahjong_trace_forward(rec, 1));
    ASSERT_EQ(1, E().player[2].meld_count);
    EXPECT_EQ(1, mahjongCountTile(E().player[2].meld[0], 3, 0x45));
    EXPECT_EQ(MJ_TRACE_MOVED, mahjong_trace_forward(rec, 1));
    EXPECT_EQ(MJ_TRACE_END, mahjong_trace_forward(rec, 1));
    EXPECT_EQ(0, std::memcmp(&live, &E().player[2], sizeof live));
    EXPECT_EQ(seed, mahjong_get_seed());
}

TEST_F(MjRecord, DoubleRonIsTwoAnswerBytes) {
    // Seats 2 and 3 both wait on 3m, which the dealer draws and throws.
    const char* hands[4] = {"147m258p369s1246z", "258m369p147s2457z", "12m456p789s55511z", "12m456p789s66622z"};
    Deal(hands, "3m");
    mahjongTumo();
    ASSERT_EQ(MJ_OK, mahjongMove(13));
    mahjongRegistCpk(2, CPK_LON);
    mahjongRegistCpk(3, CPK_LON);
    for (int s : {1}) {
        if (E().cpk_cnt2 & (1 << s)) mahjongRegistCpk(s, CPK_PASS);
    }
    mahjongCheckCpk();
    mahjongExecCpk();
    mjdrive::Driver::SettleHand();
    int32_t live[4];
    std::memcpy(live, E().tensu, sizeof live);
    uint8_t rec[PIF_KYOKU_SIZE];
    std::memcpy(rec, Rec(0), sizeof rec);
    ASSERT_EQ(3, ReadS32LE(rec + PK_ACT_CNT));

    ASSERT_EQ(MJ_OK, mahjongInitTraceKyoku(rec));
    // The result is MJ_TRACE_LON plus the winning seat. This step covers the discard and seat 2's
    // win, the next one seat 3's win.
    EXPECT_EQ(MJ_TRACE_LON + 2, mahjong_trace_forward(rec, 1));
    EXPECT_EQ(MJ_TRACE_LON + 3, mahjong_trace_forward(rec, 1));
    EXPECT_EQ(MJ_TRACE_END, mahjong_trace_forward(rec, 1));
    EXPECT_EQ(0, std::memcmp(live, E().tensu, sizeof live));
    EXPECT_EQ(SHUKYOKU_MODE_LON, E().shukyoku_mode);
}

struct ReplayCase {
    uint32_t seed;
    mjdrive::Policy policy;
    int rule_words[4][2];  // {word, value}
};

class MjReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(MjReplay, RandomGamesReplayHandByHandWithIdenticalPoints) {
    const ReplayCase& c = GetParam();
    int hands = 0, wins = 0, illegal = 0, cut_checked = 0;
    for (int game = 0; game < 6; game++) {
        std::memset(&g_mahjong, 0, sizeof g_mahjong);
        MahjongRules rules{};
        rules.word[MJ_RULE_GENTEN] = 1;
        // Unused rows are {0, 0}: adding 0 leaves word 0 alone, where assigning would wipe it.
        for (const auto& rw : c.rule_words) rules.word[rw[0]] += rw[1];
        // Each game gets its own seeds: for parameter 2 and game 3 the engine gets 2 * 7919 + 3 =
        // 15841 and the driver 5.
        mahjong_srand(int32_t(c.seed * 7919 + game));
        mjdrive::Driver d(c.seed + game, c.policy);
        d.PlayGame(rules);
        // A fatal assertion ends only the function it is in, so a failure inside PlayGame has to
        // be looked for here.
        if (HasFatalFailure()) return;
        illegal += d.illegal_refused;
        int n = ReadS32LE(d.record + PIF_COUNT);
        ASSERT_EQ(int(d.ends.size()), n);

        // Replay from a fresh engine that only knows the record.
        std::memset(&g_mahjong, 0, sizeof g_mahjong);
        mahjong_srand(12345);
        MahjongRules recorded{};
        for (int i = 0; i < MJ_RULE_WORDS; i++) recorded.word[i] = ReadS32LE(d.record + PIF_RULES + 4 * i);
        mahjongInitGame(&recorded);
        for (int h = 0; h < n; h++) {
            const int32_t seed = mahjong_get_seed();
            const int32_t calls = E().rand_calls;
            int r = mjdrive::ReplayHand(d.record, h);
            EXPECT_EQ(seed, mahjong_get_seed());
            EXPECT_EQ(calls, E().rand_calls);
            const uint8_t* live = d.record + PIF_KYOKU + h * PIF_KYOKU_SIZE;
            int act = ReadS32LE(live + PK_ACT_CNT);
            // Such a hand has lost its later actions, so its replay must end at the mark and its
            // final scores are not compared.
            if (act == PK_ACT_MAX && live[PK_ACT + PK_ACT_MAX - 1] == PK_ACT_CUT) {
                EXPECT_EQ(MJ_TRACE_CUT, r) << "game " << game << " hand " << h;
                continue;
            }
            ASSERT_EQ(MJ_TRACE_END, r) << "game " << game << " hand " << h;
            hands++;
            wins += d.ends[h].shukyoku_mode <= SHUKYOKU_MODE_LON;
            for (int s = 0; s < 4; s++) EXPECT_EQ(d.ends[h].tensu[s], E().tensu[s]) << "game " << game << " hand " << h;
            EXPECT_EQ(d.ends[h].kyotaku, E().kyotaku) << "game " << game << " hand " << h;
            // The replay records the hand again, byte for byte.
            EXPECT_EQ(0, std::memcmp(live, Rec(h), PIF_KYOKU_SIZE)) << "game " << game << " hand " << h;

            // The same hand cut short, as a full action area leaves it: the
            // replay runs up to the mark and says where the record stops.
            if (act > 10) {
                uint8_t cut[PIF_KYOKU_SIZE];
                std::memcpy(cut, live, sizeof cut);
                // For 41 actions the mark goes to index 20 and the count becomes 21. A step uses
                // up at least one byte, so at most 20 steps can come before the mark.
                int at = act / 2;
                cut[PK_ACT + at] = PK_ACT_CUT;
                WriteS32LE(cut + PK_ACT_CNT, at + 1);
                ASSERT_EQ(MJ_OK, mahjongInitTraceKyoku(cut));
                int steps = 0, rr;
                while ((rr = mahjong_trace_forward(cut, 1)) > 0) steps++;
                EXPECT_EQ(MJ_TRACE_CUT, rr) << "game " << game << " hand " << h;
                EXPECT_LE(steps, at);
                // Stepping again at the mark gives the same answer and does not run on.
                EXPECT_EQ(MJ_TRACE_CUT, mahjong_trace_forward(cut, 1));
                cut_checked++;
            }
        }
    }
    // These lower bounds make the test fail if the games gave the loops too little to compare.
    EXPECT_GT(hands, 20);
    // A policy with win 0, as in the row with seed 6, is not held to a number of wins.
    if (c.policy.win > 0) {
        EXPECT_GT(wins, 5);
    }
    EXPECT_GT(illegal, 0);
    EXPECT_GT(cut_checked, 10);
}

mjdrive::Policy P(int call, int win, int kan, int riichi) {
    mjdrive::Policy p;
    p.call = call;
    p.win = win;
    p.kan = kan;
    p.riichi = riichi;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Games, MjReplay,
    ::testing::Values(
        ReplayCase{1, P(30, 90, 60, 60), {{MJ_RULE_AKA, 1}, {0, 0}, {0, 0}, {0, 0}}},
        ReplayCase{2, P(60, 90, 60, 60), {{MJ_RULE_WARENE, 2}, {MJ_RULE_DOKASEN, 1}, {MJ_RULE_AKA, 3}, {0, 0}}},
        ReplayCase{3, P(50, 90, 80, 40), {{MJ_RULE_DOUBLE_RON, 1}, {MJ_RULE_TRIPLE_RON, 1}, {MJ_RULE_TOBI, 1}, {0, 0}}},
        ReplayCase{4, P(50, 70, 60, 80), {{MJ_RULE_GAME_LENGTH, 1}, {MJ_RULE_RENCHAN, 1}, {MJ_RULE_URA, 1}, {0, 0}}},
        ReplayCase{5, P(100, 90, 100, 60), {{MJ_RULE_AKA, 2}, {MJ_RULE_ANKAN_ROB, 1}, {MJ_RULE_YAKITORI, 1}, {0, 0}}},
        ReplayCase{6, P(100, 0, 0, 0), {{MJ_RULE_NO_LIMIT, 1}, {MJ_RULE_RENCHAN, 2}, {MJ_RULE_UMA, 2}, {0, 0}}},
        ReplayCase{7, P(20, 95, 100, 100), {{MJ_RULE_URA, 0}, {MJ_RULE_TRIPLE_RON, 0}, {MJ_RULE_UMA, 4}, {0, 0}}}),
    test_names::By<ReplayCase>([](const ReplayCase& c) { return "seed " + std::to_string(c.seed); }));

// Hand records from outside are read defensively: random damage to the
// action bytes, the count or the wall never takes the replay outside the
// engine's tables, and every step either follows the rules or is refused.
TEST(MjReplayDamage, CorruptedRecordsReplaySafely) {
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    MahjongRules rules{};
    rules.word[MJ_RULE_GENTEN] = 1;
    rules.word[MJ_RULE_AKA] = 1;
    mahjong_srand(77);
    mjdrive::Policy policy;
    policy.call = 60;
    mjdrive::Driver d(77, policy);
    d.PlayGame(rules);
    ASSERT_FALSE(HasFatalFailure());
    int n = ReadS32LE(d.record + PIF_COUNT);
    ASSERT_GT(n, 3);
    std::mt19937 rng(1);
    int refused = 0, completed = 0;
    for (int round = 0; round < 300; round++) {
        uint8_t rec[PIF_KYOKU_SIZE];
        std::memcpy(rec, d.record + PIF_KYOKU + (round % n) * PIF_KYOKU_SIZE, sizeof rec);
        int damage = 1 + int(rng() % 4);
        for (int i = 0; i < damage; i++) {
            switch (rng() % 4) {
                case 0:
                    rec[PK_ACT + rng() % PK_ACT_MAX] = uint8_t(rng());
                    break;
                case 1:
                    rec[PK_ACT + rng() % PK_ACT_MAX] = uint8_t(rng() % 0x80);
                    break;
                case 2:
                    // Gives counts from -10 to 109, so negative ones and ones past the area both
                    // turn up.
                    WriteS32LE(rec + PK_ACT_CNT, int32_t(rng() % 120) - 10);
                    break;
                default:
                    // A swap keeps the number of copies of each kind, so the wall still loads, but
                    // the recorded actions now meet other tiles.
                    std::swap(rec[PK_YAMA + rng() % 136], rec[PK_YAMA + rng() % 136]);
                    break;
            }
        }
        std::memset(&g_mahjong, 0, sizeof g_mahjong);
        mahjongInitGame(&rules);
        if (mahjongInitTraceKyoku(rec) != MJ_OK) {
            refused++;
            continue;
        }
        // Read after loading, so it covers the scores the record brought in. However the replay
        // ends, the total must not change.
        const int total = mjdrive::PointTotal();
        int r = 0;
        // More steps than a full action area can need. A replay that does not stop leaves r above
        // 0 and fails the check after the loop.
        for (int step = 0; step < 200; step++) {
            r = mahjong_trace_forward(rec, 1);
            if (r <= 0) break;
            ASSERT_TRUE(r <= MJ_TRACE_LON + 3) << r;
        }
        EXPECT_TRUE(r == MJ_TRACE_END || r == MJ_TRACE_BAD || r == MJ_TRACE_CUT) << r;
        EXPECT_EQ(total, mjdrive::PointTotal());
        completed += r == MJ_TRACE_END;
    }
    // Both outcomes must turn up, or the damage was too heavy or too light to test the replay.
    EXPECT_GT(refused, 0);
    EXPECT_GT(completed, 0);
}

}  // namespace
