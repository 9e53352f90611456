#include "scene/tilehall/table/GameMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/Adhoc.h"
#include "host/NetState.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "scene/tilehall/parlour/mj_data_tables.h"
#include "scene/tilehall/parlour/mj_m1league.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_net_lobby.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/TableDraw.h"
#include "scene/tilehall/table/TableHelpers.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {

bool IsNetwork(const GameMain* gm) { return GameMain_IsNetwork(gm); }

// The C library's generator (the additive one of degree 31 that srand
// seeds) as it first answers rand() after srand(seed): the seat draw is the
// only reader, and seeding the library's table costs more than a frame's
// share. Each word past the 31 seeded ones is the sum of the words 31 and 3
// before it (mod 2^32), so the answering word is a fixed sum of the seeded
// ones; its weights are worked out at compile time.
struct FirstDrawWeights {
    uint32_t w[31];
};

constexpr FirstDrawWeights MakeFirstDrawWeights() {
    // Each word as weights of the 31 seeded ones, in a ring of the last 31.
    constexpr int kDeg = 31, kSep = 3, kFirst = 344;  // 310 discarded after the 34 set up
    uint32_t ring[kDeg][kDeg] = {};
    for (int i = 0; i < kDeg; ++i) ring[i][i] = 1;
    for (int i = kDeg; i <= kFirst; ++i) {
        // Words 31..33 repeat words 0..2; later ones add in word i - 3.
        uint32_t next[kDeg] = {};
        for (int j = 0; j < kDeg; ++j) next[j] = ring[i % kDeg][j];
        if (i >= kDeg + kSep)
            for (int j = 0; j < kDeg; ++j) next[j] += ring[(i - kSep) % kDeg][j];
        for (int j = 0; j < kDeg; ++j) ring[i % kDeg][j] = next[j];
    }
    FirstDrawWeights out{};
    for (int j = 0; j < kDeg; ++j) out.w[j] = ring[kFirst % kDeg][j];
    return out;
}

constexpr FirstDrawWeights kFirstDraw = MakeFirstDrawWeights();

}  // namespace

