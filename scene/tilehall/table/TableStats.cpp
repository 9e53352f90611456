// The table's rules and resets (the saved rule set turned into the engine's
// rule block and the thinking-time limit; the per-game and per-hand resets)
// and the player's statistics: the hand statistics after every hand, the
// tenpai statistics during play, and the game's place, scores and parlour
// points at its end.
#include <cstring>

#include "host/PlayRecords.h"
#include "scene/common/StaticInit.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableHelpers.h"

// Turns saved settings into the engine's rule block, puts the table object back to its starting
// state, and feeds results into the saved counters. InitGameMainData prepares a whole game and
// InitKyokuData a single hand; both go through ResetHandFields. During play TenpaiStatistics
// samples the hand, and CommitStatistics later runs the hand and game tallies behind two flags so
// that repeated calls do not count twice. The functions share the engine state E and the GameMain
// object, and the game-end ones need E's final scores to be filled in first.
OVERLAY_STATIC_INIT_PLAIN()

namespace {

namespace SR = StatsRecord;

// Separate ceilings: kCountCap for the counters raised through Inc, kSumCap for the running sums
// and the count of won hands, kGamesCap for the count of final scores.
constexpr int kCountCap = 99999;
constexpr int kSumCap = 1000000000;
constexpr int kGamesCap = 99999999;

void Inc(int word) { mj_Stats_Set(word, Util_IncCapped(mj_Stats_Get(word), kCountCap)); }

bool Riichi(int seat) { return (E.player[seat & 3].flags & MJ_FLAG_ANY_RICHI) != 0; }

// Base values for all 32 engine rules. BuildRuleBlock overwrites only the entries it names, so the
// others reach the engine exactly as written here.
const int32_t kDefaultRules[32] = {3, 1, 1, 0, 3, 2, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};

}  // namespace

// ---------------------------------------------------------------------------
// Rules and resets
// ---------------------------------------------------------------------------

void BuildRuleBlock(const int r[12], int32_t block[32], int* timeLimit) {
    // Copies all 32 entries, so the caller's block must have room for 32 values. It has to come
    // first, since the assignments below replace single entries of it.
    std::memcpy(block, kDefaultRules, sizeof kDefaultRules);
    block[MJ_RULE_GAME_LENGTH] = r[0] == 0 ? 1 : 0;
    block[MJ_RULE_GENTEN] = 1;
    // The saved value is not in the engine's order: 0, 1 and 3 become 3, 2 and 1, while 2 and any
    // unexpected value become 4.
    switch (r[9]) {
        case 0:
            block[MJ_RULE_UMA] = 3;
            break;
        case 1:
            block[MJ_RULE_UMA] = 2;
            break;
        case 3:
            block[MJ_RULE_UMA] = 1;
            break;
        default:
            block[MJ_RULE_UMA] = 4;
            break;
    }
    block[MJ_RULE_RENCHAN] = r[3] != 0 ? 1 : 0;
    block[MJ_RULE_ABORTIVE] = 1;
    // Saved rule 6 is one choice spread over three engine rules, so at most one of them is on: 1
    // sets DOKASEN, 2 sets NO_LIMIT, 3 sets WARENE to 2, and 4 or more sets WARENE to 1. With 0
    // all three stay off.
    block[MJ_RULE_WARENE] = r[6] == 3 ? 2 : (r[6] >= 4 ? 1 : 0);
    block[MJ_RULE_YAKITORI] = 0;
    block[MJ_RULE_DOUBLE_RON] = r[4] != 0 ? 1 : 0;
    block[MJ_RULE_TRIPLE_RON] = 1;
    block[MJ_RULE_KUITAN] = r[1] != 0 ? 1 : 0;
    // Value 2 makes every five of the wall red (engine value 3).
    block[MJ_RULE_AKA] = r[2] == 0 ? 1 : (r[2] == 1 ? 2 : (r[2] == 2 ? 3 : 0));
    block[MJ_RULE_AGARIYAME] = r[8] != 0 ? 1 : 0;
    block[MJ_RULE_KIRIAGE] = 1;
    block[MJ_RULE_NAGASHI] = 1;
    block[MJ_RULE_NO_LIMIT] = r[6] == 2 ? 1 : 0;
    block[MJ_RULE_DOKASEN] = r[6] == 1 ? 1 : 0;
    // Rules 7, 10 and 11 are not applied.
    *timeLimit = r[5] == 0 ? 0 : (r[5] == 1 ? 659 : (r[5] == 2 ? 1259 : 1859));
}

