// Settlement: payments of a win, nagashi mangan, the exhaustive draw,
// applying the changes to the points, and the final ranking.
#include "scene/tilehall/engine/mj_settle.h"

#include <cstring>

#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"

// Payments are kept well inside 32 bits even for unlimited hands with every
// doubling rule in force.
static const int64_t kMaxPayment = 400000000;

// Narrows a 64-bit amount to 32 bits by saturating it at the limit. Five payments at the limit
// still add up to 2,000,000,000, which fits an int32_t.
static int32_t Clamp(int64_t v) {
    if (v > kMaxPayment) return int32_t(kMaxPayment);
    if (v < -kMaxPayment) return int32_t(-kMaxPayment);
    return int32_t(v);
}

// Rounds up to the next 100 by integer division: 1280 becomes 1300, 1300 stays. The division
// truncates towards zero, so it rounds up only for amounts that are not negative; the win code
// keeps its base at 0 or more.
static int32_t Ceil100(int64_t v) { return Clamp((v + 99) / 100 * 100); }

// Books one payment in d_tensu only; the points themselves move later in mahjongKaten. The two
// doublings are independent and stack: 1000 with warene_x4 set and the dokasen rule matching
// becomes 8000.
void harai_func(int amount, int receiver, int payer) {
    if (!mjValidSeat(receiver) || !mjValidSeat(payer)) return;
    int64_t t = amount;
    mahjong_log("harai_func 1:_tensu=%d\n", int(t));
    // warene is a seat fixed at the dice roll, or -1 when its rule is off, which matches no valid
    // seat. doka_pn below moves on as tiles are drawn, so the two can name different seats.
    if (receiver == E.warene || payer == E.warene) t *= E.warene_x4 ? 4 : 2;
    mahjong_log("harai_func 2:_tensu=%d\n", int(Clamp(t)));
    if (E.rule.word[MJ_RULE_DOKASEN] && (receiver == E.doka_pn || payer == E.doka_pn)) t *= 2;
    int32_t v = Clamp(t);
    mahjong_log("harai_func 3:_tensu=%d\n", v);
    // Both sides use the same clamped value, so the payment adds up to zero even at the limit.
    E.d_tensu[receiver] += v;
    E.d_tensu[payer] -= v;
}

static void TakeSticks(int pn) {
    // A triple ron that ends the hand as a draw settles nothing: the sticks
    // stay on the table for the next hand instead of vanishing.
    if (E.triple_ron) return;
    // d_ribou accumulates over the hand, while d_ribou_2 is the part mahjongKaten still has to pay
    // out. Clearing kyotaku gives all sticks to the first winner settled; a second one on the same
    // discard gets 0.
    E.d_ribou[pn] += 1000 * E.kyotaku;
    E.d_ribou_2[pn] = 1000 * E.kyotaku;
    E.kyotaku = 0;
}

