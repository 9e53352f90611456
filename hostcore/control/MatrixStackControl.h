// The matrix stack seen from tests and the 2D layer: how many matrices are
// loaded and the current one (identity when none); the mode last selected and
// each mode's current matrix (LoadIdentity, Ortho).
#pragma once
#include <cstddef>

#include "host/Graphics.h"

namespace MatrixStackControl {
size_t Depth();
Matrix4 Top();
int Mode();
Matrix4 Current(int mode);
}  // namespace MatrixStackControl