void SetRuleFromSaveData(GameMain* gm) {
    int saved[12];
    for (int i = 0; i < 12; ++i) saved[i] = mj_ReleSetting_GetRule(i);
    int32_t block[32];
    int limit = 0;
    BuildRuleBlock(saved, block, &limit);
    // A limit of 0 means no thinking-time limit, so the on/off flag is derived from it rather than
    // saved separately.
    gm->limitOn = limit != 0;
    gm->timeLimit = gm->timeLeft = limit;
    gm->countdownRunning = 0;
    mj_Tilehall_SetRules(gm->table, block);
}

namespace {

// The fields of the human input, the other seats and the effects that every
// hand starts from.
void ResetHandFields(GameMain* gm) {
    gm->richiActive = gm->richiPhase = gm->richiSoundPlayed = gm->richiShake = 0;
    gm->shakeCounter = 0;
    gm->winActive = gm->winCounter = gm->winTumo = 0;
    // Seat fields use -1 for "none", because 0 is a valid seat.
    gm->turnMarkSeat = -1;
    gm->handCursor = gm->inputActive = gm->inputBlink = 0;
    gm->nakiCur = gm->m_nakiCheck = gm->confirmKind = 0;
    gm->noCalls = gm->autoDiscard = 0;
    gm->callSource = -1;
    gm->holdLOpen = gm->holdLShown = 0;
    gm->menuOpen = 0;
    // The draw count and the tenpai flag are cleared together: TenpaiStatistics judges by the
    // first and uses the second to count a hand once.
    gm->drawsThisHand = 0;
    gm->tenpaiCounted = 0;
    for (int& k : gm->resultKind) k = 0;
    gm->thinkDelay = 0;
    gm->thinkSeat = -1;
    gm->netWait = 0;
    gm->turnActive = 0;
    gm->countdownRunning = 0;
    gm->slideActive = 0;
    gm->slideX = PanelSlideTravel();
    gm->displayOptions = 0;
}

}  // namespace

void InitGameMainData(GameMain* gm) {
    ResetHandFields(gm);
    gm->waitCounter = gm->animCounter = gm->blinkCounter = 0;
    gm->greetingShown = 0;
    gm->actionDelay = 0;
    gm->fatalNetError = gm->fatalErrorShown = 0;
    gm->actionEffect = 0;
    gm->frameTick = 0;
    gm->m_retire = 0;
    gm->toryoPn = -1;
    // Clearing both flags lets CommitStatistics record the new game; while they stay set it skips
    // the work.
    gm->statsCommitted = 0;
    gm->handStatsDone = 0;
    gm->openingCounter = 0;
    gm->slideCounter = 0;
    gm->slideOffset = 0.0;
    gm->deadWallMode = 0;
    gm->leaguePlaceBefore = gm->leaguePlaceAfter = 0;
    gm->tipBefore = gm->tipAfter = gm->tipChange = 0;
    InitMatihaiData(gm);
    SetRuleFromSaveData(gm);
}

void InitKyokuData(GameMain* gm) {
    ResetHandFields(gm);
    HideTurnMarks(gm);
    // Raises the saved record of dealer repeats when this seat is dealer. E.renchan must already
    // hold the value for the new hand, and a shorter run leaves the record alone.
    if (E.oya == gm->dispSeat) {
        const int run = mj_Stats_Get(SR::kMaxRentyanNum);
        if (E.renchan > run) mj_Stats_Set(SR::kMaxRentyanNum, E.renchan);
    }
}

