// The bridge between the mahjong code and the records hostcore keeps: the
// statistics record in the mini-game block with its points balance and
// profile values, and the player's money; and the points counter that turns
// money into points; and the status panel that shows them.
#pragma once
#include <cstddef>

class GameRecord;

// The statistics record (MiniGameRecords::kMahjongStats of the mini-game
// block, host/PlayRecords.h): 274 words, by word index.
namespace StatsRecord {
constexpr int kWords = 274;
constexpr int kLeaguePlaces = 155;  // 100 words: the league place of id 0..99
constexpr int kProfile = 255;       // 4 words: the style values
constexpr int kTip = 273;           // the points balance
}  // namespace StatsRecord

constexpr int kMahjongTipMax = 99999999;

// The mini-game block (records by MiniGameRecords offsets).
GameRecord* mj_SaveSystem_GetRecord();
// Word `word` (0..273) of the statistics record; another word reads 0 and
// is not written.
int mj_Stats_Get(int word);
void mj_Stats_Set(int word, int value);
int mj_SaveSystem_GetMahjongTip();
void mj_SaveSystem_SetMahjongTip(int tip);  // clamped to 0..99,999,999
int mj_SaveSystem_GetMoney();
void mj_SaveSystem_SetMoney(int money);
const char* mj_SaveSystem_GetPlayerName();
void mj_SaveSystem_StartSave();
int mj_SaveSystem_IsSaveDone();
int mj_SaveSystem_GetProfile(int axis);

// 0 money short, 1 can buy, 2 the balance would reach the cap.
int mj_TipSystem_CanBuyTip(int pack);
// 0 when the money is short (nothing changes); 1 otherwise (a pack number
// outside 0..3 buys nothing).
int mj_TipSystem_BuyTip(int pack);

// The parlour screens' status panel: the caption of `kind` (0 the parlour,
// 1 the record, 2 a free game, 3 a ranking battle; another kind none) and,
// unless `titleOnly`, the money and the points.
void mj_DrawStatusPanel(int kind, int points, int money, int titleOnly);
