// SPDX-License-Identifier: Apache-2.0
// Single-precision 4x4 matrices, row-major, acting on column vectors.
//
// Each rounded intermediate lives in a float variable and every sum runs
// left to right in index order, so results are the same on every target.
#include <cmath>

#include "model_geometry.h"

// The build turns contraction off; clang also honours it per file, so the
// arithmetic stays as written when this file is compiled on its own.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace {

// ((a0*b0 + a1*b1) + a2*b2), each product and partial sum rounded to float.
inline float dot3(float a0, float b0, float a1, float b1, float a2, float b2) {
    const float p0 = a0 * b0;
    const float p1 = a1 * b1;
    const float p2 = a2 * b2;
    const float s01 = p0 + p1;
    return s01 + p2;
}

// Element (r, c) of a.b: ((a[r][0]*b[0][c] + a[r][1]*b[1][c]) + a[r][2]*b[2][c]) + a[r][3]*b[3][c].
inline float productElement(const float (*a)[4], const float (*b)[4], int r, int c) {
    const float s = dot3(a[r][0], b[0][c], a[r][1], b[1][c], a[r][2], b[2][c]);
    const float p3 = a[r][3] * b[3][c];
    return s + p3;
}

// x + x, rounded.
inline float twice(float x) { return x + x; }

}  // namespace

extern "C" {

void matrix4fSetIdentity(matrix4f* m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m->m[r][c] = r == c ? 1.0f : 0.0f;
}

void matrix4fsetTranslationp(matrix4f* m, vector3f t) {
    m->m[0][3] = t.x;
    m->m[1][3] = t.y;
    m->m[2][3] = t.z;
}

void matrix4fsetTranslationv(matrix4f* m, vector3f t) { matrix4fsetTranslationp(m, t); }

void matrix4fRotX(matrix4f* m, float angle) {
    const double a = angle;
    const float s = static_cast<float>(std::sin(a));
    const float c = static_cast<float>(std::cos(a));
    matrix4fSetIdentity(m);
    m->m[1][1] = c;
    m->m[1][2] = -s;
    m->m[2][1] = s;
    m->m[2][2] = c;
}

void matrix4fRotY(matrix4f* m, float angle) {
    const double a = angle;
    const float s = static_cast<float>(std::sin(a));
    const float c = static_cast<float>(std::cos(a));
    matrix4fSetIdentity(m);
    m->m[0][0] = c;
    m->m[0][2] = s;
    m->m[2][0] = -s;
    m->m[2][2] = c;
}

void matrix4fSet(matrix4f* dst, const matrix4f* src) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) dst->m[r][c] = src->m[r][c];
}

void matrix4fMulWith(matrix4f* a, const matrix4f* b) {
    // Both inputs are copied first, so b may be a.
    const matrix4f left = *a;
    const matrix4f right = *b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a->m[r][c] = productElement(left.m, right.m, r, c);
}

void matrix4fMulResult(matrix4f* r, const matrix4f* a, const matrix4f* b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r->m[i][j] = productElement(a->m, b->m, i, j);
}

void matrix4fSetQ(matrix4f* m, quat4f q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * twice(x), yy = y * twice(y), zz = z * twice(z);
    const float xy = x * y, xz = x * z, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    float(*o)[4] = m->m;

    {
        const float d = 1.0f - yy;
        o[0][0] = d - zz;
    }
    o[0][1] = twice(xy - wz);
    o[0][2] = twice(xz + wy);
    o[0][3] = 0.0f;

    o[1][0] = twice(xy + wz);
    {
        const float d = 1.0f - xx;
        o[1][1] = d - zz;
    }
    o[1][2] = twice(yz - wx);
    o[1][3] = 0.0f;

    o[2][0] = twice(xz - wy);
    o[2][1] = twice(yz + wx);
    {
        const float d = 1.0f - xx;
        o[2][2] = d - yy;
    }
    o[2][3] = 0.0f;

    o[3][0] = 0.0f;
    o[3][1] = 0.0f;
    o[3][2] = 0.0f;
    o[3][3] = 1.0f;
}

void matrix4fTransform(const matrix4f* m, const vector3f* in, vector3f* out) {
    // in is read in full first, so out may be in.
    const float x = in->x, y = in->y, z = in->z;
    const float(*a)[4] = m->m;
    const float rx = dot3(a[0][0], x, a[0][1], y, a[0][2], z);
    const float ry = dot3(a[1][0], x, a[1][1], y, a[1][2], z);
    const float rz = dot3(a[2][0], x, a[2][1], y, a[2][2], z);
    out->x = a[0][3] + rx;
    out->y = a[1][3] + ry;
    out->z = a[2][3] + rz;
}

void matrix4fInvTransform(const matrix4f* m, vector3f* out, vector3f p) {
    const float(*a)[4] = m->m;
    const float dx = p.x - a[0][3];
    const float dy = p.y - a[1][3];
    const float dz = p.z - a[2][3];
    const float x = dot3(dx, a[0][0], dy, a[1][0], dz, a[2][0]);
    const float y = dot3(dx, a[0][1], dy, a[1][1], dz, a[2][1]);
    const float z = dot3(dx, a[0][2], dy, a[1][2], dz, a[2][2]);
    out->x = x;
    out->y = y;
    out->z = z;
}

void matrix4fInvTransformRotate(const matrix4f* m, vector3f* out, vector3f v) {
    const float(*a)[4] = m->m;
    const float x = dot3(v.x, a[0][0], v.y, a[1][0], v.z, a[2][0]);
    const float y = dot3(v.x, a[0][1], v.y, a[1][1], v.z, a[2][1]);
    const float z = dot3(v.x, a[0][2], v.y, a[1][2], v.z, a[2][2]);
    out->x = x;
    out->y = y;
    out->z = z;
}

void matrix4fTranspose(matrix4f* m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = r + 1; c < 4; ++c) {
            const float t = m->m[r][c];
            m->m[r][c] = m->m[c][r];
            m->m[c][r] = t;
        }
    }
}

}  // extern "C"
