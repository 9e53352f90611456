// Game and hand state machine: starting a game and a hand, drawing, the turn
// seat's actions and moving on to the next hand.
#include "scene/tilehall/engine/mj_game.h"

#include <cstring>

#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_record.h"
#include "scene/tilehall/engine/mj_settle.h"
#include "scene/tilehall/engine/mj_wall.h"

static const char* ModeName(int mode) {
    static const char* const names[] = {"MAHJONG_MODE_NONE", "MAHJONG_MODE_KYOKU", "MAHJONG_MODE_SHUKYOKU",
                                        "MAHJONG_MODE_SELECT_YAME", "MAHJONG_MODE_END"};
    return mode >= 0 && mode < 5 ? names[mode] : "?";
}

void set_mahjong_mode(int mode) {
    if (E.mahjong_mode == mode) return;
    mahjong_log("set_mahjong_mode:%s(%d)==>%s(%d)\n", ModeName(E.mahjong_mode), E.mahjong_mode, ModeName(mode), mode);
    E.mahjong_mode = mode;
}

static void EndHand(int shukyoku_mode, int reason) {
    set_mahjong_mode(MAHJONG_MODE_SHUKYOKU);
    E.shukyoku_mode = shukyoku_mode;
    if (reason) E.ryukyoku_reason = reason;
}

void mahjongResetMode() { set_mahjong_mode(MAHJONG_MODE_NONE); }

void mahjongInitGame(const MahjongRules* rules) {
    E.rule = *rules;
    std::memset(E.player, 0, sizeof(E.player));
    set_mahjong_mode(MAHJONG_MODE_KYOKU);
    E.kyoku_mode = KYOKU_MODE_INIT;
    E.bakaze = E.kyoku = E.honba = E.renchan = E.kyotaku = E.end_flag = 0;
    E.agari_yame = E.yame_kanou = 0;
    E.last_bakaze = E.rule.word[MJ_RULE_GAME_LENGTH] == 1 ? 0 : 1;
    E.dice[0] = E.dice[1] = 1;
    E.genten = 30000 - 5000 * E.rule.word[MJ_RULE_GENTEN];
    E.kaeshi = 30000 - 5000 * E.rule.word[MJ_RULE_KAESHI];
    for (int pn = 0; pn < 4; pn++) {
        E.tensu[pn] = E.genten;
        E.chip[pn] = 0;
        E.yakitori_chip[pn] = 0;
        E.yakitori[pn] = E.rule.word[MJ_RULE_YAKITORI] != 0 ? 1 : 0;
    }
    mahjong_log("mahjongInitGame:seed=%08x\n", mahjong_get_seed());
    mahjongInitPif();
    E.pif_cnt = 0;
}

void mahjongClearKyoku() {
    mahjong_log("mahjongInitKyoku:seed=%08x, pif_cnt=%d\n", mahjong_get_seed(), E.pif_cnt);
    set_mahjong_mode(MAHJONG_MODE_KYOKU);
    E.kyoku_mode = KYOKU_MODE_HAIPAI;
    E.richi_decl = 0;
    std::memset(E.cpk_offer, 0, sizeof(E.cpk_offer));
    std::memset(E.cpk_tbl, 0, sizeof(E.cpk_tbl));
    E.cpk_cnt2 = 0;
    E.cpk_winner = -1;
    E.ryukyoku_reason = 0;
    E.renchan_flag = 0;
    E.sutehai = 0;
    E.kan_cnt = 0;
    E.yame_kanou = 0;
    E.agari_yame = 0;
    E.agari_cnt = 0;
    E.triple_ron = 0;
    E.flag_4richi = 0;
    E.action_flags = 0;
    E.oya = E.kyoku & 3;
    std::memset(E.player, 0, sizeof(E.player));
    std::memset(E.tenpai, 0, sizeof(E.tenpai));
}

