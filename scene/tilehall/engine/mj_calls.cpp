// Answers to a discard, own-turn kans with their robbing windows, riichi
// sticks and responsibility for fed yakuman.
#include "scene/tilehall/engine/mj_calls.h"

#include <cstring>

#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_decomp.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_record.h"
#include "scene/tilehall/engine/mj_wall.h"

// Offers a discard or a declared kan to the other three seats, collects their answers and carries
// out the one that takes precedence. The offer makers fill cpk_offer and set one bit per offered
// seat in cpk_cnt2, mahjongRegistCpk clears a seat's bit as it answers, and mahjongExecCpk applies
// the result through do_cpk before mahjongPostCpk or mahjongPostKan moves play on. All of it works
// on the shared record E: teban is the seat whose tile is being answered and sutehai is that tile,
// so both must stand until the answers are applied. Own-turn kans take the same path:
// mahjongListKan finds the candidates, and mahjongNodoKan moves the tiles and either waits for
// robbing answers or executes at once.
static bool WallExhausted() { return E.yama_cnt >= 122 - E.kan_cnt; }
static bool InRichi(int pn) { return (E.player[pn].flags & MJ_FLAG_ANY_RICHI) != 0; }

// Counts red and plain tiles of a kind together, since the mask drops the flags. The drawn tile is
// not in hand[], so a caller that needs it adds it, as mahjongNodoKan does.
static int CountKind(const MahjongPlayer& p, int kind) {
    int n = 0;
    for (int i = 0; i < p.hand_count && i < 16; i++) {
        if ((p.hand[i] & MJ_KIND_MASK) == kind) n++;
    }
    return n;
}

// Matches the whole code, so a plain five and a red five are counted apart. Codes that are no tile
// kind give 0, which lets BuildChiCands ask for k + 1 and k + 2 without checking the end of a
// suit.
static int CountCode(const MahjongPlayer& p, int code) {
    if (!mjIsKind(code & MJ_KIND_MASK)) return 0;
    return mahjongCountTile(p.hand, p.hand_count < 16 ? p.hand_count : 16, code);
}

// Candidates are built into a caller's list so that checking an answer never
// disturbs the list the table layer shows.
static int BuildPonCands(int pn, int32_t out[8][2]) {
    const MahjongPlayer& p = E.player[pn];
    int k = E.sutehai & MJ_KIND_MASK;
    int plain = CountCode(p, k);
    int red = CountCode(p, k | MJ_TILE_RED);
    int n = 0;
    auto add = [&](int a, int b) {
        if (n < 8) {
            out[n][0] = a;
            out[n][1] = b;
            n++;
        }
    };
    // The order fixes the answer codes: candidate i is chosen by CPK_PON + i. Holding two plain
    // and one red gives (k, k) as 0 and (k, red) as 1. With one copy discarded a seat holds at
    // most three, so there are never more than two candidates.
    if (plain >= 2) add(k, k);
    if (plain >= 1 && red >= 1) add(k, k | MJ_TILE_RED);
    if (red >= 2) add(k | MJ_TILE_RED, k | MJ_TILE_RED);
    return n;
}

static int BuildChiCands(int pn, int32_t out[8][2]) {
    const MahjongPlayer& p = E.player[pn];
    int k = E.sutehai & MJ_KIND_MASK;
    int n = 0;
    if (mjSuit(k) == 3) return 0;
    auto add = [&](int a, int b) {
        // Codes outside the kinds (below 1, past 9) never match a hand tile.
        if (n < 8 && CountCode(p, a) > 0 && CountCode(p, b) > 0) {
            out[n][0] = a;
            out[n][1] = b;
            n++;
        }
    };
    const int R = MJ_TILE_RED;
    // The called tile as the highest, middle and lowest of the run. The list order gives the
    // answer code CPK_CHI + i, so a change here changes what a registered answer means.
    const int pairs[3][2] = {{k - 2, k - 1}, {k - 1, k + 1}, {k + 1, k + 2}};
    for (const auto& pr : pairs) {
        int a = pr[0], b = pr[1];
        // For the characters one, k - 2 is -1, and masking a negative code would turn it into some
        // other positive one, so such pairs are dropped first.
        if (a < 1 || b < 1) continue;
        add(a, b);
        // A five can be given up plain or red, and each choice is its own candidate. Calling a 4
        // while holding 3, 5, red 5 and 6 lists 3-5, 3-red 5, 5-6 and red 5-6.
        if (mjNumber(a) == 5) add(a | R, b);
        if (mjNumber(b) == 5) add(a, b | R);
    }
    return n;
}

