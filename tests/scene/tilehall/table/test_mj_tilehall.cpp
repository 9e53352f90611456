// The table record: actions and answers into the engine, the answer round,
// settlement order and the computer turns' fixed rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mj_cpu_table.h"
#include "mj_flow_fixture.h"
#include "mj_hand_builder.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/table/mj_tilehall.h"
#include "tests/support/ParamName.h"

namespace {

using mjtest::SetSeat;
using mjtest::Tile;

using mjflow::E;

// Checks the table record mj_Tilehall against the engine state that it drives. TableTest starts a
// real seeded hand and steps it with mj_Tilehall_PlayManageFunc, so a move or answer set on the
// record reaches the engine at the next step. CpuTurn swaps that hand for a fixed one and calls
// the computer's decision functions directly, reading the choice from m_te or m_cpk. The engine
// state and the thinking flags are global, so SetUp wipes both and TearDown clears the flags
// again.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        mjtable::InstallBitmaps();
        set_shikou_flag(0);
        std::memset(&g_mahjong, 0, sizeof g_mahjong);
        mj_Tilehall_Init(&t);
        mj_Tilehall_SetKinds(&t, MJ_SEAT_HUMAN, MJ_SEAT_CPU, MJ_SEAT_CPU, MJ_SEAT_CPU);
        mj_Tilehall_SetSeed(&t, 1234);
        const MahjongRules rules = mjtable::EastOnly();
        mj_Tilehall_SetRules(&t, rules.word);
        mj_Tilehall_InitGame(&t);
        mj_Tilehall_InitKyoku(&t);
    }
    void TearDown() override { set_shikou_flag(0); }

    // Steps until the turn seat must act.
    void ToTurn() {
        // Four steps are the limit, and the loop stops early once the engine waits for a discard.
        // The assertion after it leaves this helper alone, so a calling test goes on even when it
        // fails.
        for (int i = 0; i < 4 && E().kyoku_mode != KYOKU_MODE_SELECT_TE; ++i) mj_Tilehall_PlayManageFunc(&t);
        ASSERT_EQ(KYOKU_MODE_SELECT_TE, E().kyoku_mode);
    }

    mj_Tilehall t;
};

TEST_F(TableTest, CreationAndGameStartStates) {
    // A second record gets nothing but Init, to show the state before InitGame and InitKyoku; the
    // fixture's own record has been through both.
    mj_Tilehall fresh;
    mj_Tilehall_Init(&fresh);
    EXPECT_EQ(MJSTATE_CREATED, fresh.mjstate);
    EXPECT_EQ(1, fresh.active);
    EXPECT_EQ(MJSTATE_PLAY, t.mjstate);
    EXPECT_STREQ("PN2", mj_Tilehall_PlayerName(2));
    EXPECT_EQ(-1, t.call_seat);
}

TEST_F(TableTest, HumanDiscardWithTheRiichiRequestGetsTheRiichiBit) {
    ToTurn();
    const int seat = E().teban;
    t.player[seat].m_kind = MJ_SEAT_HUMAN;
    t.player[seat].m_richi = 1;
    t.richi_request = 1;
    // Tile index 3 comes back as 3 + MJ_TE_RICHI, and the seat's request is used up by the same
    // call.
    mj_Tilehall_SetTe(&t, seat, 3);
    EXPECT_EQ(3 + MJ_TE_RICHI, t.player[seat].m_te);
    EXPECT_EQ(0, t.player[seat].m_richi);
    EXPECT_EQ(1, t.player[seat].m_done);
    // A self-draw claim never takes the bit.
    mj_Tilehall_SetTe(&t, seat, MJ_TE_TUMO);
    EXPECT_EQ(MJ_TE_TUMO, t.player[seat].m_te);
}

TEST_F(TableTest, ActionsOutOfTurnAndAnswersOfUnaskedSeatsAreIgnored) {
    ToTurn();
    // The mask wraps the seat number, so seat 3 is followed by seat 0.
    const int other = (E().teban + 1) & 3;
    t.player[other].m_kind = MJ_SEAT_CPU;
    t.player[other].m_mode = 1;
    mj_Tilehall_SetTe(&t, other, 0);
    EXPECT_EQ(0, t.player[other].m_done);
    // Taken before the answer, because an ignored answer must leave the engine's count as it was.
    const int cnt2 = E().cpk_cnt2;
    mj_Tilehall_SetCpk(&t, other, CPK_PON);
    EXPECT_EQ(cnt2, E().cpk_cnt2);
    EXPECT_EQ(0, t.player[other].m_cpk);
}

