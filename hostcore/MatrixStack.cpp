/*
 * Keeps two things apart: a current matrix for each of four modes, and a stack of matrices.
 * SetMode picks the matrix that LoadIdentity, TranslateF, RotateXYZF and Ortho change, while Load
 * and Pop work on the stack alone. A loaded matrix is thus not the one a following TranslateF
 * moves.
 */
#include "host/MatrixStack.h"

#include <vector>

#include "host/Console.h"
#include "host/Matrix.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MatrixStackControl.h"

namespace {
constexpr int kModes = 4;
std::vector<Matrix4> g_stack;
int g_mode = 0;
constexpr Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
Matrix4 g_current[kModes] = {kIdentity, kIdentity, kIdentity, kIdentity};

void ResetStack() {
    g_stack.clear();
    g_mode = 0;
    for (Matrix4& m : g_current) m = kIdentity;
}
StandIn::Module g_matrixStackModule("MatrixStack", &ResetStack);
}  // namespace

namespace MatrixStack {
void SetMode(int mode) {
    HOST_CALL(mode);
    // A mode out of range leaves the old one, so g_mode is always a valid index into g_current.
    if (mode >= 0 && mode < kModes) g_mode = mode;
}

void LoadIdentity() {
    HOST_CALL(g_mode);
    g_current[g_mode] = kIdentity;
}

void TranslateF(const Vector3* t) {
    // A null vector is recorded as zeros and changes nothing.
    HOST_CALL(g_mode, t ? t->x : 0.0f, t ? t->y : 0.0f, t ? t->z : 0.0f);
    if (t) Matrix::Translate(&g_current[g_mode], t);
}

void RotateXYZF(const Vector3* radians) {
    HOST_CALL(g_mode, radians ? radians->x : 0.0f, radians ? radians->y : 0.0f, radians ? radians->z : 0.0f);
    if (!radians) return;
    Matrix4 turn;
    Matrix::SetRotation(&turn, radians->x, radians->y, radians->z);
    Matrix::ApplyRotation(&g_current[g_mode], &turn);
}

void Ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    HOST_CALL(g_mode, left, right, bottom, top, nearZ, farZ);
    // Equal bounds would divide by zero below, so the current matrix is left as it is.
    if (right == left || top == bottom || farZ == nearZ) return;
    Matrix4 o;
    Matrix::SetIdentity(&o);
    // From left 0 to right 640, m[0] is 2/640 and m[12] is -1, so x 0 maps to -1 and 640 to 1.
    o.m[0] = 2.0f / (right - left);
    o.m[5] = 2.0f / (top - bottom);
    o.m[10] = -2.0f / (farZ - nearZ);
    o.m[12] = -(right + left) / (right - left);
    o.m[13] = -(top + bottom) / (top - bottom);
    o.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    // Combined with the current matrix, not put in its place; for the projection alone,
    // LoadIdentity must come first.
    Matrix::Multiply(&g_current[g_mode], &o, &g_current[g_mode]);
}

// Recorded with the matrix's translation and then its first row (what a
// carried model is placed and turned by).
void Load(const Matrix4* m) {
    HOST_CALL(m ? m->m[12] : 0.0f, m ? m->m[13] : 0.0f, m ? m->m[14] : 0.0f, m ? m->m[0] : 1.0f, m ? m->m[1] : 0.0f,
              m ? m->m[2] : 0.0f);
    if (m) {
        g_stack.push_back(*m);
        return;
    }
    // A null matrix pushes the identity, so each Load adds one entry for a Pop to remove.
    Matrix4 top;
    Matrix::SetIdentity(&top);
    g_stack.push_back(top);
}

void Pop() {
    HOST_CALL();
    if (g_stack.empty()) {
        HostError("MatrixStack::Pop on an empty stack");
        return;
    }
    g_stack.pop_back();
}
}  // namespace MatrixStack

namespace MatrixStackControl {
size_t Depth() { return g_stack.size(); }
int Mode() { return g_mode; }
Matrix4 Current(int mode) { return mode >= 0 && mode < kModes ? g_current[mode] : kIdentity; }
// An empty stack also gives the identity; Depth tells the two cases apart.
Matrix4 Top() {
    Matrix4 m;
    Matrix::SetIdentity(&m);
    return g_stack.empty() ? m : g_stack.back();
}
}  // namespace MatrixStackControl