// Evaluates the hand and books payments, honba and sticks; pn2 below 0 means a self-drawn win.
// Payments are added to d_tensu without clearing it, which is left to mahjongAgariCommon.
AgariInfo* _mahjong_agari(int pn, int pn2) {
    MahjongPlayer& p = E.player[pn];
    const uint32_t saved_flags = p.flags;
    int32_t saved_honba[4];
    std::memcpy(saved_honba, E.honba_pay, sizeof(saved_honba));
    std::memset(E.honba_pay, 0, sizeof(E.honba_pay));
    if (pn == E.oya) p.flags |= MJ_FLAG_OYA;
    // The limit is the point where mahjongLiveLeft reaches 0: each kan takes one tile off the live
    // wall, so with one kan it is 121 tiles drawn instead of 122. A win on a kan replacement tile
    // does not count as the last tile.
    if (E.yama_cnt >= 122 - E.kan_cnt && !(p.flags & MJ_FLAG_RINSHAN)) p.flags |= MJ_FLAG_HAITEI;
    mahjong_log("_mahjong_agari 2:rule.dokasen=%d, doka_pn=%d, pn=%d, pn2=%d, teban=%d\n", E.rule.word[MJ_RULE_DOKASEN],
                E.doka_pn, pn, pn2, E.teban);
    AgariInfo* ap = p.drawn ? mahjong_calc(pn, p.drawn) : nullptr;
    if (!ap || ap->tensu <= 0) {
        // Only accepted wins are settled; refuse anything else untouched.
        mahjong_log("役がない？？　なんらかのバグ！！\n");
        p.flags = saved_flags;
        std::memcpy(E.honba_pay, saved_honba, sizeof(saved_honba));
        return nullptr;
    }
    const bool dealer = pn == E.oya;
    int64_t base = ap->tensu;

    // Settles the yaku for which another seat is liable, before the ordinary split. The ids are
    // YAKU_DAISANGEN, YAKU_DAISUUSHII and YAKU_SUUKANTSU.
    for (int i = 0; i < ap->yaku_count && i < AGARI_YAKU_MAX; i++) {
        int id = ap->yaku[i].id;
        int pao = id == 42 ? E.pao_daisangen : id == 44 ? E.pao_daisuushii : id == 50 ? E.pao_suukantsu : -1;
        if (!mjValidSeat(pao) || pao == pn) continue;
        int value = id == 44 ? (dealer ? 96000 : 64000) : (dealer ? 48000 : 32000);
        // On a self-draw the liable seat pays the full value alone. On a discard it shares it half
        // and half with the discarder, and pays both halves if it is the discarder itself.
        if (pn2 < 0) {
            harai_func(value, pn, pao);
        } else {
            harai_func(value / 2, pn, pn2);
            harai_func(value / 2, pn, pao);
        }
        // Takes the settled yaku out of the base, so the split below covers only the rest. With a
        // base of 16000 and a liable daisangen, 8000 is left; with 8000 nothing is left and the
        // later payments are 0.
        base -= id == 44 ? 16000 : 8000;
        if (base < 0) base = 0;
    }

    if (pn2 < 0) {
        for (int s = 0; s < 4; s++) {
            if (s == pn) continue;
            // Each share is rounded on its own: a non-dealer's base of 320 takes 700 from the
            // dealer and 400 from each of the others, 1500 in all.
            harai_func(Ceil100(dealer || s == E.oya ? base * 2 : base), pn, s);
            // Honba goes to its own array, so the doublings in harai_func never touch it.
            E.honba_pay[s] = -100 * E.honba;
        }
        E.honba_pay[pn] = 300 * E.honba;
    } else {
        // The discarder pays all shares in one sum, rounded once: a base of 320 gives 1280, so
        // 1300 for a non-dealer.
        harai_func(Ceil100(base * (dealer ? 6 : 4)), pn, pn2);
        E.honba_pay[pn] = 300 * E.honba;
        E.honba_pay[pn2] = -300 * E.honba;
    }
    TakeSticks(pn);
    return ap;
}

// Makes d_tensu hold this win alone and puts the old values back on refusal. kyoku_total sums the
// payments of several wins in one hand, without honba and sticks.
AgariInfo* mahjongAgariCommon(int pn, int pn2) {
    if (!mjValidSeat(pn) || pn2 == pn || pn2 > 3 || pn2 < -1) return nullptr;
    int32_t saved[4];
    std::memcpy(saved, E.d_tensu, sizeof(saved));
    std::memset(E.d_tensu, 0, sizeof(E.d_tensu));
    AgariInfo* ap = _mahjong_agari(pn, pn2);
    if (!ap) {
        std::memcpy(E.d_tensu, saved, sizeof(saved));
        return nullptr;
    }
    for (int s = 0; s < 4; s++) E.kyoku_total[s] += E.d_tensu[s];
    return ap;
}

// Drops the discard-win flag before the evaluation, since the evaluator reads the player's flags;
// a refusal restores it.
AgariInfo* mahjongAgariTumo(int pn) {
    if (!mjValidSeat(pn)) return nullptr;
    MahjongPlayer& p = E.player[pn];
    const uint32_t saved = p.flags;
    p.flags &= ~MJ_FLAG_LON;
    AgariInfo* ap = mahjongAgariCommon(pn, -1);
    if (!ap) {
        p.flags = saved;
        return nullptr;
    }
    E.yakitori[pn] = 0;
    return ap;
}