void mahjongInitKyoku() {
    mahjongClearKyoku();
    int d0 = mahjong_rand_range(6) + 1;
    int d1 = mahjong_rand_range(6) + 1;
    mahjongSetDice(d0, d1);
    mahjong_log("dice[0]=%d, dice[1]=%d\n", E.dice[0], E.dice[1]);
    mahjong_log("oya=%d, warene=%d, doka_pn=%d, doka_cnt=%d\n", E.oya, E.warene, E.doka_pn, E.doka_cnt);
}

void mahjongStartKyoku() {
    mahjongInitKyoku();
    mahjongBuildWall();
    mahjongHaipai();
}

// ---------------------------------------------------------------------------
// Drawing and the post-draw checks
// ---------------------------------------------------------------------------
void mahjongTumo() {
    // Outside a hand, or while the seat still holds its drawn tile, a draw
    // would overwrite that tile and lose it from the game (a corrupted hand).
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU || !mjValidSeat(E.teban)) return;
    MahjongPlayer& p = E.player[E.teban];
    if (p.drawn != 0) return;
    if (E.yama_cnt >= 122 - E.kan_cnt) {
        mahjongRyukyoku();
        return;
    }
    mahjongAdvanceDrawPos();
    p.drawn = E.yama[E.yama_cnt++];
    mahjongCreateYamaInfo();
    mahjong_log("mahjongTumo:teban=%d, pai=%s, agari_pai=%s\n", E.teban, mahjongTileName(p.drawn),
                (E.action_flags & MJ_ACT_TUMO) ? mahjongTileName(p.drawn) : "");
    E.kyoku_mode = KYOKU_MODE_SELECT_TE;
    mahjongCheckAfterTumo();
    E.richi_decl = 0;
    // Temporary furiten ends with a new draw; in riichi it lasts the hand.
    mahjongClearPassed(E.teban);
}

void mahjongRinshanTumo() {
    // The k-th kan draws yama[136 - k]; there are only four replacement tiles.
    if (E.kan_cnt < 1 || E.kan_cnt > 4 || !mjValidSeat(E.teban)) return;
    MahjongPlayer& p = E.player[E.teban];
    p.drawn = E.yama[136 - E.kan_cnt];
    p.flags |= MJ_FLAG_RINSHAN;
    mahjong_log("mahjongRinshanTumo:teban=%d, pai=%s\n", E.teban, mahjongTileName(p.drawn));
    E.kyoku_mode = KYOKU_MODE_SELECT_TE;
    mahjongCheckAfterTumo();
    E.richi_decl = 0;
}

// The riichi check's trials will be made (and leave the value tables, the
// red count and the candidates of their own).
static bool RichiTrialsFollow() {
    const MahjongPlayer& p = E.player[E.teban];
    for (int m = 0; m < p.meld_count; m++) {
        if (p.meld_type[m] != MJ_MELD_ANKAN) return false;
    }
    return !(p.flags & MJ_FLAG_ANY_RICHI) && 122 - E.yama_cnt - E.kan_cnt >= 4 &&
           (E.tensu[E.teban] >= 1000 || E.rule.word[MJ_RULE_TOBI] != 0);
}

// trials_follow: the riichi check comes next; a draw the counts refuse then
// leaves nothing of its calculation that the check's trials do not
// overwrite, so it is not made.
static void CheckTumoAgari(bool trials_follow) {
    MahjongPlayer& p = E.player[E.teban];
    if (!p.drawn) return;
    p.flags &= ~MJ_FLAG_LON;
    if (E.yama_cnt >= 122 - E.kan_cnt && !(p.flags & MJ_FLAG_RINSHAN)) p.flags |= MJ_FLAG_HAITEI;
    if (trials_follow && !mahjong_log_enabled() && RichiTrialsFollow() &&
        mahjongMayWinOn(E.teban, p.drawn, false) == 0)
        return;
    AgariInfo* ap = mahjong_calc(E.teban, p.drawn);
    if (ap && ap->tensu > 0) {
        E.action_flags |= MJ_ACT_TUMO;
        E.agari_tensu[E.teban] = ap->tensu;
    }
}

void mahjongCheckTumoAgari() { CheckTumoAgari(false); }