int GameMain_FirstLibraryRand(unsigned seed) {
    // The seeded words: seed (1 for 0) as a signed word, then 16807 times the
    // last mod 2^31 - 1 by Schrage's method, as the library works them out (a
    // seed of 2^31 or more starts from a negative word).
    int32_t word = int32_t(seed == 0 ? 1u : seed);
    uint32_t sum = kFirstDraw.w[0] * uint32_t(word);
    for (int i = 1; i < 31; ++i) {
        const int64_t hi = word / 127773, lo = word % 127773;
        word = int32_t(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        sum += kFirstDraw.w[i] * uint32_t(word);
    }
    return int((sum >> 1) & 0x7FFFFFFF);
}

namespace {

void SetName(GameMain* gm, int seat, const char* name) {
    char* out = gm->names[seat & 3];
    std::memset(out, 0, sizeof gm->names[0]);
    if (!name) return;
    size_t n = std::strlen(name);
    if (n > sizeof gm->names[0] - 1) {
        n = sizeof gm->names[0] - 1;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, name, n);
}

void SetClass(GameMain* gm, int seat, int row) {
    const int r = row >= 0 && row < MJ_CLASS_COUNT ? row : 0;
    gm->classRow[seat] = r;
    gm->thinkFlags[seat] = mj_ClassTable[r].thinkingFlags;
    gm->winLimit[seat] = mj_ClassTable[r].winLimit;
}

void StoreDisplaySeat(const GameMain* gm) {
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kMahjongDisplaySeat, gm->dispSeat);
}

void SeatLocal(GameMain* gm) {
    int ids[3] = {0, 0, 0};
    if (gm->mode == GAMEMAIN_FREE) {
        mj_M1League_GetFreeMatchPlayer(ids, GameMain_TierOfPattern(mj_ReleSetting_GetPatternIndex()));
    } else {
        const int32_t* league = mj_M1League_GetData();
        for (int k = 0; k < 3; ++k) ids[k] = league[k];
        for (int c = 0; c < 2; ++c) {
            gm->leagueIds[c][0] = 0;
            for (int k = 0; k < 3; ++k) gm->leagueIds[c][k + 1] = ids[k];
        }
    }
    for (int k = 0; k < 3; ++k) gm->opponentId[(gm->ownSeat + 1 + k) & 3] = ids[k];
    for (int s = 0; s < 4; ++s) {
        if (s == gm->ownSeat) {
            SetName(gm, s, mj_SaveSystem_GetPlayerName());
            gm->opponentId[s] = 0;
            SetClass(gm, s, 0);
            gm->voiceType[s] = 1;
            for (int k = 0; k < 4; ++k) gm->style[s][k] = mj_Stats_Get(StatsRecord::kProfile + k);
            continue;
        }
        const int id = gm->opponentId[s];
        const MjRosterRecord* m = mj_M1League_GetMember(id);
        SetName(gm, s, m ? m->nickname : "");
        SetClass(gm, s, mj_M1League_GetClass(id));
        for (int k = 0; k < 4; ++k) gm->style[s][k] = mj_M1League_GetStyle(id, k);
        gm->voiceType[s] = m ? m->voiceType : 0;
    }
}

void SeatNetwork(GameMain* gm) {
    for (int m = 0; m < 4; ++m) {
        const int pos = gm->memberToPos[m];
        if (pos < 0 || pos > 3) continue;
        for (int k = 0; k < 4; ++k) gm->style[pos][k] = mj_MahjongNetGame_GetProfile(m, k);
    }
    static const char* const kStandIns[4] = {"代打ちA", "代打ちB", "代打ちC", "代打ちD"};
    int standIns = 0;
    int kinds[4];
    for (int j = 0; j < 4; ++j) {
        const int m = gm->posToMember[j] & 3;
        const int status = mj_MahjongNetGame_GetMemberKind(m);
        gm->memberStatus[j] = status;
        if (status == MJ_MEMBER_OWN) {
            gm->ownSeat = gm->dispSeat = j;
            SetName(gm, j, mj_MahjongNetGame_GetSeatName(m));
            kinds[j] = MJ_SEAT_HUMAN;
        } else if (status == MJ_MEMBER_LIVE) {
            SetName(gm, j, mj_MahjongNetGame_GetSeatName(m));
            kinds[j] = MJ_SEAT_REMOTE;
        } else {
            SetName(gm, j, kStandIns[standIns++ & 3]);
            kinds[j] = MJ_SEAT_CPU;
        }
        SetClass(gm, j, MJ_CLASS_NETWORK);
        const int setting = NetStatePtr ? NetStatePtr->U8(NetState::kVoiceSettings + static_cast<size_t>(m)) : 0;
        gm->voiceType[j] = setting >= 1 && setting <= 5 ? setting + 2 : 2;
        mj_MahjongNetGame_SetMemberSeat(m, j);
    }
    mj_Tilehall_SetKinds(gm->table, kinds[0], kinds[1], kinds[2], kinds[3]);
    StoreDisplaySeat(gm);
}

// The seated table: each seat's player for a reader of the trace (seat,
// roster id, seat kind, class row).
void FinishSeating(const GameMain* gm) {
    for (int s = 0; s < 4; ++s) {
        HostTrace::Event("GameMain::Seat", s, gm->opponentId[s], gm->table->player[s].m_kind, gm->classRow[s]);
    }
}

void LoadTask(GameMain* gm) {
    if (gm->m_scene1 == 0) {
        // The seats are drawn and the seed is set: the first hand's wall is
        // shuffled here, on a frame with nothing else to do.
        mahjongPrepareWall();
        GameMain_GoTo(gm, 1, 0);
    } else {
        GameMain_GoToTask(gm, GAMEMAIN_TASK_PLAY, 0, 0);
    }
}

typedef void (*TaskFn)(GameMain*);
const TaskFn kTasks[4] = {InitGameMainTask, LoadTask, GameMainProc, EndGameMainTask};

}  // namespace

bool GameMain_IsNetwork(const GameMain* gm) { return gm->mode == GAMEMAIN_NET_HOST || gm->mode == GAMEMAIN_NET_GUEST; }

int GameMain_TierOfPattern(int pattern) {
    switch (pattern) {
    case 1: case 5: case 9: case 13: return 1;
    case 2: case 6: case 10: case 14: case 16: case 18: return 2;
    case 3: case 7: case 11: case 15: case 17: case 19: return 3;
    default: return 0;
    }
}

