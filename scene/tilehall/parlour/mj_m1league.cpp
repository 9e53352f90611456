/*
 * Runs the league list screen and keeps the places of the 100 league members. The screen is a
 * state machine on three levels: its steps write only the requested task and scene values, and
 * M1League_UpdateM1LeagueScene applies them at its next call. A confirmed match stores its rule
 * pattern in the league record, passes the fee check, then has its opponents chosen from the
 * places around the player. After the match mj_M1League_UpdatePlaces reads those opponents back
 * and exchanges places. s_order and s_record are working copies; the lasting values are in the
 * statistics and mini-game records.
 */
#include "scene/tilehall/parlour/mj_m1league.h"

#include <algorithm>
#include <cstdio>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"

namespace {

int32_t s_order[MJ_LEAGUE_SIZE];
int32_t s_record[4];  // the league record, copied from and to the block

// Byte offset of record word w; words are four bytes, so the pattern in word 3 lies 12 bytes after
// the start.
size_t LeagueWord(int w) { return MiniGameRecords::kMahjongLeague + 4 * static_cast<size_t>(w); }

void LoadRecord() {
    for (int i = 0; i < 4; ++i) s_record[i] = MiniGameRecordsPtr->S32(LeagueWord(i));
}
void StoreRecord() {
    for (int i = 0; i < 4; ++i) MiniGameRecordsPtr->SetS32(LeagueWord(i), s_record[i]);
}

int Place(int id) { return mj_Stats_Get(StatsRecord::kLeaguePlaces + id); }
void SetPlace(int id, int place) { mj_Stats_Set(StatsRecord::kLeaguePlaces + id, place); }

bool ValidId(int id) { return id >= 0 && id < MJ_LEAGUE_SIZE; }

void RequestScene1(M1LEAGUE_SCENE* s, int v) {
    s->scene1Requested = v;
    s->scene2Requested = 0;
}

const char* const kRateText[5] = {"0.1", "0.5", "2", "5", "10"};
const char* const kSpecial[5] = {"ノーマル", "導火線", "青天井", "大割れ目", "割れ目"};
const char* const kLength[2] = {"東風", "半荘"};
const char* const kRedFives[4] = {"1枚", "2枚", "4枚", "なし"};
const char* const kBonus[5] = {"10-30", "10-20", "20-30", "5-10", "なし"};

template <int N>
const char* Pick(const char* const (&names)[N], int i) {
    return i >= 0 && i < N ? names[i] : "";
}

// Handles one input per call, in the order confirm, cancel, up, down. Setting decided makes
// MainTask leave the list, and matchChosen tells it which way.
void ListInput(M1LEAGUE_SCENE* s) {
    if (Util_IsPressedCircle()) {
        s->decided = 1;
        s->matchChosen = 1;
        Util_PlaySystemSe(UTIL_SE_CONFIRM);
        // StoreRecord writes all four words, so the record is read first to keep the three
        // opponent ids while the pattern changes.
        LoadRecord();
        s_record[MJ_LEAGUE_PATTERN] = mj_M1League_PatternOfPlace(Place(0));
        StoreRecord();
        return;
    }
    if (Util_IsPressedCross()) {
        Util_PlaySystemSe(UTIL_SE_CANCEL);
        s->decided = 1;
        s->matchChosen = 0;
        return;
    }
    if (Util_IsCursorUp(s->dispRankTop, 0)) {
        const int v = std::max(0, s->dispRankTop - 1);
        if (v != s->dispRankTop) Util_PlaySystemSe(UTIL_SE_CURSOR);
        s->dispRankTop = v;
        return;
    }
    // 90 is the last top row: ten rows from index 90 end at index 99, place 100.
    if (Util_IsCursorDown(s->dispRankTop, 90)) {
        const int v = std::min(90, s->dispRankTop + 1);
        if (v != s->dispRankTop) Util_PlaySystemSe(UTIL_SE_CURSOR);
        s->dispRankTop = v;
    }
}

// Steps scene1 through fade in (0, 1), the list with its fee check (2), opponent choice (3) and
// fade out (4 to 6). Each request takes effect on the next update, so one step runs per call.
void MainTask(M1LEAGUE_SCENE* s) {
    if (++s->blink > 120) s->blink = 0;
    switch (s->scene1) {
    case 0:
        Util_FadeIn();
        RequestScene1(s, 1);
        break;
    case 1:
        if (Util_IsFadeInDone()) RequestScene1(s, 2);
        break;
    case 2:
        switch (s->scene2) {
        case 0:
            ListInput(s);
            if (!s->decided) break;
            if (s->matchChosen == 1)
                s->scene2Requested = 1;
            else
                RequestScene1(s, 3);
            break;
        case 1:
            mj_TipSystem_StartFeeCheck(mj_M1League_GetPattern(), 0);
            s->scene2Requested = 2;
            break;
        case 2:
            mj_TipSystem_UpdateFeeCheck();
            if (!mj_TipSystem_IsFeeCheckDone()) break;
            // On refusal both the step and decided are reset, so the list takes input again;
            // leaving decided set would send it straight back into the fee check.
            if (mj_TipSystem_GetFeeCheckResult() != 1) {
                mahjong_log("dont play\n");
                s->scene2Requested = 0;
                s->decided = 0;
            } else {
                mj_ReleSetting_SetPatternRule(mj_M1League_GetPattern(), 0);
                mahjong_log("play ok\n");
                RequestScene1(s, 3);
            }
            break;
        default: break;
        }
        break;
    case 3:
        // The opponents are chosen only after the fee check has passed, and one further update is
        // spent in scene2 = 1 before the fade out.
        if (s->scene2 == 0) {
            if (s->matchChosen == 1) {
                mj_M1League_SetMatchPlayers();
                s->scene2Requested = 1;
            } else {
                RequestScene1(s, 4);
            }
        } else {
            RequestScene1(s, 4);
        }
        break;
    case 4:
        Util_FadeOut();
        RequestScene1(s, 5);
        break;
    case 5:
        if (Util_IsFadeOutDone()) RequestScene1(s, 6);
        break;
    case 6:
        s->taskRequested = 3;
        RequestScene1(s, 0);
        break;
    default: break;
    }
}

// Centres text on a layout row shifted by dx and dy, which lets one row definition serve all ten
// list lines. A row that does not exist draws nothing.
void CentreOnRow(int row, int dx, int dy, const char* text) {
    const UtilLayoutRow* r = Util_GetLayoutRow(row);
    if (r) Util_DrawTextCentered(dx + r->x + r->w / 2, dy + r->y, text);
}

}  // namespace

