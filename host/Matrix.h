// hostcore's matrix helpers: 4x4 float matrices in rows of four, vectors
// multiplied from the left, the translation in the last row.
#pragma once
#include "host/Graphics.h"  // Matrix4
#include "host/Types.h"

namespace Matrix {
void SetIdentity(Matrix4* out);
// A scaling by s (no rotation, no translation).
void SetScaling(Matrix4* out, const Vector3* s);
// A turn by `radians` about the vertical axis, then a move to `at`.
void SetYawTranslation(Matrix4* out, float radians, const Vector3* at);
// out := a then b (a x b); out may be a or b.
void Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b);
}  // namespace Matrix