TEST_F(TableTest, RefusedActionLeavesTheSeatToDecideAgain) {
    ToTurn();
    const int seat = E().teban;
    t.player[seat].m_kind = MJ_SEAT_CPU;
    mj_Tilehall_SetTe(&t, seat, MJ_TE_KYUSHU + 1);  // no such action
    // The bad action is refused in this step, not in SetTe. The engine keeps the same turn seat,
    // and the record puts m_mode back to 1 with m_done at 0, so the seat is asked once more.
    mj_Tilehall_PlayManageFunc(&t);
    EXPECT_EQ(KYOKU_MODE_SELECT_TE, E().kyoku_mode);
    EXPECT_EQ(seat, E().teban);
    EXPECT_EQ(1, t.player[seat].m_mode);
    EXPECT_EQ(0, t.player[seat].m_done);
}

TEST_F(TableTest, EverybodyPassingMovesTheTurnOnWithoutEffects) {
    // Plays discards until one is offered to another seat, then checks that round and returns. The
    // 400 frames only keep a hand without offers from looping on.
    for (int frame = 0; frame < 400; ++frame) {
        mj_Tilehall_PlayManageFunc(&t);
        if (E().kyoku_mode == KYOKU_MODE_SELECT_NAKI && E().cpk_cnt2) {
            // Read before the answers go in, since the step that resolves them moves teban to the
            // next seat.
            const int discarder = E().teban;
            for (int s = 0; s < 4; ++s)
                if (mj_Tilehall_MustAnswer(s)) mj_Tilehall_SetCpk(&t, s, CPK_PASS);
            mj_Tilehall_PlayManageFunc(&t);
            EXPECT_EQ(-1, t.call_seat);
            EXPECT_EQ(0, t.effect[MJ_EFFECT_CHI] + t.effect[MJ_EFFECT_PON] + t.effect[MJ_EFFECT_KAN] +
                             t.effect[MJ_EFFECT_LON]);
            EXPECT_EQ((discarder + 1) & 3, E().teban);
            return;
        }
        if (E().kyoku_mode == KYOKU_MODE_SELECT_TE) {
            const int seat = E().teban;
            t.player[seat].m_kind = MJ_SEAT_CPU;
            // Discards the last tile, so a hand counted as 14 gives index 13.
            mj_Tilehall_SetTe(&t, seat, mahjong_tehai_count(seat) - 1);
        }
    }
    FAIL() << "no discard was offered to another seat";
}

TEST(TableYaku, DisplayOrderOfASelfDrawWin) {
    // riichi 1, ippatsu 3, tsumo 4, tanyao 5, pinfu 6, iipeikou (a group 7
    // yaku), dora 37; given in another order.
    const int ids[7] = {37, 6, 9, 5, 4, 3, 1};
    // Value-initialised, so whatever the test does not set is zero.
    AgariInfo r{};
    for (int i = 0; i < 7; ++i) r.yaku[i].id = static_cast<uint8_t>(ids[i]);
    r.yaku_count = 7;
    // This test has no fixture, so it must itself clear what earlier tests left in the global
    // state.
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    E().triple_ron = 1;  // no point change: the sort alone
    mj_Tilehall t;
    mj_Tilehall_Init(&t);
    AgariMainProc(&t, &r, 0, -1);
    // For these seven yaku the display order is the same as ascending ids: 37, 6, 9, 5, 4, 3, 1
    // becomes 1, 3, 4, 5, 6, 9, 37.
    const int expected[7] = {1, 3, 4, 5, 6, 9, 37};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(expected[i], r.yaku[i].id) << i;
    EXPECT_NE(0u, E().player[0].flags & MJ_FLAG_OPEN);
}

// ---------------------------------------------------------------------------
// Computer turns
// ---------------------------------------------------------------------------

