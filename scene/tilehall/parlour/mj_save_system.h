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
constexpr int kYakuWins = 0;          // 59 words: wins that scored yaku k
constexpr int kGames = 59;            // free and network games played
constexpr int kGamePlaces = 60;       // 4 words: finished in place 1..4
constexpr int kBestHand = 64;         // most points won in one hand
constexpr int kHandPointsSum = 66;    // capped at 1,000,000,000
constexpr int kHandPointsCount = 68;  // hands counted in the sum
constexpr int kBestScore = 70;        // best final score
constexpr int kScoreSum = 72;         // sum of final scores (capped at 1,000,000,000)
constexpr int kScoreCount = 74;       // games counted in the sum (capped at 99,999,999)
constexpr int kRonWins = 76;
constexpr int kTsumoWins = 77;
constexpr int kDealtIn = 78;
constexpr int kOthersTsumo = 79;
constexpr int kDrawnHands = 80;
constexpr int kWins = 82;
constexpr int kDoraWins = 83;        // wins holding yaku 37
constexpr int kValueWins = 84;       // 6 words: below mangan .. yakuman
constexpr int kMaxRentyanNum = 90;   // the longest run of repeated dealerships
constexpr int kLeagueGames = 150;
constexpr int kLeaguePlaceCounts = 151;  // 4 words: league games in place 1..4
constexpr int kLeaguePlaces = 155;  // 100 words: the league place of id 0..99
constexpr int kProfile = 255;       // 4 words: the style values
constexpr int kNetGames = 259;
constexpr int kOpenDoraWins = 260;   // wins with open dora or red fives
constexpr int kTwoFanWins = 261;     // below mangan with 2 fan (or 0)
constexpr int kOneFanWins = 262;     // below mangan with 1 fan
constexpr int kOthersDealtIn = 263;
constexpr int kDrawsOthersRiichi = 264;
constexpr int kPao = 265;
constexpr int kTenpaiEarly = 266;    // tenpai within the first 5 own turns
constexpr int kTenpaiMiddle = 267;   // tenpai within own turns 6..10
constexpr int kNotTenpaiLate = 269;  // not tenpai at the 13th own turn
constexpr int kDrawsNotTenpai = 268;
constexpr int kUraWins = 270;
constexpr int kHaipai9shu = 271;     // hands in which nine terminals was offered
constexpr int kDrawsInRiichi = 272;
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
