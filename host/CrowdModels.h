// hostcore's crowd model cache: the bystander models of a battle, loaded as
// pairs of archives or registered as data blocks, the bystanders' figures
// made from them, and the draw of one bystander (recorded). The models and
// figures go with the overlay that made them.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Figure;

namespace CrowdModels {
// Load one model pair; a missing archive (null) is skipped.
void LoadPair(const void* a, const void* b);
// Register one block of crowd model data; a missing block is skipped.
void RegisterModelData(const void* data, uint32_t size);
void Release();
// A bystander's figure of model `model` in `variation` (0..7).
Figure* CreateFigure(int model, int variation);
// Accepts null.
void ReleaseFigure(Figure* figure);
}  // namespace CrowdModels