class CpuTurn : public TableTest {
protected:
    void SetUp() override {
        // The base SetUp has to run first: it builds the record and deals a hand, which
        // ResetEngine then clears away for the fixed one below.
        TableTest::SetUp();
        mjtest::ResetEngine();
        E().teban = 1;
        t.thinking_seat = 1;
        t.thinking = 1;
        SetSeat(1, "123m456p789s1199z");
        E().player[1].drawn = Tile("1z");
        E().tensu[1] = 25000;
        E().kyoku_mode = KYOKU_MODE_SELECT_TE;
        E().mahjong_mode = MAHJONG_MODE_KYOKU;
    }
};

TEST_F(CpuTurn, SelfDrawBelowTheMinimumIsPassed) {
    E().action_flags = MJ_ACT_TUMO;
    E().agari_tensu[1] = 1000;
    // 1000 points against a minimum of 2000 is too little, so another move is chosen. With the
    // minimum lowered to 1000 the same win is declared, so a hand that just reaches the limit
    // counts.
    E().agari_lim = 2000;
    ThinkCpuTe(&t);
    EXPECT_NE(MJ_TE_TUMO, t.player[1].m_te);
    EXPECT_EQ(0, t.thinking);
    E().agari_lim = 1000;
    ThinkCpuTe(&t);
    EXPECT_EQ(MJ_TE_TUMO, t.player[1].m_te);
}

TEST_F(CpuTurn, NoWinFlagNeverDeclares) {
    E().action_flags = MJ_ACT_TUMO;
    E().agari_tensu[1] = 8000;
    // The 8000 points would be enough to win, so the flag alone holds the declaration back. It is
    // global, and TearDown resets it.
    set_shikou_flag(SHIKOU_NO_AGARI);
    ThinkCpuTe(&t);
    EXPECT_NE(MJ_TE_TUMO, t.player[1].m_te);
}

TEST_F(CpuTurn, HonourKanIsDeclaredEvenWhenListedSecond) {
    E().action_flags = MJ_ACT_KAN;
    E().kan_cand_count = 2;
    E().kan_cand[0] = Tile("1m");
    E().kan_cand[1] = Tile("1z");
    ThinkCpuTe(&t);
    // A kan move is MJ_TE_KAN plus the index in kan_cand, here 1 for the second candidate.
    EXPECT_EQ(MJ_TE_KAN + 1, t.player[1].m_te);
    E().kan_cand[1] = Tile("9p");  // suit kans are never declared
    ThinkCpuTe(&t);
    // Moves below MJ_TE_TUMO are discards, so this rules out a kan without fixing which tile goes.
    EXPECT_LT(t.player[1].m_te, MJ_TE_TUMO);
}

// The discard begun ahead is worked a share a frame: no frame works more
// than its share less the entry, none stops while the next piece would
// still fit, ThinkCpuTe keeps the seat thinking with no move until the
// decision is made, and the move is the one worked out at once. Begun
// ahead with the ten thinking frames and the preparing one to work in, or
// with none (a decision dearer than those).
TEST_F(CpuTurn, ThinkingWorksAShareAFrameUntilTheDecisionIsMade) {
    struct Case {
        const char* hand;
        const char* drawn;
    };
    const int64_t budget = MJ_THINK_SHARE - MJ_THINK_ENTRY;
    for (const Case& c :
         {Case{"1479m258p369s135z", "7z"}, Case{"11447m22p3699s11z", "5z"}, Case{"3358m344555678p", "7p"}}) {
        for (int ahead : {11, 0}) {
            SCOPED_TRACE(std::string(c.hand) + " ahead " + std::to_string(ahead));
            SetSeat(1, c.hand);
            E().player[1].drawn = Tile(c.drawn);
            t.thinking = 1;
            // One call without work begun ahead gives the reference move that the shared-out run
            // must reproduce.
            ThinkCpuTe(&t);
            const int want = t.player[1].m_te;

            // With -1 as a marker, a move written before the decision is complete shows up in the
            // loop below.
            t.player[1].m_te = -1;
            ThinkCpuTeAhead(1, get_shikou_flag(), E().agari_lim2);
            // Read after the start, so that steps spent in ThinkCpuTeAhead are not charged to the
            // first frame.
            int64_t before = mahjongCpuDiscardSteps();
            std::vector<int64_t> worked;
            int frames = 0;
            for (t.thinking = 1; t.thinking; ++frames) {
                ASSERT_LT(frames, 20000);
                if (frames < ahead) {
                    // The step is not handed the record, so t.thinking stays 1 through the frames
                    // ahead and only ThinkCpuTe can end the loop.
                    ThinkCpuTeStep(t.think_share);
                } else {
                    ThinkCpuTe(&t);
                    if (t.thinking) {
                        EXPECT_EQ(-1, t.player[1].m_te);
                    }
                }
                const int64_t made = mahjongCpuDiscardSteps() - before;
                // Moves the mark up to the current count, so that the next difference covers one
                // frame.
                before += made;
                EXPECT_LE(made, budget) << "frame " << frames;
                // Frames without work are left out: once a head start has finished the decision,
                // the remaining frames ahead have nothing to do.
                if (made > 0) worked.push_back(made);
            }
            // Every frame that worked but the last stopped only when the
            // next piece no longer fitted.
            for (size_t i = 0; i + 1 < worked.size(); ++i)
                EXPECT_GT(worked[i], budget - MJ_CPU_STEP_MOST) << "frame " << i;
            const int64_t total = mahjongCpuDiscardSteps();
            EXPECT_GT(total, 5000);  // dearer than the thinking frames at a small share
            // Without a head start there are no idle frames, so the frames that worked must equal
            // the frames run.
            if (ahead == 0) {
                EXPECT_EQ(int(worked.size()), frames);
            }
            EXPECT_EQ(want, t.player[1].m_te);
        }
    }
}

