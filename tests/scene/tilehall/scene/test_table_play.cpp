// Table play: the hand loop's waits and transitions, the human's pad input,
// the computer and network seats, the rules and effects, the statistics and
// the end of the game, driven frame by frame on hands set up by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "mj_flow_fixture.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableHelpers.h"
#include "tests/scene/tilehall/parlour/ParlourKitTest.h"

namespace {

using mjflow::E;

class TablePlay : public mjflow::HandFixture {
protected:
    void SetUp() override {
        ResetParlourKit();
        mjflow::HandFixture::SetUp();
        E().mahjong_mode = MAHJONG_MODE_KYOKU;
        for (CseRef& l : layouts_) l.reset(new CSE());
        GameMain_Create(&gm_, GAMEMAIN_FREE, &table_, layouts_);
        mj_Tilehall_Init(&table_);
        mj_Tilehall_SetKinds(&table_, MJ_SEAT_HUMAN, MJ_SEAT_CPU, MJ_SEAT_CPU, MJ_SEAT_CPU);
        for (int s = 0; s < 4; ++s) table_.player[s].m_seat = s;
        table_.mjstate = MJSTATE_PLAY;
        gm_.task = GAMEMAIN_TASK_PLAY;
        gm_.ownSeat = gm_.dispSeat = 0;
    }
    void TearDown() override {
        for (CseRef& l : layouts_) l.reset();
        Util_SetDrawOffsetY(0);
        StandIn::Reset();
    }
    // One frame of the game main task with `held` down.
    void Frame(uint32_t held = 0) {
        FrameClockControl::Advance();
        PadControl::SetHeld(held);
        Util_UpdateButtonHold();
        GameMain_Step(&gm_);
    }
    void Press(uint32_t button) {
        Frame(button);
        Frame(0);
    }
    void GoTo(int scene1, int scene2) { GameMain_GoTo(&gm_, scene1, scene2); }
    // Frames until `done` holds (at most `limit`); false if it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // The human's turn from the draw of `draw`, up to the open choice.
    void OwnTurn(const char* hand, const char* draw, uint32_t flags = 0) {
        Seat(0, hand, {}, flags);
        Draws(draw);
        E().teban = 0;
        E().kyoku_mode = KYOKU_MODE_TUMO;
        GoTo(GMP_KYOKU, 1000);
        ASSERT_TRUE(RunUntil([&] { return table_.player[0].m_mode == 1 && table_.player[0].m_mode2 == 5; }, 40));
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "SePlayer::PlayByName") out.push_back(std::string(r.args[0].Text()));
        return out;
    }
    size_t Plays(const char* anim = nullptr) const {
        size_t n = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "CSENode::PlayAnimation" && (!anim || r.args[1].AsInt() == int64_t(HashName(anim)))) ++n;
        return n;
    }

    GameMain gm_;
    mj_Tilehall table_;
    CseRef layouts_[MJ_EFFECT_LAYOUTS];
};

// ---------------------------------------------------------------------------
// The hand loop
// ---------------------------------------------------------------------------

TEST_F(TablePlay, ResultScreensContinueAfter1259FramesOrOnCircle) {
    struct Case {
        const char* name;
        int state, winners, next;
    };
    const Case cases[] = {{"OneWinner", GMP_RESULT1, 1, GMP_POINT_MOVE},
                          {"DoubleWinFirst", GMP_RESULT1, 2, GMP_RESULT2},
                          {"DoubleWinSecond", GMP_RESULT2, 2, GMP_POINT_MOVE}};
    for (const Case& c : cases) {
        E().agari_cnt = c.winners;
        GoTo(c.state, 0);
        Frame();
        for (int i = 0; i < 1259; ++i) Frame();
        EXPECT_EQ(c.state, gm_.nextScene1) << c.name;
        Frame();
        EXPECT_EQ(c.next, gm_.nextScene1) << c.name;
        GoTo(c.state, 0);
        Frame();
        Frame(kPadCircle);
        EXPECT_EQ(c.next, gm_.nextScene1) << c.name << " on CIRCLE";
    }
}

TEST_F(TablePlay, AHandWithoutPointChangeSkipsTheCountButWaitsForConfirmOnce) {
    E().shukyoku_mode = SHUKYOKU_MODE_RYUKYOKU;
    E().ryukyoku_reason = RYUKYOKU_HOWANPAI;
    std::memcpy(gm_.handStartPoints, E().start_tensu, sizeof gm_.handStartPoints);
    HostTrace::Reset();
    GoTo(GMP_POINT_MOVE, 0);
    Frame();
    EXPECT_EQ(1000, gm_.nextScene2);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(1000, gm_.nextScene2);
    Frame(kPadCircle);
    EXPECT_EQ(1001, gm_.nextScene2);
    for (const std::string& s : Sounds()) EXPECT_NE("mj_count", s);
}

TEST_F(TablePlay, PointsCountOverSixtyFramesWithArrowsOrShowAtOnceWhenHuge) {
    // Seat 1 dealt into seat 0's ron: 8000 points.
    E().shukyoku_mode = SHUKYOKU_MODE_LON;
    E().agari_cnt = 1;
    E().agari_list[0] = 0;
    E().teban = 1;
    std::memcpy(gm_.handStartPoints, E().start_tensu, sizeof gm_.handStartPoints);
    E().tensu[0] = 33000;
    E().tensu[1] = 17000;
    GoTo(GMP_POINT_MOVE, 0);
    Frame();
    EXPECT_EQ(1, gm_.nextScene2);
    HostTrace::Reset();
    Frame(kPadCircle);  // the arrows start
    EXPECT_EQ(2, gm_.nextScene2);
    EXPECT_EQ(1u, Plays("DefaultAnim"));  // one arrow: the payer to the winner
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(29000, gm_.shownPoints[0]);
    EXPECT_EQ(21000, gm_.shownPoints[1]);
    EXPECT_EQ(25000, gm_.shownPoints[2]);
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_EQ(3, gm_.nextScene2);
    EXPECT_EQ(33000, gm_.shownPoints[0]);

    E().tensu[0] = 10000000;
    GoTo(GMP_POINT_MOVE, 0);
    Frame();
    HostTrace::Reset();
    Frame(kPadCircle);
    EXPECT_EQ(3, gm_.nextScene2);
    EXPECT_EQ(10000000, gm_.shownPoints[0]);
    EXPECT_EQ(0u, Plays());
}