int mj_M1League_PatternOfPlace(int place) {
    if (place >= 76) return 20;
    if (place >= 51) return 21;
    if (place >= 31) return 22;
    if (place >= 11) return 23;
    return 24;
}

// A hundred values that are all in 1..100 and all different must form a permutation, so the first
// value that breaks either rule is enough to reset everything. A place of 0 fails at once, as it
// lies below 1.
bool mj_M1League_CheckPlaces() {
    bool seen[MJ_LEAGUE_SIZE + 1] = {};
    bool ok = true;
    for (int id = 0; id < MJ_LEAGUE_SIZE && ok; ++id) {
        const int p = Place(id);
        ok = p >= 1 && p <= MJ_LEAGUE_SIZE && !seen[p];
        if (ok) seen[p] = true;
    }
    if (ok) return false;
    for (int id = 0; id < MJ_LEAGUE_SIZE; ++id) SetPlace(id, MJ_LEAGUE_SIZE - id);
    return true;
}

void mj_M1League_BuildOrder(int32_t order[MJ_LEAGUE_SIZE]) {
    // Fills the order with the first assignment beforehand, so an entry that no place claims still
    // holds a valid id. With a full permutation each entry is overwritten.
    for (int k = 0; k < MJ_LEAGUE_SIZE; ++k) order[k] = MJ_LEAGUE_SIZE - 1 - k;
    for (int id = 0; id < MJ_LEAGUE_SIZE; ++id) {
        const int p = Place(id);
        if (p >= 1 && p <= MJ_LEAGUE_SIZE) order[p - 1] = id;
    }
}

