// SPDX-License-Identifier: Apache-2.0
/* A C99 program that uses the geometry library through its public header
 * alone. It calls every declared function once, so a function that is
 * declared but not exported fails the link; it returns 0 when every check
 * holds. */
#include <math.h>
#include <stdio.h>

#include "model_geometry.h"

// Feeds the geometry functions small inputs whose answers can be worked out by hand, and compares
// exactly where the arithmetic allows it and through near() where rounding enters. The five groups
// share nothing but this count, so main could run them in another order. Inside a group the order
// matters: many checks read a vector or matrix that an earlier call left behind.
static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "header_test: %s failed\n", what);
        ++failures;
    }
}

static int near(float a, float b) { return fabsf(a - b) <= 1e-5f; }

static void vectors(void) {
    vector3f a = {1, 2, 3}, b = {10, 20, 30}, r;
    quat4f q = {1, 2, 3, 4};

    vector3fAdd(&a, &b);
    // The second argument receives the result: b becomes b + a here, and b - a in the next call,
    // which restores it.
    check(b.x == 11 && b.z == 33, "vector3fAdd");
    vector3fSub(&a, &b);
    check(b.x == 10 && b.z == 30, "vector3fSub");
    vector3fSubResult(&r, &b, &a);
    check(r.x == 9 && r.y == 18 && r.z == 27, "vector3fSubResult");
    vector3fSet(&a, &r);
    check(r.x == 1 && r.y == 2 && r.z == 3, "vector3fSet");
    check(vector3fDot(&a, &a) == 14, "vector3fDot");
    vector3fCross(&r, &a, &b);
    // b is ten times a, so the cross product of the parallel vectors is exactly zero.
    check(r.x == 0 && r.y == 0 && r.z == 0, "vector3fCross");
    r.x = 3;
    r.y = 4;
    r.z = 0;
    vector3fNormalize(&r);
    check(r.x == 0.6f && r.y == 0.8f, "vector3fNormalize");
    r.x = 0;
    r.y = 2;
    r.z = 2;
    check(vector3fDistance(r, b) == sqrtf(100 + 324 + 784), "vector3fDistance");

    quat4fSet3f(&q, 5, 6, 7);
    check(q.x == 5 && q.w == 4, "quat4fSet3f");
    quat4fSetV(&q, 5, 6, 7);
    // Unlike quat4fSet3f, which left w at 4, this one clears w.
    check(q.w == 0, "quat4fSetV");
    quat4fSetQ(&q, 1, 2, 3, 4);
    quat4fAdd(&q, 1, 1, 1);
    check(q.x == 2 && q.z == 4 && q.w == 4, "quat4fSetQ, quat4fAdd");
    quat4fSet4f(&q, 0, 0, 0, 1);
    check(q.w == 1 && q.x == 0, "quat4fSet4f");
}

static void bones(void) {
    vector3f zero = {0, 0, 0}, mins, maxs, p = {1, -2, 3}, out;
    vector3f quarterX = {1.5707964f, 0, 0};
    matrix3x4 m, n, mn;
    quat4f q, id = {0, 0, 0, 1}, s;

    ClearBounds(&mins, &maxs);
    // The empty box is inside out, so the first point added replaces both corners.
    check(mins.x == 65535 && maxs.y == -65535, "ClearBounds");
    AddPointToBounds(p, &mins, &maxs);
    check(mins.y == -2 && maxs.y == -2, "AddPointToBounds");

    AngleMatrix(zero, &m);
    check(m.m[0][0] == 1 && m.m[1][1] == 1 && m.m[2][2] == 1 && m.m[0][1] == 0 && m.m[2][3] == 0,
          "AngleMatrix identity");
    AngleMatrix(quarterX, &n);
    VectorRotate(p, &n, &out);
    // A quarter turn about x takes (x, y, z) to (x, -z, y), so (1, -2, 3) gives (1, -3, -2).
    check(near(out.x, 1) && near(out.y, -3) && near(out.z, -2), "VectorRotate");
    // out is source and target at once; the source is passed by value, so writing the result
    // cannot disturb it.
    VectorIRotate(out, &n, &out);
    check(near(out.x, 1) && near(out.y, -2) && near(out.z, 3), "VectorIRotate");
    // The fourth column holds the translation, which VectorITransform must take off before it
    // rotates back.
    n.m[0][3] = 5;
    VectorTransform(p, &n, &out);
    VectorITransform(out, &n, &out);
    check(near(out.x, 1) && near(out.y, -2) && near(out.z, 3), "VectorTransform, VectorITransform");
    R_ConcatTransforms(&m, &n, &mn);
    check(mn.m[0][3] == 5 && mn.m[1][2] == n.m[1][2], "R_ConcatTransforms");
    check(DotProduct(p, p) == 14, "DotProduct");

    AngleQuaternion(quarterX, &q);
    check(near(q.x, sqrtf(0.5f)) && near(q.w, sqrtf(0.5f)), "AngleQuaternion");
    // The 9 is a marker: QuaternionMatrix must write the rotation part and leave the translation
    // column alone.
    m.m[0][3] = 9;
    QuaternionMatrix(q, &m);
    check(near(m.m[2][1], 1) && m.m[0][3] == 9, "QuaternionMatrix");
    QuaternionSlerp(id, q, 0.0f, &s);
    check(near(s.w, 1) && near(s.x, 0), "QuaternionSlerp");
}

