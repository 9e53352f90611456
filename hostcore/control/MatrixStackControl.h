// The matrix stack seen from tests and the 2D layer: how many matrices are
// loaded and the current one (identity when none).
#pragma once
#include <cstddef>

#include "host/Graphics.h"

namespace MatrixStackControl {
size_t Depth();
Matrix4 Top();
}  // namespace MatrixStackControl
