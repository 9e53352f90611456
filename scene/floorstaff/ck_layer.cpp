/*
 * Holds the fixed data of the floor-staff game, its texts, sprites, screen places and cues, and
 * turns requests by number into draw and sound calls. The sprite, position and key tables are
 * built once on first use and read through bounds-checked getters. Sprite drawing goes from a row
 * to its sheet, from the sheet to a texture key, and from the key to the base texture set, so that
 * set must be given before sprites show a picture. Number texts pass through the Shift-JIS code
 * tables, which have to be installed from the pack first. Sounds are addressed by cue row within
 * one bank.
 */
#include "scene/floorstaff/ck_layer.h"

#include <cstdio>
#include <cstring>

#include "host/Console.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "scene/common/ConvSjisUtf.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilSound.h"

namespace {

// Indexed by CkText, so the order here must follow that enum exactly; a missing row would shift
// each later text and leave a null at the end. Trail bytes that are also hex digits, such as \x41
// or \x64, are written as escapes because a hex escape swallows every hex digit after it. Rows
// holding %d are printf formats whose callers must supply the matching integers, for example two
// for CK_T_NEED1 and one for CK_T_NEED2.
const char* const kTexts[CK_T_COUNT] = {
    "\x93\xef\x88\xd5\x93x\x91I\x91\xf0 \x82r\x82g\x82h\x82m\x82\x64",  // 難易度選択 ＳＨＩＮＥ
    "\x8aK\x8b\x89\x8f\xee\x95\xf1 \x82r\x82g\x82h\x82m\x82\x64",       // 階級情報 ＳＨＩＮＥ
    "\x81\xa1\x91\x80\x8d\xec\x90\xe0\x96\xbe  \x82s\x82q\x82`\x82x\x82l\x82h\x82m\x82\x63",  // ■操作説明
                                                                                              // ＴＲＡＹＭＩＮＤ
    "\x81\xa1\x83Q\x81[\x83\x80\x90\xe0\x96\xbe  \x82s\x82q\x82`\x82x\x82l\x82h\x82m\x82\x63",  // ■ゲーム説明
                                                                                                // ＴＲＡＹＭＩＮＤ
    "\x93\xef\x88\xd5\x93x",                                                               // 難易度
    "\x95\xbd\x8b\xcf\x8b\x8b\x97^",                                                       // 平均給与
    "\x93\xef\x88\xd5\x93x\x82\xf0\x91I\x82\xf1\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2",  // 難易度を選んでください
    ("\x81u\x81\x9a\x81v\x82\xcc\x90\x94\x82\xaa\x91\xbd\x82\xa2\x82\xd9\x82\xc7\x93\xef\x88\xd5\x93x\x82\xcd\x8d\x82"
     "\x82\xad\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x82\xaa\x81\x41"),  // 「★」の数が多いほど難易度は高くなりますが、
    "\x8al\x93\xbe\x82\xc5\x82\xab\x82\xe9\x8b\x8b\x97\xbf\x82\xe0\x8f\xe3\x82\xaa\x82\xe8\x82\xdc\x82\xb7",  // 獲得できる給料も上がります
    "\x8aK\x8b\x89",                                                                                          // 階級
    "\x8c\xbb\x8d\xdd\x82\xcc\x8aK\x8b\x89",                                                       // 現在の階級
    "\x97\x9a\x97\xf0",                                                                            // 履歴
    "\x8f\xb8\x8ai\x8f\xf0\x8c\x8f",                                                               // 昇格条件
    "\x92\x42\x90\xac\x8f\xf0\x8c\x8f",                                                            // 達成条件
    "\x83v\x83\x8c\x83\x43\x82\xc5\x82\xab\x82\xe9\x8d\xc5\x8d\x82\x82\xcc\x93\xef\x88\xd5\x93x",  // プレイできる最高の難易度
    "\x8e\x9f\x82\xcc\x82\xa2\x82\xb8\x82\xea\x82\xa9\x82\xcc\x8f\xf0\x8c\x8f\x82\xf0\x92\x42\x90\xac",  // 次のいずれかの条件を達成
    "\x81\x45\x8f\xf0\x8c\x8f\x31 %d\x83R\x83\x93\x83{\x82\xf0%d\x89\xf1\x92\x42\x90\xac\x82\xb7\x82\xe9",  // ・条件1
                                                                                                            // %dコンボを%d回達成する
    "\x81\x45\x8f\xf0\x8c\x8f\x32 \x83o\x83\x43\x83g\x82\xf0%d\x89\xf1\x83N\x83\x8a\x83\x41\x82\xb7\x82\xe9",  // ・条件2
                                                                                                               // バイトを%d回クリアする
    "\x81\x45\x8f\xf0\x8c\x8f\x31 %d\x83R\x83\x93\x83{\x82\xf0%d\x89\xf1\x92\x42\x90\xac\x8d\xcf\x82\xdd",  // ・条件1
                                                                                                            // %dコンボを%d回達成済み
    "\x81\x45\x8f\xf0\x8c\x8f\x32 \x83o\x83\x43\x83g\x82\xf0%d\x89\xf1\x83N\x83\x8a\x83\x41\x8d\xcf\x82\xdd",  // ・条件2
                                                                                                               // バイトを%d回クリア済み
    "\x8c\xa9\x8fK\x82\xa2",                                                                   // 見習い
    "\x92\x86\x8c\x98",                                                                        // 中堅
    "\x83x\x83\x65\x83\x89\x83\x93",                                                           // ベテラン
    "\x83\x8a\x81[\x83_\x81[",                                                                 // リーダー
    "\x83}\x83X\x83^\x81[",                                                                    // マスター
    "\x81H\x81H\x81H",                                                                         // ？？？
    "\x83~\x83j\x83Q\x81[\x83\x80\x82\xf0\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H",  // ミニゲームを終了しますか？
    "\x82\xcd\x82\xa2",                                                                        // はい
    "\x82\xa2\x82\xa2\x82\xa6",                                                                // いいえ
    "\x8a\xee\x96{\x8b\x8b",                                                                   // 基本給
    "\x83{\x81[\x83i\x83X",                                                                    // ボーナス
    "\x8d\xc5\x91\xe5\x83R\x83\x93\x83{\x90\x94",                                              // 最大コンボ数
    "%d\x89\xf1\x81~",                                                                         // %d回×
    "\x83N\x83\x8a\x83\x41\x83{\x81[\x83i\x83X",                                               // クリアボーナス
    "\x92\x42\x90\xac\x83I\x81[\x83_\x81[\x90\x94%d\x95i",                        // 達成オーダー数%d品
    "\x91\x8d\x8e\xfb\x8ex\x8az",                                                 // 総収支額
    "\x89\xdf\x8b\x8e\x8d\xc5\x91\xe5\x8b\x8b\x97\xbf",                           // 過去最大給料
    "\x8f\xf0\x8c\x8f\x31",                                                       // 条件1
    "\x8f\xf0\x8c\x8f\x32",                                                       // 条件2
    "\x8d\xa1\x89\xf1\x82\xcc\x83R\x83\x93\x83{\x90\x94",                         // 今回のコンボ数
    "%d\x83R\x83\x93\x83{\x82\xf0%d\x89\xf1\x92\x42\x90\xac\x82\xb7\x82\xe9",     // %dコンボを%d回達成する
    "\x83o\x83\x43\x83g\x82\xf0%d\x89\xf1\x83N\x83\x8a\x83\x41\x82\xb7\x82\xe9",  // バイトを%d回クリアする
    "%d\x83R\x83\x93\x83{",                                                       // %dコンボ
    "%d\x83R\x83\x93\x83{\x82\xf0%d\x89\xf1\x92\x42\x90\xac\x8d\xcf\x82\xdd",     // %dコンボを%d回達成済み
    "\x83o\x83\x43\x83g\x82\xf0%d\x89\xf1\x83N\x83\x8a\x83\x41\x8d\xcf\x82\xdd",  // バイトを%d回クリア済み
    "\x82\xa9\x82\xe7",                                                           // から
    "\x82\xd6\x8f\xb8\x8ai\x82\xb5\x82\xbd\x81I",                                 // へ昇格した！
    "\x8aK\x8b\x89\x82\xaa\x8d\xc5\x8d\x82\x83\x89\x83\x93\x83N\x82\xc9\x92\x42\x82\xb5\x82\xbd\x81I",  // 階級が最高ランクに達した！
    "OK",                                                                                               // OK
    "\x83m\x83\x8b\x83}\x92\x42\x90\xac",          // ノルマ達成
    "\x83m\x83\x8b\x83}\x94\xf1\x92\x42\x90\xac",  // ノルマ非達成
    "\x83t\x83\x8b\x81[\x83\x63\x90\xb7\x82\xe8",  // フルーツ盛り
    "\x83\x8f\x83\x43\x83\x93",                    // ワイン
    "\x83`\x81[\x83Y\x90\xb7\x82\xe8",             // チーズ盛り
    "\x83\x8b\x83\x94\x83@\x83\x93\x83\x65",       // ルヴァンテ
    "\x83m\x83j\x83W\x83\x85\x81[\x83X",           // ノニジュース
    "\x97q\x8f\xc4\x82\xab\x83s\x83U",             // 窯焼きピザ
};

// The position in this list is the sheet number that BuildTables writes into the sprite rows, so
// inserting a name in the middle would move sprites onto the wrong pictures.
const char* const kSheetNames[CK_SHEET_COUNT] = {
    "41_00_23.bmp",        "button_white.bmp",    "ck_bauge.bmp",        "ck_cha_00_00.bmp",    "ck_cha_00_01.bmp",
    "ck_cha_00_02.bmp",    "ck_cha_01_00.bmp",    "ck_cha_01_01.bmp",    "ck_cha_01_02.bmp",    "ck_cha_02_00.bmp",
    "ck_order_img_00.bmp", "ck_order_img_01.bmp", "ck_order_img_02.bmp", "ck_order_img_03.bmp", "ck_order_img_04.bmp",
    "ck_order_img_05.bmp", "ck_text_00.bmp",      "ck_text_01.bmp",      "ck_time_bar.bmp"};
// Width and height in pixels, in the same order as kSheetNames. The sprite rectangles in
// BuildTables have to stay inside these sizes.
const uint16_t kSheetSizes[CK_SHEET_COUNT][2] = {{256, 16},  {128, 64},  {128, 16},  {256, 256}, {256, 256},
                                                 {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256},
                                                 {256, 128}, {256, 128}, {256, 128}, {256, 128}, {256, 128},
                                                 {256, 128}, {256, 128}, {256, 128}, {32, 64}};

// Rows match the CK_SE_ values in ck_game.h. Playing uses the row number and stopping uses the
// name's hash, so the name at a row must be that of the bank's cue with the same number, or
// ck_StopSe would stop a different sound than ck_PlaySe started.
const char* const kCueNames[CK_CUE_ROWS] = {"ck_one_correct",
                                            "ck_all_complete",
                                            "ck_miss",
                                            "ck_order_walk",
                                            "ck_gaya",
                                            "game_end02",
                                            "jingle_over01",
                                            "ck_shippai",
                                            "ck_moji",
                                            "ck_moji01",
                                            "ck_moji02",
                                            "ck_moji03",
                                            "ck_moji04",
                                            "notice_01",
                                            "level_up",
                                            "cab_decide",
                                            "game_start_accent01",
                                            "mini_baito_renkaru_001",
                                            "mini_baito_renkaru_002",
                                            "mini_baito_renkaru_003",
                                            "mini_baito_renkaru_020"};

constexpr const char* kBank = "sound/game11.sgd";

// Everything computed at start-up in one plain record. GetTables hands it out as const, so
// pointers into it stay valid and unchanged for the rest of the run.
struct Tables {
    CkSheet sheets[CK_SHEET_COUNT];
    uint32_t textureKeys[CK_SHEET_COUNT];  // HashName of each sheet's ".gim" name
    CkSprite sprites[CK_SPRITE_COUNT];
    CkTextPos positions[CK_TEXTPOS_COUNT];
    // Hashes of the names ck_sys_00 to ck_sys_23, handed to the sound kit by
    // ck_InstallSoundTables.
    uint32_t systemKeys[24];
};

// Fills one sprite row without a range check; the narrowing casts rely on the small non-negative
// values passed by BuildTables.
void Sprite(Tables* t, int row, int u, int v, int w, int h, int sheet) {
    t->sprites[row] = CkSprite{uint16_t(u), uint16_t(v), uint16_t(w), uint16_t(h), uint16_t(sheet)};
}
// Sets one screen place with white, fully opaque colour bits and no flags. A later call for the
// same entry replaces the earlier one, which is how named places override the default grid.
void Pos(Tables* t, int entry, int x, int y, int w, int h) {
    t->positions[entry] = CkTextPos{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), 0xFFFFFFFFu, 0};
}

