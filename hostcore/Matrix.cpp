/*
 * Builds, combines and inverts 4x4 matrices for row vectors: a point stands on the left of the
 * matrix, and the translation is in elements 12 to 14. In a product the left matrix therefore acts
 * first, and Translate, ApplyRotation and Scale put their step on the left, before what the matrix
 * already does. Multiply, InvertView and Invert allow the output to be an input, which the other
 * functions rely on.
 */
#include "host/Matrix.h"
#include "host/Trace.h"

#include <cmath>
#include <cstring>
#include <utility>

// Pure maths, like Vector3Set: not recorded.
namespace Matrix {
// The view looks along -z, and depth maps to -1 at nearZ and 1 at farZ. With 1 and 3, m[10] is -2
// and m[14] is -3: z = -3 gives 3, divided by w = 3, so 1. The aspect must not be 0, nor the two
// distances equal.
void SetPerspective(Matrix4* out, float fovRadians, float aspect, float nearZ, float farZ) {
    for (float& v : out->m) v = 0.0f;
    const float f = 1.0f / std::tan(fovRadians * 0.5f);
    out->m[0] = f / aspect;
    out->m[5] = f;
    out->m[10] = (farZ + nearZ) / (nearZ - farZ);
    out->m[11] = -1.0f;
    out->m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
}
void SetIdentity(Matrix4* out) {
    // Multiples of 5, so 0, 5, 10 and 15, are the diagonal.
    for (int i = 0; i < 16; ++i) out->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void SetScaling(Matrix4* out, const Vector3* s) {
    SetIdentity(out);
    out->m[0] = s->x;
    out->m[5] = s->y;
    out->m[10] = s->z;
}

// Headings run from +z toward +x: the z axis turns to (sin, 0, cos).
void SetYawTranslation(Matrix4* out, float radians, const Vector3* at) {
    SetIdentity(out);
    const float c = std::cos(radians), s = std::sin(radians);
    out->m[0] = c;
    out->m[2] = -s;
    out->m[8] = s;
    out->m[10] = c;
    out->m[12] = at->x;
    out->m[13] = at->y;
    out->m[14] = at->z;
}

void Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b) {
    // Collected apart from the output, since each element needs whole rows and columns of inputs
    // that out may share.
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a->m[row * 4 + k] * b->m[k * 4 + col];
            r.m[row * 4 + col] = sum;
        }
    *out = r;
}

void Translation(Matrix4* out, const Vector3* at) {
    HOST_CALL(at->x, at->y, at->z);
    SetIdentity(out);
    out->m[12] = at->x;
    out->m[13] = at->y;
    out->m[14] = at->z;
}
void Rotation(Matrix4* out, const Vector3* radians) {
    HOST_CALL(radians->x, radians->y, radians->z);
    SetRotation(out, radians->x, radians->y, radians->z);
}
void Copy(Matrix4* out, const Matrix4* m) {
    HOST_CALL();
    if (out != m) *out = *m;
}
// Transposes the 3x3 part and turns the negated translation by it, which is an inverse only for a
// rotation with a translation. A scale of 2 would stay 2 instead of becoming 0.5; such matrices
// need Invert.
void InvertView(Matrix4* out, const Matrix4* view) {
    HOST_CALL(static_cast<const void*>(view));
    const Matrix4 v = *view;  // out may be view
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out->m[r * 4 + c] = v.m[c * 4 + r];
        out->m[r * 4 + 3] = 0.0f;
    }
    for (int c = 0; c < 3; ++c)
        out->m[12 + c] = -(v.m[12] * v.m[c * 4] + v.m[13] * v.m[c * 4 + 1] + v.m[14] * v.m[c * 4 + 2]);
    out->m[15] = 1.0f;
}

// The translation is written in after the turn, so a point is rotated first and then moved by `at`
// unrotated.
void SetRotationTranslation(Matrix4* out, const Vector3* radians, const Vector3* at) {
    SetRotation(out, radians->x, radians->y, radians->z);
    out->m[12] = at->x;
    out->m[13] = at->y;
    out->m[14] = at->z;
}