TEST_F(TablePlay, TheFrameOnWhichTheMenuOrTheManualClosesRunsNoPlay) {
    struct Case {
        const char* name;
        void (*open)(GameMain*);
        uint32_t close;
    };
    const Case cases[] = {{"Menu", OpenTaikyokuMenu, kPadCross}, {"Manual", OpenManual, kPadSelect}};
    for (const Case& c : cases) {
        StartHand();
        E().mahjong_mode = MAHJONG_MODE_KYOKU;
        GoTo(GMP_KYOKU, 1000);
        c.open(&gm_);
        Frame();
        Frame(c.close);
        EXPECT_TRUE(IsTaikyokuMenuClosed(&gm_) && IsManualClosed(&gm_)) << c.name;
        EXPECT_EQ(KYOKU_MODE_TUMO, E().kyoku_mode) << c.name;  // nothing drawn yet
        Frame();
        EXPECT_EQ(KYOKU_MODE_SELECT_TE, E().kyoku_mode) << c.name;
    }
}

TEST_F(TablePlay, ASeatBelowZeroEndsTheGameWithHandsLeft) {
    E().mahjong_mode = MAHJONG_MODE_SHUKYOKU;
    E().tensu[2] = -300;
    GoTo(GMP_POINT_MOVE, 1001);
    Frame();
    EXPECT_EQ(1002, gm_.nextScene2);
    EXPECT_EQ(0, E().bakaze);
    EXPECT_EQ(0, E().kyoku);  // no next hand was dealt
    bool settled = false;
    for (int i = 0; i < 300 && !settled; ++i) {
        Frame(i % 2 ? 0u : uint32_t(kPadCircle));
        settled = gm_.m_scene1 == GMP_SETTLE;
    }
    EXPECT_TRUE(settled);
}

// ---------------------------------------------------------------------------
// The human's pad input
// ---------------------------------------------------------------------------

TEST_F(TablePlay, AfterRiichiTheAutoDiscardLetsANonWinningDrawGoAndWaitsOnAWin) {
    gm_.autoDiscard = 1;
    Seat(0, "123m456p789s1122z", {}, MJ_FLAG_RICHI);
    Draws("6z");
    E().teban = 0;
    E().kyoku_mode = KYOKU_MODE_TUMO;
    GoTo(GMP_KYOKU, 1000);
    ASSERT_TRUE(RunUntil([&] { return E().player[0].river_count == 1; }, 40));
    EXPECT_EQ(mjtest::Tile("6z"), E().player[0].river[0] & MJ_KIND_MASK);

    StartHand();
    E().mahjong_mode = MAHJONG_MODE_KYOKU;
    table_.player[0].m_mode2 = 0;
    OwnTurn("123m456p789s1122z", "1z", MJ_FLAG_RICHI);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(0, E().player[0].river_count);
    EXPECT_EQ(5, table_.player[0].m_mode2);
    EXPECT_TRUE(mj_Tilehall_IsOption(&table_, MJ_OPT_TUMO));
}

TEST_F(TablePlay, SquareOpensTheKanChoiceAndCrossReturnsWithTheSameCursorAndTime) {
    gm_.limitOn = 1;
    gm_.timeLimit = 1859;
    OwnTurn("1111m2222p3456s7z", "6z");
    ASSERT_EQ(2, E().kan_cand_count);
    Press(kPadRight);
    const int cursor = gm_.handCursor;
    const int time = gm_.timeLeft;
    Press(kPadSquare);
    EXPECT_EQ(2, table_.player[0].m_mode);
    Press(kPadRight);  // the candidate cursor, not the hand's
    EXPECT_EQ(1, gm_.nakiCur);
    Press(kPadCross);
    EXPECT_EQ(1, table_.player[0].m_mode);
    EXPECT_EQ(5, table_.player[0].m_mode2);
    EXPECT_EQ(cursor, gm_.handCursor);
    EXPECT_EQ(time - 6, gm_.timeLeft);  // counted on, not restarted
    EXPECT_EQ(0, table_.richi_request);
}

TEST_F(TablePlay, TheTimerStartsAtTenAndItsLastTicksUseTheSecondSound) {
    gm_.timeLeft = 659;
    EXPECT_EQ(10, gm_.timeLeft / 60);
    HostTrace::Reset();
    for (int i = 0; i < 659; ++i) TebanTimerProc(&gm_);
    const std::vector<std::string> want = {
        "mj_timer1", "mj_timer1", "mj_timer1", "mj_timer1", "mj_timer1", "mj_timer2",
        "mj_timer2", "mj_timer2", "mj_timer2", "mj_timer2", "mj_timer2"};  // 10 .. 1, then 0
    EXPECT_EQ(want, Sounds());
}

TEST_F(TablePlay, ATimeOutDiscardsTheTileUnderTheCursor) {
    gm_.limitOn = 1;
    gm_.timeLimit = 30;
    OwnTurn("123m456p789s1234z", "6z");
    Press(kPadLeft);  // the cursor from the drawn tile to the last concealed one
    const int tile = E().player[0].hand[12];
    ASSERT_TRUE(RunUntil([&] { return E().player[0].river_count == 1; }, 40));
    EXPECT_EQ(tile, E().player[0].river[0] & 0xFF);
}

// The wait cache is cleared entry by entry (only the ones a turn filled): a
// new turn must find it as a full clear leaves it, whichever slots the last
// turn visited and whether they had waits.
TEST_F(TablePlay, ANewTurnFindsTheWaitCacheAsAFullClearLeavesIt) {
    struct Case {
        const char* hand;
        const char* draw;
        int lefts;  // cursor moves left from the drawn tile
    };
    const Case cases[] = {
        {"123m456p789s1122z", "3z", 3},  // ready after most discards: waits kept
        {"123m456p789s1122z", "3z", 0},  // only the drawn tile's slot
        {"159m159p159s1357z", "2z", 5},  // no waits anywhere: counts of 0
        {"1112345678999m", "5p", 6},     // the nine gates' many waits
    };
    MjWaitCache cleared[14];
    std::memset(cleared, 0, sizeof cleared);
    for (MjWaitCache& c : cleared) c.count = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " +" + c.draw + " lefts " + std::to_string(c.lefts));
        StartHand();
        E().mahjong_mode = MAHJONG_MODE_KYOKU;
        table_.player[0].m_mode = 0;
        table_.player[0].m_mode2 = 0;
        OwnTurn(c.hand, c.draw);
        Frame();  // the drawn tile's slot
        for (int i = 0; i < c.lefts; ++i) Press(kPadLeft);
        int filled = 0;
        for (const MjWaitCache& w : gm_.waitCache) filled += w.count >= 0;
        EXPECT_EQ(c.lefts + 1, filled);
        InitMatihaiData(&gm_);
        EXPECT_EQ(0, std::memcmp(cleared, gm_.waitCache, sizeof cleared));
    }
}