// The loops below together cover sprite rows 0 to 255 with no gap. A row left out would stay all
// zero and silently refer to sheet 0 with an empty size.
Tables BuildTables() {
    Tables t;
    // Clearing by memset is allowed only while the record holds nothing but plain data; a member
    // with a constructor would need another way.
    std::memset(&t, 0, sizeof t);
    for (int i = 0; i < CK_SHEET_COUNT; ++i) {
        std::snprintf(t.sheets[i].name, sizeof t.sheets[i].name, "%s", kSheetNames[i]);
        t.sheets[i].width = kSheetSizes[i][0];
        t.sheets[i].height = kSheetSizes[i][1];
        char gim[64];
        // Textures are looked up by the hash of their .gim name, so the key is made from the
        // converted name and not from the .bmp name kept in the sheet row.
        Util_MakeGimName(gim, sizeof gim, kSheetNames[i]);
        t.textureKeys[i] = HashName(gim);
    }
    for (int d = 0; d <= 10; ++d) Sprite(&t, d, d * 16, 0, 16, 16, 0);  // digits, then the ten-thousands mark
    // Six cells of 20 by 20 in the top row of sheet 1; row 16 starts at u = 100 and ends at 120,
    // inside the 128-pixel width.
    for (int i = 11; i <= 16; ++i) Sprite(&t, i, (i - 11) * 20, 0, 20, 20, 1);
    // Two wider cells directly below those six, hence v = 20.
    for (int i = 17; i <= 18; ++i) Sprite(&t, i, (i - 17) * 25, 20, 25, 20, 1);
    Sprite(&t, 19, 0, 0, 67, 12, 2);
    // One full-size picture per sheet: row 20 takes sheet 3 and row 26 sheet 9. These are the
    // CK_PIC_ rows up to CK_PIC_END.
    for (int i = 20; i <= 26; ++i) Sprite(&t, i, 0, 0, 256, 256, 3 + (i - 20));
    // The order pictures from CK_PIC_ORDER0 on, again one per sheet, from sheet 10 to sheet 15.
    for (int i = 27; i <= 32; ++i) Sprite(&t, i, 0, 0, 256, 128, 10 + (i - 27));
    // Cells of 16 by 16, sixteen to a line. Row 50, for instance, is cell 17, so it lies at u =
    // 16, v = 16.
    for (int i = 33; i <= 131; ++i) Sprite(&t, i, ((i - 33) % 16) * 16, ((i - 33) / 16) * 16, 16, 16, 16);
    // The same cell layout on sheet 17. The last one, row 254, is cell 122 at u = 160, v = 112,
    // and so ends exactly at the sheet's height of 128.
    for (int i = 132; i <= 254; ++i) Sprite(&t, i, ((i - 132) % 16) * 16, ((i - 132) / 16) * 16, 16, 16, 17);
    Sprite(&t, 255, 0, 0, 29, 54, 18);

    // Screen places (ours): a plain grid unless named below.
    for (int e = 0; e < CK_TEXTPOS_COUNT; ++e) Pos(&t, e, 40, 20 + (e % 12) * 18, 120, 18);
    // From here on, entries overwrite the grid, so this part must stay after the loop that fills
    // it. Entries not named below keep their grid place: entry 43 gives 43 % 12 = 7 and so y = 20
    // + 7 * 18 = 146.
    const int labels[6][2] = {{100, 230}, {380, 230}, {380, 150}, {420, 190}, {100, 190}, {100, 150}};
    for (int i = 0; i < 6; ++i) Pos(&t, i, labels[i][0], labels[i][1], 80, 16);
    Pos(&t, 6, 112, 22, 256, 256);
    Pos(&t, 7, 240, 110, 0, 16);  // suspend question
    Pos(&t, 8, 200, 150, 0, 16);  // "yes"
    Pos(&t, 9, 280, 150, 0, 16);  // "no"
    Pos(&t, 13, 120, 56, 0, 30);  // first menu row; rows 30 apart
    Pos(&t, 14, 220, 56, 0, 30);  // average pay label
    Pos(&t, 15, 400, 56, 0, 30);  // average pay, right end
    Pos(&t, 16, 60, 212, 0, 16);
    Pos(&t, 17, 60, 230, 0, 16);
    Pos(&t, 18, 60, 248, 0, 16);
    Pos(&t, 19, 16, 8, 0, 16);  // title
    for (int e = 20; e <= 31; ++e) Pos(&t, e, 160, 30 + (e - 20) * 18, 0, 18);
    // The step to entry 37 is 184 - 200 = -16, one digit's width to the left, so moving either
    // entry alone changes the spacing of the points' digits.
    Pos(&t, 36, 200, 8, 0, 16);
    Pos(&t, 37, 184, 8, 0, 16);  // the points' digit step is 37's x - 36's
    Pos(&t, 38, 460, 8, 16, 16);
    Pos(&t, 39, 420, 8, 16, 16);
    Pos(&t, 40, 88, 98, 16, 16);
    Pos(&t, 41, 88, 128, 16, 16);
    Pos(&t, 42, 112, 36, 256, 128);
    for (int e = 48; e <= 50; ++e) Pos(&t, e, 240, 120 + (e - 48) * 20, 0, 18);
    // The column alternates between x = 60 and x = 260 while y drops by 14 on every entry, so
    // neighbours are staggered: entry 51 is at (60, 40) and entry 52 at (260, 54).
    for (int e = 51; e <= 65; ++e) Pos(&t, e, 60 + ((e - 51) % 2) * 200, 40 + (e - 51) * 14, 0, 14);
    for (int e = 66; e <= 74; ++e) Pos(&t, e, 80, 40 + (e - 66) * 22, 0, 22);
    // The count must agree with the size of systemKeys and with the 24 passed in
    // ck_InstallSoundTables.
    for (int i = 0; i < 24; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "ck_sys_%02d", i);
        t.systemKeys[i] = HashName(name);
    }
    return t;
}