void mahjongCheckRichi() {
    std::memset(E.richi_ok, 0, sizeof(E.richi_ok));
    MahjongPlayer& p = E.player[E.teban];
    if (!p.drawn) return;
    for (int m = 0; m < p.meld_count; m++) {
        if (p.meld_type[m] != MJ_MELD_ANKAN) return;
    }
    if (p.flags & MJ_FLAG_ANY_RICHI) return;
    if (122 - E.yama_cnt - E.kan_cnt < 4) return;
    if (E.tensu[E.teban] < 1000 && E.rule.word[MJ_RULE_TOBI] == 0) return;

    uint32_t ready_slots = 0;
    if (mahjongRichiTrials(E.teban, &ready_slots)) {
        for (int i = 0; i <= p.hand_count && i < 16; i++) {
            if (!((ready_slots >> i) & 1)) continue;
            E.richi_ok[i] = 1;
            E.action_flags |= MJ_ACT_RICHI;
        }
        return;
    }

    const MahjongPlayer saved = p;
    // The trials' value tables are all the same: filled once when the trials
    // that cannot be ready are told apart (they are answered without a test).
    const uint32_t may = mahjongDiscardsMayComplete(&p);
    const bool told = may != ~0u;
    if (told) {
        p.flags = (saved.flags | MJ_FLAG_RICHI) & ~(MJ_FLAG_LON | MJ_FLAG_FIRST);
        mahjongSetValueTables(E.teban, 1);
        p = saved;
    }
    // Throwing an equal tile (red five included) leaves the same sorted hand:
    // its answer is reused.
    int32_t thrown[17];
    bool ready[17];
    int tried = 0;
    for (int i = 0; i <= saved.hand_count && i < 16; i++) {
        const int32_t tile = i < saved.hand_count ? saved.hand[i] : saved.drawn;
        int j = 0;
        while (j < tried && thrown[j] != tile) ++j;
        if (j == tried) {
            // The hand after discarding slot i (the last slot is the drawn tile).
            // Left unsorted: the ready test reads the tiles' counts only.
            if (i < saved.hand_count) p.hand[i] = saved.drawn;
            p.drawn = 0;
            p.flags = (saved.flags | MJ_FLAG_RICHI) & ~(MJ_FLAG_LON | MJ_FLAG_FIRST);
            thrown[tried] = tile;
            if (told && !((may >> i) & 1)) {
                // What its ready test would leave: its red fives and no reading.
                E.aka_count = mahjongStripRed(&p);
                E.agari_cand_count = 0;
                ready[tried] = false;
            } else {
                ready[tried] = mahjongTenpaiCheckTables(E.teban, !told && tried == 0) > 1;
            }
            ++tried;
            p = saved;
        }
        if (ready[j]) {
            E.richi_ok[i] = 1;
            E.action_flags |= MJ_ACT_RICHI;
        }
    }
}

void mahjongCheckKyushu() {
    const MahjongPlayer& p = E.player[E.teban];
    if (!(p.flags & MJ_FLAG_FIRST) || !p.drawn) return;
    int32_t counts[64] = {};
    mahjongCountKinds(p.hand, p.hand_count, counts);
    counts[p.drawn & MJ_KIND_MASK]++;
    int kinds = 0;
    for (int k : mahjong_yaochu_kinds) {
        if (counts[k] > 0) kinds++;
    }
    if (kinds > 8) E.action_flags |= MJ_ACT_KYUSHU;
}

void mahjongCheckAfterTumo() {
    E.action_flags = 0;
    CheckTumoAgari(true);
    mahjongCheckRichi();
    mahjongListKan();
    mahjongCheckKyushu();
}

void mahjong_set_selectable(int restrict_richi) {
    std::memset(E.selectable, 0, sizeof(E.selectable));
    if (!mjValidSeat(E.teban)) return;
    const MahjongPlayer& p = E.player[E.teban];
    int n = mahjong_tehai_count(E.teban);
    for (int i = 0; i < n && i < 16; i++) {
        if (p.flags & MJ_FLAG_ANY_RICHI) {
            E.selectable[i] = (i == n - 1) ? 1 : 0;
        } else if (!restrict_richi) {
            E.selectable[i] = 1;
        } else {
            E.selectable[i] = E.richi_ok[i];
        }
    }
}