// ---------------------------------------------------------------------------
// Statistics
// ---------------------------------------------------------------------------

void StyleAdd(int axis, int amount) {
    const int word = StatsRecord::kProfile + (axis & 3);
    int v = mj_Stats_Get(word) + amount;
    if (v < 0) v = 0;
    if (v > 100) v = 100;
    mj_Stats_Set(word, v);
}

// Records how early the player's hand became ready. Ready before 6 draws scores +2 and at 6 to 10
// draws +1; at 11 or 12 it only sets the flag, which stops later checks in the same hand.
void TenpaiStatistics(GameMain* gm) {
    const int turns = gm->drawsThisHand;
    if (gm->tenpaiCounted || turns >= 14) return;
    if (mahjongTenpaiCheck(gm->ownSeat & 3)) {
        if (turns < 6) {
            Inc(SR::kTenpaiEarly);
            StyleAdd(2, 2);
        } else if (turns <= 10) {
            Inc(SR::kTenpaiMiddle);
            StyleAdd(2, 1);
        } else if (turns == 13) {
            return;
        }
        gm->tenpaiCounted = 1;
    } else if (turns == 13) {
        Inc(SR::kNotTenpaiLate);
        StyleAdd(2, -1);
    }
}

// Tells whether the player's hand holds a tile that another seat is waiting for. It lists the
// waits of the three other seats and compares them with each held tile; one match is enough.
bool HeldTileTest(GameMain* gm) {
    const int own = gm->ownSeat & 3;
    const MahjongPlayer& me = E.player[own];
    for (int k = 1; k < 4; ++k) {
        WaitEntry waits[MAHJONG_WAIT_MAX];
        const int n = mahjongListWaits((own + k) & 3, waits);
        // The second bound keeps the loop inside the array even if the returned count is larger
        // than MAHJONG_WAIT_MAX.
        for (int w = 0; w < n && w < MAHJONG_WAIT_MAX; ++w)
            for (int i = 0; i < me.hand_count && i < 16; ++i)
                if (me.hand[i] == waits[w].tile) return true;
    }
    return false;
}