static void matrices(void) {
    matrix4f m, t, r;
    vector3f v = {1, 1, 2}, out, tr = {10, 20, 30};
    quat4f id = {0, 0, 0, 1};
    int i, j;

    matrix4fSetIdentity(&m);
    // The upper 3x3 becomes 1 to 9 by rows. It is no rotation, which makes it visible that the
    // InvTransform functions multiply by the transpose and not by a true inverse.
    for (i = 0; i < 3; ++i)
        for (j = 0; j < 3; ++j) m.m[i][j] = (float)(3 * i + j + 1);
    matrix4fsetTranslationp(&m, tr);
    matrix4fsetTranslationv(&m, tr);
    matrix4fTransform(&m, &v, &v);
    // First row: 1*1 + 2*1 + 3*2 + 10 = 19. Input and output are the same vector, so the function
    // must not read a component it has already overwritten.
    check(v.x == 19 && v.y == 41 && v.z == 63, "matrix4fTransform");
    v.x = 11;
    v.y = 21;
    v.z = 32;
    matrix4fInvTransform(&m, &out, v);
    // Taking the translation off (11, 21, 32) leaves (1, 1, 2); the first column then gives 1 + 4
    // + 14 = 19.
    check(out.x == 19 && out.y == 23 && out.z == 27, "matrix4fInvTransform");
    v.x = 1;
    v.y = 2;
    v.z = 3;
    matrix4fInvTransformRotate(&m, &out, v);
    check(out.x == 30 && out.y == 36 && out.z == 42, "matrix4fInvTransformRotate");

    matrix4fSet(&t, &m);
    matrix4fTranspose(&t);
    check(t.m[3][0] == 10 && t.m[0][1] == 4, "matrix4fSet, matrix4fTranspose");
    matrix4fMulResult(&r, &m, &m);
    matrix4fMulWith(&m, &m);
    // r.m[0][3] is 1*10 + 2*20 + 3*30 + 10 = 150, and m.m[2][3] is 70 + 160 + 270 + 30 = 530,
    // written over its own operand.
    check(r.m[0][3] == 150 && m.m[2][3] == 530, "matrix4fMulResult, matrix4fMulWith");

    matrix4fRotX(&t, 0.5f);
    check(t.m[2][1] == (float)sin(0.5) && t.m[1][2] == -(float)sin(0.5), "matrix4fRotX");
    matrix4fRotY(&t, 0.5f);
    check(t.m[0][2] == (float)sin(0.5) && t.m[2][0] == -(float)sin(0.5), "matrix4fRotY");
    matrix4fSetQ(&t, id);
    check(t.m[0][0] == 1 && t.m[3][3] == 1 && t.m[0][1] == 0, "matrix4fSetQ");
}

static void inverseAndCamera(void) {
    matrix4f m, singular;
    double a[16] = {2, 1000, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double b[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t perm[4];
    vector3f eye = {0, 0, 5}, center = {0, 0, 0}, up = {0, 1, 0};
    int i;

    // Row 1 is chosen as pivot although row 0 starts with the larger 2: measured against the
    // largest entry of its row, 2/1000 is smaller than 1/1.
    check(matrix4fLuDecomposition(a, perm) == 1 && perm[0] == 1, "matrix4fLuDecomposition");
    matrix4fLuBacksubstitution(a, perm, b);
    // b starts as the identity and is overwritten with the inverse; its entry in row 0, column 1
    // is 1000/998.
    check(fabs(b[1] - 1000.0 / 998.0) < 1e-12, "matrix4fLuBacksubstitution");

    matrix4fSetIdentity(&m);
    m.m[0][0] = 2;
    m.m[1][3] = 4;
    check(matrix4fInvertGeneral(&m) == 1 && m.m[0][0] == 0.5f && m.m[1][3] == -4, "matrix4fInvertGeneral");
    check(matrix4fInvert(&m) == 1 && m.m[0][0] == 2 && m.m[1][3] == 4, "matrix4fInvert");
    for (i = 0; i < 16; ++i) singular.m[i / 4][i % 4] = (float)(i % 4);
    m = singular;
    // Four equal rows have no inverse; the call returns 0 and the matrix keeps its old values.
    check(matrix4fInvert(&m) == 0 && m.m[3][3] == 3 && m.m[0][0] == 0, "matrix4fInvert singular");

    matrix4fGluLookAt(&m, eye, center, up);
    check(m.m[0][0] == 1 && m.m[2][3] == -5 && m.m[3][3] == 1, "matrix4fGluLookAt");
    matrix4fGluPersective(&m, 45.0f, 1.5f, 1.0f, 100.0f);
    // The 45 degrees are the full vertical angle: 1/tan(22.5 degrees) is 2.4142.
    check(m.m[3][2] == -1 && m.m[3][3] == 0 && near(m.m[1][1], 2.4142134f), "matrix4fGluPersective");
}

static void rays(void) {
    ray r = {{0.2f, 0.2f, 5}, {0, 0, -1}};
    vector3f a = {0, 0, 0}, b = {1, 0, 0}, c = {0, 1, 0};
    matrix4f m = {{{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}}};
    ray moved = {{1, 2, 3}, {2, 0, 0}};
    quat4f hit;

    // The ray falls from z = 5 onto the plane z = 0, so the distance in hit.w is 5.
    check(rayIntersect(&r, &hit, a, b, c) == 1 && hit.w == 5 && hit.z == 0, "rayIntersect");
    check(rayIntersectTriangle(&r, NULL, a, b, c) == 1, "rayIntersectTriangle");
    check(rayIntersectSphere(&r, a, 1.0f) == 1, "rayIntersectSphere");
    rayTransform(&m, &moved);
    // The origin turns to (-2, 1, 3) and then moves by (10, 20, 30). The direction is turned but
    // not moved, and comes back with length 1 although it had length 2.
    check(moved.origin.x == 8 && moved.origin.y == 21 && moved.origin.z == 33 && moved.direction.y == 1,
          "rayTransform");
}

int main(void) {
    vectors();
    bones();
    matrices();
    inverseAndCamera();
    rays();
    if (failures == 0) printf("header_test: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