// Entries of one turn share what does not depend on the slot: every entry
// must still hold what a fresh count of its slot gives, also on the turn
// after a kan (a dora indicator more and four tiles in a meld).
TEST_F(TablePlay, EveryWaitEntryHoldsWhatAFreshCountOfItsSlotGives) {
    struct Case {
        const char* hand;
        const char* draws;
        bool kan;  // SQUARE and CIRCLE on the first turn, then the replacement's turn
    };
    const Case cases[] = {
        {"123m456p789s1122z", "2z", false},
        {"1112345678999m", "5p", false},
        {"1111m234p567p11z3s", "3s", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        StartHand();
        E().mahjong_mode = MAHJONG_MODE_KYOKU;
        table_.player[0].m_mode = 0;
        table_.player[0].m_mode2 = 0;
        // Tiles the seat cannot see elsewhere: another seat's discards.
        for (const int32_t t : mjtest::Tiles("1z3s5p9m")) E().player[2].river[E().player[2].river_count++] = t;
        E().yama[135] = mjtest::Tile("7p");  // the replacement tile
        OwnTurn(c.hand, c.draws);
        if (c.kan) {
            Frame();
            Press(kPadSquare);
            Press(kPadCircle);
            ASSERT_TRUE(RunUntil([&] { return E().player[0].meld_count == 1 && table_.player[0].m_mode2 == 5; }, 60));
        }
        Frame();
        for (int i = 0; i < 5; ++i) Press(kPadLeft);
        int checked = 0;
        for (int slot = 0; slot < 14; ++slot) {
            const MjWaitCache& w = gm_.waitCache[slot];
            if (w.count < 0) continue;
            WaitEntry fresh[MAHJONG_WAIT_MAX] = {};
            ASSERT_EQ(mahjongSimulateDiscardWaits(0, slot, fresh), w.count) << "slot " << slot;
            EXPECT_EQ(0, std::memcmp(fresh, w.waits, sizeof(WaitEntry) * size_t(w.count))) << "slot " << slot;
            if (w.count == 0) continue;
            int32_t unseen[64];
            mahjong_count_unseen(0, unseen);
            EXPECT_EQ(0, std::memcmp(unseen, w.unseen, sizeof unseen)) << "slot " << slot;
            ++checked;
        }
        EXPECT_GE(checked, 2);
    }
}

TEST_F(TablePlay, AnAnswerIsPassedUnaskedWhenItCanNoLongerBeCarriedOut) {
    struct Case {
        const char* name;
        int offer;
        int registered;  // another seat's registered answer, -1 none
        int noCalls, timedOut;
        bool passed;
    };
    const Case cases[] = {{"RonRegisteredFirst", CPK_OFFER_PON, CPK_LON, 0, 0, true},
                          {"PonRegisteredFirst", CPK_OFFER_CHI, CPK_PON, 0, 0, true},
                          {"PonOnItsSecondCandidateFirst", CPK_OFFER_CHI, CPK_PON + 1, 0, 0, true},
                          {"NoCallsSwitch", CPK_OFFER_PON, -1, 1, 0, true},
                          {"NoCallsButRonOffered", CPK_OFFER_PON | CPK_OFFER_LON, -1, 1, 0, false},
                          {"TimeOut", CPK_OFFER_PON | CPK_OFFER_LON, -1, 0, 1, true},
                          {"Asked", CPK_OFFER_PON, -1, 0, 0, false}};
    for (const Case& c : cases) {
        E().kyoku_mode = KYOKU_MODE_SELECT_NAKI;
        E().teban = 3;
        E().cpk_cnt2 = 1;
        E().cpk_offer[0] = c.offer;
        for (int& t : E().cpk_tbl) t = CPK_PASS;
        E().cpk_tbl[2] = c.registered < 0 ? CPK_PASS : c.registered;
        table_.player[0].m_mode = 3;
        mj_Tilehall_OfferCalls(&table_, 0);
        gm_.noCalls = c.noCalls;
        gm_.limitOn = c.timedOut;
        gm_.timeLeft = 0;
        ManCpkActProc(&gm_, 0);
        EXPECT_EQ(c.passed, (E().cpk_cnt2 & 1) == 0) << c.name;
    }
}

// The candidate choice of a chi or a pon moves one step a press: holding a
// direction does not repeat it (the hand and the kan choice do).
TEST_F(TablePlay, ACallsCandidateCursorMovesOnceAPress) {
    struct Case {
        const char* name;
        int mode;
        uint32_t button;
        int moved;  // nakiCur after holding the button
    };
    const Case cases[] = {{"ChiRight", 4, kPadRight, 1}, {"ChiLeft", 4, kPadLeft, 2}, {"PonRight", 5, kPadRight, 1}};
    for (const Case& c : cases) {
        E().chi_cand_count = 3;
        E().pon_cand_count = 2;
        gm_.nakiCur = 0;
        table_.player[0].m_mode = c.mode;
        for (int i = 0; i < 60; ++i) {
            FrameClockControl::Advance();
            PadControl::SetHeld(c.button);
            Util_UpdateButtonHold();
            (c.mode == 4 ? SelectChi : SelectPon)(&gm_, 0);
        }
        PadControl::SetHeld(0);
        EXPECT_EQ(c.moved, gm_.nakiCur) << c.name;
    }
}

TEST_F(TablePlay, WhileLIsHeldNoChoiceReacts) {
    OwnTurn("1111m2222p3456s7z", "6z");
    const int cursor = gm_.handCursor;
    Frame(kPadL);
    Frame(kPadL | kPadRight);
    Frame(kPadL);
    Frame(kPadL | kPadSquare);
    Frame(kPadL);
    EXPECT_EQ(cursor, gm_.handCursor);
    EXPECT_EQ(1, table_.player[0].m_mode);
    EXPECT_EQ(0, gm_.m_nakiCheck);
    EXPECT_EQ(1, gm_.displayOptions);  // L + RIGHT chose the right seat's hints
    EXPECT_EQ(1, gm_.holdLShown);
    Frame();
    Press(kPadRight);
    EXPECT_NE(cursor, gm_.handCursor);
    EXPECT_EQ(0, gm_.holdLShown);
}

// ---------------------------------------------------------------------------
// Computer and network seats
// ---------------------------------------------------------------------------

TEST_F(TablePlay, AComputerTurnThinksTenFramesAndEntersSevenFramesAfterDeciding) {
    Seat(1, "13579m2468p1357s");
    Draws("6z");
    E().teban = 1;
    E().kyoku_mode = KYOKU_MODE_TUMO;
    GoTo(GMP_KYOKU, 1000);
    Frame();  // applies the state
    int thinking = 0, decided = -1, entered = -1;
    for (int f = 0; f < 3000 && entered < 0; ++f) {
        Frame();
        thinking += gm_.thinkSeat == 1;
        if (decided < 0 && table_.player[1].m_mode2 == 11) decided = f;
        if (E().player[1].river_count == 1) entered = f;
    }
    EXPECT_EQ(10, thinking);
    ASSERT_GE(decided, 0);
    EXPECT_EQ(7, entered - decided);
}

// A player who is not the dealer has his dealt hand's tenpai counted once
// the opening has shown, by the test worked out over the opening's frames;
// a hand not ready counts nothing.
TEST_F(TablePlay, ADealtReadyHandCountsAsEarlyTenpaiAfterTheOpening) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ready" : "not ready");
        StartHand();
        E().mahjong_mode = MAHJONG_MODE_KYOKU;
        E().oya = 1;
        Seat(0, ready ? "123m456p789s1122z" : "13579m2468p1357s");
        gm_.drawsThisHand = 0;
        gm_.tenpaiCounted = 0;
        mj_Stats_Set(StatsRecord::kTenpaiEarly, 0);
        mj_Stats_Set(StatsRecord::kProfile + 2, 50);
        GoTo(GMP_KYOKU, 0);
        ASSERT_TRUE(RunUntil([&] { return gm_.m_scene2 == 581; }, 200));
        EXPECT_EQ(0, mj_Stats_Get(StatsRecord::kTenpaiEarly));  // not before the opening has shown
        ASSERT_TRUE(RunUntil([&] { return gm_.m_scene2 == 601; }, 100));
        EXPECT_EQ(ready ? 1 : 0, mj_Stats_Get(StatsRecord::kTenpaiEarly));
        EXPECT_EQ(ready ? 52 : 50, mj_Stats_Get(StatsRecord::kProfile + 2));
        EXPECT_EQ(ready ? 1 : 0, gm_.tenpaiCounted);
    }
}