int M1League_InitM1LeagueScene(M1LEAGUE_SCENE* scene) {
    *scene = M1LEAGUE_SCENE();
    mahjong_log("M1League_InitM1LeagueScene() M1LEAGUE_SCENE size = %d\n", int(sizeof *scene));
    return 0;
}

void M1League_UpdateM1LeagueScene(M1LEAGUE_SCENE* s) {
    if (s->taskRequested != s->task) {
        mahjong_log("TaskChangeProc() %d → %d\n", s->task, s->taskRequested);
        s->task = s->taskRequested;
    }
    if (s->scene1Requested != s->scene1) {
        mahjong_log("Scene1ChangeProc() %d → %d\n", s->scene1, s->scene1Requested);
        s->scene1 = s->scene1Requested;
    }
    if (s->scene2Requested != s->scene2) {
        mahjong_log("Scene2ChangeProc() %d → %d\n", s->scene2, s->scene2Requested);
        s->scene2 = s->scene2Requested;
    }
    switch (s->task) {
    case 0: {
        mahjong_log("InitM1LeagueTask() \n");
        mj_M1League_CheckPlaces();
        mj_M1League_BuildOrder(s_order);
        int k = 0;
        while (k < MJ_LEAGUE_SIZE && s_order[k] != 0) ++k;
        const int rank = k < MJ_LEAGUE_SIZE ? k + 1 : 1;
        s->m_rankNum = rank - 1;
        // Puts the player on the fifth of the ten rows where the list allows it: place 50 gives
        // m_rankNum 49 and top 45. Places 1 to 5 start at the top, and 96 to 100 use the last page
        // at 90.
        s->dispRankTop = s->m_rankNum > 94 ? 90 : (s->m_rankNum < 5 ? 0 : s->m_rankNum - 4);
        mahjong_log("m_rank = %d m_rankNum = %d dispRankTop = %d\n", rank, s->m_rankNum, s->dispRankTop);
        s->taskRequested = 1;
        s->scene1Requested = s->scene2Requested = 0;
        break;
    }
    case 1:
        if (s->scene1 == 0) {
            mahjong_log("load\n");
            s->taskRequested = 2;
            s->scene1Requested = s->scene2Requested = 0;
        }
        break;
    case 2: MainTask(s); break;
    case 3:
        if (!s->finished) Util_TaskEndHook();
        s->finished = 1;
        break;
    default: break;
    }
}

