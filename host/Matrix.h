// hostcore's matrix helpers: 4x4 float matrices in rows of four, vectors
// multiplied from the left, the translation in the last row.
#pragma once
#include "host/Graphics.h"  // Matrix4
#include "host/Types.h"

namespace Matrix {
void SetIdentity(Matrix4* out);
// A perspective projection: vertical field of view in radians, width over
// height, the near and far planes.
void SetPerspective(Matrix4* out, float fovRadians, float aspect, float nearZ, float farZ);
// A scaling by s (no rotation, no translation).
void SetScaling(Matrix4* out, const Vector3* s);
// A turn by `radians` about the vertical axis, then a move to `at`.
void SetYawTranslation(Matrix4* out, float radians, const Vector3* at);
// out := a then b (a x b); out may be a or b.
void Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b);
// The full turn of three angles (x, then y, then z) followed by a move to
// `at`: where a figure's node sits when the figure is turned every way.
void SetRotationTranslation(Matrix4* out, const Vector3* radians, const Vector3* at);
// The inverse of `m`; false (and identity) when `m` has none. out may be m.
bool Invert(Matrix4* out, const Matrix4* m);
// The point (v, 1) through `m`, divided by w.
Vector3 TransformVector(const Matrix4* m, const Vector3* v);

// A character's bone placement is built from these three; unlike the maths
// above they are recorded. A move to `at`; the turn of three angles (x, then
// y, then z); out := m.
void Translation(Matrix4* out, const Vector3* at);
void Rotation(Matrix4* out, const Vector3* radians);
void Copy(Matrix4* out, const Matrix4* m);
// The camera's placement from a view matrix (a turn and a move, no scaling):
// the turn transposed, the move undone. Recorded. out may be view.
void InvertView(Matrix4* out, const Matrix4* view);

// The 2D layer's builders. Each step acts before what `m` already does, so
// Identity, Translate, ApplyRotation, Scale place a scaled, then turned
// shape at the translation.
void Identity(Matrix4* m);
void Translate(Matrix4* m, const Vector3* t);
void ApplyRotation(Matrix4* m, const Matrix4* rotation);
void Scale(Matrix4* m, const Vector3* s);
// A turn about x, then y, then z, by the given radians (no translation).
void SetRotation(Matrix4* out, float x, float y, float z);
}  // namespace Matrix
