// Win detection: the decomposition search that finds and scores every reading
// of a winning hand, the tenpai test, the win-on-discard check with furiten,
// and the wait lists shown to the player.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_agari_info.h"
#include "scene/tilehall/engine/mj_engine.h"

// The seat's hand completed by tile (which replaces any drawn tile); null when
// the hand cannot be completed. The result is the engine's current one
// (g_mahjong.agari), valid until the next evaluation; a result with base
// points 0 completes the shape but has no yaku and may not be declared.
AgariInfo* mahjong_calc(int pn, int tile);

// Evaluates a copy of a seat record whose drawn tile is the winning tile, with
// the value, dora and red-five tables already set; null when it does not win
// (the candidate list and the current result are empty then).
AgariInfo* mahjongEvaluateHand(const MahjongPlayer* p);

// mahjongSetValueTables(pn, with_ura), then mahjongEvaluateHand remembering
// its outcome for those tables, the red count, rules and limit: a hand asked
// again replays the same writes (the riichi check, the wait list and furiten
// evaluate this way).
AgariInfo* mahjongEvaluateHandRemembered(int pn, int with_ura, const MahjongPlayer* p);

// Takes the red flag off every concealed and meld tile; returns how many red
// tiles there were.
int mahjongStripRed(MahjongPlayer* p);
// No called meld other than concealed kans.
bool mahjongIsMenzen(const MahjongPlayer* p);

// Fills yakuhai_value, dora_value and ura_value for seat pn as mahjong_calc
// does; with_ura 0 leaves the ura-dora out. Tables made from the same winds
// and indicators are left as they stand.
void mahjongSetValueTables(int pn, int with_ura);

// 0 not ready; bit 1 a wait that completes without value; bit 2 a wait with value.
int mahjongTenpaiCheck(int pn);
// The same; set_tables false keeps the value tables as they are (a check of
// the same seat and riichi state has just filled them).
int mahjongTenpaiCheckTables(int pn, bool set_tables);

// Bit i: throwing slot i of p's concealed tiles (slot hand_count: the drawn
// tile) may leave tiles that some kind completes by their counts. A slot left
// out leaves none, so its ready test evaluates nothing. ~0 when it cannot tell.
uint32_t mahjongDiscardsMayComplete(const MahjongPlayer* p);

// The riichi check's ready tests of seat pn's hand with its drawn tile, one
// per different discard, made together: bit i of ready_slots when throwing
// slot i (hand_count: the drawn tile) leaves a wait with value under riichi.
// Leaves the engine as ready tests of every different discard in slot order
// leave it (value tables for riichi). false, and nothing changed, for a hand
// it cannot take.
bool mahjongRichiTrials(int pn, uint32_t* ready_slots);

// Whether seat pn's concealed tiles and `tile` pass the count test of an
// evaluation: 0 when mahjong_calc(pn, tile) can only refuse them by their
// counts (no result, no candidate), 1 when it may give a result, -1 when the
// seat's record cannot be told. ron: as a win on a discard (lon_check's
// flags), else with the seat's own flags (a self-draw).
int mahjongMayWinOn(int pn, int tile, bool ron);

// Works out ahead the kinds seat pn may win on from a discard (what the
// discard offers ask of it), so the frame of the next discard finds them
// kept; the engine record is left untouched.
void mahjongWarmWinKinds(int pn);

// 1 when seat pn may win on sutehai: the shape completes, it has a yaku and
// the seat is not furiten. 0 refuses the claim; agari_tensu[pn] gets the value.
int lon_check(int pn);
// lon_check with mahjongMayWinOn(pn, sutehai, true)'s answer already asked
// (may_win); the discard offers ask it of every seat first.
int mahjongLonCheckKnowing(int pn, int may_win);

// 1 when seat pn may not win by ron because of a discarded or passed wait.
int mahjongIsFuriten(int pn);
// The same, but 0 for the thirteen-sided thirteen-orphans wait.
int mahjongIsFuritenWait(int pn);

// After seat discarder's tile is let pass by everyone: the discarder's own
// discards and the other seats' passed kinds both take the tile's kind.
void mahjongMarkFuriten(int discarder, int tile);
// A new draw ends the temporary furiten of passed tiles, except in riichi.
void mahjongClearPassed(int pn);

// Winning tiles of seat pn with value, valued as self-draws; out needs
// MAHJONG_WAIT_MAX entries. Returns the count.
int mahjongListWaits(int pn, WaitEntry* out);
// The wait list after discarding hand slot `slot` (hand_count = the drawn
// tile); the seat's record and furiten tables are left as they were.
int mahjongSimulateDiscardWaits(int pn, int slot, WaitEntry* out);

// Work made ahead on a spare frame, for an ask whose inputs are known early:
// the outcome is recorded, and the ask, its inputs unchanged, replays it
// (answers and engine writes alike) instead of working it out. The engine
// is left as it was. A call does at most `limit` work not remembered from
// before (a fresh evaluation counts 4, the tiles that join a suit 1), and
// at least one piece; unfinished work goes on at the next call.
enum { MJ_AHEAD_LEFT = 0, MJ_AHEAD_MADE = 1, MJ_AHEAD_KEPT = 2 };
// The riichi trials of seat pn as they will run once it draws `drawn`.
// MJ_AHEAD_LEFT: work is left; MADE: finished now; KEPT: nothing to do
// (already recorded, refused at once, or given up).
int mahjongWarmRichiTrials(int pn, int32_t drawn, int limit);
// mahjongSimulateDiscardWaits(pn, slot) as it will run with the engine as
// it is now; the same answers.
int mahjongWarmDiscardWaits(int pn, int slot, int limit);
// mahjongTenpaiCheck(pn) as it will run with the engine as it is now.
int mahjongWarmTenpaiCheck(int pn, int limit);