// Places the discard in the drawn slot, where _mahjong_agari looks for the winning tile. After an
// accepted win it stays there; a refusal restores slot and flags.
AgariInfo* mahjongAgariLon(int pn, int pn2) {
    if (!mjValidSeat(pn) || !mjValidSeat(pn2) || pn == pn2) return nullptr;
    MahjongPlayer& p = E.player[pn];
    const uint32_t saved_flags = p.flags;
    const int32_t saved_drawn = p.drawn;
    p.flags |= MJ_FLAG_LON;
    p.drawn = E.lon_hai & ~MJ_TILE_TSUMOGIRI;
    AgariInfo* ap = mahjongAgariCommon(pn, pn2);
    if (!ap) {
        p.flags = saved_flags;
        p.drawn = saved_drawn;
        return nullptr;
    }
    E.yakitori[pn] = 0;
    return ap;
}

// A dealer collects 4000 from each seat, 12000 in all; another seat gets 4000 + 2000 + 2000 =
// 8000, before any doubling in harai_func. d_tensu must be cleared by the caller.
void mahjong_nagasi(int pn) {
    for (int s = 0; s < 4; s++) {
        if (s == pn) continue;
        int amount = (pn == E.oya || s == E.oya) ? 4000 : 2000;
        harai_func(amount, pn, s);
        mahjong_log("mahjong_nagasi:pn=%d, i=%d, _tensu=%d\n", pn, s, -E.d_tensu[s]);
        E.honba_pay[s] = -100 * E.honba;
    }
    E.honba_pay[pn] = 300 * E.honba;
    TakeSticks(pn);
    E.yakitori[pn] = 0;
}

void mahjongNagasiCommon(int pn) {
    if (!mjValidSeat(pn)) return;
    std::memset(E.d_tensu, 0, sizeof(E.d_tensu));
    mahjong_nagasi(pn);
    for (int s = 0; s < 4; s++) E.kyoku_total[s] += E.d_tensu[s];
}

// Chooses how the drawn hand ends without moving any points. Seats are listed in turn order from
// the dealer, so a qualifying dealer is entry 0 and survives the cut to one winner.
void mahjongRyukyoku() {
    E.agari_cnt = 0;
    for (int k = 0; k < 4; k++) {
        int s = (E.oya + k) & 3;
        if (!(E.player[s].flags & MJ_FLAG_NO_NAGASHI)) E.agari_list[E.agari_cnt++] = s;
    }
    set_mahjong_mode(MAHJONG_MODE_SHUKYOKU);
    if (E.agari_cnt > 0) {
        if (E.rule.word[MJ_RULE_DOUBLE_RON] == 1) E.agari_cnt = 1;
        if (E.agari_list[0] == E.oya) {
            E.renchan_flag = 1;
            E.renchan += 1;
        }
        E.shukyoku_mode = SHUKYOKU_MODE_NAGASI;
    } else {
        E.shukyoku_mode = SHUKYOKU_MODE_RYUKYOKU;
        E.ryukyoku_reason = RYUKYOKU_HOWANPAI;
    }
}

// The tables are indexed by the number of ready seats: with one, it gains 3000 and the others lose
// 1000 each; with none or four nothing moves. These amounts bypass harai_func, so they are never
// doubled.
void mahjongRyukyokuTenpai() {
    int n = 0;
    for (int s = 0; s < 4; s++) {
        E.tenpai[s] = mahjongTenpaiCheck(s) != 0 ? 1 : 0;
        if (E.tenpai[s]) {
            E.player[s].flags |= MJ_FLAG_OPEN;
            n++;
        }
    }
    static const int kGain[5] = {0, 3000, 1500, 1000, 0};
    static const int kLoss[5] = {0, 1000, 1500, 3000, 0};
    for (int s = 0; s < 4; s++) E.d_tensu[s] = E.tenpai[s] ? kGain[n] : -kLoss[n];
    int rule = E.rule.word[MJ_RULE_RENCHAN];
    // Rule 0 keeps the dealer only when ready, rule 1 always, any other value never.
    E.renchan_flag = rule == 0 ? E.tenpai[E.oya & 3] : rule == 1 ? 1 : 0;
    if (E.renchan_flag) {
        E.renchan += 1;
        mahjong_log("2 renchan=%d\n", E.renchan);
    } else {
        E.renchan = 0;
        mahjong_log("3 renchan=0\n");
    }
}

