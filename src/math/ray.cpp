// SPDX-License-Identifier: Apache-2.0
// Picking with rays: moving a ray by a matrix, and two-sided ray/triangle
// and ray/sphere tests, all in single precision.
#include "model_geometry.h"

// The build turns contraction off; clang also honours it per file, so the
// arithmetic stays as written when this file is compiled on its own.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

extern "C" {

void rayTransform(const matrix4f* m, ray* r) {
    const vector3f o = r->origin;
    const vector3f d = r->direction;
    const vector3f ahead = {o.x + d.x, o.y + d.y, o.z + d.z};
    vector3f p, q;
    matrix4fTransform(m, &o, &p);
    matrix4fTransform(m, &ahead, &q);
    vector3f dir;
    vector3fSubResult(&dir, &q, &p);
    // A direction that collapses to nothing stays the zero vector.
    vector3fNormalize(&dir);
    r->origin = p;
    r->direction = dir;
}

int32_t rayIntersect(const ray* r, quat4f* hit, vector3f a, vector3f b, vector3f c) {
    const vector3f o = r->origin;
    const vector3f dir = r->direction;
    vector3f s, e1, e2, n;
    vector3fSubResult(&s, &o, &a);
    vector3fSubResult(&e1, &b, &a);
    vector3fSubResult(&e2, &c, &a);
    vector3fCross(&n, &e1, &e2);

    // Either winding is hit: flip the signs so that d is positive.
    float d = vector3fDot(&dir, &n);
    float sign;
    if (d > 1e-6f) {
        sign = 1.0f;
    } else if (d < -1e-6f) {
        sign = -1.0f;
        d = -d;
    } else {
        return 0;  // parallel, degenerate, or NaN
    }

    vector3f cross;
    vector3fCross(&cross, &s, &e2);
    const float u = sign * vector3fDot(&dir, &cross);
    if (!(u >= 0.0f)) return 0;
    vector3fCross(&cross, &e1, &s);
    const float v = sign * vector3fDot(&dir, &cross);
    if (!(v >= 0.0f)) return 0;
    const float uv = u + v;
    if (!(uv <= d)) return 0;
    const float w = sign * vector3fDot(&s, &n);
    if (!(w <= 0.0f)) return 0;  // the plane lies behind the origin

    if (hit == nullptr) return 1;
    const float k = -1.0f / d;
    const float t = k * w;
    const float tx = dir.x * t, ty = dir.y * t, tz = dir.z * t;
    hit->x = o.x + tx;
    hit->y = o.y + ty;
    hit->z = o.z + tz;
    hit->w = t;
    return 1;
}

int32_t rayIntersectTriangle(const ray* r, quat4f* hit, vector3f a, vector3f b, vector3f c) {
    const ray copy = *r;
    return rayIntersect(&copy, hit, a, b, c);
}

int32_t rayIntersectSphere(const ray* r, vector3f center, float radius) {
    vector3f m;
    vector3fSubResult(&m, &r->origin, &center);
    const float mm = vector3fDot(&m, &m);
    const float rr = radius * radius;
    const float q = mm - rr;
    if (q <= 0.0f) return 1;  // the origin is inside or on the sphere
    const float b = vector3fDot(&r->direction, &m);
    const float bb = b * b;
    return (b < 0.0f && bb >= q) ? 1 : 0;
}

}  // extern "C"