// The function-local static is built on the first call, so no start-up order has to be kept
// between this table and code that uses it.
const Tables& GetTables() {
    static const Tables t = BuildTables();
    return t;
}

// The set both sprite paths search. While it is empty, they pass on an empty texture instead of
// failing.
TextureManagerRef s_base;

// Text is drawn from its left edge, so the measured width is subtracted to make it end at x. The
// null test comes first because the width is measured from the same pointer.
void DrawRight(int x, int y, int alpha, int r, int g, int b, const char* text) {
    if (!text) return;
    gs_Util_DrawTextEx(x - Util_TextWidth(text), y, 0, alpha, r, g, b, text);
}

}  // namespace

// Dishes count from 1, so dish 1 gives CK_T_DISH1 and dish 6 CK_T_DISH6; this needs the six names
// to stay consecutive in CkText.
const char* ck_DishName(int dish) { return dish >= 1 && dish <= 6 ? kTexts[CK_T_DISH1 + dish - 1] : nullptr; }
const char* ck_Text(int id) { return id >= 0 && id < CK_T_COUNT ? kTexts[id] : nullptr; }
const CkSheet* ck_Sheet(int sheet) {
    return sheet >= 0 && sheet < CK_SHEET_COUNT ? &GetTables().sheets[sheet] : nullptr;
}
const CkSprite* ck_Sprite(int sprite) {
    return sprite >= 0 && sprite < CK_SPRITE_COUNT ? &GetTables().sprites[sprite] : nullptr;
}
// Falling back to entry 0 means the result is never null, so callers such as
// FloorstaffText_DrawTitle use it unchecked.
const CkTextPos* ck_TextPos(int entry) {
    return &GetTables().positions[entry >= 0 && entry < CK_TEXTPOS_COUNT ? entry : 0];
}

