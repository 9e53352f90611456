/*
 * Keeps the points balance and the other statistics as words of the mini-game record, and sells
 * points for the player's money. Balance reads and writes go through the range-checked word
 * accessors, so a change here acts on the shared record directly. A purchase takes the money first
 * and then credits the points through the clamping setter. The status panel draws the figures its
 * caller passes in and reads no balance itself.
 */
#include "scene/tilehall/parlour/mj_save_system.h"

#include <cstdio>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/TextCodes.h"
#include "host/PlayRecords.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"

namespace {

// Each amount is both the price in money and the number of points gained, one for one.
const int kPackAmount[4] = {50000, 100000, 500000, 1000000};

bool ValidPack(int pack) { return pack >= 0 && pack < 4; }

const char* const kPanelCaption[4] = {"雀荘", "麻雀成績", "雀荘 > フリー", "雀荘 > ランキングバトル"};

const UtilLayoutRow& Row(int row) { return mj_KitTables()->layout[row]; }

// The points' colour.
constexpr int kPointsR = 216, kPointsG = 184, kPointsB = 0;

}  // namespace

GameRecord* mj_SaveSystem_GetRecord() { return MiniGameRecordsPtr; }

int mj_Stats_Get(int word) {
    if (word < 0 || word >= StatsRecord::kWords) return 0;
    // Words are four bytes apart: word 273, the points balance, starts 1092 bytes into the
    // statistics.
    return MiniGameRecordsPtr->S32(MiniGameRecords::kMahjongStats + 4 * static_cast<size_t>(word));
}

void mj_Stats_Set(int word, int value) {
    if (word < 0 || word >= StatsRecord::kWords) return;
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kMahjongStats + 4 * static_cast<size_t>(word), value);
}

int mj_SaveSystem_GetMahjongTip() { return mj_Stats_Get(StatsRecord::kTip); }

void mj_SaveSystem_SetMahjongTip(int tip) {
    tip = tip < 0 ? 0 : (tip > kMahjongTipMax ? kMahjongTipMax : tip);
    mj_Stats_Set(StatsRecord::kTip, tip);
    mahjong_log("\n\nmj_SaveSystem_SetMahjongTip() tip = %d\n", tip);
}

int mj_SaveSystem_GetMoney() { return GetMoney(PlayerDataPtr); }
void mj_SaveSystem_SetMoney(int money) { SetMoney(PlayerDataPtr, money); }
const char* mj_SaveSystem_GetPlayerName() { return "プレイヤー"; }
void mj_SaveSystem_StartSave() {}
int mj_SaveSystem_IsSaveDone() { return 1; }

int mj_SaveSystem_GetProfile(int axis) {
    // The axis needs its own check, since axis 4 would be word 259, a valid word that counts
    // network games.
    return axis >= 0 && axis < 4 ? mj_Stats_Get(StatsRecord::kProfile + axis) : 0;
}

int mj_TipSystem_CanBuyTip(int pack) {
    if (!ValidPack(pack)) return 0;
    if (mj_SaveSystem_GetMoney() < kPackAmount[pack]) return 0;
    // With 50,000 points bought, a balance of 99,949,999 gives 1 and 99,950,000 gives 2. The sum
    // is 64-bit because the stored word is not clamped on reading.
    return static_cast<long long>(mj_SaveSystem_GetMahjongTip()) + kPackAmount[pack] < 100000000LL ? 1 : 2;
}

int mj_TipSystem_BuyTip(int pack) {
    const int money = mj_SaveSystem_GetMoney();
    mahjong_log("mj_TipSystem_BuyTip() money = %d\n", money);
    // This must come before the price is looked up, as the pack number indexes the table.
    if (!ValidPack(pack)) return 1;
    if (money < kPackAmount[pack]) return 0;
    mj_SaveSystem_SetMoney(money - kPackAmount[pack]);
    const long long tip = static_cast<long long>(mj_SaveSystem_GetMahjongTip()) + kPackAmount[pack];
    mj_SaveSystem_SetMahjongTip(tip > kMahjongTipMax ? kMahjongTipMax : static_cast<int>(tip));
    return 1;
}

void mj_DrawStatusPanel(int kind, int points, int money, int titleOnly) {
    if (kind >= 0 && kind < 4)
        Util_DrawText(Row(MJ_ROW_PANEL_CAPTION).x, Row(MJ_ROW_PANEL_CAPTION).y, kPanelCaption[kind]);
    if (titleOnly) return;

    Util_DrawText(Row(MJ_ROW_PANEL_MONEY_LABEL).x, Row(MJ_ROW_PANEL_MONEY_LABEL).y, "所持金");
    uint16_t wide[32] = {};
    FormatNumberText(wide, 32, money, 1, 0);
    char text[32] = {};
    mj_ConvSjisUtf_Utf16ToSjis(text, sizeof text, wide);
    Util_DrawTextRight(Row(MJ_ROW_PANEL_MONEY).x, Row(MJ_ROW_PANEL_MONEY).y, text);

    const UtilLayoutRow& label = Row(MJ_ROW_PANEL_POINTS_LABEL);
    Util_DrawTextEx(label.x, label.y, 0, 255, kPointsR, kPointsG, kPointsB, "点棒");
    char pointText[32];
    std::snprintf(pointText, sizeof pointText, "%d点", points);
    const UtilLayoutRow& place = Row(MJ_ROW_PANEL_POINTS);
    // The text is drawn from its left edge, so subtracting its width makes it end at the row's x.
    Util_DrawTextEx(place.x - Util_TextWidth(pointText), place.y, 0, 255, kPointsR, kPointsG, kPointsB, pointText);
}
