// The diary's jump menu: the small screen the full diary screens open to
// change mode or choose the parlour filter.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlfile.h"

struct Os2dGroup;

// Screen group of the jump menu's screens (closed together).
constexpr uint32_t kPdJumpMask = 32;

void pdJumpInit();
void pdJumpTerm();
// Opens "pd_n_j" from the jump pack with "mode", "fShop", "fMoveH" and "modeCall" bound.
int pdJumpOpen(const FileEntry& pack, Os2dGroup* const* groups, int32_t mode, int32_t moveH, int32_t shop);
void pdJumpFocus();
void pdJumpClose();
void pdJumpCloseAll();
bool pdJumpIsSelected();
int16_t pdJumpOriginX();
int16_t pdJumpOriginY();
int16_t pdJumpOffsetX();
int16_t pdJumpOffsetY();