void mahjongListPon(int pn) {
    if (!mjValidSeat(pn)) return;
    // naki_cand is shared with the chi list, so it holds only what was listed last. do_pon and
    // do_chi list again just before they read it.
    E.pon_cand_count = BuildPonCands(pn, E.naki_cand);
}

void mahjong_list_chi(int pn) {
    if (!mjValidSeat(pn)) return;
    E.chi_cand_count = BuildChiCands(pn, E.naki_cand);
}

int pon_check(int pn) {
    // The last discard cannot be called, and a seat in riichi may not change its hand.
    if (WallExhausted() || InRichi(pn)) return 0;
    int n = CountKind(E.player[pn], E.sutehai & MJ_KIND_MASK);
    if (n < 2) return 0;
    if (n == 2) return CPK_OFFER_PON;
    // No fifth kan: the dead wall holds four replacement tiles, so a fifth kan
    // would get no replacement draw and leave its seat stuck without a tile.
    if (E.kan_cnt >= 4) return CPK_OFFER_PON;
    return CPK_OFFER_PON | CPK_OFFER_KAN;
}

int chi_check(int pn) {
    int k = E.sutehai & MJ_KIND_MASK;
    if (WallExhausted() || mjSuit(k) == 3 || InRichi(pn)) return 0;
    // Only whether a kind is held is asked: a mask, not a count table, as
    // every discard asks it.
    const MahjongPlayer& p = E.player[pn];
    uint64_t held = 0;
    for (int i = 0; i < p.hand_count && i < 16; i++) held |= uint64_t(1) << (p.hand[i] & MJ_KIND_MASK);
    // k - 2 reaches below the table for the characters one.
    auto has = [&](int kind) { return kind >= 1 && kind < 64 && ((held >> kind) & 1) != 0; };
    int n1 = has(k - 2), n2 = has(k - 1), n3 = has(k + 1), n4 = has(k + 2);
    mahjong_log("chi_check:%02x, %02x, n1=%d, n2=%d, n3=%d, n4=%d\n", pn, k, n1, n2, n3, n4);
    // The same three pairs that BuildChiCands tries. With a 3 discarded and 4 and 5 held, n3 and
    // n4 are set and the last test makes the offer.
    if ((n1 && n2) || (n2 && n3) || (n3 && n4)) return CPK_OFFER_CHI;
    return 0;
}

void mahjongMakeCpkOffers() {
    // A seat without an offer cannot register an answer, so its cpk_tbl entry stays at this 0
    // until do_cpk reads it.
    std::memset(E.cpk_offer, 0, sizeof(E.cpk_offer));
    std::memset(E.cpk_tbl, 0, sizeof(E.cpk_tbl));
    E.cpk_cnt2 = 0;
    E.flag_4richi = 0;
    if (E.richi_decl) {
        bool all = true;
        // True when the other three seats are already in riichi as this one declares. Only ron is
        // offered then, because do_cpk ends the hand as a draw if nobody wins.
        for (int i = 1; i < 4; i++) all = all && InRichi((E.teban + i) & 3);
        if (all) E.flag_4richi = 1;
    }
    // The last seat's ron check fills the value tables and the red count,
    // and empties the candidates, whatever it answers: a seat before it
    // whose tiles the counts refuse leaves nothing of its check but the
    // last-tile flag, so its evaluation is not made.
    // Each seat's count answer is asked once (the ron check is told it).
    const int last = (E.teban + 3) & 3;
    // With logging on, last_may is -2 and quick is false, so every seat goes through the full ron
    // check instead of being passed over by its counts.
    const int last_may = mahjong_log_enabled() ? -2 : mahjongMayWinOn(last, E.sutehai, true);
    const bool quick = last_may >= 0;
    for (int i = 1; i < 4; i++) {
        int s = (E.teban + i) & 3;
        int offer = 0;
        const int may = i == 3 ? last_may : quick ? mahjongMayWinOn(s, E.sutehai, true) : -2;
        if (quick && i < 3 && may == 0) {
            if (WallExhausted()) E.player[s].flags |= MJ_FLAG_HAITEI;
        } else if (mahjongLonCheckKnowing(s, may)) {
            offer = CPK_OFFER_LON;
        }
        if (!E.flag_4richi) {
            offer |= pon_check(s);
            // Only the seat after the discarder may call a run.
            if (i == 1) offer |= chi_check(s);
        }
        E.cpk_offer[s] = offer;
        // One bit per seat that still owes an answer: offers to seats 0 and 2 make cpk_cnt2 5.
        if (offer) E.cpk_cnt2 |= 1 << s;
    }
}