// The frames a turn spends waiting work out ahead what comes next: during
// the human's opening delay the wait list the panel opens on and the next
// seat's riichi check, and while a computer waits to enter the move it
// decided the riichi check of the seat that draws next. Work already recorded is told apart from work made
// or left now.
TEST_F(TablePlay, WaitingFramesWorkOutTheNextAsksAhead) {
    // The next seats' draws leave a ready hand only by a discard of the
    // 5z: their checks are done in a few frames.
    Seat(1, "111m444p777s11z35z");
    OwnTurn("123m456p789s1122z", "2z3z");
    EXPECT_EQ(MJ_AHEAD_KEPT, mahjongWarmDiscardWaits(0, gm_.handCursor, 0));
    EXPECT_EQ(MJ_AHEAD_KEPT, mahjongWarmRichiTrials(1, E().yama[E().yama_cnt], 0));

    StartHand();
    E().mahjong_mode = MAHJONG_MODE_KYOKU;
    Seat(1, "13579m2468p1357s");
    Seat(2, "111m444p777s11z35z");
    Draws("6z3z");
    E().teban = 1;
    E().kyoku_mode = KYOKU_MODE_TUMO;
    GoTo(GMP_KYOKU, 1000);
    ASSERT_TRUE(RunUntil([&] { return E().teban == 1 && table_.player[1].m_mode2 == 11; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return E().player[1].river_count == 1; }, 100));
    EXPECT_EQ(MJ_AHEAD_KEPT, mahjongWarmRichiTrials(2, E().yama[E().yama_cnt], 0));
}

// Two computer seats asked about the same discard (a chi with three
// candidates and a pon, both dearer than a frame's share): each answers
// with its own flags and limit as if asked alone, one answer is thought
// at a time, and no frame's answers work more than the share less the
// entries of the seats that asked for it.
TEST_F(TablePlay, ComputerSeatsAnsweringOneDiscardEachAnswerForThemselvesAShareAFrame) {
    Seat(1, "1233446677889m");
    Seat(2, "55m23456678p555z");
    E().teban = 0;
    E().sutehai = mjtest::Tile("5m");
    E().kyoku_mode = KYOKU_MODE_SELECT_NAKI;
    mahjongMakeCpkOffers();
    ASSERT_EQ(0x6, E().cpk_cnt2);
    const uint32_t flags[4] = {0, SHIKOU_NO_PAIR_PARTIAL, SHIKOU_YAKUHAI_HEAVY, 0};
    int want[4] = {};
    for (int s = 1; s <= 2; ++s) {
        gm_.thinkFlags[s] = flags[s];
        gm_.winLimit[s] = 1000 * s;
        mj_Tilehall alone = table_;  // set up: answers at once
        set_shikou_flag(int(flags[s] | 0x800));
        E().agari_lim = E().agari_lim2 = gm_.winLimit[s];
        alone.thinking_seat = s;
        ThinkCpuCpk(&alone);
        want[s] = alone.player[s].m_cpk;
        table_.player[s].m_mode = 3;
        table_.player[s].m_mode2 = 0;
    }
    ASSERT_NE(CPK_PASS, want[1]);  // a seat answered for by another would pass

    int answered[4] = {-1, -1, -1, -1};
    int64_t most = 0;
    for (int f = 0; f < 3000 && E().cpk_cnt2; ++f) {
        const int64_t before = mahjongCpuCallSteps();
        table_.answer_share = MJ_THINK_SHARE;  // as the hand loop gives it
        for (int s = 1; s < 4; ++s) {
            CpuPlayerProc(&gm_, s);
            if (answered[s] < 0 && table_.player[s].m_mode2 == 2) answered[s] = f;
        }
        most = std::max(most, mahjongCpuCallSteps() - before);
        EXPECT_GE(table_.answer_share, 0);
    }
    ASSERT_EQ(0, E().cpk_cnt2);
    EXPECT_EQ(want[1], E().cpk_tbl[1]);
    EXPECT_EQ(want[2], E().cpk_tbl[2]);
    EXPECT_LE(most, MJ_THINK_SHARE - MJ_THINK_ENTRY);
    EXPECT_GT(answered[1], 1);            // seat 1's answer took several frames
    EXPECT_GT(answered[2], answered[1]);  // seat 2's waited for it
}