// ---------------------------------------------------------------------------
// The turn seat's actions
// ---------------------------------------------------------------------------
int mahjongIsLegalMove(int te) {
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU || E.kyoku_mode != KYOKU_MODE_SELECT_TE || !mjValidSeat(E.teban)) {
        return 0;
    }
    const MahjongPlayer& p = E.player[E.teban];
    int n = mahjong_tehai_count(E.teban);
    if (te >= 0 && te < 16) {
        if (te >= n) return 0;
        // A seat in riichi can only let the drawn tile go.
        if (p.flags & MJ_FLAG_ANY_RICHI) return p.drawn != 0 && te == n - 1;
        return 1;
    }
    if (te >= MJ_TE_RICHI && te < MJ_TE_RICHI + 16) {
        int slot = te - MJ_TE_RICHI;
        return p.drawn != 0 && slot < n && (E.action_flags & MJ_ACT_RICHI) && E.richi_ok[slot];
    }
    if (te == MJ_TE_TUMO) return (E.action_flags & MJ_ACT_TUMO) != 0;
    if (te >= MJ_TE_KAN && te < MJ_TE_KAN + 3) {
        return (E.action_flags & MJ_ACT_KAN) && te - MJ_TE_KAN < E.kan_cand_count;
    }
    if (te == MJ_TE_KYUSHU) return (E.action_flags & MJ_ACT_KYUSHU) != 0;
    return 0;
}

int mahjongMove(int te) {
    // A move the offers do not allow (a peer's packet or a stale decision)
    // is refused unexecuted: carried out, it would break the hand's tiles.
    if (!mahjongIsLegalMove(te)) {
        mahjong_log("mahjongMove:illegal te=%d, teban=%d, kyoku_mode=%d\n", te, E.teban, E.kyoku_mode);
        return MJ_ERR_ILLEGAL;
    }
    mahjongPutPif(te > 255 ? te - 224 : te);
    if (te <= 255) {
        if (te & MJ_TE_RICHI) {
            E.richi_decl = 1;
            te &= ~MJ_TE_RICHI;
        }
        mahjongSuteru(te);
    } else if (te == MJ_TE_TUMO) {
        mahjongNodoTumo();
    } else if (te < MJ_TE_KYUSHU) {
        mahjongNodoKan(te - MJ_TE_KAN);
    } else {
        EndHand(SHUKYOKU_MODE_RYUKYOKU, RYUKYOKU_9HAI);
    }
    return MJ_OK;
}

void mahjongSuteru(int slot) {
    MahjongPlayer& p = E.player[E.teban];
    if (!p.drawn) {
        // Just called: the last concealed tile stands in for the drawn one.
        if (p.hand_count <= 0) return;
        p.hand_count -= 1;
        p.drawn = p.hand[p.hand_count];
    } else if (slot == p.hand_count) {
        p.drawn |= MJ_TILE_TSUMOGIRI;
    }
    if (slot < 0 || slot > p.hand_count) slot = p.hand_count;
    // The drawn tile takes the last slot and changes place with the chosen one.
    p.hand[p.hand_count] = p.hand[slot];
    p.hand[slot] = p.drawn;
    int32_t chosen = p.hand[p.hand_count];
    if (slot == p.hand_count) chosen = p.drawn;
    mahjongSortTiles(p.hand, p.hand_count);
    p.hand[p.hand_count] = 0;
    p.drawn = 0;
    E.sutehai = chosen;
    if (p.river_count < 40) p.river[p.river_count++] = chosen;
    mahjong_log("mahjongSuteru 2:sutehai=%02x\n", E.sutehai);

    mahjongPostSuteru();
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU) return;
    mahjongMakeCpkOffers();
    E.kyoku_mode = KYOKU_MODE_SELECT_NAKI;
    if (E.cpk_cnt2 != 0) return;
    if (E.flag_4richi) return;  // the caller resolves it: four riichi
    mahjongExecCpk();
}

