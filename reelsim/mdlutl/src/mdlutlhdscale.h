// The hall map's colour scale: a cell's value for a colour type, its level
// against the type's thresholds, the thresholds kept monotone while edited,
// and the threshold input's range and defaults.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlhdata.h"

constexpr int kHallColourTypes = 7;
constexpr int kHallScaleEntries = 6;
constexpr int kHallTileNoMachine = 6;

// Row `type` of a 364-byte colour scale: its kind word (0 rising, 1 falling, 2 games).
uint32_t hdScaleKind(const uint8_t* scale, int type);
uint16_t hdScaleThreshold(const uint8_t* scale, int type, int entry);
bool hdScaleEnabled(const uint8_t* scale, int type, int entry);

// The value a cell shows for colour type 0..6 (a probability without its
// divisor takes the type's first threshold).
int32_t hdMapCellValue(const uint8_t* scale, int type, const CellRecord& cell);
// Level 0..5 of `value` against the type's thresholds.
int hdMapCellLevel(const uint8_t* scale, int type, int32_t value);
// The cell's tile: 6 without a machine, the level with data and the level's
// entry enabled, else -1 (no tile).
int hdMapCellTile(const uint8_t* scale, int type, const CellRecord& cell, bool hasMachine);
// Clamps threshold k to its entry's range and moves the others so that the
// five stay strictly monotone; the sixth follows the fifth.
void hdMapClampThreshold(const uint8_t* scale, int type, int32_t* thresholds, int k);

// The threshold input: the largest number its cells can hold for a row kind
// (counts 2 digits, probabilities 3, games 4), and SQUARE's default.
int32_t hdColInputMax(uint32_t rowKind);
int32_t hdColInputDefault(int type, int entry);