class NetSeat : public TablePlay {
protected:
    void SetUp() override {
        TablePlay::SetUp();
        mj_Tilehall_SetKinds(&table_, MJ_SEAT_HUMAN, MJ_SEAT_REMOTE, MJ_SEAT_REMOTE, MJ_SEAT_CPU);
        for (int m = 0; m < 4; ++m) mj_MahjongNetGame_SetMemberSeat(m, m);
    }
};

TEST_F(NetSeat, OnlyTheHostGivesUpOnASilentGuestAfter25200Ticks) {
    for (int mode : {GAMEMAIN_NET_HOST, GAMEMAIN_NET_GUEST}) {
        gm_.mode = mode;
        gm_.netWait = 0;
        gm_.fatalNetError = 0;
        E().kyoku_mode = KYOKU_MODE_SELECT_TE;
        E().teban = 1;
        table_.player[1].m_mode = 1;
        table_.player[1].m_mode2 = 0;
        int ticks = 0;
        while (table_.player[1].m_mode2 != 10) NetPlayerTebanProc(&gm_, 1);
        for (; ticks < 25200; ++ticks) {
            gm_.frameTick = 1;
            NetPlayerTebanProc(&gm_, 1);
        }
        EXPECT_EQ(0, gm_.fatalNetError) << mode;
        gm_.frameTick = 1;
        NetPlayerTebanProc(&gm_, 1);
        EXPECT_EQ(mode == GAMEMAIN_NET_HOST ? 1 : 0, gm_.fatalNetError) << mode;
    }
}

TEST_F(NetSeat, ARetirePacketAtTheHeadIsSeenByEveryNetworkSeatAndConsumedByNone) {
    struct Case {
        const char* name;
        int aid, pos;
        bool counts;
    };
    const Case cases[] = {{"OwnSeat", 2, 2, true}, {"AnotherSeat", 1, 2, false}, {"NoSeat", 2, 6, false}};
    for (const Case& c : cases) {
        MahjongNetQue ring(MahjongNetArea::kRecvQue);
        ring.Clear();
        ring.Push(MahjongPacket{MJ_PACKET_MOVE, uint8_t(c.aid), uint8_t(c.pos), RetireCode(c.pos & 3)});
        gm_.m_retire = 0;
        gm_.toryoPn = -1;
        for (int s = 1; s <= 2; ++s) NetPlayerProc(&gm_, s);
        EXPECT_EQ(1, ring.Count()) << c.name;
        EXPECT_EQ(c.counts ? 1 : 0, gm_.m_retire) << c.name;
        if (c.counts) {
            EXPECT_EQ(c.pos, gm_.toryoPn) << c.name;
        }
    }
}

TEST_F(NetSeat, APeerMoveTheEngineRefusesRaisesTheFatalError) {
    gm_.mode = GAMEMAIN_NET_HOST;
    Seat(1, "123m456p789s1234z");
    Draws("6z");
    E().teban = 1;
    E().kyoku_mode = KYOKU_MODE_TUMO;
    mj_Tilehall_PlayManageFunc(&table_);  // seat 1 draws
    table_.player[1].m_mode2 = 10;
    MahjongNetQue ring(MahjongNetArea::kRecvQue);
    ring.Push(MahjongPacket{MJ_PACKET_MOVE, 1, 1, MJ_TE_TUMO});  // not a winning hand
    NetPlayerTebanProc(&gm_, 1);
    EXPECT_EQ(1, gm_.fatalNetError);
    EXPECT_EQ(0, table_.player[1].m_done);
}

// ---------------------------------------------------------------------------
// Rules and effects
// ---------------------------------------------------------------------------

TEST(TableRules, TheSavedRulesBecomeTheEngineRuleBlockAndTheTimeLimit) {
    struct Case {
        const char* name;
        int rules[12];
        int word, value;
    };
    // rule 0 = 1, 2 = 3, 6 = 3, 9 = 2 in one set; each case reads one word.
    const Case cases[] = {
        {"EastSouth", {1, 0, 3, 0, 0, 0, 3, 1, 0, 2, 0, 0}, MJ_RULE_GAME_LENGTH, 0},
        {"NoRedFives", {1, 0, 3, 0, 0, 0, 3, 1, 0, 2, 0, 0}, MJ_RULE_AKA, 0},
        {"BigWallBreak", {1, 0, 3, 0, 0, 0, 3, 1, 0, 2, 0, 0}, MJ_RULE_WARENE, 2},
        {"Uma2030", {1, 0, 3, 0, 0, 0, 3, 1, 0, 2, 0, 0}, MJ_RULE_UMA, 4},
        {"YakitoriOff", {1, 0, 3, 0, 0, 0, 3, 1, 0, 2, 0, 0}, MJ_RULE_YAKITORI, 0},
        {"EastOnly", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, MJ_RULE_GAME_LENGTH, 1},
        {"AllFivesRed", {0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0}, MJ_RULE_AKA, 3},
        {"Uma510", {0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 0, 0}, MJ_RULE_UMA, 1},
        {"Uma2030FromFour", {0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0, 0}, MJ_RULE_UMA, 4},
        {"NoLimit", {0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0}, MJ_RULE_NO_LIMIT, 1},
        {"Dokasen", {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}, MJ_RULE_DOKASEN, 1},
        {"WallBreak", {0, 0, 0, 0, 0, 0, 5, 1, 0, 0, 0, 0}, MJ_RULE_WARENE, 1},
    };
    for (const Case& c : cases) {
        int32_t block[32];
        int limit = -1;
        BuildRuleBlock(c.rules, block, &limit);
        EXPECT_EQ(c.value, block[c.word]) << c.name;
        EXPECT_EQ(0, limit) << c.name;
    }
    const int limits[][2] = {{0, 0}, {1, 659}, {2, 1259}, {3, 1859}};
    for (const auto& l : limits) {
        int rules[12] = {};
        rules[5] = l[0];
        int32_t block[32];
        int limit = -1;
        BuildRuleBlock(rules, block, &limit);
        EXPECT_EQ(l[1], limit) << "rule 5 = " << l[0];
    }
}

