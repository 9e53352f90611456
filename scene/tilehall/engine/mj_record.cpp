// The game record written while a game is played, and the replay of one hand
// from its record through the same engine operations.
#include "scene/tilehall/engine/mj_record.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_score.h"
#include "scene/tilehall/engine/mj_settle.h"
#include "scene/tilehall/engine/mj_wall.h"

// Keeps a byte record of each hand in E.pif and plays a hand back from such a record. In play,
// mahjongInitPif writes the game's heading, mahjongStartPifKyoku stores a hand's starting state
// and mahjongPutPif appends its actions, all at index E.pif_cnt; an index out of range gives null
// and nothing is recorded. For a replay, mahjongInitTraceKyoku must first check the record and
// restore the start. Then each mahjong_trace_forward call reads on from E.trace_pos and drives the
// normal draw, move and call functions, with E.trace_naki carrying over that a call has just been
// made.
uint8_t* mahjongPifKyoku(int index) {
    if (index < 0 || index >= PIF_KYOKU_MAX) return nullptr;
    return E.pif + PIF_KYOKU + index * PIF_KYOKU_SIZE;
}

namespace {
const uint8_t* s_pif_names = nullptr;
const uint8_t* s_pif_word = nullptr;
}  // namespace

// Only the pointers are kept, so the buffers must still be valid when mahjongInitPif reads them. A
// null pointer leaves its area zero.
void mahjongSetPifSource(const uint8_t* names, const uint8_t* word) {
    s_pif_names = names;
    s_pif_word = word;
}

// E.rule must be set beforehand, because the rule words are copied from it; mahjongInitGame keeps
// this order.
void mahjongInitPif() {
    // Cleared a kilobyte at a time: one string store over the whole 16 KB is
    // counted byte by byte against the budget of the game's first frame,
    // pieces of this size are cleared with wide stores.
    for (size_t at = 0; at < sizeof(E.pif); at += 1024)
        std::memset(E.pif + at, 0, sizeof(E.pif) - at < 1024 ? sizeof(E.pif) - at : 1024);
    WriteS32LE(E.pif + 0, 0);
    for (int i = 0; i < MJ_RULE_WORDS; i++) WriteS32LE(E.pif + PIF_RULES + 4 * i, E.rule.word[i]);
    // Each name area as 16 sixteen-bit units.
    if (s_pif_names) {
        for (int i = 0; i < 4 * 16; i++)
            WriteU16LE(E.pif + PIF_NAMES + 2 * i, ReadU16LE(s_pif_names + 2 * i));
    }
    if (s_pif_word) WriteS32LE(E.pif + PIF_HOST_WORD, ReadS32LE(s_pif_word));
    WriteS32LE(E.pif + PIF_COUNT, 0);
}

// From the low bit up: bakaze 2 bits, kyoku 2, honba, renchan and kyotaku 6 each, yakitori 4, dice
// 3 each. Bakaze 1, kyoku 2, honba 3, dice 4 and 5 and the rest zero give 0xB0000039. A count of
// 64 would wrap to 0. mahjongInitTraceKyoku unpacks the same layout, so the two must change
// together.
static uint32_t PackHandWord() {
    uint32_t w = uint32_t(E.bakaze & 3) | uint32_t(E.kyoku & 3) << 2 | uint32_t(E.honba & 63) << 4 |
                 uint32_t(E.renchan & 63) << 10 | uint32_t(E.kyotaku & 63) << 16;
    for (int s = 0; s < 4; s++) {
        if (E.yakitori[s]) w |= 1u << (22 + s);
    }
    w |= uint32_t(E.dice[0] & 7) << 26 | uint32_t(E.dice[1] & 7) << 29;
    return w;
}

