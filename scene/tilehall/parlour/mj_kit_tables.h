// The mahjong game's tables for the mini-game kit: its sprites, sheet names
// and screen-layout rows (compiled from data/tilehall/tables), and its music,
// sound-effect, voice and system-sound tables.
#pragma once
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilSound.h"

constexpr int kMjSpriteCount = 610;
constexpr int kMjSheetCount = 13;
constexpr int kMjLayoutRows = 585;

extern const UtilSpriteRecord mj_KitSprites[kMjSpriteCount];
extern const UtilSheetName mj_KitSheets[kMjSheetCount];
extern const UtilLayoutRow mj_KitLayout[kMjLayoutRows];

// Rows of the status panel.
enum MjPanelRow {
    MJ_ROW_PANEL_CAPTION = 174,
    MJ_ROW_PANEL_MONEY_LABEL = 175,
    MJ_ROW_PANEL_MONEY = 176,
    MJ_ROW_PANEL_POINTS_LABEL = 177,
    MJ_ROW_PANEL_POINTS = 178,
};

// Music tracks.
enum { MJ_BGM_MENU = 0, MJ_BGM_FREE = 1, MJ_BGM_RANKING = 2 };

const UtilTables* mj_KitTables();
const UtilSoundTables* mj_KitSoundTables();
// Makes both the kit's tables (a mahjong scene's Initialize).
void mj_UseKitTables();