TEST_F(TablePlay, TheHandSlideRunsFrom89DownTo0OverTwentySteps) {
    HandSlideStart(&gm_);
    std::vector<int> offsets;
    bool done = false;
    for (int i = 0; i < 20; ++i) {
        done = HandSlideStep(&gm_);
        offsets.push_back(int(gm_.slideOffset));
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(89, offsets.front());
    EXPECT_EQ(88, offsets[1]);
    EXPECT_EQ(0, offsets.back());
    for (size_t i = 1; i < offsets.size(); ++i) EXPECT_LE(offsets[i], offsets[i - 1]);
}

TEST_F(TablePlay, TheTurnMarkerReplaysOnlyWhenTheTurnSeatChanges) {
    HostTrace::Reset();
    E().teban = 1;
    TurnMarkerStep(&gm_);
    TurnMarkerStep(&gm_);  // a kan and its replacement draw by the same seat
    EXPECT_EQ(1u, Plays("0"));
    E().teban = 2;
    TurnMarkerStep(&gm_);
    EXPECT_EQ(2u, Plays("0"));
}

// The turn marker keeps time while it is shown and stands still once hidden.
TEST_F(TablePlay, ATurnMarkKeepsTimeOnlyWhileShown) {
    HideAllEffects(&gm_);
    E().teban = 0;
    TurnMarkerStep(&gm_);
    ASSERT_FALSE(IsEffectHidden(&gm_, 10, 0));
    CSENode* mark = gm_.layouts[10]->GetNodeById(0);
    const float start = mark->Frame();
    SettleEffects(&gm_);
    SettleEffects(&gm_);
    EXPECT_GT(mark->Frame(), start);
    SetEffectHidden(&gm_, 10, 0, 1);
    ASSERT_TRUE(IsEffectHidden(&gm_, 10, 0));
    const float hidden = mark->Frame();
    SettleEffects(&gm_);
    SettleEffects(&gm_);
    EXPECT_EQ(hidden, mark->Frame());
}

// While every layout stands settled their parts are hidden from a kept list;
// a layout replaced meanwhile (its parts gone with it) has its own new parts
// hidden once they stand at their end, and the old ones are never touched.
TEST_F(TablePlay, SettlingHidesTheNewPartsOfALayoutReplacedWhileAllStoodSettled) {
    HideAllEffects(&gm_);
    FinishAllEffects(&gm_);
    SettleEffects(&gm_);
    SettleEffects(&gm_);
    for (int layout : {5, 0}) {
        SCOPED_TRACE(layout);
        layouts_[layout].reset(new CSE());
        CSENode* part = layouts_[layout]->GetNodeById(layout == 5 ? 30 : 1);
        part->PlayAnimation(HashName("DefaultAnim"));
        SettleEffects(&gm_);
        FinishAllEffects(&gm_);
        ASSERT_FALSE(IsEffectHidden(&gm_, layout, layout == 5 ? 30 : 1));
        for (int f = 0; f < 3; ++f) SettleEffects(&gm_);
        EXPECT_TRUE(IsEffectHidden(&gm_, layout, layout == 5 ? 30 : 1));
        // A part played again is hidden from the kept list once it ends.
        PlayEffect(&gm_, layout, layout == 5 ? 30 : 1, 0, 0, "DefaultAnim");
        FinishAllEffects(&gm_);
        SettleEffects(&gm_);
        EXPECT_TRUE(IsEffectHidden(&gm_, layout, layout == 5 ? 30 : 1));
    }
}

// Every frame the effects' parts at their end are hidden (the host is told
// for each of the 43 watched parts of the plain layouts) and a layout with a
// part still playing is stepped; the hand loop waits while one plays.
TEST_F(TablePlay, APlayedEffectRunsToItsEndAndIsHiddenEveryFrameAfter) {
    auto hides = [] {
        size_t n = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "CSENode::SetVisible" && r.args[1].AsInt() == 1) ++n;
        return n;
    };
    HideAllEffects(&gm_);
    FinishAllEffects(&gm_);
    SettleEffects(&gm_);
    ASSERT_TRUE(AreEffectsIdle(&gm_));
    struct Case {
        int layout, node;
        bool turnMark;  // keeps time while shown, never hidden by settling
    };
    const Case cases[] = {{1, 5, false}, {5, 12, false}, {12, 35, true}, {1, 19, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout * 100 + c.node);
        PlayEffect(&gm_, c.layout, c.node, 0, 0, "DefaultAnim");
        EXPECT_EQ(c.turnMark, AreEffectsIdle(&gm_));
        // The frame the part reaches its end hides it with the others.
        int frames = 0;
        for (bool done = false; !done && frames < 1000; ++frames) {
            HostTrace::Reset();
            SettleEffects(&gm_);
            done = IsEffectDone(&gm_, c.layout, c.node);
            EXPECT_EQ(done || c.turnMark ? 43u : 42u, hides()) << frames;
            EXPECT_EQ(done || c.turnMark, AreEffectsIdle(&gm_)) << frames;
        }
        EXPECT_GT(frames, 10);
        EXPECT_LT(frames, 1000);
        HostTrace::Reset();
        SettleEffects(&gm_);
        EXPECT_EQ(43u, hides());
        SetEffectHidden(&gm_, c.layout, c.node, 1);
    }
}

// The game waits while the in-game menu or the manual is open: a played
// effect stands still until it closes.
TEST_F(TablePlay, EffectsStandStillWhileTheMenuOrTheManualIsOpen) {
    HideAllEffects(&gm_);
    FinishAllEffects(&gm_);
    SettleEffects(&gm_);
    GoTo(GMP_KYOKU, 0);
    for (int32_t GameMain::*open : {&GameMain::menuOpen, &GameMain::manualOpen}) {
        PlayEffect(&gm_, 1, 5, 0, 0, "DefaultAnim");
        CSENode* part = gm_.layouts[1]->GetNodeById(5);
        gm_.*open = 1;
        const float at = part->Frame();
        Frame();
        Frame();
        EXPECT_EQ(at, part->Frame());
        gm_.*open = 0;
        Frame();
        EXPECT_GT(part->Frame(), at);
        FinishAllEffects(&gm_);
        SettleEffects(&gm_);
    }
}