// Needs the finished wall and the scores as they stand before the hand's first action, since a
// replay starts from exactly these. Clearing the record also drops actions left from an earlier
// use.
void mahjongStartPifKyoku() {
    uint8_t* rec = mahjongPifKyoku(E.pif_cnt);
    if (!rec) return;
    std::memset(rec, 0, PIF_KYOKU_SIZE);
    WriteU32LE(rec + PK_PACKED, PackHandWord());
    WriteS32LE(rec + PK_ACT_CNT, 0);
    for (int s = 0; s < 4; s++) WriteS32LE(rec + PK_TENSU + 4 * s, E.tensu[s]);
    for (int i = 0; i < 136; i++) rec[PK_YAMA + i] = uint8_t(E.yama[i]);
}

// Appends one action byte to the current hand. Moves above 255 arrive from mahjongMove already
// lowered by 224 to fit the byte.
void mahjongPutPif(int te) {
    uint8_t* rec = mahjongPifKyoku(E.pif_cnt);
    if (!rec) return;
    int32_t act = ReadS32LE(rec + PK_ACT_CNT);
    mahjong_log("mahjongPutPif:te=%02x, pif_cnt=%d, pfp->act_cnt=%d\n", te, E.pif_cnt, act);
    if (act < 0 || act >= PK_ACT_MAX) return;  // recording of this hand has stopped
    if (act == PK_ACT_MAX - 1) {
        // The last byte marks the cut so a replay knows the hand goes on unrecorded.
        rec[PK_ACT + act] = PK_ACT_CUT;
        // The full count makes later calls return at the check above, so nothing can follow the
        // cut mark.
        WriteS32LE(rec + PK_ACT_CNT, PK_ACT_MAX);
        mahjong_log("mahjongPutPif:record full, pif_cnt=%d\n", E.pif_cnt);
        return;
    }
    rec[PK_ACT + act] = uint8_t(te);
    WriteS32LE(rec + PK_ACT_CNT, act + 1);
}

// ---------------------------------------------------------------------------
// Replay
// ---------------------------------------------------------------------------
static bool ValidWallByte(int b) {
    int kind = b & MJ_KIND_MASK;
    // A bit outside the kind and red fields, such as a discard mark, has no place in a wall.
    if (b & ~(MJ_KIND_MASK | MJ_TILE_RED)) return false;
    if (!mjIsKind(kind)) return false;
    // Red is accepted on the fives of the number suits alone.
    return !(b & MJ_TILE_RED) || (kind < 0x30 && mjNumber(kind) == 5);
}

// Far more than four players' points in any game, and far from int's ends.
constexpr int32_t kRecordScoreLimit = 10000000;

// Run before the engine state is touched, so a refused record leaves the current hand as it was.
static bool ValidRecord(const uint8_t* rec) {
    int32_t act = ReadS32LE(rec + PK_ACT_CNT);
    if (act < 0 || act > PK_ACT_MAX) return false;
    uint32_t w = ReadU32LE(rec + PK_PACKED);
    int d0 = (w >> 26) & 7, d1 = (w >> 29) & 7;
    // The three-bit fields can also hold 0 and 7, which no die shows.
    if (d0 < 1 || d0 > 6 || d1 < 1 || d1 > 6) return false;
    // Scores far past any a game reaches overflowed the settlement's sums
    // (a damaged save's score near INT_MIN): such a record is refused.
    for (int s = 0; s < 4; s++) {
        const int32_t tensu = ReadS32LE(rec + PK_TENSU + 4 * s);
        if (tensu < -kRecordScoreLimit || tensu > kRecordScoreLimit) return false;
    }
    int counts[64] = {};
    for (int i = 0; i < 136; i++) {
        int b = rec[PK_YAMA + i];
        if (!ValidWallByte(b)) return false;
        // Red fives count with the plain ones because the mask drops the red bit. As a set has 34
        // kinds, 136 tiles with at most four of a kind means exactly four of each.
        if (++counts[b & MJ_KIND_MASK] > 4) return false;
    }
    return true;
}

