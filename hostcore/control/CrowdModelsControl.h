// The crowd model cache seen from tests.
#pragma once
#include "host/CrowdModels.h"

namespace CrowdModelsControl {
// Pairs and blocks loaded since the last Release.
int LoadedPairs();
// Figures made and not yet released.
int LiveFigures();
// The model and variation a figure was made for (-1, -1 for one not made here).
void FigureModel(const Figure* figure, int* model, int* variation);
}  // namespace CrowdModelsControl