// Books one finished hand from the player's side. Draws are tallied first, then liability
// payments, then losses; only a hand the player won gets past the return in the middle to the
// value counters.
void AgariSeisekiProc(GameMain* gm) {
    const int p = gm->ownSeat & 3;
    const int end = mj_Tilehall_EndKind();
    if (end == MJ_END_DRAW) {
        Inc(SR::kDrawnHands);
        bool otherRiichi = false;
        for (int k = 1; k < 4; ++k) otherRiichi = otherRiichi || Riichi((p + k) & 3);
        if (otherRiichi) {
            Inc(SR::kDrawsOthersRiichi);
            StyleAdd(1, 2);
        }
        if (Riichi(p)) {
            Inc(SR::kDrawsInRiichi);
            StyleAdd(3, -2);
        }
        if (!E.tenpai[p]) {
            Inc(SR::kDrawsNotTenpai);
            StyleAdd(2, -1);
            StyleAdd(3, -1);
        }
        if (HeldTileTest(gm)) StyleAdd(1, 3);
    }
    if (E.pao_daisangen == p || E.pao_daisuushii == p || E.pao_suukantsu == p) {
        Inc(SR::kPao);
        StyleAdd(1, -3);
    }
    // Two winners can share one discard, so the player may be in either of the first two places of
    // the winner list. The place also decides which result is read below.
    const bool first = E.agari_cnt > 0 && E.agari_list[0] == p;
    const bool second = E.agari_cnt > 1 && E.agari_list[1] == p;
    if (!first && !second) {
        if (end == MJ_END_LON) {
            // On a ron E.teban is taken as the seat that dealt in, so if it is another seat the
            // player merely watched and gains a point instead of losing two.
            if (E.teban == p) {
                Inc(SR::kDealtIn);
                StyleAdd(1, -2);
            } else {
                Inc(SR::kOthersDealtIn);
                StyleAdd(1, 1);
            }
        } else if (end == MJ_END_TUMO && E.teban != p) {
            Inc(SR::kOthersTsumo);
        }
        return;
    }
    if (end == MJ_END_LON)
        Inc(SR::kRonWins);
    else if (end == MJ_END_TUMO)
        Inc(SR::kTsumoWins);
    else
        return;
    const AgariInfo& r = second && !first ? gm->table->result1 : gm->table->result0;
    if (gm->drawsThisHand < 6)
        StyleAdd(2, 3);
    else if (gm->drawsThisHand <= 10)
        StyleAdd(2, 1);
    for (int i = 0; i < AGARI_YAKU_MAX; ++i) {
        if (r.yaku[i].id == 37) Inc(SR::kDoraWins);
        if (r.yaku[i].id == 3) StyleAdd(3, 2);
    }
    if (r.dora > 0 || r.aka > 0) {
        Inc(SR::kOpenDoraWins);
        StyleAdd(0, 1);
    }
    if (r.ura > 0) {
        Inc(SR::kUraWins);
        StyleAdd(3, 1);
    }
    Inc(SR::kWins);
    for (int i = 0; i < r.yaku_count && i < AGARI_YAKU_MAX; ++i)
        if (r.yaku[i].id < SR::kGames) Inc(SR::kYakuWins + r.yaku[i].id);
    const int w = E.kyoku_total[p] + E.honba_pay[p];
    mj_Stats_Set(SR::kBestHand, Util_KeepMax(mj_Stats_Get(SR::kBestHand), w));
    mj_Stats_Set(SR::kHandPointsSum, Util_AddCapped(mj_Stats_Get(SR::kHandPointsSum), w, kSumCap));
    mj_Stats_Set(SR::kHandPointsCount, Util_IncCapped(mj_Stats_Get(SR::kHandPointsCount), kSumCap));
    const int base = r.tensu;
    // Value classes run from 0 (below 2000 base points) to 5 (yakuman or 8000 and up). The top
    // class is tested first, so it wins over the fan table below.
    if (r.yakuman > 0 || base >= 8000) {
        Inc(SR::kValueWins + 5);
        StyleAdd(0, 3);
        StyleAdd(3, 5);
        return;
    }
    // With hu at 0 the class comes from the fan count alone: 4, 6, 8 and 11 give classes 1 to 4.
    // Any other count falls through to the base point thresholds.
    if (r.hu == 0) {
        switch (r.fan) {
            case 11:
                Inc(SR::kValueWins + 4);
                StyleAdd(0, 3);
                return;
            case 8:
                Inc(SR::kValueWins + 3);
                StyleAdd(0, 3);
                return;
            case 6:
                Inc(SR::kValueWins + 2);
                StyleAdd(0, 2);
                return;
            case 4:
                Inc(SR::kValueWins + 1);
                StyleAdd(0, 1);
                return;
            default:
                break;
        }
    }
    // Thresholds are tested from high to low, so a base of 3000 lands in class 2 and 1920 in class
    // 0.
    if (base >= 6000) {
        Inc(SR::kValueWins + 4);
        StyleAdd(0, 3);
    } else if (base >= 4000) {
        Inc(SR::kValueWins + 3);
        StyleAdd(0, 3);
    } else if (base >= 3000) {
        Inc(SR::kValueWins + 2);
        StyleAdd(0, 2);
    } else if (base >= 2000) {
        Inc(SR::kValueWins + 1);
        StyleAdd(0, 1);
    } else {
        Inc(SR::kValueWins);
        StyleAdd(0, -1);
        if (r.fan == 1)
            Inc(SR::kOneFanWins);
        else if (r.fan == 2 || r.fan == 0)
            Inc(SR::kTwoFanWins);
    }
}