// ---- drawing

void FloorstaffDraw_InstallCallbacks() {
    // Sprites and rectangles use this layer's functions, while text keeps the gallery's own
    // drawer. Installing the sprite callback also opens the direct path in DrawSheetRows, which
    // tests for it.
    gs_Util_SetSpriteCallback(FloorstaffDraw_SpriteCallback);
    gs_Util_SetRectCallback(FloorstaffDraw_RectCallback);
    gs_Util_SetTextCallback(gs_Util_DrawTextCallback);
}

// The table is used only to find the sprite's sheet; the source rectangle is drawn as the caller
// gives it, which lets a caller show just part of a sprite.
void FloorstaffDraw_SpriteCallback(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                                   int alpha, int r, int g, int b) {
    const CkSprite* s = ck_Sprite(sprite);
    if (!s || s->sheet >= CK_SHEET_COUNT) return;
    // The sheet's texture key is made once with the tables, not per sprite.
    static const QwTextureRef kNone;
    // The static empty reference gives both branches something to bind to when no base set is
    // present.
    const QwTextureRef& texture = s_base ? s_base->FindByKey(GetTables().textureKeys[s->sheet]) : kNone;
    gs_Util_DrawTextureQuad(texture, x, y, u, v, w, h, angle, sx, sy, alpha, r, g, b);
}

