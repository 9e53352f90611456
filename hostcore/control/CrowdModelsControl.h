// The crowd model cache seen from tests.
#pragma once
#include "host/CrowdModels.h"

namespace CrowdModelsControl {
// Pairs loaded since the last Release.
int LoadedPairs();
}  // namespace CrowdModelsControl
