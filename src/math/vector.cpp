// SPDX-License-Identifier: Apache-2.0
// Single-precision vectors and quaternions.
//
// Every intermediate that is rounded to single precision is held in a float
// variable, and sums run left to right, so the results do not depend on the
// compiler's evaluation choices (contraction is switched off in the build).
#include <cmath>

#include "model_geometry.h"

// The build turns contraction off; clang also honours it per file, so the
// arithmetic stays as written when this file is compiled on its own.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

extern "C" {

void vector3fSet(const vector3f* src, vector3f* dst) {
    const float x = src->x, y = src->y, z = src->z;
    dst->x = x;
    dst->y = y;
    dst->z = z;
}

void vector3fAdd(const vector3f* a, vector3f* b) {
    const float x = b->x + a->x;
    const float y = b->y + a->y;
    const float z = b->z + a->z;
    b->x = x;
    b->y = y;
    b->z = z;
}

void vector3fSub(const vector3f* a, vector3f* b) {
    const float x = b->x - a->x;
    const float y = b->y - a->y;
    const float z = b->z - a->z;
    b->x = x;
    b->y = y;
    b->z = z;
}

void vector3fSubResult(vector3f* r, const vector3f* a, const vector3f* b) {
    const float x = a->x - b->x;
    const float y = a->y - b->y;
    const float z = a->z - b->z;
    r->x = x;
    r->y = y;
    r->z = z;
}

float vector3fDot(const vector3f* a, const vector3f* b) {
    const float xx = a->x * b->x;
    const float yy = a->y * b->y;
    const float zz = a->z * b->z;
    const float xy = xx + yy;
    return xy + zz;
}

void vector3fCross(vector3f* r, const vector3f* a, const vector3f* b) {
    // Both inputs are read in full first: r may be a or b.
    const float ax = a->x, ay = a->y, az = a->z;
    const float bx = b->x, by = b->y, bz = b->z;
    const float p0 = ay * bz, q0 = az * by;
    const float p1 = az * bx, q1 = ax * bz;
    const float p2 = ax * by, q2 = ay * bx;
    r->x = p0 - q0;
    r->y = p1 - q1;
    r->z = p2 - q2;
}

void vector3fNormalize(vector3f* v) {
    const float xx = v->x * v->x;
    const float yy = v->y * v->y;
    const float zz = v->z * v->z;
    const float xy = xx + yy;
    const float sum = xy + zz;
    const float len = sqrtf(sum);
    // A vector whose length is zero in single precision has no direction:
    // leave it as it is rather than fill it with NaN.
    if (len == 0.0f) return;
    const float k = 1.0f / len;
    v->x = v->x * k;
    v->y = v->y * k;
    v->z = v->z * k;
}

float vector3fDistance(vector3f a, vector3f b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    const float xx = dx * dx;
    const float yy = dy * dy;
    const float zz = dz * dz;
    const float xy = xx + yy;
    const float sum = xy + zz;
    return sqrtf(sum);
}

void quat4fSetQ(quat4f* q, float x, float y, float z, float w) {
    q->x = x;
    q->y = y;
    q->z = z;
    q->w = w;
}

void quat4fSet4f(quat4f* q, float x, float y, float z, float w) { quat4fSetQ(q, x, y, z, w); }

void quat4fSet3f(quat4f* q, float x, float y, float z) {
    q->x = x;
    q->y = y;
    q->z = z;
}

void quat4fSetV(quat4f* q, float x, float y, float z) {
    q->x = x;
    q->y = y;
    q->z = z;
    q->w = 0.0f;
}

void quat4fAdd(quat4f* q, float x, float y, float z) {
    q->x = q->x + x;
    q->y = q->y + y;
    q->z = q->z + z;
}

}  // extern "C"