void M1League_DrawM1LeagueScene(M1LEAGUE_SCENE* s) {
    Util_DrawSpriteXY(399, 0, 0);
    const UtilLayoutRow* lines = Util_GetLayoutRow(179);
    const UtilLayoutRow* list = Util_GetLayoutRow(181);
    if (!lines || !list) return;
    for (int k = 0; k <= 10; ++k) Util_DrawSpriteXY(424, lines->x, lines->y + k * list->h);
    for (int k = 0; k <= 9; ++k) Util_DrawSpriteXY(424, lines->x + list->w, lines->y + k * list->h);
    for (int j = 0; j < 10; ++j) {
        const int x = list->x, y = list->y + j * list->h;
        const int index = s->dispRankTop + j;
        if (index < 0 || index >= MJ_LEAGUE_SIZE) break;
        const int id = s_order[index];
        if (id == 0) {
            // Triangle wave for the glow of the player's row: blink 0 gives 0, 30 gives 127, 60
            // gives 255, and 90 is back at 127.
            const int g = (s->blink <= 60 ? s->blink : 120 - s->blink) * 255 / 60;
            struct Band {
                int row, r, g, b, a1, a2;
            };
            const Band bands[4] = {{182, 255, 0, 0, g, 0}, {183, 255, 0, 0, 0, g}, {184, 0, 0, 0, 0, g},
                                   {185, 0, 0, 0, g, 0}};
            for (const Band& b : bands)
                if (const UtilLayoutRow* r = Util_GetLayoutRow(b.row))
                    Util_FillRectGradient(x + r->x - list->x, y + r->y - list->y, r->w, r->h, b.r, b.g, b.b, b.a1,
                                          b.r, b.g, b.b, b.a2);
        }
        char place[16];
        std::snprintf(place, sizeof place, "%d位", index + 1);
        CentreOnRow(186, x - list->x, y - list->y, place);
        const MjRosterRecord* m = mj_M1League_GetMember(id);
        CentreOnRow(187, x - list->x, y - list->y, id == 0 ? mj_SaveSystem_GetPlayerName() : (m ? m->nickname : ""));
    }
    const int pattern = mj_M1League_PatternOfPlace(Place(0));
    const MahjongRulePatternRecord& p = MahjongRulePattern[pattern];
    const int bandRows[3] = {191, 193, 195};
    const int headRows[3] = {188, 189, 190};
    char text[32];
    for (int i = 0; i < 3; ++i) {
        if (const UtilLayoutRow* r = Util_GetLayoutRow(bandRows[i])) {
            Util_FillRectGradient(r->x, r->y, r->w, r->h, 0, 0, 0, 0, 0, 0, 0, 255);
            Util_FillRectGradient(r->x + r->w, r->y, r->w, r->h, 0, 0, 0, 255, 0, 0, 0, 0);
        }
        static const char* const kHeads[3] = {"必要参加点棒", "レート", "ルール"};
        CentreOnRow(headRows[i], 0, 0, kHeads[i]);
        if (i == 0) {
            std::snprintf(text, sizeof text, "%d", p.minimum);
            CentreOnRow(197, 0, 0, text);
        } else if (i == 1) {
            std::snprintf(text, sizeof text, "×%s", kRateText[pattern - MJ_PATTERN_LEAGUE_FIRST]);
            CentreOnRow(198, 0, 0, text);
        }
    }
    const UtilLayoutRow* labels = Util_GetLayoutRow(199);
    const UtilLayoutRow* values = Util_GetLayoutRow(200);
    if (labels && values) {
        const char* const l[4] = {"対局形式", "荘風", "赤牌", "順位ウマ"};
        const char* const v[4] = {Pick(kSpecial, p.rule[6]), Pick(kLength, p.rule[0]), Pick(kRedFives, p.rule[2]),
                                  Pick(kBonus, p.rule[9])};
        for (int i = 0; i < 4; ++i) {
            Util_DrawText(labels->x, labels->y + i * labels->h, l[i]);
            Util_DrawText(values->x, values->y + i * values->h, v[i]);
        }
    }
    for (int row = 202; row <= 205; ++row) Util_DrawLayoutSprite(row);
    mj_DrawStatusPanel(3, mj_SaveSystem_GetMahjongTip(), mj_SaveSystem_GetMoney(), 0);
    mj_TipSystem_DrawFeeCheck();
}

int M1League_IsFinished(const M1LEAGUE_SCENE* s) { return s->finished; }
bool M1League_IsMatchChosen(const M1LEAGUE_SCENE* s) { return s->matchChosen == 1; }

// Refreshes the working copy and returns it; the pointer stays the same, but each later load
// overwrites what it shows, including changes made through it.
int32_t* mj_M1League_GetData() {
    LoadRecord();
    return s_record;
}

int mj_M1League_GetPattern() {
    LoadRecord();
    return s_record[MJ_LEAGUE_PATTERN];
}

const MjRosterRecord* mj_M1League_GetMember(int id) { return ValidId(id) ? &mj_Roster[id] : nullptr; }
int mj_M1League_GetClass(int id) { return ValidId(id) ? mj_Roster[id].classNumber : 0; }
int mj_M1League_GetStyle(int id, int k) {
    if (!ValidId(id)) return 0;
    return mj_Roster[id].style[k >= 0 && k <= 2 ? k : 3];
}

