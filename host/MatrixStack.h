// hostcore's matrix stack.
#pragma once
#include "host/Graphics.h"  // Matrix4

namespace MatrixStack {
// The matrix modes: the projection, the view and the model matrix.
constexpr int kProjection = 0;
constexpr int kView = 1;
constexpr int kModel = 2;
// Selects the mode the next LoadIdentity and Ortho act on.
void SetMode(int mode);
// The mode's current matrix := the identity.
void LoadIdentity();
// The mode's current matrix := a move to `t`, or a turn by `radians` (about
// x, then y, then z), applied before what it already does. A camera playing a
// motion is placed by the view mode's matrix (Camera::Update).
void TranslateF(const Vector3* t);
void RotateXYZF(const Vector3* radians);
// The mode's current matrix := an orthographic projection of the box
// left..right x bottom..top x nearZ..farZ onto -1..1, applied before it.
void Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
// Pushes a copy of `m` as the current matrix (what the text renderer's
// styled text is drawn under); Pop goes back to the one below.
void Load(const Matrix4* m);
void Pop();
}  // namespace MatrixStack
