// Plays whole games through the engine's public operations the way the table
// layer does, choosing among the legal moves and answers at random, and keeps
// what each hand recorded so it can be replayed.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "common/bytes/Bytes.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_record.h"
#include "scene/tilehall/engine/mj_settle.h"

namespace mjdrive {

// The amount a game must preserve at each step. A player who stakes a stick drops from 25000 to
// 24000 while the table gains one stick worth 1000, so the sum stays the same.
inline int PointTotal() {
    const MahjongEngine& e = g_mahjong;
    return e.tensu[0] + e.tensu[1] + e.tensu[2] + e.tensu[3] + 1000 * e.kyotaku;
}

// Taken after settlement and before the engine moves to the next hand. The calls are the answer
// rounds that had a winner.
struct HandEnd {
    int32_t tensu[4];
    int32_t kyotaku;
    int shukyoku_mode;
    int ryukyoku_reason;
    int winners;
    int calls;
};

// Chances in percent that a player takes an option when it is legal.
struct Policy {
    int aim = 80;  // discard by a simple hand-building rule instead of at random
    int call = 50;
    int win = 90;
    // Used twice: for a kan on the player's own turn, and as a second hurdle when a kan was picked
    // as the answer to a discard.
    int kan = 60;
    int riichi = 60;
};

class Driver {
public:
    Driver(uint32_t seed, Policy policy) : rng_(seed), policy_(policy) {}

    std::vector<HandEnd> ends;
    // Filled only when a game has run to its end; a game stopped by a failed check leaves it
    // untouched.
    uint8_t record[PIF_ALL_SIZE];
    int illegal_refused = 0;

    // The settlement of a finished hand, as the table layer drives it.
    static void SettleHand() {
        // Needs no driver object, because replaying a recorded hand uses it as well. The win is
        // worked out first and the points are moved by the call after it.
        MahjongEngine& e = g_mahjong;
        switch (e.shukyoku_mode) {
            case SHUKYOKU_MODE_TUMO:
                ASSERT_NE(nullptr, mahjongAgariTumo(e.teban));
                mahjongKaten(e.teban);
                break;
            case SHUKYOKU_MODE_LON:
                // Several players can win on one discard; each is settled in turn against the
                // discarder, who is still the turn seat.
                for (int i = 0; i < e.agari_cnt; i++) {
                    int w = e.agari_list[i];
                    ASSERT_NE(nullptr, mahjongAgariLon(w, e.teban));
                    // With three winners the hands are evaluated but no points move; the hand is
                    // then relabelled as a draw and the flag cleared.
                    if (!e.triple_ron) mahjongKaten(w);
                }
                if (e.triple_ron) {
                    e.ryukyoku_reason = RYUKYOKU_3LON;
                    e.triple_ron = 0;
                }
                break;
            case SHUKYOKU_MODE_NAGASI:
                for (int i = 0; i < e.agari_cnt; i++) {
                    mahjongNagasiCommon(e.agari_list[i]);
                    mahjongKaten(e.agari_list[i]);
                }
                break;
            default:
                // Only the exhaustive draw pays between ready and unready hands. Other draws leave
                // the points alone.
                if (e.ryukyoku_reason == RYUKYOKU_HOWANPAI) {
                    mahjongRyukyokuTenpai();
                    mahjongKaten(5);
                }
                break;
        }
    }