// Draws three different opponents from the tier's id range: 10..24, 25..49, 50..69 or 70..89.
// Shuffling the whole range and taking its first three entries rules out repeats, and id 0, the
// player, is in no range. out needs room for three ids.
void mj_M1League_GetFreeMatchPlayer(int* out, int tier) {
    static const int kFirst[4] = {10, 25, 50, 70};
    static const int kCount[4] = {15, 25, 20, 20};
    const int t = tier >= 0 && tier < 4 ? tier : 0;
    const int seed = int(Util_GetTime(nullptr));
    mahjong_srand(seed);
    int32_t ids[25];
    for (int i = 0; i < kCount[t]; ++i) ids[i] = kFirst[t] + i;
    mahjong_shuffle(ids, kCount[t]);
    mahjong_log("mj_M1League_GetFreeMatchPlayer() seed = %d type = %d\n", seed, t);
    for (int i = 0; i < 3; ++i) {
        out[i] = ids[i];
        mahjong_log("resultAry[%d] = %d ", i, ids[i]);
    }
}

// Picks the members two places above, one above and one below the player, so place 50 meets 48, 49
// and 51. Places 1, 2 and 100 lack such neighbours and take the nearest three others. The order is
// rebuilt first, as places may have changed since the list was set up.
void mj_M1League_SetMatchPlayers() {
    mj_M1League_BuildOrder(s_order);
    int a = 0;
    while (a < MJ_LEAGUE_SIZE && s_order[a] != 0) ++a;
    if (a >= MJ_LEAGUE_SIZE) a = MJ_LEAGUE_SIZE - 1;
    const int place = a + 1;
    int places[3];
    if (place == 1) {
        places[0] = 2, places[1] = 3, places[2] = 4;
    } else if (place == 2) {
        places[0] = 1, places[1] = 3, places[2] = 4;
    } else if (place == MJ_LEAGUE_SIZE) {
        places[0] = 99, places[1] = 98, places[2] = 97;
    } else {
        places[0] = place - 2, places[1] = place - 1, places[2] = place + 1;
    }
    LoadRecord();
    for (int k = 0; k < 3; ++k) s_record[k] = s_order[places[k] - 1];
    StoreRecord();
}

// Redistributes the four places held at the table by final score, best score to best place. Since
// the same four numbers are handed out again, the places of the league stay a permutation.
void mj_M1League_UpdatePlaces(int ownSeat) {
    LoadRecord();
    int id[4];
    id[ownSeat & 3] = 0;
    for (int k = 0; k < 3; ++k) id[(ownSeat + 1 + k) & 3] = ValidId(s_record[k]) ? s_record[k] : 0;
    int old[4];
    // All old places are read before the first one is written, or a later read could see a new
    // value.
    for (int s = 0; s < 4; ++s) old[s] = Place(id[s]);
    int rank[4];
    // Rank is one plus the number of higher scores, so equal scores share a rank; the stable sort
    // below then puts the lower seat number first.
    for (int s = 0; s < 4; ++s) {
        rank[s] = 1;
        for (int o = 0; o < 4; ++o)
            if (g_mahjong.final_tensu[o] > g_mahjong.final_tensu[s]) ++rank[s];
    }
    int bySeat[4] = {0, 1, 2, 3};
    std::stable_sort(bySeat, bySeat + 4, [&](int a, int b) { return rank[a] < rank[b]; });
    // Places 50, 48, 49, 51 with scores 41000, 25000, 25000, 9000 in seat order give ranks 1, 2,
    // 2, 4. The sorted places 48 to 51 then go to seats 0 to 3, so the first seat climbs from 50
    // to 48.
    int sorted[4] = {old[0], old[1], old[2], old[3]};
    std::sort(sorted, sorted + 4);
    mahjong_log("rank\n");
    for (int st = 0; st < 4; ++st) {
        const int s = bySeat[st];
        SetPlace(id[s], sorted[st]);
        if (id[s] == 0)
            mahjong_log(" my %d -> %d \n", old[s], sorted[st]);
        else
            mahjong_log(" id%d  %d -> %d \n", id[s], old[s], sorted[st]);
    }
    mahjong_log("matchPn[0] %d [1] %d [2] %d\n", s_record[0], s_record[1], s_record[2]);
}