// Puts the engine at the start of the recorded hand, dealt and with the dealer to act. The rules
// are not part of a hand's record, so E.rule must already be those of the recorded game.
int mahjongInitTraceKyoku(const uint8_t* rec) {
    if (!rec || !ValidRecord(rec)) {
        mahjong_log("mahjongInitTraceKyoku:bad record\n");
        return MJ_ERR_ILLEGAL;
    }
    mahjong_log("mahjongInitTraceKyoku 1:pif_cnt=%d\n", E.pif_cnt);
    if (uint8_t* own = mahjongPifKyoku(E.pif_cnt)) {
        // rec must not point at this same record, which is cleared before rec is copied.
        std::memset(own, 0, PIF_KYOKU_SIZE);
        // The replayed hand records itself again into the cleared record.
        std::memcpy(own + PK_PACKED, rec + PK_PACKED, 4);
        // Scores and wall are copied as one block, so PK_YAMA must directly follow the 16 bytes at
        // PK_TENSU. The action count stays zero and grows again as mahjongMove records the
        // replayed moves.
        std::memcpy(own + PK_TENSU, rec + PK_TENSU, 16 + 136);
    }
    uint32_t w = ReadU32LE(rec + PK_PACKED);
    E.bakaze = w & 3;
    E.kyoku = (w >> 2) & 3;
    E.honba = (w >> 4) & 63;
    E.renchan = (w >> 10) & 63;
    E.kyotaku = (w >> 16) & 63;
    for (int s = 0; s < 4; s++) E.yakitori[s] = (w >> (22 + s)) & 1;
    // Comes after the unpacking because it derives E.oya from E.kyoku. It leaves the unpacked
    // counters alone, and unlike mahjongInitKyoku it rolls no dice, so the generator does not
    // move.
    mahjongClearKyoku();
    mahjongSetDice((w >> 26) & 7, (w >> 29) & 7);
    mahjongCreateYamaInfo();
    for (int s = 0; s < 4; s++) E.tensu[s] = ReadS32LE(rec + PK_TENSU + 4 * s);
    mahjong_log("mahjongInitTraceKyoku 2:tensu[0]=%d, tensu[1]=%d, tensu[2]=%d, tensu[3]=%d\n", E.tensu[0], E.tensu[1],
                E.tensu[2], E.tensu[3]);
    // The recorded wall takes the place of a shuffled one and must be complete before the deal.
    for (int i = 0; i < 136; i++) E.yama[i] = rec[PK_YAMA + i];
    mahjongDeal();
    E.teban = E.oya;
    E.trace_pos = 0;
    E.trace_naki = 0;
    return MJ_OK;
}

// The replay functions take any record pointer, so the count is clamped here: a negative one ends
// the replay at once, and an oversized one cannot lead reads past the action area.
static int ActCount(const uint8_t* rec) {
    int32_t act = ReadS32LE(rec + PK_ACT_CNT);
    return act < 0 ? 0 : act > PK_ACT_MAX ? PK_ACT_MAX : act;
}

// The high digit is the seat plus 4 and the low digit the call code: 0x62 is seat 2 with code 2.
static bool IsAnswerByte(int b) { return b >= 0x40 && b < 0x80; }

// Settles a ron winner of the replayed hand once.
static void SettleLon(int seat, int settle) {
    // With settle zero the replay moves the tiles without scoring the win.
    if (!settle || !mjValidSeat(seat)) return;
    for (int i = 0; i < E.agari_cnt && i < 4; i++) {
        // The seat must be among the listed winners, so mahjongExecCpk has to run first. Returning
        // after the match settles a seat once even if it is listed twice.
        if (E.agari_list[i] != seat) continue;
        if (AgariInfo* ap = mahjongAgariLon(seat, E.teban)) agari_shori(ap, seat, E.teban);
        return;
    }
}