int GameMain_SpeechType(int kind, const int32_t p[4]) {
    if (kind == MJ_SEAT_CPU) return 16;
    int hi = p[0], lo = p[0], d = 0;
    for (int k = 1; k < 4; ++k) {
        if (p[k] > hi) {
            hi = p[k];
            d = k;
        }
        if (p[k] < lo) lo = p[k];
    }
    if (hi <= 10) return 15;
    const int level = hi < 34 ? 0 : (hi < 67 ? 1 : 2);
    if (hi - lo < 6) return 12 + level;
    return 3 * d + level;
}

const char* GameMain_Greeting(const GameMain* gm, int seat, int line) {
    const int s = seat & 3, l = line >= 0 && line < 3 ? line : 0;
    if (IsNetwork(gm)) {
        const int32_t* p = gm->style[s];
        return mj_NetSpeech[GameMain_SpeechType(gm->table ? gm->table->player[s].m_kind : MJ_SEAT_CPU, p)].lines[l];
    }
    const MjRosterRecord* m = mj_M1League_GetMember(gm->opponentId[s]);
    return m ? m->lines[l] : "";
}

void randomize_pos(GameMain* gm, int n, int ownMember) {
    const int count = n >= 1 && n <= 4 ? n : 4;
    for (int i = 0; i < 4; ++i) gm->posToMember[i] = i;
    mahjong_shuffle(gm->posToMember, count);
    for (int& m : gm->memberToPos) m = -1;
    for (int j = 0; j < 4; ++j) gm->memberToPos[gm->posToMember[j] & 3] = j;
    // The own member and its seat (the network area keeps both).
    const int own = ownMember & 3;
    mj_MahjongNetGame_SetMemberSeat(own, gm->memberToPos[own]);
}

void GameMain_Create(GameMain* gm, int mode, mj_Tilehall* table, CseRef* layouts) {
    std::memset(static_cast<void*>(gm), 0, sizeof *gm);
    std::memset(static_cast<void*>(table), 0, sizeof *table);
    gm->table = table;
    gm->layouts = layouts;
    gm->mode = mode;
    gm->eventMatch = MiniGameRecords::IsScriptedMahjong(MiniGameRecordsPtr) ? 1 : 0;
    for (int& m : gm->memberToPos) m = -1;
    gm->toryoPn = -1;
    gm->callSource = -1;
    gm->thinkSeat = -1;
    gm->turnMarkSeat = -1;
    // Placeholders until the hand loop gives each panel its lines.
    for (auto& panel : gm->speech)
        for (int l = 0; l < 3; ++l) std::snprintf(panel[l], sizeof panel[l], "テスト%d", l);
}

void GameMain_GoTo(GameMain* gm, int scene1, int scene2) {
    gm->nextScene1 = scene1;
    gm->nextScene2 = scene2;
}

void GameMain_GoToTask(GameMain* gm, int task, int scene1, int scene2) {
    gm->task = task;
    HostTrace::Event("GameMain::Task", task);
    GameMain_GoTo(gm, scene1, scene2);
}

void GameMain_Step(GameMain* gm) {
    if (gm->finished) return;
    if (IsNetwork(gm) && mj_MahjongNetGame_IsInitialized()) {
        if (MahjongNetGame::Update() == 1) gm->netError = 1;
        mj_NetLobbySystem_DropRuleAnswer();
        mj_NetLobbySystem_ResponseCheckRule();
        // A guest whose host ends the game keeps what was played of it.
        if (gm->mode == GAMEMAIN_NET_GUEST && mj_NetLobbySystem_AnswerLeaveRequest()) {
            if (gm->task == GAMEMAIN_TASK_PLAY) CommitStatistics(gm);
            gm->netDrop = 1;
        }
    }
    // A guest waits for its host's moves without a limit. Once the link is
    // gone and nothing received is left while a hand is in play, the moves
    // can never come and the guest would sit at the table for ever (a run
    // that never ends: only the host counts a silent seat, and no leave
    // packet crosses a dead link). It leaves as from a host that ended the
    // game, keeping what was played. Its end screens need no host.
    if (gm->mode == GAMEMAIN_NET_GUEST && gm->netError && !gm->netDrop && gm->task == GAMEMAIN_TASK_PLAY &&
        gm->table->mjstate == MJSTATE_PLAY && !mj_MahjongNetGame_RecvPeek()) {
        CommitStatistics(gm);
        gm->netDrop = 1;
    }
    if (gm->m_scene1 != gm->nextScene1) gm->m_scene1 = gm->nextScene1;
    if (gm->m_scene2 != gm->nextScene2) gm->m_scene2 = gm->nextScene2;
    // The game waits while the in-game menu or the manual is open.
    if (!gm->menuOpen && !gm->manualOpen) SettleEffects(gm);
    if (gm->layouts && gm->layouts[12]) gm->layouts[12]->Update(FrameClockPtr->frameSeconds);
    kTasks[gm->task & 3](gm);
    if (CseRef* const layouts = gm->layouts)
        for (int l = 0; l < MJ_EFFECT_LAYOUTS; ++l)
            if (CSE* c = layouts[l].get()) c->Update(0.0f);
}

