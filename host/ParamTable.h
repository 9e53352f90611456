// hostcore's parameter table: the game's tuning numbers, read by the scenes
// through typed accessors. Each accessor takes the table and an 8-bit index;
// an index outside a row's range reads 0.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class ParamTable {
public:
    // The club floor-staff game, by difficulty (0..5).
    static float GetFloorstaffPayFactor(const ParamTable* table, uint8_t difficulty);
    static int32_t GetFloorstaffQuota(const ParamTable* table, uint8_t difficulty);
    static int32_t GetFloorstaffDishPay(const ParamTable* table, uint8_t difficulty);
    static int32_t GetFloorstaffClearBonus(const ParamTable* table, uint8_t difficulty);
    static int32_t GetFloorstaffAveragePay(const ParamTable* table, uint8_t difficulty);
    // ... and by rank - 1 (0..4).
    static int32_t GetFloorstaffComboTarget(const ParamTable* table, uint8_t rankIndex);
    static int32_t GetFloorstaffComboCount(const ParamTable* table, uint8_t rankIndex);
    static int32_t GetFloorstaffClearCount(const ParamTable* table, uint8_t rankIndex);
};
const ParamTable* GetParamTable();

// hostcore's game parameter object: the parameter pack the game keeps loaded
// (res/param.pack on the disc), layouts several scenes share by name-hash
// key. An absent key (or no pack) gives no data and size 0.
class GameParameters {
public:
    static const void* EntryData(const GameParameters* params, uint32_t key);
    static uint32_t EntrySize(const GameParameters* params, uint32_t key);
    // The textures the pack's layouts use (the stand-in's: hostcore's shared
    // texture manager).
    static void GetTextureRef(const GameParameters* params, LayoutTexturesPtr* out);
    // The parts left out of the editor's collection count: a table of part
    // ids in rows and columns, the pack's entry "excluded_parts" (u8 rows,
    // u8 columns, two unused bytes, then rows x columns int32 ids row by
    // row). No entry, or one shorter than its counts, is an empty table; an
    // id outside the table reads -1.
    static uint8_t ExcludedPartRowCount(const GameParameters* params);
    static uint8_t ExcludedPartColumnCount(const GameParameters* params);
    static int32_t ExcludedPart(const GameParameters* params, uint8_t row, uint8_t column);
};
GameParameters* GetGameParameters();