TEST_F(TablePlay, ADrawnHandWithAllOrNoSeatsTenpaiShowsNoPaymentArrows) {
    E().shukyoku_mode = SHUKYOKU_MODE_RYUKYOKU;
    E().ryukyoku_reason = RYUKYOKU_HOWANPAI;
    struct Case {
        int tenpai[4];
        size_t arrows;
    };
    const Case cases[] = {{{1, 1, 1, 1}, 0}, {{0, 0, 0, 0}, 0}, {{1, 0, 0, 0}, 3}, {{1, 1, 0, 0}, 4}};
    for (const Case& c : cases) {
        std::memcpy(E().tenpai, c.tenpai, sizeof E().tenpai);
        HostTrace::Reset();
        SyujuEffectStart(&gm_);
        EXPECT_EQ(c.arrows, Plays()) << c.tenpai[0] << c.tenpai[1] << c.tenpai[2] << c.tenpai[3];
    }
}

// ---------------------------------------------------------------------------
// Statistics and the end of the game
// ---------------------------------------------------------------------------

class TableStats : public TablePlay {
protected:
    void SetUp() override {
        TablePlay::SetUp();
        for (int k = 0; k < 4; ++k) mj_Stats_Set(StatsRecord::kProfile + k, 50);
    }
    // The player won a ron of `fan` fan, `fu` fu on seat 2's discard.
    void OwnRon(int fan, int fu, int base) {
        E().shukyoku_mode = SHUKYOKU_MODE_LON;
        E().agari_cnt = 1;
        E().agari_list[0] = 0;
        E().teban = 2;
        std::memset(&table_.result0, 0, sizeof table_.result0);
        table_.result0.fan = fan;
        table_.result0.hu = fu;
        table_.result0.tensu = base;
        table_.result0.yaku_count = 1;
        table_.result0.yaku[0].id = 1;
        gm_.drawsThisHand = 12;
    }
};

TEST_F(TableStats, AWinCountsItsValueAndMovesStyleZero) {
    struct Case {
        const char* name;
        int fan, fu, base;
        int word;  // the value word
        bool oneFan, twoFan;
        int style0;
    };
    const Case cases[] = {{"OneFan30Fu", 1, 30, 240, 84, true, false, 49},
                          {"ThreeFan40Fu", 3, 40, 1280, 84, false, false, 49},
                          {"Mangan", 5, 30, 2000, 85, false, false, 51},
                          {"ManganByFanAlone", 4, 0, 0, 85, false, false, 51},
                          {"Yakuman", 13, 0, 8000, 89, false, false, 53}};
    for (const Case& c : cases) {
        for (int w = 0; w < StatsRecord::kWords - 1; ++w) mj_Stats_Set(w, 0);
        mj_Stats_Set(StatsRecord::kProfile, 50);
        OwnRon(c.fan, c.fu, c.base);
        AgariSeisekiProc(&gm_);
        EXPECT_EQ(1, mj_Stats_Get(76)) << c.name;
        EXPECT_EQ(1, mj_Stats_Get(82)) << c.name;
        EXPECT_EQ(1, mj_Stats_Get(c.word)) << c.name;
        EXPECT_EQ(c.oneFan ? 1 : 0, mj_Stats_Get(262)) << c.name;
        EXPECT_EQ(c.twoFan ? 1 : 0, mj_Stats_Get(261)) << c.name;
        EXPECT_EQ(c.style0, mj_Stats_Get(StatsRecord::kProfile)) << c.name;
        EXPECT_EQ(0, mj_Stats_Get(78)) << c.name;
    }
}

TEST_F(TableStats, ADrawnHandInRiichiAndTenpaiCountsTheDrawAndTheRiichi) {
    E().shukyoku_mode = SHUKYOKU_MODE_RYUKYOKU;
    E().ryukyoku_reason = RYUKYOKU_HOWANPAI;
    E().tenpai[0] = 1;
    E().player[0].flags |= MJ_FLAG_RICHI;
    AgariSeisekiProc(&gm_);
    EXPECT_EQ(1, mj_Stats_Get(80));
    EXPECT_EQ(1, mj_Stats_Get(272));
    EXPECT_EQ(0, mj_Stats_Get(268));
    EXPECT_EQ(48, mj_Stats_Get(StatsRecord::kProfile + 3));
}

TEST_F(TableStats, StylesStayWithinZeroAndHundred) {
    StyleAdd(1, 500);
    EXPECT_EQ(100, mj_Stats_Get(StatsRecord::kProfile + 1));
    StyleAdd(1, -500);
    EXPECT_EQ(0, mj_Stats_Get(StatsRecord::kProfile + 1));
    StyleAdd(1, -3);
    EXPECT_EQ(0, mj_Stats_Get(StatsRecord::kProfile + 1));
}

TEST_F(TableStats, TheFinalScoreMovesTheParlourPointsNeverBelowZero) {
    mj_ReleSetting_SetPatternRule(0, 0);  // rate 0.1
    struct Case {
        int before, final, after;
    };
    const Case cases[] = {
        {30000, 45000, 34500}, {1000, -50000, 0}, {30000, -14000, 28600}, {99999000, 90000, 99999999}};
    for (const Case& c : cases) {
        mj_SaveSystem_SetMahjongTip(c.before);
        E().final_tensu[0] = c.final;
        InitTipCalc(&gm_);
        EXPECT_EQ(c.after, mj_SaveSystem_GetMahjongTip()) << c.final;
        EXPECT_EQ(c.after, gm_.tipAfter) << c.final;
    }
}

TEST_F(TableStats, TheGameCountsByKindAndOnlyLocalNonEventGamesMoveParlourPoints) {
    struct Case {
        const char* name;
        int mode, event;
        int next;
        int counted, notCounted;
    };
    const Case cases[] = {{"Free", GAMEMAIN_FREE, 0, GMP_TIP, 59, 150},
                          {"League", GAMEMAIN_LEAGUE, 0, GMP_TIP, 150, 59},
                          {"Network", GAMEMAIN_NET_HOST, 0, GMP_FADEOUT, 259, 150},
                          {"Event", GAMEMAIN_FREE, 1, GMP_FADEOUT, 59, 150}};
    for (const Case& c : cases) {
        for (int w = 0; w < StatsRecord::kWords; ++w) mj_Stats_Set(w, 0);
        gm_.mode = c.mode;
        gm_.eventMatch = c.event;
        for (int s = 0; s < 4; ++s) E().final_tensu[s] = 20000 + 10000 * s;  // the player last
        GoTo(GMP_STATS, 0);
        Frame();
        EXPECT_EQ(c.next, gm_.nextScene1) << c.name;
        EXPECT_EQ(1, mj_Stats_Get(c.counted)) << c.name;
        EXPECT_EQ(0, mj_Stats_Get(c.notCounted)) << c.name;
        EXPECT_EQ(1, mj_Stats_Get(c.mode == GAMEMAIN_LEAGUE ? 154 : 63)) << c.name;
        EXPECT_EQ(20000, mj_Stats_Get(70)) << c.name;
    }
    EXPECT_EQ(4, MiniGameRecordsPtr->S32(MiniGameRecords::kMahjongEventPlace));
}