void FloorstaffDraw_RectCallback(int alpha, int r, int g, int b, float x, float y, float w, float h) {
    Util_DrawColoredQuad(alpha, r, g, b, 0, 0, 0, 0, x, y, w, h);
}

// Takes place and size before the colour, the reverse of the argument order of gs_Util_DrawRect.
void FloorstaffDraw_FillRect(int x, int y, int w, int h, int alpha, int r, int g, int b) {
    gs_Util_DrawRect(alpha, r, g, b, float(x), float(y), float(w), float(h));
}

namespace {
// The rows of a sheet sprite, unturned and unscaled; through the game's own
// drawer straight to the quad (the order pictures draw dozens a frame).
void DrawSheetRows(int sprite, const CkSprite* s, int x, int y, int v0, int h, int alpha, int r, int g, int b) {
    // The direct path skips the sprite callback, so it is right only while this layer's own
    // callback is installed. Any other callback is honoured through the general call with angle 0
    // and scale 1. A change to how FloorstaffDraw_SpriteCallback finds its texture must be
    // repeated below, or the two paths would draw differently.
    if (gs_Util_GetSpriteCallback() != FloorstaffDraw_SpriteCallback) {
        gs_Util_DrawSpriteRaw(sprite, x, y, s->u, s->v + v0, s->width, h, 0, 1.0f, 1.0f, alpha, r, g, b);
        return;
    }
    if (s->sheet >= CK_SHEET_COUNT) return;
    // The raw pointer is borrowed for this one draw and must not be kept, since the base set can
    // be released later.
    const QwTexture* texture = s_base ? s_base->FindByKey(GetTables().textureKeys[s->sheet]).get() : nullptr;
    gs_Util_DrawFlatQuad(texture, x, y, s->u, s->v + v0, s->width, h, alpha, r, g, b);
}
}  // namespace