void mahjongMakeAnkanOffers() {
    std::memset(E.cpk_offer, 0, sizeof(E.cpk_offer));
    std::memset(E.cpk_tbl, 0, sizeof(E.cpk_tbl));
    E.cpk_cnt2 = 0;
    for (int i = 1; i < 4; i++) {
        int s = (E.teban + i) & 3;
        MahjongPlayer& p = E.player[s];
        uint32_t saved = p.flags;
        // mahjong_calc reads the seat's own flags, so the seat is valued as winning on a robbed
        // kan and its flags are put back right after.
        p.flags |= MJ_FLAG_LON | MJ_FLAG_CHANKAN;
        AgariInfo* ap = mahjong_calc(s, E.sutehai);
        p.flags = saved;
        // A concealed kan is offered only to a hand with value whose first yaku has id 53; other
        // winning hands get no offer. The result is read before the next seat's evaluation
        // replaces it.
        if (ap && ap->tensu > 0 && ap->yaku_count > 0 && ap->yaku[0].id == 53) {
            E.cpk_offer[s] = CPK_OFFER_LON;
            E.cpk_cnt2 |= 1 << s;
        }
    }
}

void mahjongMakeChankanOffers() {
    std::memset(E.cpk_offer, 0, sizeof(E.cpk_offer));
    std::memset(E.cpk_tbl, 0, sizeof(E.cpk_tbl));
    E.cpk_cnt2 = 0;
    for (int i = 1; i < 4; i++) {
        int s = (E.teban + i) & 3;
        MahjongPlayer& p = E.player[s];
        // The flag is set only while lon_check runs. CollectWinners sets it again for a seat that
        // does claim the tile.
        p.flags |= MJ_FLAG_CHANKAN;
        int ok = lon_check(s);
        p.flags &= ~MJ_FLAG_CHANKAN;
        if (ok) {
            E.cpk_offer[s] = CPK_OFFER_LON;
            E.cpk_cnt2 |= 1 << s;
        }
    }
}

// ---------------------------------------------------------------------------
// Answers
// ---------------------------------------------------------------------------
int mahjongIsLegalCpk(int pn, int cpk) {
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU) return 0;
    if (E.kyoku_mode < KYOKU_MODE_SELECT_NAKI || E.kyoku_mode > KYOKU_MODE_KAKAN) return 0;
    // The bit is cleared once a seat has answered, so a second answer from the same seat is
    // refused.
    if (!mjValidSeat(pn) || !(E.cpk_cnt2 & (1 << pn))) return 0;
    int offer = E.cpk_offer[pn];
    int32_t cands[8][2];
    if (cpk == CPK_PASS) return 1;
    if (cpk == CPK_LON) return (offer & CPK_OFFER_LON) != 0;
    if (cpk == CPK_PON || cpk == CPK_PON + 1)
        return (offer & CPK_OFFER_PON) && cpk - CPK_PON < BuildPonCands(pn, cands);
    if (cpk == CPK_KAN) return (offer & CPK_OFFER_KAN) != 0;
    if (cpk >= CPK_CHI && cpk < CPK_CHI + 8) return (offer & CPK_OFFER_CHI) && cpk - CPK_CHI < BuildChiCands(pn, cands);
    return 0;
}

int mahjongRegistCpk(int pn, int cpk) {
    if (!mahjongIsLegalCpk(pn, cpk)) {
        mahjong_log("mahjongRegistCpk:illegal pn=%d, cpk=%d\n", pn, cpk);
        return MJ_ERR_ILLEGAL;
    }
    E.cpk_tbl[pn] = cpk;
    E.cpk_cnt2 &= ~(1 << pn);
    mahjong_log("mahjongRegistCpk 1:pn=%d, cpk=%d, cpk_cnt2=%02x\n", pn, cpk, E.cpk_cnt2);
    // Returns the seats still to answer: with 5 pending, seat 2's answer leaves 1, and 0 means
    // everyone has answered.
    return E.cpk_cnt2;
}