void mahjongPostSuteru() {
    MahjongPlayer& p = E.player[E.teban];
    if ((p.flags & MJ_FLAG_FIRST) && ((E.teban - E.oya) & 3) == 3) {
        int first = E.player[0].river_count > 0 ? E.player[0].river[0] & MJ_KIND_MASK : 0;
        bool same = (mahjong_tile_attr[first] & MJ_ATTR_WIND) != 0;
        for (int s = 1; s < 4 && same; s++) {
            same = E.player[s].river_count > 0 && (E.player[s].river[0] & MJ_KIND_MASK) == first;
        }
        if (same) EndHand(SHUKYOKU_MODE_RYUKYOKU, RYUKYOKU_4FU);
    }
    p.flags &= ~(MJ_FLAG_RINSHAN | MJ_FLAG_IPPATSU);
    if (E.richi_decl) {
        p.richi_index = p.river_count - 1;
        if (p.flags & MJ_FLAG_FIRST) {
            p.flags &= ~MJ_FLAG_RICHI;
            p.flags |= MJ_FLAG_WRICHI | MJ_FLAG_IPPATSU | MJ_FLAG_RICHI_PENDING;
        } else {
            p.flags |= MJ_FLAG_RICHI | MJ_FLAG_IPPATSU | MJ_FLAG_RICHI_PENDING;
        }
    }
    p.flags &= ~MJ_FLAG_FIRST;
}

void mahjongNodoTumo() {
    if (E.agari_cnt < 4) E.agari_list[E.agari_cnt++] = E.teban;
    if (E.teban == E.oya) {
        E.renchan_flag = 1;
        E.renchan += 1;
    } else {
        E.renchan_flag = 0;
        E.renchan = 0;
    }
    EndHand(SHUKYOKU_MODE_TUMO, 0);
}

void mahjongPostKan() {
    E.kan_cnt += 1;
    // A standing kan ends every ippatsu and the first go-around.
    for (int s = 0; s < 4; s++) E.player[s].flags &= ~(MJ_FLAG_IPPATSU | MJ_FLAG_FIRST);
    int seats = 0;
    for (int s = 0; s < 4; s++) {
        const MahjongPlayer& p = E.player[s];
        for (int m = 0; m < p.meld_count && m < 4; m++) {
            if (p.meld_type[m] >= MJ_MELD_MINKAN) {
                seats++;
                break;
            }
        }
    }
    if (E.kan_cnt > 3 && seats >= 2) {
        EndHand(SHUKYOKU_MODE_RYUKYOKU, RYUKYOKU_4KAN);
        return;
    }
    mahjongRinshanTumo();
}

void mahjongSetAgariyame() { E.agari_yame = 1; }

void mahjongNextKyoku() {
    E.pif_cnt += 1;
    if (E.pif_cnt > 63) E.end_flag = 1;
    mahjong_log("mahjongNextKyoku 1:renchan_flag=%d, honba=%d, renchan=%d\n", E.renchan_flag, E.honba, E.renchan);
    bool last = !(E.kyoku < 3 || E.bakaze < E.last_bakaze);
    if (!E.end_flag && !E.agari_yame && (E.renchan_flag || !last)) {
        if (E.renchan_flag) {
            E.honba += 1;
            mahjong_log("mahjongNextKyoku 2:honba=%d\n", E.honba);
        } else {
            E.honba = E.shukyoku_mode == SHUKYOKU_MODE_RYUKYOKU ? E.honba + 1 : 0;
            E.kyoku += 1;
            if (E.kyoku > 3) {
                E.kyoku = 0;
                E.bakaze += 1;
            }
            mahjong_log("mahjongNextKyoku 3:bakaze=%d, kyoku=%d, honba=%d\n", E.bakaze, E.kyoku, E.honba);
        }
        set_mahjong_mode(MAHJONG_MODE_KYOKU);
        E.kyoku_mode = KYOKU_MODE_INIT;
    } else {
        mahjong_log("mahjongNextKyoku 4:end_flag=%d, agari_yame=%d\n", E.end_flag, E.agari_yame);
        set_mahjong_mode(MAHJONG_MODE_END);
    }
}