void ck_DrawSprite(int sprite, int x, int y, int alpha, int r, int g, int b) {
    const CkSprite* s = ck_Sprite(sprite);
    if (!s) return;
    DrawSheetRows(sprite, s, x, y, 0, s->height, alpha, r, g, b);
}
void ck_DrawSpriteXY(int sprite, int x, int y) { ck_DrawSprite(sprite, x, y, 255, 255, 255, 255); }
// The first row drawn lands at y itself, not at y + v0. With v0 = 32 and h = 16 on an order
// picture, sheet rows 32 to 47 appear at y to y + 15. An h of zero or less draws nothing, which
// suits openings that start closed; v0 + h must stay within the sprite's height.
void ck_DrawSpriteRows(int sprite, int x, int y, int v0, int h, int alpha) {
    const CkSprite* s = ck_Sprite(sprite);
    if (!s || h <= 0) return;
    DrawSheetRows(sprite, s, x, y, v0, h, alpha, 255, 255, 255);
}

// The layer and the mini-game kit each keep the set, so both are changed here and both let go in
// ck_ReleaseBaseTextures. Setting only one would leave them searching different textures.
void ck_SetBaseTextures(const TextureManagerRef& set) {
    s_base = set;
    Util_SetTextureManager(set);
}
void ck_ReleaseBaseTextures() {
    s_base.reset();
    Util_ReleaseTextureManager();
}