static void CollectWinners() {
    // The list is rebuilt from cpk_tbl each time, so mahjongCheckCpk and do_cpk can both ask
    // without counting a winner twice.
    E.agari_cnt = 0;
    for (int i = 1; i < 4; i++) {
        int s = (E.teban + i) & 3;
        if (E.cpk_tbl[s] != CPK_LON) continue;
        E.agari_list[E.agari_cnt++] = s;
        if (E.kyoku_mode == KYOKU_MODE_ANKAN || E.kyoku_mode == KYOKU_MODE_KAKAN) {
            E.player[s].flags |= MJ_FLAG_CHANKAN;
        }
    }
    // Winners are listed from the seat after teban, so cutting the count to one keeps the nearest.
    // With teban 2 and seats 3 and 1 both claiming, seat 3 remains.
    if (E.agari_cnt > 1 && E.rule.word[MJ_RULE_DOUBLE_RON] == 1) E.agari_cnt = 1;
}

void mahjongCheckCpk() {
    // Works out who would take the tile without moving any: ron first, then pon or kan, then chi
    // from the next seat. cpk_winner stays -1 for a ron, which is told by agari_cnt instead.
    E.cpk_winner = -1;
    CollectWinners();
    if (E.agari_cnt > 0) return;
    for (int i = 1; i < 4; i++) {
        int s = (E.teban + i) & 3;
        // Relies on the pon codes and CPK_KAN being one unbroken range, with the chi codes outside
        // it.
        if (E.cpk_tbl[s] >= CPK_PON && E.cpk_tbl[s] <= CPK_KAN) {
            E.cpk_winner = s;
            return;
        }
    }
    int next = (E.teban + 1) & 3;
    if (E.cpk_tbl[next] >= CPK_CHI) E.cpk_winner = next;
}

void mahjongExecCpk() {
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU || E.kyoku_mode < KYOKU_MODE_SELECT_TE) return;
    do_cpk();
    E.action_flags = 0;
    // A win or a fourth riichi has ended the hand inside do_cpk, so there is no turn left to pass
    // on.
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU) return;
    if (E.kyoku_mode == KYOKU_MODE_SELECT_NAKI) {
        mahjongPostCpk();
    } else {
        mahjongPostKan();
    }
}

static void RemoveFromRiver(int pn) {
    MahjongPlayer& d = E.player[pn];
    // Compares the whole code, flags included, so sutehai must still be exactly as it was put in
    // the river.
    if (d.river_count > 0 && d.river[d.river_count - 1] == E.sutehai) d.river_count--;
}

static void TakeTiles(MahjongPlayer& p, const int32_t* codes, int n) {
    for (int j = 0; j < n; j++) {
        for (int i = 0; i < p.hand_count; i++) {
            if (p.hand[i] == codes[j]) {
                // An emptied slot no longer matches, so two equal codes take two different tiles.
                p.hand[i] = MJ_TILE_EMPTY;
                break;
            }
        }
    }
    // The sort has to bring the emptied slots to the end, because the count is then simply cut by
    // n. Every code passed in must therefore be in the hand.
    mahjongSortTiles(p.hand, p.hand_count);
    p.hand_count -= n;
}

static void PaoCheck(int pn, bool kan) {
    const MahjongPlayer& p = E.player[pn];
    int dragons = 0, winds = 0, kans = 0;
    for (int m = 0; m < p.meld_count; m++) {
        int attr = mahjong_tile_attr[p.meld[m][0] & MJ_KIND_MASK];
        if (attr & MJ_ATTR_DRAGON) dragons++;
        if (attr & MJ_ATTR_WIND) winds++;
        if (p.meld_type[m] >= MJ_MELD_MINKAN) kans++;
    }
    // Reads the newest meld, so it must run after meld_count has gone up and while teban is still
    // the discarder. Requiring that meld to be a dragon keeps a later call of another tile from
    // moving the responsibility to a different seat.
    int last = mahjong_tile_attr[p.meld[p.meld_count - 1][0] & MJ_KIND_MASK];
    if (dragons == 3 && (last & MJ_ATTR_DRAGON)) E.pao_daisangen = E.teban;
    if (winds == 4) E.pao_daisuushii = E.teban;
    if (kan && kans == 4) E.pao_suukantsu = E.teban;
}

