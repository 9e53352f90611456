// The ranking league: 100 players (the player, id 0, and the 99 opponents of
// the roster) each holding one place 1..100 in the statistics record; the
// league screen of the rank scene, the place exchange after a ranking match,
// and the roster queries and free-table opponent picker of the table play.
#pragma once
#include <cstdint>

#include "scene/tilehall/parlour/mj_data_tables.h"

enum { MJ_LEAGUE_SIZE = 100 };

// The league screen's record (owned by the rank scene).
struct M1LEAGUE_SCENE {
    int32_t task, taskRequested;  // 0 start, 1 load, 2 main, 3 end
    int32_t scene1, scene1Requested;
    int32_t scene2, scene2Requested;
    int32_t finished;
    int32_t matchChosen;
    int32_t m_rankNum;  // the player's place - 1
    int32_t decided;
    int32_t dispRankTop;  // the list's first row shows place dispRankTop + 1
    int32_t blink;
};

int M1League_InitM1LeagueScene(M1LEAGUE_SCENE* scene);
void M1League_UpdateM1LeagueScene(M1LEAGUE_SCENE* scene);
void M1League_DrawM1LeagueScene(M1LEAGUE_SCENE* scene);
int M1League_IsFinished(const M1LEAGUE_SCENE* scene);
bool M1League_IsMatchChosen(const M1LEAGUE_SCENE* scene);

// The league record: the next match's three opponents, in seating order,
// and its rule pattern.
enum { MJ_LEAGUE_OPPONENTS = 3, MJ_LEAGUE_PATTERN = 3 };
int32_t* mj_M1League_GetData();
int mj_M1League_GetPattern();
const MjRosterRecord* mj_M1League_GetMember(int id);  // null outside 0..99
int mj_M1League_GetClass(int id);
int mj_M1League_GetStyle(int id, int k);
void mj_M1League_GetFreeMatchPlayer(int* out, int tier);
// The place exchange after a ranking match; `ownSeat` is the game main
// task's own seat (the player), the opponents sit after it in record order.
void mj_M1League_UpdatePlaces(int ownSeat);

// The rule pattern of a place (1..100): 20 (76..100) up to 24 (1..10).
int mj_M1League_PatternOfPlace(int place);
// The league order: order[place - 1] = id.
void mj_M1League_BuildOrder(int32_t order[MJ_LEAGUE_SIZE]);
void mj_M1League_SetMatchPlayers();
// Places loaded from save data are a permutation of 1..100; anything else
// (a fresh record, a damaged save) is reset to the first assignment: id k
// in place 100 - k. Returns whether it had to reset.
bool mj_M1League_CheckPlaces();
