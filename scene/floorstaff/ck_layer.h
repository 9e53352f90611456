// The floor-staff game's 2D layer and resources on top of the shooting
// gallery's draw layer and the mini-game kit: its sprite and text-position
// tables, its sprite callback, text and number helpers, the Shift-JIS/UCS-2
// code tables its number texts need, its cues and its music.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/common/gallery/MhList.h"

class PackReader;

// The texts the game draws (Shift-JIS).
enum CkText {
    CK_T_TITLE0,
    CK_T_TITLE1,
    CK_T_TITLE2,
    CK_T_TITLE3,
    CK_T_DIFFICULTY,
    CK_T_AVERAGE_PAY,
    CK_T_CHOOSE,
    CK_T_STARS,
    CK_T_PAY_UP,
    CK_T_RANK,
    CK_T_CURRENT_RANK,
    CK_T_HISTORY,
    CK_T_PROMOTION,
    CK_T_ACHIEVED,
    CK_T_HIGHEST,
    CK_T_EITHER,
    CK_T_INFO_COND1,
    CK_T_INFO_COND2,
    CK_T_INFO_DONE1,
    CK_T_INFO_DONE2,
    CK_T_RANK1,
    CK_T_RANK2,
    CK_T_RANK3,
    CK_T_RANK4,
    CK_T_RANK5,
    CK_T_UNKNOWN,
    CK_T_QUIT,
    CK_T_YES,
    CK_T_NO,
    CK_T_BASE_PAY,
    CK_T_BONUS,
    CK_T_MAX_COMBO,
    CK_T_TIMES,
    CK_T_CLEAR_BONUS,
    CK_T_ORDERS,
    CK_T_TOTAL,
    CK_T_BEST_PAY,
    CK_T_COND1,
    CK_T_COND2,
    CK_T_THIS_COMBO,
    CK_T_NEED1,
    CK_T_NEED2,
    CK_T_COMBO,
    CK_T_DONE1,
    CK_T_DONE2,
    CK_T_FROM,
    CK_T_PROMOTED,
    CK_T_TOP_RANK,
    CK_T_OK,
    CK_T_QUOTA_MET,
    CK_T_QUOTA_MISSED,
    CK_T_DISH1,
    CK_T_DISH2,
    CK_T_DISH3,
    CK_T_DISH4,
    CK_T_DISH5,
    CK_T_DISH6,
    CK_T_COUNT
};
const char* ck_Text(int id);
// The name of dish 1..6 (null otherwise).
const char* ck_DishName(int dish);

// Sprite sheets and rows.
enum { CK_SHEET_COUNT = 19, CK_SPRITE_COUNT = 256, CK_TEXTPOS_COUNT = 75 };
struct CkSheet {
    char name[32];  // ends ".bmp"; drawn from the ".gim" texture of that name
    uint16_t width, height;
};
struct CkSprite {
    uint16_t u, v, width, height, sheet;
};
struct CkTextPos {
    int16_t x, y;
    uint16_t width, height;
    uint32_t colour, flags;
};
const CkSheet* ck_Sheet(int sheet);
const CkSprite* ck_Sprite(int sprite);   // null outside the table
const CkTextPos* ck_TextPos(int entry);  // entry 0 outside the table

// Draw callbacks and calls.
void FloorstaffDraw_InstallCallbacks();
void FloorstaffDraw_SpriteCallback(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                                   int alpha, int r, int g, int b);
void FloorstaffDraw_RectCallback(int alpha, int r, int g, int b, float x, float y, float w, float h);
void FloorstaffDraw_FillRect(int x, int y, int w, int h, int alpha, int r, int g, int b);
void ck_DrawSprite(int sprite, int x, int y, int alpha, int r, int g, int b);
void ck_DrawSpriteXY(int sprite, int x, int y);
// A part of a sprite: the rows from  to  of it.
void ck_DrawSpriteRows(int sprite, int x, int y, int v0, int h, int alpha);
// The base texture set sprites are found in (also the kit's current set).
void ck_SetBaseTextures(const TextureManagerRef& set);
void ck_ReleaseBaseTextures();

// Texts (nothing for a null text).
void FloorstaffText_DrawRightColored(int x, int y, int r, int g, int b, const char* text);
void FloorstaffText_DrawRightEx(int x, int y, int alpha, int r, int g, int b, const char* text);
void FloorstaffText_DrawCentered(int x, int y, const char* text);
// Decimal Shift-JIS text of value (out holds 32 bytes); drawn right-aligned at x.
void FloorstaffText_FormatNumber(int value, char* out);
void FloorstaffText_DrawNumber(int x, int y, int value);
void FloorstaffText_DrawNumberColored(int x, int y, int alpha, int r, int g, int b, int value);
void FloorstaffText_DrawTitle(int kind);

// Code tables from the "DATA_BIN" pack: each entry must fit its block; a
// missing or larger one is refused with a message and nothing is installed.
void ck_Util_InitConvSjisUtf(const PackReader* pack);

// Sound: cue rows of the game's table (handles > 0), its system cues and music.
int ck_PlaySe(int row);
void ck_StopSe(int row);
int ck_IsSePlaying(int handle);
const char* ck_CueName(int row);
void ck_InstallSoundTables();
void FloorstaffSound_PlayBgm();
enum { CK_CUE_ROWS = 21 };

// The game's own guard linking: says so for a missing guard (1 no start,
// 2 no end, 0 when linked).
int ck_MhList_InitGuard(MhListNode* start, MhListNode* end);
void ck_MhList_InitList(MhListHead* list);
