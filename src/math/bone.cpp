// SPDX-License-Identifier: Apache-2.0
// Rigid bone transforms: Euler angles, unit quaternions, slerp and 3x4
// affine matrices acting on column vectors.
//
// Single precision except where a routine says otherwise; sin, cos and acos
// run in double on a single-precision argument and are rounded back at once.
// Each rounded intermediate lives in a float variable and every sum runs left
// to right, so results are the same on every target.
#include <cmath>

#include "math/quaternion_matrix.h"
#include "math/slerp.h"
#include "model_geometry.h"

// The build turns contraction off; clang also honours it per file, so the
// arithmetic stays as written when this file is compiled on its own.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace {

inline float sinOf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float cosOf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// ((a0*b0 + a1*b1) + a2*b2), each product and partial sum rounded to float.
inline float dot3(float a0, float b0, float a1, float b1, float a2, float b2) {
    const float p0 = a0 * b0;
    const float p1 = a1 * b1;
    const float p2 = a2 * b2;
    const float s01 = p0 + p1;
    return s01 + p2;
}

// (a*b)*c rounded after each product.
inline float mul3(float a, float b, float c) {
    const float ab = a * b;
    return ab * c;
}

}  // namespace

extern "C" {

void ClearBounds(vector3f* mins, vector3f* maxs) {
    mins->x = mins->y = mins->z = 65535.0f;
    maxs->x = maxs->y = maxs->z = -65535.0f;
}

void AddPointToBounds(vector3f point, vector3f* mins, vector3f* maxs) {
    float* lo = &mins->x;
    float* hi = &maxs->x;
    const float p[3] = {point.x, point.y, point.z};
    for (int i = 0; i < 3; ++i) {
        // Written as the two comparisons the bounds are defined by: a NaN
        // coordinate leaves the minimum alone and replaces the maximum.
        if (lo[i] > p[i]) lo[i] = p[i];
        if (!(hi[i] > p[i])) hi[i] = p[i];
    }
}

void AngleMatrix(vector3f angles, matrix3x4* matrix) {
    const float sx = sinOf(angles.x), cx = cosOf(angles.x);
    const float sy = sinOf(angles.y), cy = cosOf(angles.y);
    const float sz = sinOf(angles.z), cz = cosOf(angles.z);
    float(*m)[4] = matrix->m;

    m[0][0] = cz * cy;
    {
        const float a = mul3(cz, sy, sx);
        const float b = sz * cx;
        m[0][1] = a - b;
    }
    {
        const float a = sz * sx;
        const float b = mul3(cz, sy, cx);
        m[0][2] = a + b;
    }
    m[0][3] = 0.0f;

    m[1][0] = sz * cy;
    {
        const float a = mul3(sz, sy, sx);
        const float b = cz * cx;
        m[1][1] = a + b;
    }
    {
        const float a = mul3(sz, sy, cx);
        const float b = cz * sx;
        m[1][2] = a - b;
    }
    m[1][3] = 0.0f;

    m[2][0] = -sy;
    m[2][1] = cy * sx;
    m[2][2] = cy * cx;
    m[2][3] = 0.0f;
}

void R_ConcatTransforms(const matrix3x4* in1, const matrix3x4* in2, matrix3x4* out) {
    const float(*a)[4] = in1->m;
    const float(*b)[4] = in2->m;
    float(*o)[4] = out->m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            o[i][j] = dot3(a[i][0], b[0][j], a[i][1], b[1][j], a[i][2], b[2][j]);
        }
        const float r = dot3(a[i][0], b[0][3], a[i][1], b[1][3], a[i][2], b[2][3]);
        o[i][3] = r + a[i][3];
    }
}

void VectorRotate(vector3f v, const matrix3x4* matrix, vector3f* out) {
    const float(*m)[4] = matrix->m;
    const float x = dot3(v.x, m[0][0], v.y, m[0][1], v.z, m[0][2]);
    const float y = dot3(v.x, m[1][0], v.y, m[1][1], v.z, m[1][2]);
    const float z = dot3(v.x, m[2][0], v.y, m[2][1], v.z, m[2][2]);
    out->x = x;
    out->y = y;
    out->z = z;
}