void GameMain_Draw(GameMain* gm) { mj_TableDraw_Frame(gm); }

int GameMain_IsFinished(const GameMain* gm) { return gm->finished; }
int GameMain_HasNetError(const GameMain* gm) { return gm->netError; }
int GameMain_IsNetDropped(const GameMain* gm) { return gm->netDrop; }

void InitGameMainTask(GameMain* gm) {
    switch (gm->m_scene1) {
    case 0: {
        mj_Tilehall_Init(gm->table);
        gm->bgKind = gm->tileKind = 0;
        std::memset(gm->names, 0, sizeof gm->names);
        ResetMenusForGame(gm);
        ResetManual(gm);
        if (!IsNetwork(gm)) {
            const int seed = int(Util_GetTime(nullptr));
            mj_Tilehall_SetSeed(gm->table, seed);
            gm->ownSeat = gm->dispSeat = GameMain_FirstLibraryRand(unsigned(seed)) % 4;
            if (gm->eventMatch) mj_ReleSetting_SetPatternRule(0, 0);
            int kinds[4];
            for (int s = 0; s < 4; ++s) kinds[s] = s == gm->ownSeat ? MJ_SEAT_HUMAN : MJ_SEAT_CPU;
            mj_Tilehall_SetKinds(gm->table, kinds[0], kinds[1], kinds[2], kinds[3]);
            SeatLocal(gm);
            StoreDisplaySeat(gm);
        } else {
            for (int s = 0; s < 4; ++s) SetClass(gm, s, MJ_CLASS_NETWORK);
        }
        gm->gameKindRule = mj_ReleSetting_GetRule(6);
        FinishAllEffects(gm);
        HideAllEffects(gm);
        GameMain_GoTo(gm, 1, 0);
        break;
    }
    case 1:
        if (IsNetwork(gm)) {
            GameMain_GoTo(gm, 2, 0);
        } else {
            FinishSeating(gm);
            GameMain_GoToTask(gm, GAMEMAIN_TASK_LOAD, 0, 0);
        }
        break;
    case 2:
        if (gm->mode == GAMEMAIN_NET_HOST) {
            const int seed = int(Util_GetTime(nullptr));
            SendOyaSeed(seed);
            mj_Tilehall_SetSeed(gm->table, seed);
        }
        GameMain_GoTo(gm, 3, 0);
        break;
    case 3: {
        // A guest without the host's seed waits here; the link's time-outs
        // and errors are what end it.
        if (!mj_MahjongNetGame_IsSeedReady()) break;
        mj_Tilehall_SetSeed(gm->table, mj_MahjongNetGame_GetSeed());
        const int own = mj_MahjongNetGame_GetOwnMember();
        randomize_pos(gm, 4, own);
        GameMain_GoTo(gm, 4, 0);
        break;
    }
    case 4:
        SeatNetwork(gm);
        GameMain_GoTo(gm, 5, 0);
        break;
    case 5:
        FinishSeating(gm);
        GameMain_GoToTask(gm, GAMEMAIN_TASK_LOAD, 0, 0);
        break;
    default: break;
    }
}

void EndGameMainTask(GameMain* gm) {
    Util_SetDrawOffsetX(0);
    Util_SetDrawOffsetY(0);
    Util_StopBgm();
    Util_TaskEndHook();
    gm->finished = 1;
    Util_SetDrawOffsetX(0);
    Util_SetDrawOffsetY(0);
    Util_CloseMessageBox();
}