// Builds the score of each seat in stages: row 0 adds the riichi sticks to the top seat, row 1 its
// oka, row 2 the uma. With two sticks left, a top seat on 30000 shows 32000 in row 0. Row 3 is
// copied from the engine's final score, not computed from row 2.
void ComputeSettlement(GameMain* gm) {
    const int top = E.rank_order[0] & 3;
    for (int s = 0; s < 4; ++s) {
        gm->settle[0][s] = E.tensu[s] + (s == top ? E.kyotaku * 1000 : 0);
        gm->settle[1][s] = gm->settle[0][s] + (s == top ? E.oka : 0);
        gm->settle[2][s] = gm->settle[1][s] + E.uma[s];
        gm->settle[3][s] = E.final_tensu[s];
    }
}

void SetSeisekiProc(GameMain* gm) {
    int32_t order[4];
    mj_Tilehall_FinalOrder(order);
    // Place counts from 1 and stays 4 if the seat is not found. With the order 2, 0, 3, 1 and own
    // seat 0, place is 2 and the second place counter goes up.
    int place = 4;
    for (int k = 0; k < 4; ++k)
        if (order[k] == gm->ownSeat) place = k + 1;
    // League games have their own counters and leave the ordinary game and network totals
    // untouched.
    if (gm->mode == GAMEMAIN_LEAGUE) {
        Inc(SR::kLeaguePlaceCounts + place - 1);
        Inc(SR::kLeagueGames);
    } else {
        Inc(SR::kGamePlaces + place - 1);
        Inc(SR::kGames);
        if (GameMain_IsNetwork(gm)) Inc(SR::kNetGames);
    }
    if (gm->eventMatch) MiniGameRecordsPtr->SetS32(MiniGameRecords::kMahjongEventPlace, place);
}

void SetSeisekiDataProc(GameMain* gm) {
    const int own = gm->ownSeat & 3;
    // A player who gave up adds nothing to the score statistics, though SetSeisekiProc has already
    // counted the place.
    if (gm->m_retire && gm->toryoPn == own) return;
    const int score = E.final_tensu[own];
    mj_Stats_Set(SR::kBestScore, Util_KeepMax(mj_Stats_Get(SR::kBestScore), score));
    mj_Stats_Set(SR::kScoreSum, Util_AddCapped(mj_Stats_Get(SR::kScoreSum), score, kSumCap));
    mj_Stats_Set(SR::kScoreCount, Util_IncCapped(mj_Stats_Get(SR::kScoreCount), kGamesCap));
}

void CommitStatistics(GameMain* gm) {
    // The last hand is tallied before the game is settled. Its own flag lets the hand part and the
    // game part be done at different times.
    if (!gm->handStatsDone) {
        gm->handStatsDone = 1;
        AgariSeisekiProc(gm);
    }
    if (gm->statsCommitted) return;
    // Settling comes before the two calls below, which read the final order and the final scores.
    mj_Tilehall_GameEndSettle();
    SetSeisekiProc(gm);
    SetSeisekiDataProc(gm);
    gm->statsCommitted = 1;
}

// Turns the final score into parlour points and saves the new balance. Each call starts from the
// saved balance and applies the change again, so it belongs once at the end of a game.
void InitTipCalc(GameMain* gm) {
    gm->tipBefore = mj_SaveSystem_GetMahjongTip();
    const double change = double(E.final_tensu[gm->ownSeat & 3]) * double(mj_ReleSetting_GetRate());
    // The cast drops the fraction toward zero: 2.5 becomes 2 and -2.5 becomes -2.
    gm->tipChange = int(change);
    // Adding in 64 bits keeps the sum from overflowing before it is limited to 0 through
    // kMahjongTipMax. tipChange keeps the unlimited amount: from 30 with a change of -50, tipAfter
    // is 0 but tipChange stays -50.
    int64_t after = int64_t(gm->tipBefore) + gm->tipChange;
    if (after > kMahjongTipMax) after = kMahjongTipMax;
    if (after < 0) after = 0;
    gm->tipAfter = int(after);
    mj_SaveSystem_SetMahjongTip(gm->tipAfter);
}