// Applies the booked changes to the points. Only d_ribou_2 is cleared here, so a second call
// without a new settlement would add d_tensu and honba_pay again.
void mahjongKaten(int mode) {
    mahjong_log("mahjongKaten 1:mode=%d\n", mode);
    for (int s = 0; s < 4; s++) {
        int before = E.tensu[s];
        E.tensu[s] += E.d_tensu[s] + E.honba_pay[s] + E.d_ribou_2[s];
        E.d_ribou_2[s] = 0;
        // Only a fall from 0 or more to below 0 counts; exactly 0 plays on. mode is the seat
        // credited with the chips, and a value outside 0 to 3 credits nobody.
        if (E.rule.word[MJ_RULE_TOBI] == 0 && before >= 0 && E.tensu[s] < 0) {
            E.end_flag = 1;
            if (mode >= 0 && mode < 4 && mode != s) {
                E.chip[mode] += 10;
                E.chip[s] -= 10;
            }
        }
    }
    // Runs after all four seats are updated, because the dealer must lead on the new points. A tie
    // for first is not enough.
    if (E.rule.word[MJ_RULE_AGARIYAME] == 0 && E.kyoku == 3 && E.bakaze >= E.last_bakaze) {
        for (int i = 0; i < E.agari_cnt && i < 4; i++) {
            int w = E.agari_list[i];
            if (w != E.oya) continue;
            bool top = true;
            for (int s = 0; s < 4; s++) top = top && (s == w || E.tensu[w] > E.tensu[s]);
            if (top) {
                E.yame_kanou = 1;
                mahjongSetAgariyame();
            }
        }
        mahjong_log("mahjongKaten:yame_kanou=%d\n", E.yame_kanou);
    }
}

void mahjongKatenPrint(int mode) {
    mahjongKaten(mode);
    mahjongPrintKaten();
}

// C++ division truncates towards zero, so a negative quotient with a remainder is lowered by one:
// -1 / 1000 gives -1, not 0.
static int FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    return int(q);
}

// Ranks the seats with an insertion sort whose strict comparison leaves equal points in seat
// order, so the lower seat number ranks higher.
void mahjongSettleGameEnd() {
    for (int s = 0; s < 4; s++) E.rank_order[s] = s;
    for (int i = 1; i < 4; i++) {
        int s = E.rank_order[i];
        int j = i - 1;
        while (j >= 0 && E.tensu[E.rank_order[j]] < E.tensu[s]) {
            E.rank_order[j + 1] = E.rank_order[j];
            j--;
        }
        E.rank_order[j + 1] = s;
    }
    for (int r = 0; r < 4; r++) E.rank_of[E.rank_order[r]] = r;

    // With a start of 25000 and a return of 30000 this is 20000, credited to first place below.
    E.oka = (E.kaeshi - E.genten) * 4;
    static const int kUma[5][4] = {
        {0, 0, 0, 0},
        {10000, 5000, -5000, -10000},
        {20000, 10000, -10000, -20000},
        {30000, 10000, -10000, -30000},
        {30000, 20000, -20000, -30000},
    };
    int u = E.rule.word[MJ_RULE_UMA];
    if (u < 0 || u > 4) u = 0;
    for (int s = 0; s < 4; s++) E.uma[s] = kUma[u][E.rank_of[s]];

    // Each marked seat pays 10 chips to each unmarked one: with two marked, they lose 20 each and
    // the others gain 20 each. If all or none are marked, nothing moves.
    for (int s = 0; s < 4; s++) {
        if (!E.yakitori[s]) continue;
        for (int t = 0; t < 4; t++) {
            if (E.yakitori[t]) continue;
            E.yakitori_chip[s] -= 10;
            E.yakitori_chip[t] += 10;
        }
    }
    for (int s = 0; s < 4; s++) {
        E.final_tensu[s] = E.tensu[s] + E.uma[s] + 1000 * (E.chip[s] + E.yakitori_chip[s]);
        // Rounds x / 1000 at .6 upwards: 2500 -> 2, 2600 -> 3, -2500 -> -3.
        E.final_score[s] = FloorDiv(int64_t(E.final_tensu[s]) - E.kaeshi + 400, 1000);
    }
    int top = E.rank_order[0];
    E.final_tensu[top] += E.oka + 1000 * E.kyotaku;
    int others = 0;
    for (int s = 0; s < 4; s++) {
        if (s != top) others += E.final_score[s];
    }
    // First place takes the negated sum of the others, so the scores total zero whatever the
    // rounding did: -5, -12 and -30 give 47.
    E.final_score[top] = -others;
}