// A tile drawn from the wall drops into place: the drop starts at 10 on the
// frame the tile first shows and counts down a frame at a time.
TEST_F(TablePlay, ADrawnTileDropsOverTenFramesFromTheFrameItShows) {
    Seat(0, "123m456p789s1234z");
    Draws("5z");
    E().teban = 0;
    E().kyoku_mode = KYOKU_MODE_TUMO;
    GoTo(GMP_KYOKU, 1000);
    std::vector<int> counters;
    for (int i = 0; i < 30; ++i) {
        Frame();
        if (E().player[0].drawn && table_.player[0].m_mode2 != 0) counters.push_back(gm_.drawDropCounter);
    }
    ASSERT_GE(counters.size(), 12u);
    EXPECT_EQ((std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}),
              std::vector<int>(counters.begin(), counters.begin() + 12));
    EXPECT_EQ(0, gm_.drawDropSeat);
}

// A story's match starts at the last hand from the points its script set,
// value i for the seat i places after the display seat; a script that set
// none leaves the engine's starting points.
TEST_F(TablePlay, AnEventMatchStartsItsLastHandFromTheScriptsPoints) {
    struct Case {
        const char* name;
        int32_t words[4];
        bool fromScript;
    };
    const Case cases[] = {{"Scripted", {31000, 22000, 18000, 29000}, true}, {"NoneSet", {0, 0, 0, 0}, false}};
    for (const Case& c : cases) {
        MiniGameRecords::SetScriptedMahjong(MiniGameRecordsPtr, 1, c.words);
        gm_.eventMatch = 1;
        gm_.dispSeat = 2;
        GoTo(GMP_GAMEINIT, 0);
        Frame();
        for (int i = 0; i < 4; ++i) {
            const int seat = (2 + i) & 3;
            const int want = c.fromScript ? c.words[i] : E().start_tensu[0];
            EXPECT_EQ(want, E().tensu[seat]) << c.name << " seat " << seat;
            EXPECT_EQ(want, E().start_tensu[seat]) << c.name << " seat " << seat;
            EXPECT_GT(E().tensu[seat], 0) << c.name;
        }
        EXPECT_EQ(3, E().kyoku) << c.name;  // the last hand of the round
    }
    MiniGameRecords::SetScriptedMahjong(MiniGameRecordsPtr, 0, nullptr);
}

TEST_F(TablePlay, TheSettlementCountsEachStepAndSkipsAFinalAdjustmentThatChangesNothing) {
    struct Case {
        const char* name;
        int finalOfSeat1;  // the others' final values equal their placement values
        bool skipPlacing;  // CIRCLE in the middle of the placement count
        bool adjusts;
    };
    // A skipped count leaves the values where it stood: they differ from the
    // final ones, so the final adjustment counts even with nothing to add.
    const Case cases[] = {{"Adjusts", 60000, false, true},
                          {"NothingToAdjust", 37000, false, false},
                          {"SkippedPlacingStillAdjusts", 37000, true, true}};
    for (const Case& c : cases) {
        const int tensu[4] = {20000, 30000, 26000, 22000};
        std::memcpy(E().tensu, tensu, sizeof tensu);
        E().kyotaku = 2;
        const int order[4] = {1, 2, 3, 0};
        std::memcpy(E().rank_order, order, sizeof order);
        E().oka = 0;  // a step whose values do not change
        const int uma[4] = {-10000, 5000, 10000, -5000};
        std::memcpy(E().uma, uma, sizeof uma);
        const int finals[4] = {10000, c.finalOfSeat1, 36000, 17000};
        std::memcpy(E().final_tensu, finals, sizeof finals);
        HostTrace::Reset();
        GoTo(GMP_SETTLE, 0);
        Frame();
        EXPECT_EQ(32000, gm_.settleShown[1]) << c.name;  // the two sticks go to the first
        std::vector<int> subs;
        int counting = 0;
        std::vector<int> placing;  // seat 1 while the placement bonus counts (32000 -> 37000)
        for (int i = 0; i < 2000 && gm_.nextScene1 != GMP_STATS; ++i) {
            const int sub = gm_.m_scene2;
            if (subs.empty() || subs.back() != sub) subs.push_back(sub);
            counting += sub == 2;
            if (sub == 8) placing.push_back(gm_.settleShown[1]);
            const bool confirm = sub == 0 || sub == 3 || sub == 9 || sub == 13;
            const bool skip = c.skipPlacing && sub == 8 && placing.size() == 10;
            Frame((confirm && i % 2) || skip ? uint32_t(kPadCircle) : 0u);
        }
        ASSERT_EQ(GMP_STATS, gm_.nextScene1) << c.name;
        // The trace names every step the settlement moves on to, in order: a
        // pad waits on them to confirm only once a count is over.
        std::vector<int> traced;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "GameMain::Settle") traced.push_back(int(r.args[0].AsInt()));
        subs.push_back(20);  // the step that hands over to the statistics
        EXPECT_EQ(std::vector<int>(subs.begin() + 1, subs.end()), traced) << c.name;
        EXPECT_EQ(30, counting) << c.name;
        EXPECT_EQ(c.adjusts, std::find(subs.begin(), subs.end(), 11) != subs.end()) << c.name;
        EXPECT_EQ(c.finalOfSeat1, gm_.settleShown[1]) << c.name;
        if (c.skipPlacing) {
            EXPECT_LT(placing.back(), 37000) << "the skip keeps the value it stood at";
            continue;
        }
        // The count runs from the step's first values to its last.
        ASSERT_GT(placing.size(), 20u) << c.name;
        EXPECT_LT(placing[1], 33000) << c.name;
        EXPECT_TRUE(std::is_sorted(placing.begin(), placing.end())) << c.name;
        EXPECT_EQ(37000, placing.back()) << c.name;
    }
}

}  // namespace
