#include "scene/tilehall/parlour/mj_kit_tables.h"

namespace {

struct Place {
    int row;
    int16_t x, y;
};

const Place kPlaces[] = {
    {MJ_ROW_PANEL_CAPTION, 17, 6},        {MJ_ROW_PANEL_MONEY_LABEL, 290, 6}, {MJ_ROW_PANEL_MONEY, 450, 6},
    {MJ_ROW_PANEL_POINTS_LABEL, 10, 254}, {MJ_ROW_PANEL_POINTS, 182, 254},
};

struct Tables {
    UtilLayoutRow rows[kMjLayoutRows] = {};
    UtilTables view = {};
    Tables() {
        for (const Place& p : kPlaces) {
            rows[p.row].x = p.x;
            rows[p.row].y = p.y;
        }
        view.layout = rows;
        view.layoutCount = kMjLayoutRows;
    }
};

}  // namespace

const UtilTables* mj_KitTables() {
    static const Tables tables;
    return &tables.view;
}
