// hostcore's matrix stack.
#pragma once
#include "host/Graphics.h"  // Matrix4

namespace MatrixStack {
void SetMode(int mode);
// Pushes a copy of `m` as the current matrix (what the text renderer's
// styled text is drawn under); Pop goes back to the one below.
void Load(const Matrix4* m);
void Pop();
}  // namespace MatrixStack