// ---- texts

void FloorstaffText_DrawRightColored(int x, int y, int r, int g, int b, const char* text) {
    DrawRight(x, y, 255, r, g, b, text);
}
void FloorstaffText_DrawRightEx(int x, int y, int alpha, int r, int g, int b, const char* text) {
    DrawRight(x, y, alpha, r, g, b, text);
}
// Half the width is an integer division, so a text 25 pixels wide starts 12 pixels left of x.
void FloorstaffText_DrawCentered(int x, int y, const char* text) {
    if (!text) return;
    gs_Util_DrawText(x - Util_TextWidth(text) / 2, y, text);
}

// The number is first formatted as UTF-16 and then converted, because the text drawer takes
// Shift-JIS. The conversion relies on the tables from ck_Util_InitConvSjisUtf, so those are set up
// before numbers are shown.
void FloorstaffText_FormatNumber(int value, char* out) {
    uint16_t wide[32];
    FormatNumberText(wide, 32, value, 0, 0);
    Utf16ToSjis(out, 32, wide);
}
void FloorstaffText_DrawNumber(int x, int y, int value) {
    FloorstaffText_DrawNumberColored(x, y, 255, 255, 255, 255, value);
}
// An empty result from the conversion is skipped, so nothing is measured or drawn for it.
void FloorstaffText_DrawNumberColored(int x, int y, int alpha, int r, int g, int b, int value) {
    char text[32];
    FloorstaffText_FormatNumber(value, text);
    if (text[0]) DrawRight(x, y, alpha, r, g, b, text);
}

// Kinds 0 to 3 select CK_T_TITLE0 to CK_T_TITLE3, which must therefore stay consecutive; other
// kinds draw nothing.
void FloorstaffText_DrawTitle(int kind) {
    if (kind < 0 || kind > 3) return;
    const CkTextPos* p = ck_TextPos(19);
    gs_Util_DrawText(p->x, p->y, ck_Text(CK_T_TITLE0 + kind));
}