TEST_F(CpuTurn, RonBelowTheMinimumPassesAndNeverTurnsIntoAPon) {
    t.thinking_seat = 2;
    // Both claims are offered. The ron is worth 1000 against a minimum of 3900, and the seat must
    // pass instead of falling back on the pon; at a minimum of 1000 it takes the ron.
    E().cpk_offer[2] = CPK_OFFER_LON | CPK_OFFER_PON;
    E().agari_tensu[2] = 1000;
    E().agari_lim = 3900;
    ThinkCpuCpk(&t);
    EXPECT_EQ(CPK_PASS, t.player[2].m_cpk);
    E().agari_lim = 1000;
    ThinkCpuCpk(&t);
    EXPECT_EQ(CPK_LON, t.player[2].m_cpk);
}

struct RiichiDropCase {
    const char* name;
    int tensu;
    int yama_cnt;
    bool kept;
};

class CpuRiichiDrop : public CpuTurn, public ::testing::WithParamInterface<RiichiDropCase> {};

TEST_P(CpuRiichiDrop, WithdrawnUnderBustingOrNearTheWallsEnd) {
    const RiichiDropCase& c = GetParam();
    // 234m 567p 345s 67s 99p + 1z: discards the honour, waits on 5s/8s.
    SetSeat(1, "234m56799p34567s");
    E().player[1].drawn = Tile("1z");
    E().kyoku = 0;
    // A riichi costs a stake of 1000 points, which a seat with 999 cannot pay.
    E().tensu[1] = c.tensu;
    E().yama_cnt = c.yama_cnt;
    E().action_flags = MJ_ACT_RICHI;
    // Riichi is allowed with every one of the 14 discards, so dropping it can only come from the
    // computer's own choice.
    for (int i = 0; i < 14; ++i) E().richi_ok[i] = 1;
    ThinkCpuTe(&t);
    // Index 13 is the drawn 1z. It is discarded in every case, and only the added MJ_TE_RICHI
    // differs.
    EXPECT_EQ(c.kept ? 13 + MJ_TE_RICHI : 13, t.player[1].m_te);
}

// yama_cnt counts tiles already taken, out of 122: 110 leaves 12 and the riichi stands, 111 leaves
// 11 and it is dropped.
INSTANTIATE_TEST_SUITE_P(Table, CpuRiichiDrop,
                         ::testing::Values(RiichiDropCase{"declared", 25000, 60, true},
                                           RiichiDropCase{"999 points under busting", 999, 60, false},
                                           RiichiDropCase{"11 wall tiles left", 25000, 111, false},
                                           RiichiDropCase{"12 wall tiles left", 25000, 110, true}),
                         test_names::By<RiichiDropCase>([](const RiichiDropCase& c) { return std::string(c.name); }));

}  // namespace