void do_chi(int pn, int k) {
    MahjongPlayer& p = E.player[pn];
    mahjong_list_chi(pn);
    if (k < 0 || k >= E.chi_cand_count || p.meld_count >= 4) return;
    int m = p.meld_count;
    // Runs are stored under a pon type, so the type alone does not tell them apart. mahjongListKan
    // and mahjongNodoKan compare the kinds of slots 0 and 1 for that.
    p.meld_type[m] = MJ_MELD_PON;
    p.meld[m][0] = E.sutehai & ~MJ_TILE_TSUMOGIRI;
    p.meld[m][1] = E.naki_cand[k][0];
    p.meld[m][2] = E.naki_cand[k][1];
    p.meld[m][3] = 0;
    TakeTiles(p, E.naki_cand[k], 2);
    p.meld_count++;
    // Drops the kinds this seat had let pass. mahjongPostCpk then marks the called tile's kind for
    // it again.
    std::memset(E.passed[pn], 0, sizeof(E.passed[pn]));
    RemoveFromRiver(E.teban);
    mahjong_log("do_chi:pn=%d, type=%d\n", pn, p.meld_type[m]);
}

void do_pon(int pn, int k) {
    MahjongPlayer& p = E.player[pn];
    mahjongListPon(pn);
    if (k < 0 || k >= E.pon_cand_count || p.meld_count >= 4) return;
    // Distance from discarder to caller, 1 to 3, kept as the meld type and used to place the
    // called tile. With teban 3 and pn 1 it is (1 - 3) & 3 = 2, so the tile goes into the middle
    // slot.
    int r = (pn - E.teban) & 3;
    int m = p.meld_count;
    p.meld_type[m] = r;
    int c = 0;
    for (int slot = 0; slot < 3; slot++) {
        p.meld[m][slot] = slot == r - 1 ? (E.sutehai & ~MJ_TILE_TSUMOGIRI) : E.naki_cand[k][c++];
    }
    p.meld[m][3] = 0;
    mahjong_log("do_pon 1:pn=%d, type=%d\n", pn, r);
    mahjong_log("do_pon 2:sutehai=%02x, p1=%02x, p2=%02x\n", E.sutehai, E.naki_cand[k][0], E.naki_cand[k][1]);
    TakeTiles(p, E.naki_cand[k], 2);
    p.meld_count++;
    std::memset(E.passed[pn], 0, sizeof(E.passed[pn]));
    RemoveFromRiver(E.teban);
    PaoCheck(pn, false);
}

void do_kan(int pn) {
    MahjongPlayer& p = E.player[pn];
    int kind = E.sutehai & MJ_KIND_MASK;
    int first = -1;
    for (int i = 0; i < p.hand_count; i++) {
        if ((p.hand[i] & MJ_KIND_MASK) == kind) {
            first = i;
            break;
        }
    }
    // The three tiles are taken as neighbours starting at first, which holds only for a sorted
    // hand.
    if (first < 0 || first + 2 >= p.hand_count || p.meld_count >= 4) return;
    int r = (pn - E.teban) & 3;
    // The called tile goes first, second or last. A kan called by seat 3 from seat 0 has r = 3, so
    // it uses slot 3 and type 6; types 4 to 6 stay clear of the pon types 1 to 3.
    int called_slot = r == 1 ? 0 : r == 2 ? 1 : 3;
    int m = p.meld_count;
    p.meld_type[m] = r + 3;
    int32_t taken[3] = {p.hand[first], p.hand[first + 1], p.hand[first + 2]};
    int c = 0;
    for (int slot = 0; slot < 4; slot++) {
        p.meld[m][slot] = slot == called_slot ? (E.sutehai & ~MJ_TILE_TSUMOGIRI) : taken[c++];
    }
    TakeTiles(p, taken, 3);
    p.meld_count++;
    std::memset(E.passed[pn], 0, sizeof(E.passed[pn]));
    RemoveFromRiver(E.teban);
    E.player[E.teban].flags |= MJ_FLAG_NO_NAGASHI;
    mahjong_log("do_kan:pn=%d, type=%d\n", pn, p.meld_type[m]);
    PaoCheck(pn, true);
}