// Answers to a discard or a kan, as recorded: ron bytes (one per winner) or
// one call, or nothing when every seat passed.
static int ReplayAnswers(const uint8_t* rec, int settle) {
    int end = ActCount(rec);
    // A seat left at zero counts as having passed.
    std::memset(E.cpk_tbl, 0, sizeof(E.cpk_tbl));
    int pos = E.trace_pos;
    if (pos < end && IsAnswerByte(rec[PK_ACT + pos])) {
        int b = rec[PK_ACT + pos];
        int seat = b / 16 - 4, code = b & 15;
        if (code == CPK_LON) {
            // Every winner of a multiple ron answers before anything is executed.
            for (int p = pos; p < end && IsAnswerByte(rec[PK_ACT + p]) && (rec[PK_ACT + p] & 15) == CPK_LON; p++) {
                int s = rec[PK_ACT + p] / 16 - 4;
                // Each answer is checked against the offers made for this discard, so a byte that
                // does not fit the position stops the replay.
                if (!mahjongIsLegalCpk(s, CPK_LON)) return MJ_TRACE_BAD;
                E.cpk_tbl[s] = CPK_LON;
            }
            // Steps over the first ron byte only, although all winners are in the table by now.
            // With ron bytes of seats 1 and 3, this call returns MJ_TRACE_LON + 1 and the next
            // mahjong_trace_forward finds the second byte and returns MJ_TRACE_LON + 3.
            E.trace_pos = pos + 1;
            mahjong_log("CPK_STAT_LON:pn=%d, teban=%d, sutehai=%02x\n", seat, E.teban, E.sutehai);
            // The answers come from the record, so no offer is left waiting for a player.
            E.cpk_cnt2 = 0;
            mahjongCheckCpk();
            mahjongExecCpk();
            // The winning tile goes into the drawn slot without its discard mark, where LogWin
            // prints it after the hand.
            E.player[seat].drawn = E.lon_hai & ~MJ_TILE_TSUMOGIRI;
            SettleLon(seat, settle);
            return MJ_TRACE_LON + seat;
        }
        if (!mahjongIsLegalCpk(seat, code)) return MJ_TRACE_BAD;
        E.cpk_tbl[seat] = code;
        E.trace_pos = pos + 1;
        // Tells the next step that the seat now in turn came there by a call and must not draw.
        E.trace_naki = 1;
    }
    E.cpk_cnt2 = 0;
    mahjongCheckCpk();
    mahjongExecCpk();
    return MJ_TRACE_MOVED;
}

// Replays one step: a draw if one is due, the recorded move and the answers to it. A further
// winner of a multiple ron is a step of its own.
int mahjong_trace_forward(const uint8_t* rec, int settle) {
    if (!rec) return MJ_TRACE_BAD;
    int end = ActCount(rec);
    mahjong_log("mahjong_trace_forward 01:pif_cnt=%d, act_cnt=%d, pfp->act_cnt=%d\n", E.pif_cnt, E.trace_pos, end);
    if (E.trace_pos >= end) return MJ_TRACE_END;
    int b = rec[PK_ACT + E.trace_pos];
    // The position is not advanced, so repeated calls keep reporting the cut.
    if (b == PK_ACT_CUT) return MJ_TRACE_CUT;
    E.trace_pos++;
    if (b >= 0x40) {
        mahjong_log("next lon\n");
        int seat = b / 16 - 4;
        // Only a further winner of the ron just replayed may stand here.
        if (!IsAnswerByte(b) || (b & 15) != CPK_LON) return MJ_TRACE_BAD;
        // The hand must already have ended by ron; an answer byte at any other point means the
        // record and the engine disagree.
        if (E.mahjong_mode != MAHJONG_MODE_SHUKYOKU || E.shukyoku_mode != SHUKYOKU_MODE_LON) return MJ_TRACE_BAD;
        bool winner = false;
        for (int i = 0; i < E.agari_cnt && i < 4; i++) winner = winner || E.agari_list[i] == seat;
        if (!winner) return MJ_TRACE_BAD;
        SettleLon(seat, settle);
        return MJ_TRACE_LON + seat;
    }
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU) return MJ_TRACE_BAD;
    // Undoes the lowering by 224 done in mahjongMove: 0x20 becomes 256 again, while bytes up to
    // 0x1F are discards and stay as they are.
    int te = b > 0x1F ? b + 224 : b;
    if (E.trace_naki) {
        E.trace_naki = 0;  // the caller acts without drawing
    } else if (mjValidSeat(E.teban) && E.player[E.teban].drawn == 0) {
        mahjongTumo();
    }
    // mahjongMove checks the move against the current offers and records it again. If the draw
    // above ended the hand on an empty wall, the move is refused here too.
    if (mahjongMove(te) != MJ_OK) return MJ_TRACE_BAD;
    int ans = MJ_TRACE_MOVED;
    if (te == MJ_TE_TUMO) {
        if (settle) {
            if (AgariInfo* ap = mahjongAgariTumo(E.teban)) agari_shori(ap, E.teban, -1);
        }
        ans = MJ_TRACE_TUMO;
    } else if (E.mahjong_mode == MAHJONG_MODE_KYOKU && E.kyoku_mode >= KYOKU_MODE_SELECT_NAKI) {
        mahjong_log("KYOKU_MODE_SELECT_NAKI\n");
        ans = ReplayAnswers(rec, settle);
    }
    mahjong_log("mahjong_trace_forward y:ans=%d\n", ans);
    return ans;
}

