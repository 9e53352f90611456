// The table's picture: the seats' tiles (hands, discards, melds), the
// table frame with its centre panel, option column, wait display and
// panels, and the result screens, drawn through the kit from the engine and
// the game main task's fields. The drawing changes nothing.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_agari_info.h"

struct GameMain;

enum : uint32_t {
    MJ_TINT_WHITE = 0xFFFFFFFFu,
    MJ_TINT_GREY = 0xFF7F7F7Fu,
    MJ_TINT_DORA = 0xFFD2D2FFu,
    MJ_TINT_SHADOW = 0x99FFFFFFu,  // untinted at alpha 153
};

// Tile primitives.
void mj_TableDraw_Tile(int x, int y, int tile, uint32_t colour, int style);
void mj_TableDraw_HandTile(int x, int y, int tile, uint32_t colour, int mode);
void mj_TableDraw_TileBack(int x, int y, uint32_t colour, int side);
// The face index of a tile within its suit (9 for a red five).
int mj_TableDraw_FaceIndex(int tile);

// Places: river place i of a screen place (0 own, 1 right, 2 opposite,
// 3 left) with the seat's riichi index (its top-left corner, and whether the
// tile lies turned); the drawn tile of another seat's concealed hand.
void mj_TableDraw_RiverPlace(int place, int i, int richiIndex, int* x, int* y, int* turned);
void mj_TableDraw_DrawnPlace(int place, int handCount, int* x, int* y);
// The own hand: x of concealed tile i and of the drawn tile after n tiles.
int mj_TableDraw_OwnTileX(int i);
int mj_TableDraw_OwnDrawnX(int n);

// Seats.
void mj_TableDraw_OwnSeat(GameMain* gm, int seat);
void mj_TableDraw_RightSeat(GameMain* gm, int seat);
void mj_TableDraw_OppositeSeat(GameMain* gm, int seat);
void mj_TableDraw_LeftSeat(GameMain* gm, int seat);
void mj_TableDraw_Discards(GameMain* gm, int seat);
// The translucent pieces the seat's discards cast, drawn just before them.
void mj_TableDraw_DiscardShadow(GameMain* gm, int seat);
// The hand slots a call candidate (`nakiCur`) takes; the slots of the kan
// tile (from the kan candidate, or the last discard of the turn seat).
int mj_TableDraw_FindCallTiles(GameMain* gm, int seat, int out[2]);
int mj_TableDraw_FindKanTiles(GameMain* gm, int seat, int out[5], bool fromCandidate);
void mj_TableDraw_Melds(GameMain* gm, int seat);
// A seat's melds in the own seat's arrangement at the win screen's place.
void mj_TableDraw_ResultMelds(GameMain* gm, int seat);
// While the riichi effect runs: the declared tile at the seat's next discard
// place, turned, and from the stick stage on the seat's stick.
void mj_TableDraw_PendingRiichiTile(GameMain* gm, int seat);
// The seat's drawn tile while it drops into place (4 pixels higher for each
// frame of the drop left): the own seat's face up, another seat's back.
void mj_TableDraw_DropTile(GameMain* gm, int seat);

// Table frame and panels.
void mj_TableDraw_Table(GameMain* gm);
void mj_TableDraw_CentrePanel(GameMain* gm);
void mj_TableDraw_Counters();
void mj_TableDraw_Scores(GameMain* gm);
void mj_TableDraw_RoundBar();
void mj_TableDraw_WaitInfo(GameMain* gm, int seat);
// The seats the safe marks are for (the display options), shown with L held.
void mj_TableDraw_HintPanel(GameMain* gm);
// The first wait's x for n waits (centred on x 224).
int mj_TableDraw_WaitStartX(int n);
void mj_TableDraw_CallOptions(GameMain* gm, int x, int y);
void mj_TableDraw_ToggleStrip(GameMain* gm);
void mj_TableDraw_ContinuePrompt(GameMain* gm);
void mj_TableDraw_RankChangeLine(GameMain* gm);
void mj_TableDraw_TurnTimer(GameMain* gm);
void mj_TableDraw_Countdown(GameMain* gm, int frames, int x, int y);
void mj_TableDraw_RetireMenu(GameMain* gm);
// The retire menu's selection bar, its red fading in and out at the ends.
void mj_TableDraw_MenuBar(GameMain* gm, int x, int y);
void mj_TableDraw_RatePanel(GameMain* gm);

// Result screens.
void mj_TableDraw_WinResult(GameMain* gm, int which);
void mj_TableDraw_ResultScore(GameMain* gm, const AgariInfo* r, int seat);
void mj_TableDraw_ResultYaku(const AgariInfo* r);
void mj_TableDraw_ResultDora(GameMain* gm, int seat);
void mj_TableDraw_ResultHand(GameMain* gm, int seat);
void mj_TableDraw_PointMove(GameMain* gm);
void mj_TableDraw_PointPanel(GameMain* gm, int x, int y, int seat, int rank);
void mj_TableDraw_FinalStandings(GameMain* gm);
void mj_TableDraw_FinalRow(GameMain* gm, int x, int y, int seat, int value, int place);
void mj_TableDraw_SpeechPanels(GameMain* gm);
// The three lines (a null one empty, each cut to 31 bytes) of the panel at
// seat `seat`'s screen place.
void mj_TableDraw_SetSpeech(GameMain* gm, int seat, const char* line1, const char* line2, const char* line3);
// One balloon of seven translucent pieces with its tail towards the seat at
// screen place `place` (0 own, 1 right, 2 opposite, 3 left), and its lines.
void mj_TableDraw_SpeechBalloon(GameMain* gm, int place, int x, int y, const char* line1, const char* line2,
                                const char* line3);
void mj_TableDraw_StyleBars(GameMain* gm);
void mj_TableDraw_StyleBarSeat(GameMain* gm, int seat, int x, int y);

// The game's draw step: the picture of the play task's state.
void mj_TableDraw_Frame(GameMain* gm);
// Room for the table's kept sprite runs, taken while the scene loads.
void mj_TableDraw_ReserveRuns();