void do_cpk() {
    for (int s = 0; s < 4; s++) mahjong_log("do_cpk 1:cpk_tbl[%d]=%d\n", s, E.cpk_tbl[s]);
    CollectWinners();
    if (E.agari_cnt > 0) {
        // An answer is recorded as 0x40 + 16 * seat + code, so seat 2's codes start from 0x60.
        // Only answers that are carried out are recorded.
        for (int i = 0; i < E.agari_cnt; i++) mahjongPutPif(0x40 + 16 * E.agari_list[i] + CPK_LON);
        // The first winner in the list, the one nearest after the discarder, decides renchan.
        if (E.agari_list[0] == E.oya) {
            E.renchan_flag = 1;
            E.renchan += 1;
        } else {
            E.renchan_flag = 0;
            E.renchan = 0;
        }
        // Can hold only when the double ron rule has not already cut the list to one winner.
        if (E.rule.word[MJ_RULE_TRIPLE_RON] == 1 && E.agari_cnt == 3) {
            E.triple_ron = 1;
            E.renchan_flag = E.renchan = 0;
        }
        E.lon_hai = E.sutehai;
        set_mahjong_mode(MAHJONG_MODE_SHUKYOKU);
        E.shukyoku_mode = SHUKYOKU_MODE_LON;
        return;
    }
    if (E.richi_decl) {
        // Nobody won on the riichi discard: the stick goes on the table.
        E.tensu[E.teban] -= 1000;
        E.d_ribou[E.teban] -= 1000;
        E.kyotaku += 1;
        E.richi_decl = 0;
        E.player[E.teban].flags &= ~MJ_FLAG_RICHI_PENDING;
        mahjong_log("d_ribou[%d]=%d\n", E.teban, E.d_ribou[E.teban]);
        bool all = true;
        for (int s = 0; s < 4; s++) all = all && InRichi(s);
        if (all) {
            set_mahjong_mode(MAHJONG_MODE_SHUKYOKU);
            E.shukyoku_mode = SHUKYOKU_MODE_RYUKYOKU;
            E.ryukyoku_reason = RYUKYOKU_4RICHI;
            return;
        }
    }
    E.cpk_winner = -1;
    for (int i = 1; i < 4; i++) {
        int s = (E.teban + i) & 3;
        int code = E.cpk_tbl[s];
        // A discard plus two held copies leaves one of the four, so at most one seat can pon or
        // kan and the order of this search does not matter.
        if (code == CPK_PON || code == CPK_PON + 1) {
            mahjongPutPif(0x40 + 16 * s + code);
            do_pon(s, code - CPK_PON);
            E.cpk_winner = s;
            break;
        }
        if (code == CPK_KAN) {
            mahjongPutPif(0x40 + 16 * s + code);
            do_kan(s);
            E.cpk_winner = s;
            break;
        }
    }
    if (E.cpk_winner < 0) {
        int next = (E.teban + 1) & 3;
        int code = E.cpk_tbl[next];
        // Reached only when no pon or kan was carried out. Chi codes are taken to be the highest
        // ones, so no upper bound is tested.
        if (code >= CPK_CHI) {
            mahjongPutPif(0x40 + 16 * next + code);
            do_chi(next, code - CPK_CHI);
            E.cpk_winner = next;
        }
    }
    if (E.cpk_winner < 0 && E.kyoku_mode == KYOKU_MODE_KAKAN) {
        // An added kan nobody robbed: its tile is furiten for everyone until their next draw.
        for (int s = 0; s < 4; s++) E.passed[s][E.sutehai & MJ_KIND_MASK] = 1;
    }
}

