// Layout trails seen from tests.
#pragma once
#include <vector>

#include "host/Layout.h"

namespace LayoutTrailControl {
// Trails alive, oldest first.
std::vector<LayoutTrail*> Live();
}  // namespace LayoutTrailControl