    // Steps the engine one operation at a time: the mode decides whether a hand is running, over
    // or the game finished, and within a hand its phase picks the operation. The total is checked
    // before each step and again after settlement, so a lost point is caught close to its cause.
    void PlayGame(const MahjongRules& rules) {
        MahjongEngine& e = g_mahjong;
        mahjongResetMode();
        mahjongInitGame(&rules);
        const int total = PointTotal();
        int calls = 0;
        // The bound ends a game that no longer progresses; the mode check after the loop tells
        // that from a real ending.
        for (int guard = 0; guard < 200000; guard++) {
            ASSERT_EQ(total, PointTotal()) << "hand " << e.pif_cnt << " step " << guard;
            if (e.mahjong_mode == MAHJONG_MODE_END) break;
            if (e.mahjong_mode == MAHJONG_MODE_SHUKYOKU) {
                SettleHand();
                ASSERT_EQ(total, PointTotal()) << "settling hand " << e.pif_cnt;
                HandEnd end;
                std::memcpy(end.tensu, e.tensu, sizeof end.tensu);
                end.kyotaku = e.kyotaku;
                end.shukyoku_mode = e.shukyoku_mode;
                end.ryukyoku_reason = e.ryukyoku_reason;
                end.winners = e.agari_cnt;
                end.calls = calls;
                ends.push_back(end);
                calls = 0;
                mahjongNextKyoku();
                continue;
            }
            switch (e.kyoku_mode) {
                case KYOKU_MODE_INIT:
                    mahjongStartKyoku();
                    break;
                case KYOKU_MODE_HAIPAI:
                case KYOKU_MODE_TUMO:
                    mahjongTumo();
                    break;
                case KYOKU_MODE_SELECT_TE:
                    TurnAction();
                    break;
                default:
                    // While answers are pending they are collected; the mask is then empty and the
                    // next pass resolves them. The winner is read between choosing it and carrying
                    // out its call.
                    if (e.cpk_cnt2 != 0) {
                        Answers();
                    } else {
                        mahjongCheckCpk();
                        if (e.cpk_winner >= 0) calls++;
                        mahjongExecCpk();
                    }
                    break;
            }
            // A fatal check inside a helper returns only from that helper, so the game has to be
            // stopped here.
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_EQ(MAHJONG_MODE_END, e.mahjong_mode);
        mahjongSettleGameEnd();
        EXPECT_EQ(0, e.final_score[0] + e.final_score[1] + e.final_score[2] + e.final_score[3]);
        // The number of hands is written into the engine's record before it is copied, so the copy
        // carries it too.
        WriteS32LE(e.pif + PIF_COUNT, e.pif_cnt);
        std::memcpy(record, e.pif, sizeof record);
    }

private:
    std::mt19937 rng_;
    Policy policy_;

    // Draws 0 to 99, so 30 accepts 0 to 29, 0 never accepts and 100 always does. Taking a plain
    // remainder of mt19937, whose output the standard fixes, gives the same choices for a seed
    // with any library.
    bool Chance(int pct) { return int(rng_() % 100) < pct; }
    int Pick(const std::vector<int>& v) { return v[rng_() % v.size()]; }

    // Collects all legal moves first and then chooses in order of priority: win, abortive draw,
    // kan, riichi, plain discard. An option that is turned down falls through to the next, ending
    // at a discard, which must always exist.
    void TurnAction() {
        std::vector<int> discards, riichi, kans;
        int tumo = 0, kyushu = 0;
        // A riichi is coded as its base plus the slot of the tile discarded with it, so both kinds
        // are tried per slot.
        for (int te = 0; te < 16; te++) {
            if (mahjongIsLegalMove(te)) discards.push_back(te);
            if (mahjongIsLegalMove(MJ_TE_RICHI + te)) riichi.push_back(MJ_TE_RICHI + te);
        }
        for (int te = MJ_TE_KAN; te < MJ_TE_KAN + 3; te++) {
            if (mahjongIsLegalMove(te)) kans.push_back(te);
        }
        tumo = mahjongIsLegalMove(MJ_TE_TUMO);
        kyushu = mahjongIsLegalMove(MJ_TE_KYUSHU);
        ASSERT_FALSE(discards.empty());
        int te;
        if (tumo && Chance(policy_.win)) {
            te = MJ_TE_TUMO;
        } else if (kyushu && Chance(30)) {
            te = MJ_TE_KYUSHU;
        } else if (!kans.empty() && Chance(policy_.kan)) {
            te = Pick(kans);
        } else if (!riichi.empty() && Chance(policy_.riichi)) {
            te = Pick(riichi);
        } else if (Chance(policy_.aim)) {
            te = AimedDiscard(discards);
        } else {
            te = Pick(discards);
        }
        if (!tumo && Chance(5)) {
            // A false self-draw claim is refused and changes nothing.
            ASSERT_EQ(MJ_ERR_ILLEGAL, mahjongMove(MJ_TE_TUMO));
            illegal_refused++;
        }
        // The move was chosen before the false claim was tried, so its acceptance also shows that
        // the refusal left the turn intact.
        ASSERT_EQ(MJ_OK, mahjongMove(te)) << te;
    }

    // Keeps pairs and neighbours, and among the least useful tiles prefers one
    // whose discard leaves a ready hand with value.
    int AimedDiscard(const std::vector<int>& discards) {
        const MahjongEngine& e = g_mahjong;
        const MahjongPlayer& p = e.player[e.teban];
        int32_t tiles[16];
        int n = 0;
        // Stops at 15 to keep a place for the drawn tile. That tile goes last, so an index in this
        // array is also the discard's move number.
        for (int i = 0; i < p.hand_count && n < 15; i++) tiles[n++] = p.hand[i];
        if (p.drawn) tiles[n++] = p.drawn;
        int32_t counts[64] = {};
        mahjongCountKinds(tiles, n, counts);
        // Neighbour lookups can run past either end of the table; such kinds count as absent.
        auto at = [&](int k) { return k > 0 && k < 64 ? counts[k] : 0; };
        std::vector<std::pair<int, int>> scored;
        for (int te : discards) {
            if (te >= n) continue;
            int k = tiles[te] & MJ_KIND_MASK;
            // A higher score means a more useful tile. A pair gives 4 * (2 - 1) = 4; a lone five
            // beside a four and a seven gives 0 + 2 + 1 = 3. Suit 3 earns nothing for neighbours,
            // as honours form no runs.
            int v = 4 * (at(k) - 1);
            if (mjSuit(k) != 3) v += 2 * (at(k - 1) > 0) + 2 * (at(k + 1) > 0) + (at(k - 2) > 0) + (at(k + 2) > 0);
            // The random part stays below 16, so it only breaks ties: a score of 3 reaches at most
            // 63, still under the 64 of a score of 4.
            scored.push_back({v * 16 + int(rng_() % 16), te});
        }
        if (scored.empty()) return Pick(discards);
        std::sort(scored.begin(), scored.end());
        WaitEntry waits[MAHJONG_WAIT_MAX];
        // Only the four least useful tiles are tried, in order, and the first that leaves a wait
        // is taken; otherwise the least useful one goes.
        for (size_t i = 0; i < scored.size() && i < 4; i++) {
            if (mahjongSimulateDiscardWaits(e.teban, scored[i].second, waits) > 0) return scored[i].second;
        }
        return scored[0].second;
    }

    // Gives one answer for each seat still pending. A win is kept apart from the other calls
    // because it has its own chance and comes first; a seat that takes neither passes.
    void Answers() {
        MahjongEngine& e = g_mahjong;
        for (int s = 0; s < 4; s++) {
            if (!(e.cpk_cnt2 & (1 << s))) continue;
            std::vector<int> calls;
            bool ron = false;
            for (int c = 1; c < 13; c++) {
                if (!mahjongIsLegalCpk(s, c)) continue;
                if (c == CPK_LON) {
                    ron = true;
                } else {
                    calls.push_back(c);
                }
            }
            if (!ron && Chance(10)) {
                // The refused claim must not use up the seat's answer, so the pending mask has to
                // stay as it was.
                int before = e.cpk_cnt2;
                ASSERT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(s, CPK_LON));
                ASSERT_EQ(before, e.cpk_cnt2);
                illegal_refused++;
            }
            int code = CPK_PASS;
            if (ron && Chance(policy_.win)) {
                code = CPK_LON;
            } else if (!calls.empty() && Chance(policy_.call)) {
                code = Pick(calls);
                // A kan that fails its own chance is replaced by the lowest legal call, which is
                // the kan again if nothing lower was legal.
                if (code == CPK_KAN && !Chance(policy_.kan)) code = calls[0];
            }
            ASSERT_GE(mahjongRegistCpk(s, code), 0);
        }
    }
};

// Replays hand `index` of a game record with settlement; the result is the
// last trace result (0 after a complete hand).
inline int ReplayHand(const uint8_t* record, int index) {
    MahjongEngine& e = g_mahjong;
    e.pif_cnt = index;
    // Hands lie one after another in blocks of equal size behind the record's header, so the index
    // alone finds the block.
    const uint8_t* rec = record + PIF_KYOKU + index * PIF_KYOKU_SIZE;
    if (mahjongInitTraceKyoku(rec) != MJ_OK) return MJ_TRACE_BAD;
    int r;
    // Advances one recorded step at a time; zero or a negative result ends the replay, and the
    // bound stops one that never gets there.
    for (int guard = 0; guard < 200; guard++) {
        r = mahjong_trace_forward(rec, 1);
        if (r <= 0) break;
    }
    if (r != MJ_TRACE_END) return r;
    // Draws are not recorded: the exhaustive draw follows from the wall.
    if (e.mahjong_mode == MAHJONG_MODE_KYOKU && e.kyoku_mode == KYOKU_MODE_TUMO) mahjongTumo();
    // Only drawn hands are settled here, which include the special win on a drawn hand; hands
    // ended by a win on a tile are left as the trace put them.
    if (e.mahjong_mode == MAHJONG_MODE_SHUKYOKU &&
        (e.shukyoku_mode == SHUKYOKU_MODE_NAGASI || e.shukyoku_mode == SHUKYOKU_MODE_RYUKYOKU)) {
        Driver::SettleHand();
    }
    return r;
}

}  // namespace mjdrive
