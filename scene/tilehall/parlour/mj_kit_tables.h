// The mahjong game's tables for the mini-game kit: its screen-layout table
// (584 rows and a closing all-zero row). Only the rows the parlour's drawing
// uses so far hold their places; the others are zero.
#pragma once
#include "scene/common/minigame/UtilDraw.h"

constexpr int kMjLayoutRows = 585;

// Rows of the status panel.
enum MjPanelRow {
    MJ_ROW_PANEL_CAPTION = 174,
    MJ_ROW_PANEL_MONEY_LABEL = 175,
    MJ_ROW_PANEL_MONEY = 176,
    MJ_ROW_PANEL_POINTS_LABEL = 177,
    MJ_ROW_PANEL_POINTS = 178,
};

// The tables as the kit takes them (no sprites or sheets yet).
const UtilTables* mj_KitTables();