void VectorIRotate(vector3f v, const matrix3x4* matrix, vector3f* out) {
    const float(*m)[4] = matrix->m;
    const float x = dot3(v.x, m[0][0], v.y, m[1][0], v.z, m[2][0]);
    const float y = dot3(v.x, m[0][1], v.y, m[1][1], v.z, m[2][1]);
    const float z = dot3(v.x, m[0][2], v.y, m[1][2], v.z, m[2][2]);
    out->x = x;
    out->y = y;
    out->z = z;
}

void VectorTransform(vector3f v, const matrix3x4* matrix, vector3f* out) {
    const float(*m)[4] = matrix->m;
    const float rx = dot3(v.x, m[0][0], v.y, m[0][1], v.z, m[0][2]);
    const float ry = dot3(v.x, m[1][0], v.y, m[1][1], v.z, m[1][2]);
    const float rz = dot3(v.x, m[2][0], v.y, m[2][1], v.z, m[2][2]);
    out->x = rx + m[0][3];
    out->y = ry + m[1][3];
    out->z = rz + m[2][3];
}

void VectorITransform(vector3f v, const matrix3x4* matrix, vector3f* out) {
    const float(*m)[4] = matrix->m;
    const float dx = v.x - m[0][3];
    const float dy = v.y - m[1][3];
    const float dz = v.z - m[2][3];
    const float x = dot3(dx, m[0][0], dy, m[1][0], dz, m[2][0]);
    const float y = dot3(dx, m[0][1], dy, m[1][1], dz, m[2][1]);
    const float z = dot3(dx, m[0][2], dy, m[1][2], dz, m[2][2]);
    out->x = x;
    out->y = y;
    out->z = z;
}

float DotProduct(vector3f a, vector3f b) { return dot3(a.x, b.x, a.y, b.y, a.z, b.z); }

void AngleQuaternion(vector3f angles, quat4f* out) {
    const float hx = angles.x * 0.5f;
    const float hy = angles.y * 0.5f;
    const float hz = angles.z * 0.5f;
    const float sx = sinOf(hx), cx = cosOf(hx);
    const float sy = sinOf(hy), cy = cosOf(hy);
    const float sz = sinOf(hz), cz = cosOf(hz);

    const float x0 = mul3(cz, cy, sx), x1 = mul3(sz, sy, cx);
    const float y0 = mul3(cz, sy, cx), y1 = mul3(sz, cy, sx);
    const float z0 = mul3(sz, cy, cx), z1 = mul3(cz, sy, sx);
    const float w0 = mul3(cz, cy, cx), w1 = mul3(sz, sy, sx);
    out->x = x0 - x1;
    out->y = y0 + y1;
    out->z = z0 - z1;
    out->w = w0 + w1;
}

void QuaternionMatrix(quat4f q, matrix3x4* matrix) { quaternionRotation(q, matrix); }

void QuaternionSlerp(quat4f p, quat4f q, float t, quat4f* qt) {
    SlerpSpan span;
    slerpSpan(p, q, &span);
    slerpAlong(p, q, span, t, qt);
}

}  // extern "C"

void slerpSpan(quat4f p, quat4f q, SlerpSpan* span) {
    const float pv[4] = {p.x, p.y, p.z, p.w};
    float qv[4] = {q.x, q.y, q.z, q.w};

    // Take q or -q, whichever lies in p's hemisphere.
    float a = 0.0f;
    float b = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float d = pv[i] - qv[i];
        const float s = pv[i] + qv[i];
        const float dd = d * d;
        const float ss = s * s;
        a = a + dd;
        b = b + ss;
    }
    span->flip = a > b ? 1 : 0;
    if (span->flip) {
        for (float& c : qv) c = -c;
    }

    float dot = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float pq = pv[i] * qv[i];
        dot = dot + pq;
    }
    const double cosom = dot;
    span->omega = 0.0f;
    span->sinom = 0.0f;
    if (1.0 + cosom > 1e-8) {
        if (1.0 - cosom > 1e-8) {
            span->kind = SlerpSpan::kArc;
            span->omega = static_cast<float>(std::acos(cosom));
            span->sinom = static_cast<float>(std::sin(static_cast<double>(span->omega)));
        } else {
            span->kind = SlerpSpan::kLinear;
        }
    } else {
        span->kind = SlerpSpan::kOpposite;
    }
}
