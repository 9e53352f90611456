// Scoring of one winning reading: fu, yaku, fan, dora and base points.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_agari_info.h"

// Yaku ids: the index into the name table and the id stored in YakuEntry.
enum {
    YAKU_DUMMY = 0,
    YAKU_RIICHI = 1,
    YAKU_DOUBLE_RIICHI = 2,
    YAKU_IPPATSU = 3,
    YAKU_TSUMO = 4,
    YAKU_TANYAO = 5,
    YAKU_PINFU = 6,
    YAKU_IIPEIKOU = 7,
    YAKU_CHINITSU = 8,
    YAKU_CHINITSU_OPEN = 9,
    YAKU_HONITSU = 10,
    YAKU_HONITSU_OPEN = 11,
    YAKU_RYANPEIKOU = 12,
    YAKU_JUNCHAN = 13,
    YAKU_JUNCHAN_OPEN = 14,
    YAKU_CHANTA = 15,
    YAKU_CHANTA_OPEN = 16,
    YAKU_SANSHOKU = 17,
    YAKU_SANSHOKU_OPEN = 18,
    YAKU_ISSHOKU_SANJUN = 19,
    YAKU_ISSHOKU_SANJUN_OPEN = 20,
    YAKU_ITTSU = 21,
    YAKU_ITTSU_OPEN = 22,
    YAKU_HONROUTOU = 23,
    YAKU_TOITOI = 24,
    YAKU_SANRENKOU = 25,
    YAKU_SANANKOU = 26,
    YAKU_SANKANTSU = 27,
    YAKU_SHOUSANGEN = 28,
    YAKU_SANSHOKU_DOUKOU = 29,
    YAKU_CHIITOITSU = 30,
    YAKU_HAITEI = 31,
    YAKU_HOUTEI = 32,
    YAKU_RINSHAN = 33,
    YAKU_CHANKAN = 34,
    YAKU_YAKUHAI = 35,
    YAKU_DOUBLE_WIND = 36,
    YAKU_DORA = 37,
    YAKU_NAGASHI = 38,
    YAKU_TENHOU = 39,
    YAKU_CHIIHOU = 40,
    YAKU_RENHOU = 41,
    YAKU_DAISANGEN = 42,
    YAKU_SHOUSUUSHII = 43,
    YAKU_DAISUUSHII = 44,
    YAKU_TSUUIISOU = 45,
    YAKU_CHINROUTOU = 46,
    YAKU_RYUUIISOU = 47,
    YAKU_SUUANKOU = 48,
    YAKU_SUUANKOU_TANKI = 49,
    YAKU_SUUKANTSU = 50,
    YAKU_CHUUREN = 51,
    YAKU_JUNSEI_CHUUREN = 52,
    YAKU_KOKUSHI = 53,
    YAKU_KOKUSHI_13 = 54,
    YAKU_DAISHARIN = 55,
    YAKU_HYAKUMANGOKU = 56,
    YAKU_SHISANPUTA = 57,
    YAKU_PARENCHAN = 58,
    YAKU_ID_COUNT = 59,
};

// Fixed options of the rule set; they are not rule words.
constexpr bool kOptIsshokuSanjun = false;
constexpr bool kOptSanrenkou = true;
constexpr bool kOptSuuankouTankiDouble = true;
constexpr bool kOptJunseiChuurenDouble = true;
constexpr bool kOptKokushi13Double = true;
constexpr bool kOptDaisharin = true;
constexpr bool kOptHyakumangoku = false;
constexpr bool kOptShisanputa = true;
constexpr bool kOptParenchan = false;

// Largest base value without limits.
constexpr int32_t kMahjongBaseCap = 99999900;

// Scores one reading whose wait kind, pair, groups, winning tile and flags are set.
void calc_agari(AgariInfo* ap);
// Adds the yaku of the hand's shape; called by calc_agari.
void mahjongShapeYaku(AgariInfo* ap);
// Dora + ura-dora + red fives of the hand; stores the three counts.
int mahjongCountDora(AgariInfo* ap);
// The hand as a tile list (pair twice, run as three, triplet thrice, kan four
// times); out must hold MAHJONG_HAND_TILES_MAX entries. Returns the count.
enum { MAHJONG_HAND_TILES_MAX = 18 };
int mahjongListHandTiles(const AgariInfo* ap, int32_t* out);

// Display name of a yaku id, "" for an unknown id.
const char* mahjongYakuName(int id);
// Limit name of a scored result ("満貫" .. "倍役満"), "" below a limit hand.
const char* mahjongLimitName(const AgariInfo* ap);
