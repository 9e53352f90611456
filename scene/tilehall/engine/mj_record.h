// Game record (PifAll / PifKyoku byte layout in mj_engine.h) and replay.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_engine.h"

// Results of mahjong_trace_forward besides 0, 1, 2 and 3 + seat.
enum {
    MJ_TRACE_END = 0,
    MJ_TRACE_MOVED = 1,
    MJ_TRACE_TUMO = 2,
    MJ_TRACE_LON = 3,   // 3 + seat
    MJ_TRACE_CUT = -2,  // the record's action area ran full; the rest of the hand was not recorded
    MJ_TRACE_BAD = -1,  // a byte that is not legal here: the replay stops
};

uint8_t* mahjongPifKyoku(int index);  // null outside 0..63
// The shared record the game start copies into the record's name areas
// (4 x 32 bytes) and its word at 260 (4 bytes); null: none, the areas stay 0.
void mahjongSetPifSource(const uint8_t* names, const uint8_t* word);
void mahjongInitPif();
void mahjongStartPifKyoku();
void mahjongPutPif(int te);
int mahjongInitTraceKyoku(const uint8_t* rec);  // MJ_ERR_ILLEGAL for a malformed record
int mahjong_trace_forward(const uint8_t* rec, int settle);
int mahjongTraceForward2(const uint8_t* rec);
void agari_shori(AgariInfo* ap, int pn, int pn2);