int mahjongTraceForward2(const uint8_t* rec) {
    mahjong_log("mahjongTraceForward2 1\n");
    int ans = mahjong_trace_forward(rec, 0);
    mahjong_log("mahjongTraceForward2 x:ans=%d\n", ans);
    return ans;
}

// ---------------------------------------------------------------------------
// Win report of a replay
// ---------------------------------------------------------------------------
static const char* WaitName(int kind) {
    static const char* const names[] = {"", "タンキ", "シャンポン", "ペンチャン", "カンチャン", "リャンメン"};
    // A kind outside 1..5 gives an empty text, so the caller's %s has a valid string.
    return kind >= 1 && kind <= 5 ? names[kind] : "";
}

static void LogWin(const AgariInfo* ap, int pn, int pn2) {
    if (!mahjong_log_enabled()) return;
    const MahjongPlayer& p = E.player[pn];
    mahjongDumpTable();
    // A negative pn2 stands for a self-drawn win; otherwise it is the seat that gave up the tile.
    mahjong_log(pn2 < 0 ? "ツモ %s\n" : "ロン %s\n", mahjong_relpos_name[pn & 3]);
    char line[MJ_LOG_LINE];
    const char* end = line + sizeof(line);
    char* q = line;
    *q = 0;
    for (int i = 0; i < p.hand_count && i < 16; i++)
        q = mahjong_sprintf_append(q, end, "%s", mahjongTileName(p.hand[i]));
    q = mahjong_sprintf_append(q, end, " %s", mahjongTileName(p.drawn));
    mahjong_log("%s\n", line);
    mahjong_log("%s%s　%s家\n", mahjong_bakaze_name[E.bakaze & 3], mahjong_kyoku_name[E.kyoku & 3],
                mahjong_bakaze_name[(pn - E.oya) & 3]);
    q = mahjong_sprintf_append(line, end, "ドラ ");
    for (int i = 0; i < mahjongDoraCount(); i++)
        q = mahjong_sprintf_append(q, end, "%s", mahjongTileName(E.dora_ind[i]));
    mahjong_log("%s\n", line);
    // Ura dora need a riichi, and a nonzero rule word hides them.
    if ((p.flags & MJ_FLAG_ANY_RICHI) && E.rule.word[MJ_RULE_URA] == 0) {
        q = mahjong_sprintf_append(line, end, "裏ドラ ");
        for (int i = 0; i < mahjongDoraCount(); i++)
            q = mahjong_sprintf_append(q, end, "%s", mahjongTileName(E.ura_ind[i]));
        mahjong_log("%s\n", line);
    }
    mahjong_log("リーチ棒 %d %d本場\n", E.kyotaku, E.honba);
    for (int i = 0; i < ap->yaku_count && i < AGARI_YAKU_MAX; i++) {
        const YakuEntry& y = ap->yaku[i];
        if (y.yakuman) {
            mahjong_log("%-14s %s\n", mahjongYakuName(y.id), y.yakuman >= 2 ? "倍役満" : "役満");
        } else {
            mahjong_log("%-14s %2d飜\n", mahjongYakuName(y.id), y.fan);
        }
    }
    // The breakdown needs four groups and a pair. Seven pairs has neither and scores a fixed 25
    // fu, so it is left out along with yakuman.
    if (ap->yakuman == 0 && ap->hu != 0 && ap->hu != 25) {
        mahjong_log("符基本点:%d符\n", ap->base_fu);
        mahjong_log("雀頭:%s%s %d符\n", mahjongTileName(ap->pair_tile), mahjongTileName(ap->pair_tile), ap->pair_fu);
        mahjong_log("あがり型:%s %d符\n", WaitName(ap->wait_kind), ap->wait_fu);
        for (int g = 0; g < 4; g++) {
            const AgariGroup& gr = ap->group[g];
            const char* a = mahjongTileName(gr.tile);
            switch (gr.kind) {
                case AGARI_GROUP_ANKO:
                    mahjong_log("暗刻:%s%s%s", a, a, a);
                    break;
                case AGARI_GROUP_MINKO:
                    mahjong_log("明刻:%s%s%s", a, a, a);
                    break;
                case AGARI_GROUP_ANKAN:
                    mahjong_log("暗槓:%s%s%s%s", a, a, a, a);
                    break;
                case AGARI_GROUP_MINKAN:
                    mahjong_log("明槓:%s%s%s%s", a, a, a, a);
                    break;
                case AGARI_GROUP_SHUNTSU:
                case AGARI_GROUP_CHI:
                    // gr.tile is the lowest tile of the run, so the other two follow it directly.
                    mahjong_log("順子:%s%s%s", a, mahjongTileName(gr.tile + 1), mahjongTileName(gr.tile + 2));
                    break;
                default:
                    // Skips the fu text below as well, which would otherwise print without a group
                    // in front of it.
                    continue;
            }
            mahjong_log(", hu=%d\n", gr.fu);
        }
    }
    // Rounds up to the next ten: 32 gives 41 / 10 * 10 = 40, while 40 gives 49 / 10 * 10 = 40 and
    // prints without the arrow.
    int rounded = (ap->hu + 9) / 10 * 10;
    if (ap->yakuman == 0) {
        if (rounded != ap->hu) {
            mahjong_log("%2d符→%2d符 %2d飜 %s\n", ap->hu, rounded, ap->fan,
                        E.rule.word[MJ_RULE_NO_LIMIT] ? "" : mahjongLimitName(ap));
        } else {
            mahjong_log("%2d符 %2d飜 %s\n", ap->hu, ap->fan, E.rule.word[MJ_RULE_NO_LIMIT] ? "" : mahjongLimitName(ap));
        }
    }
    mahjong_log("積み棒 %d 合計 %d\n", E.honba_pay[pn], E.d_tensu[pn] + E.honba_pay[pn] + E.d_ribou_2[pn]);
}

// Shows and settles one win for seat pn, with pn2 as in LogWin. A null result or a bad seat
// changes nothing, and under triple_ron the win is logged but mahjongKatenPrint is not called.
void agari_shori(AgariInfo* ap, int pn, int pn2) {
    if (!ap || !mjValidSeat(pn)) return;
    E.player[pn].flags |= MJ_FLAG_OPEN;
    LogWin(ap, pn, pn2);
    if (!E.triple_ron) mahjongKatenPrint(pn);
}