void mahjongPostCpk() {
    if (E.kyoku_mode != KYOKU_MODE_SELECT_NAKI) return;
    mahjong_log("mahjongPostCpk:teban=%d, sutehai=%02x\n", E.teban, E.sutehai);
    // Every seat but the discarder let the tile pass (a caller included).
    mahjongMarkFuriten(E.teban, E.sutehai);
    int caller = E.cpk_winner;
    if (caller >= 0) {
        // A called discard costs both discarder and caller the nagashi chance; an uncalled one
        // costs the discarder only if it is not a terminal or honour.
        E.player[E.teban].flags |= MJ_FLAG_NO_NAGASHI;
        E.player[caller].flags |= MJ_FLAG_NO_NAGASHI;
    } else if (!mjIsYaochu(E.sutehai)) {
        E.player[E.teban].flags |= MJ_FLAG_NO_NAGASHI;
    }
    if (caller < 0) {
        E.teban = (E.teban + 1) & 3;
        E.kyoku_mode = KYOKU_MODE_TUMO;
        return;
    }
    // Any call breaks ippatsu and the first-turn state for all four seats.
    for (int s = 0; s < 4; s++) E.player[s].flags &= ~(MJ_FLAG_IPPATSU | MJ_FLAG_FIRST);
    // The turn moves only now, since the furiten and nagashi marks above need the discarder in
    // teban.
    E.teban = caller;
    // A kan still needs its replacement tile, while a pon or chi goes straight to a discard
    // without a draw.
    if (E.cpk_tbl[caller] == CPK_KAN) {
        mahjongPostKan();
    } else {
        E.kyoku_mode = KYOKU_MODE_SELECT_TE;
    }
}

// ---------------------------------------------------------------------------
// Own-turn kans
// ---------------------------------------------------------------------------
int mahjongRichiKanAllowed(int pn, int kind) {
    if (!mjValidSeat(pn)) return 0;
    const MahjongPlayer& p = E.player[pn];
    // In riichi only the tile just drawn may complete a kan, not four tiles held since before.
    if (!p.drawn || (p.drawn & MJ_KIND_MASK) != kind) return 0;
    if (p.hand_count == 13 && nine_gates_distance(p.hand) <= 2) return 0;
    MahjongPlayer before = p;
    // Both decompositions leave the drawn tile out and run on copies, so the seat's record is not
    // touched. A 13-tile hand is compared with its 10 concealed tiles plus the kan.
    before.drawn = 0;
    int n_before = mahjong_decompose_hand(&before);
    MahjongPlayer after = before;
    if (after.meld_count >= 4) return 0;
    int m = after.meld_count;
    int c = 0;
    for (int i = 0; i < after.hand_count && c < 3; i++) {
        if ((after.hand[i] & MJ_KIND_MASK) == kind) {
            after.meld[m][c++] = after.hand[i];
            after.hand[i] = MJ_TILE_EMPTY;
        }
    }
    if (c != 3) return 0;
    after.meld[m][3] = p.drawn;
    after.meld_type[m] = MJ_MELD_ANKAN;
    after.meld_count++;
    mahjongSortTiles(after.hand, after.hand_count);
    after.hand_count -= 3;
    int n_after = mahjong_decompose_hand(&after);
    // The kan is allowed only if setting the triplet aside leaves the result of
    // mahjong_decompose_hand unchanged.
    return n_before == n_after;
}

void mahjongListKan() {
    // Emptied before the early returns, so a turn without a possible kan leaves no old candidates
    // for mahjongNodoKan.
    E.kan_cand_count = 0;
    if (!mjValidSeat(E.teban)) return;
    const MahjongPlayer& p = E.player[E.teban];
    if (!p.drawn || WallExhausted()) return;
    // No fifth kan: there is no fifth replacement tile, so the declarer would
    // be left without a tile to discard.
    if (E.kan_cnt >= 4) return;
    // Kinds by bit (the 34 kinds are codes below 64), asked only of the
    // kinds held and tried in code order.
    const int n = p.hand_count < 16 ? p.hand_count : 16;
    uint8_t counts[64] = {};
    uint64_t held = 0;
    // The extra round, i == n, takes in the drawn tile.
    for (int i = 0; i <= n; i++) {
        const int k = (i < n ? p.hand[i] : p.drawn) & MJ_KIND_MASK;
        counts[k]++;
        held |= uint64_t(1) << k;
    }
    uint64_t pons = 0;
    for (int m = 0; m < p.meld_count && m < 4; m++) {
        // Types 1 to 3 also cover runs; equal kinds in the first two slots leave only triplets.
        if (p.meld_type[m] >= 1 && p.meld_type[m] <= 3 &&
            (p.meld[m][0] & MJ_KIND_MASK) == (p.meld[m][1] & MJ_KIND_MASK)) {
            pons |= uint64_t(1) << (p.meld[m][0] & MJ_KIND_MASK);
        }
    }
    static const uint64_t kKinds = [] {
        uint64_t m = 0;
        for (int k : mahjong_kinds) m |= uint64_t(1) << k;
        return m;
    }();
    bool richi = InRichi(E.teban);
    // Takes the lowest set bit each round and clears it. The kKinds mask drops codes that are no
    // tile, such as an emptied slot.
    for (uint64_t b = held & kKinds; b; b &= b - 1) {
        const int k = __builtin_ctzll(b);
        // Four held make a concealed kan; a single one joins an own pon of the same kind.
        if (!(counts[k] == 4 || (counts[k] == 1 && ((pons >> k) & 1)))) continue;
        if (richi && !mahjongRichiKanAllowed(E.teban, k)) continue;
        if (E.kan_cand_count < 4) E.kan_cand[E.kan_cand_count++] = k;
        E.action_flags |= MJ_ACT_KAN;
    }
}