// ---- code tables

namespace {
// Returns true only for an entry that is present and no larger than kSjisUcsTableBytes; a false
// result makes the caller stop before installing.
bool CopyTable(const PackReader* pack, const char* name, uint8_t* block) {
    // The size stays signed and 64 bits wide so that a negative result, meaning a missing entry,
    // can be told from a length.
    const int64_t size = Util_CopyConvSjisUtfEntry(pack, name, block);
    // A missing or oversized entry (damaged disc data) installs no tables:
    // copied, it would leave a table empty or overrun its block.
    if (size < 0) {
        HostPrintf("ck_Util_InitConvSjisUtf: %s is missing\n", name);
        return false;
    }
    if (size > int64_t(kSjisUcsTableBytes)) {
        HostPrintf("ck_Util_InitConvSjisUtf: %s has %u bytes, more than its table's %u\n", name, unsigned(size),
                   unsigned(kSjisUcsTableBytes));
        return false;
    }
    return true;
}
}  // namespace

void ck_Util_InitConvSjisUtf(const PackReader* pack) {
    HostPrintf("ck_Util_InitConvSjisUtf start\n");
    // Allocation reports 0 for success, 1 when the first table could not be made and another value
    // for the second.
    const int failed = Util_AllocConvSjisUtf();
    if (failed) {
        HostPrintf(failed == 1 ? "s_table_jis2ucs new failed\n" : "s_table_ucs2jis new failed\n");
        return;
    }
    HostPrintf("1 bid = %d\n", int(HashName("jis2ucs.bin")));
    // Both blocks are zeroed, so an entry shorter than its block leaves the
    // rest of the codes without a counterpart.
    if (!CopyTable(pack, "jis2ucs.bin", Util_ConvSjisUtfJis2Ucs())) return;
    if (!CopyTable(pack, "ucs2jis.bin", Util_ConvSjisUtfUcs2Jis())) return;
    // Installing comes last, after both copies succeeded, so conversion is never switched on with
    // just one direction loaded.
    Util_InstallConvSjisUtf();
    HostPrintf("ck_Util_InitConvSjisUtf end\n");
}

// ---- sound

const char* ck_CueName(int row) { return row >= 0 && row < CK_CUE_ROWS ? kCueNames[row] : nullptr; }

// An unknown row gives -1, which ck_IsSePlaying reads as not playing, so a caller may store the
// result without testing it.
int ck_PlaySe(int row) {
    if (!ck_CueName(row)) return -1;
    return GetSePlayer()->PlayCueHandle(HashName(kBank), row, 0);
}
// Stops by cue name and needs no handle, so it is not limited to the sound of one particular
// ck_PlaySe call.
void ck_StopSe(int row) {
    if (const char* name = ck_CueName(row)) GetSePlayer()->StopCue(HashName(kBank), HashName(name));
}
int ck_IsSePlaying(int handle) { return handle > 0 && GetSePlayer()->IsPlayingHandle(handle) ? 1 : 0; }

void ck_InstallSoundTables() {
    // Static because the kit is given its address, which has to stay valid after this function
    // returns. The key array it points to lives in the equally lasting tables of GetTables.
    static UtilSoundTables tables;
    tables = UtilSoundTables{nullptr, 0, nullptr, 0, nullptr, 0, GetTables().systemKeys, 24};
    Util_SetSoundTables(&tables);
}

// Stops and closes whatever streams are open before loading, so that slot 0 is free for the music;
// the slot has to be loaded before it is played. Calling this again restarts the music from a
// fresh load.
void FloorstaffSound_PlayBgm() {
    StreamPlayer* player = GetStreamPlayer();
    player->Stop(1);
    player->CloseAll();
    player->LoadSlot(0, "sound/ck_bgm.sgd", 0);
    player->PlaySlot(0, 30, 0, 0);
}
