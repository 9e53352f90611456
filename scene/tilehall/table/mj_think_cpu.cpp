// Computer turns: wins and kans by fixed rules, discards, riichi and calls
// from the thinking routines.
#include <cstring>

#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "scene/tilehall/table/mj_tilehall.h"

namespace {

int WallLeft() { return 122 - E.yama_cnt - E.kan_cnt; }

static_assert(MJ_THINK_SHARE >= MJ_THINK_ENTRY + MJ_CPU_STEP_MOST, "a frame's first piece always fits");

}  // namespace

void ThinkCpuTe(mj_Tilehall* obj) {
    const int p = E.teban & 3;
    int te = -1;
    if ((E.action_flags & MJ_ACT_TUMO) && !(get_shikou_flag() & SHIKOU_NO_AGARI)) {
        mahjong_log("com:agari_tensu=%d, agari_lim=%d\n", E.agari_tensu[p], E.agari_lim);
        if (E.agari_tensu[p] >= E.agari_lim) {
            mahjong_log("Tilehall : ThinkCpuTe() CPU[%d] ツモ\n", p);
            te = MJ_TE_TUMO;
        } else {
            mahjong_log("agari_tensu[teban] < agari_lim tumopass\n");
        }
    }
    if (te < 0 && (E.action_flags & MJ_ACT_KAN)) {
        for (int i = 0; i < E.kan_cand_count && i < 3; ++i) {
            if (mahjong_tile_attr[E.kan_cand[i] & MJ_KIND_MASK] & MJ_ATTR_HONOR) {
                te = MJ_TE_KAN + i;
                break;
            }
        }
    }
    if (te < 0) {
        int32_t unseen[64];
        mahjong_count_unseen(p, unseen);
        // A discard begun on the thinking frames goes on a share a frame;
        // the seat stays thinking until it is made.
        if (mahjongCpuDiscardPending(p, unseen, WallLeft()) && !mahjongCpuStepDiscard(obj->think_share - MJ_THINK_ENTRY))
            return;
        te = mahjongCpuDiscard(p, unseen, WallLeft());
        if (te & MJ_TE_RICHI) {
            if (E.tensu[p] < 1000 && E.rule.word[MJ_RULE_TOBI] == 0) {
                mahjong_log("Tilehall : ThinkCpuTe() トビありで1000点未満なのでリーチでできません\n");
                te &= ~MJ_TE_RICHI;
            } else if (WallLeft() < 12) {
                mahjong_log("Tilehall : ThinkCpuTe() 山牌が12未満なのでリーチをキャンセルします\n");
                te &= ~MJ_TE_RICHI;
            } else if (!mahjongIsLegalMove(te)) {
                // The engine refuses this declaration (no stick to pay, too
                // few tiles): the discard stands without it.
                te &= ~MJ_TE_RICHI;
            }
        }
    }
    obj->player[p].m_te = te;
    obj->thinking = 0;
}

void ThinkCpuTeAhead(int seat, int shikou_flag, int agari_lim2) {
    int32_t unseen[64];
    mahjong_count_unseen(seat, unseen);
    mahjongCpuBeginDiscard(seat, unseen, WallLeft(), shikou_flag, agari_lim2);
}

// One frame's share of the discard begun ahead: no frame thinks longer,
// however dear the hand; what is left when the seat is to decide is worked
// on in the frames ThinkCpuTe keeps thinking.
void ThinkCpuTeStep(int share) { mahjongCpuStepDiscard(share - MJ_THINK_ENTRY); }

namespace {

// The thinking seat's answer begun or gone on with for a share of this
// frame's steps; true once it is made. One answer is worked at a time:
// while another seat that is still asked has one under way, this one waits
// its turn (seats answering the same discard are served in seat order).
bool AnswerMade(mj_Tilehall* obj, int p, const int32_t* unseen, bool chi) {
    if (!mahjongCpuCallBegun(p, unseen, WallLeft(), chi)) {
        const int q = mahjongCpuCallSeat();
        if (q >= 0 && q != p && mj_Tilehall_MustAnswer(q)) return false;
        mahjongCpuBeginCall(p, unseen, WallLeft(), chi, get_shikou_flag(), E.agari_lim2);
    }
    const int64_t before = mahjongCpuCallSteps();
    const bool made = mahjongCpuStepCall(obj->answer_share);
    const int64_t worked = mahjongCpuCallSteps() - before;
    obj->answer_share = worked >= obj->answer_share ? 0 : int32_t(obj->answer_share - worked);
    return made;
}

}  // namespace

// A pon or chi is valued by the best discard after it (up to four calls and
// the hand as it is); on a table played frame by frame (answer_share set)
// that goes on over frames, the seat staying thinking until it is made.
void ThinkCpuCpk(mj_Tilehall* obj) {
    const int p = obj->thinking_seat & 3;
    const int offer = E.cpk_offer[p];
    int cpk = CPK_PASS;
    if (offer & CPK_OFFER_LON) {
        if (!(get_shikou_flag() & SHIKOU_NO_AGARI) && E.agari_tensu[p] >= E.agari_lim)
            cpk = CPK_LON;
        else
            mahjong_log("Tilehall : ThinkCpuCpk() LON PASS\n");
    } else {
        if (obj->answer_share >= 0) {
            // Each answering seat's entry is paid from the frame's share; a
            // seat that finds too little left stays thinking until the next.
            if (obj->answer_share < MJ_THINK_ENTRY + MJ_CPU_STEP_MOST) return;
            obj->answer_share -= MJ_THINK_ENTRY;
        }
        int32_t unseen[64];
        mahjong_count_unseen(p, unseen);
        const bool chi = (offer & CPK_OFFER_CHI) != 0;
        if (obj->answer_share >= 0 && !AnswerMade(obj, p, unseen, chi)) return;
        const int c = mahjongCpuCall(p, unseen, WallLeft(), chi);
        if (c == 1) {
            cpk = CPK_PON;
        } else if (c >= 2 && c <= 4) {
            mahjong_list_chi(p);
            const int d = E.sutehai & MJ_KIND_MASK;
            const int want[3][2] = {{d - 2, d - 1}, {d - 1, d + 1}, {d + 1, d + 2}};
            for (int i = 0; i < E.chi_cand_count && i < 8; ++i) {
                if ((E.naki_cand[i][0] & MJ_KIND_MASK) == want[c - 2][0] &&
                    (E.naki_cand[i][1] & MJ_KIND_MASK) == want[c - 2][1]) {
                    cpk = CPK_CHI + i;
                    break;
                }
            }
        }
    }
    obj->player[p].m_cpk = cpk;
    obj->thinking = 0;
}