namespace {
// The last matrix inverted and its inverse: scenes invert the same camera
// view for several markers a frame, and the same bits give the same result.
struct InverseMemo {
    bool valid = false;
    bool ok = false;
    Matrix4 in, out;
};
// One for each thread, so no lock is needed.
thread_local InverseMemo t_inverse;

bool InvertFresh(Matrix4* out, const Matrix4* m);
}  // namespace

bool Invert(Matrix4* out, const Matrix4* m) {
    InverseMemo& memo = t_inverse;
    // Compares bits, not values: 0 and -0 count as different, which only costs a fresh inversion.
    if (memo.valid && std::memcmp(&memo.in, m, sizeof(Matrix4)) == 0) {
        *out = memo.out;
        return memo.ok;
    }
    memo.in = *m;  // before writing `out`, which may be `m`
    // A failure is remembered too, and the same matrix gives false and the identity again.
    memo.ok = InvertFresh(&memo.out, &memo.in);
    memo.valid = true;
    *out = memo.out;
    return memo.ok;
}

namespace {
bool InvertFresh(Matrix4* out, const Matrix4* m) {
    // Gauss-Jordan with partial pivoting on a copy.
    double a[4][8];
    // The left half is the matrix and the right half the identity; the row steps that turn the
    // left into the identity turn the right into the inverse.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? m->m[r * 4 + c] : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // No row has a usable pivot, so the matrix counts as singular, and the output becomes the
        // identity. The limit is absolute: a uniform scale of 1e-13 is refused as well.
        if (std::fabs(a[pivot][col]) < 1e-12) {
            SetIdentity(out);
            return false;
        }
        for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        // Copied first, because the loop overwrites this element while later columns still need
        // the divisor. The factor f below is copied for the same reason.
        const double d = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[r * 4 + c] = float(a[r][c + 4]);
    return true;
}
}  // namespace

Vector3 TransformVector(const Matrix4* m, const Vector3* v) {
    float o[4];
    for (int c = 0; c < 4; ++c) o[c] = v->x * m->m[c] + v->y * m->m[4 + c] + v->z * m->m[8 + c] + m->m[12 + c];
    // A w of 0 is taken as 1 to avoid dividing by zero; for matrices without perspective w is 1
    // and changes nothing.
    const float w = o[3] != 0.0f ? o[3] : 1.0f;
    return Vector3{o[0] / w, o[1] / w, o[2] / w};
}

void Identity(Matrix4* m) { SetIdentity(m); }

// The step comes before what m does: if m scales by 2, moving by (1, 0, 0) shifts the result by 2.
void Translate(Matrix4* m, const Vector3* t) {
    Matrix4 step;
    SetIdentity(&step);
    step.m[12] = t->x;
    step.m[13] = t->y;
    step.m[14] = t->z;
    Multiply(m, &step, m);
}

void ApplyRotation(Matrix4* m, const Matrix4* rotation) { Multiply(m, rotation, m); }

void Scale(Matrix4* m, const Vector3* s) {
    Matrix4 step;
    SetScaling(&step, s);
    Multiply(m, &step, m);
}

// Turns about x first, then y, then z. With x and z at 0 the result is the same turn as in
// SetYawTranslation.
void SetRotation(Matrix4* out, float x, float y, float z) {
    Matrix4 rx, ry, rz;
    SetIdentity(&rx);
    SetIdentity(&ry);
    SetIdentity(&rz);
    rx.m[5] = std::cos(x);
    rx.m[6] = std::sin(x);
    rx.m[9] = -std::sin(x);
    rx.m[10] = std::cos(x);
    ry.m[0] = std::cos(y);
    ry.m[2] = -std::sin(y);
    ry.m[8] = std::sin(y);
    ry.m[10] = std::cos(y);
    rz.m[0] = std::cos(z);
    rz.m[1] = std::sin(z);
    rz.m[4] = -std::sin(z);
    rz.m[5] = std::cos(z);
    Multiply(out, &rx, &ry);
    Multiply(out, out, &rz);
}
}  // namespace Matrix