void mahjongNodoKan(int cand) {
    if (cand < 0 || cand >= E.kan_cand_count || !mjValidSeat(E.teban)) return;
    MahjongPlayer& p = E.player[E.teban];
    int kind = E.kan_cand[cand];
    // Decide the kind of kan before touching the hand.
    int held = CountKind(p, kind) + ((p.drawn & MJ_KIND_MASK) == kind ? 1 : 0);
    int pon = -1;
    for (int j = 0; j < p.meld_count && j < 4; j++) {
        if (p.meld_type[j] >= 1 && p.meld_type[j] <= 3 && (p.meld[j][0] & MJ_KIND_MASK) == kind &&
            (p.meld[j][1] & MJ_KIND_MASK) == kind) {
            pon = j;
        }
    }
    const bool ankan = held == 4;
    // A concealed kan needs a free meld slot, while an added kan reuses the slot of its pon.
    if (ankan ? p.meld_count >= 4 : (held != 1 || pon < 0)) return;
    if (p.drawn) {
        // The drawn tile joins the hand before the sort, so that the tiles of the kind lie side by
        // side from first on.
        p.hand[p.hand_count++] = p.drawn;
        p.drawn = 0;
    }
    mahjongSortTiles(p.hand, p.hand_count);
    // Answers of the last discard must not carry over into this window.
    std::memset(E.cpk_offer, 0, sizeof(E.cpk_offer));
    std::memset(E.cpk_tbl, 0, sizeof(E.cpk_tbl));
    E.cpk_cnt2 = 0;
    int first = 0;
    while (first < p.hand_count && (p.hand[first] & MJ_KIND_MASK) != kind) first++;
    if (ankan) {
        mahjong_log("mahjongNodoKan 2:暗カン hai=%02x\n", kind);
        p.flags |= MJ_FLAG_NO_NAGASHI;
        int m = p.meld_count;
        p.meld_type[m] = MJ_MELD_ANKAN;
        for (int i = 0; i < 4; i++) p.meld[m][i] = p.hand[first + i];
        TakeTiles(p, p.meld[m], 4);
        p.meld_count++;
        // With any other rule value no window opens: kyoku_mode stays as it is and the cleared
        // cpk_cnt2 lets the kan be carried out at once.
        if (E.rule.word[MJ_RULE_ANKAN_ROB] == 0) {
            E.sutehai = kind;
            mahjongMakeAnkanOffers();
            E.kyoku_mode = KYOKU_MODE_ANKAN;
        }
    } else {
        mahjong_log("mahjongNodoKan 5:加槓 hai=%02x\n", kind);
        // Pon types 1 to 3 become 8 to 10, which keeps the seat the pon came from readable in the
        // type.
        p.meld_type[pon] += 7;
        p.meld[pon][3] = p.hand[first];
        // The robbing check and any ron take their tile from sutehai, so the added tile is put
        // there with its red flag kept.
        E.sutehai = p.hand[first];
        int32_t code = p.hand[first];
        TakeTiles(p, &code, 1);
        mahjongMakeChankanOffers();
        E.kyoku_mode = KYOKU_MODE_KAKAN;
    }
    // With offers open the kan waits for mahjongRegistCpk answers; with none it is carried out
    // here.
    if (E.cpk_cnt2 != 0) return;
    mahjongExecCpk();
}
