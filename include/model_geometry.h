// SPDX-License-Identifier: Apache-2.0
/*
 * model_geometry.h - the geometry library exported by libmodel_jni.
 *
 * Plain C. Link against libmodel_jni.so and include this header; no other
 * header of the project is needed.
 *
 * Conventions
 *  - Single-precision floats throughout; sin, cos and acos are evaluated in
 *    double precision on single-precision arguments. The few functions that
 *    compute in double say so.
 *  - Sums of products are accumulated left to right in index order.
 *  - vector3f / quat4f arguments marked "by value" are passed as values; every
 *    other vector, quaternion or matrix argument is passed by address.
 *  - No function allocates, keeps state or reports errors unless its comment
 *    says so; all may run on any thread for distinct outputs.
 */
#ifndef MODEL_GEOMETRY_H
#define MODEL_GEOMETRY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Three floats x, y, z. */
typedef struct vector3f {
    float x, y, z;
} vector3f;

/* Four floats x, y, z, w; w is the scalar part. */
typedef struct quat4f {
    float x, y, z, w;
} quat4f;

/* Three rows of four floats, row-major; m[r][3] is the translation. Acts on
 * column vectors: p' = R.p + t. */
typedef struct matrix3x4 {
    float m[3][4];
} matrix3x4;

/* Sixteen floats, row-major, translation in m[0][3], m[1][3], m[2][3]; acts on
 * column vectors. Its first three rows are laid out as a matrix3x4. */
typedef struct matrix4f {
    float m[4][4];
} matrix4f;

/* A ray: origin followed by direction. */
typedef struct ray {
    vector3f origin;
    vector3f direction;
} ray;

/* ---- Vectors and quaternions ---------------------------------------- */

/* dst = src. Source first (unlike matrix4fSet). */
void vector3fSet(const vector3f* src, vector3f* dst);
/* b = b + a: the second argument is updated, a is unchanged. */
void vector3fAdd(const vector3f* a, vector3f* b);
/* b = b - a: the second argument is updated, a is unchanged. */
void vector3fSub(const vector3f* a, vector3f* b);
/* r = a - b; r may be a or b. */
void vector3fSubResult(vector3f* r, const vector3f* a, const vector3f* b);
/* (a.x*b.x + a.y*b.y) + a.z*b.z. */
float vector3fDot(const vector3f* a, const vector3f* b);
/* r = a x b. Both inputs are read before r is written, so r may be a or b. */
void vector3fCross(vector3f* r, const vector3f* a, const vector3f* b);
/* Scales v by k = 1 / sqrtf((x*x + y*y) + z*z) (a reciprocal, then three
 * products). A vector whose length is 0 in single precision (the zero vector,
 * or one so short that its squared length underflows) is left unchanged, so
 * a zero vector stays zero instead of turning into NaN. */
void vector3fNormalize(vector3f* v);
/* sqrtf of the squared distance, summed x, y, z. */
float vector3fDistance(vector3f a, vector3f b);

/* quat4fSetQ and quat4fSet4f are one operation: q = (x, y, z, w). */
void quat4fSetQ(quat4f* q, float x, float y, float z, float w);
void quat4fSet4f(quat4f* q, float x, float y, float z, float w);
/* q.x, q.y, q.z = x, y, z; q.w unchanged. */
void quat4fSet3f(quat4f* q, float x, float y, float z);
/* q = (x, y, z, 0). */
void quat4fSetV(quat4f* q, float x, float y, float z);
/* q.x += x, q.y += y, q.z += z; q.w unchanged. */
void quat4fAdd(quat4f* q, float x, float y, float z);

/* ---- Bone mathematics ------------------------------------------------ */
/* Euler angles are radians applied about X, then Y, then Z: R = Rz.Ry.Rx.
 * Quaternions are expected to be unit length; nothing here normalises.
 * Vector outputs may be the same storage as a vector input (inputs are by
 * value), never the matrix. */

/* mins = (65535, 65535, 65535), maxs = (-65535, -65535, -65535). */
void ClearBounds(vector3f* mins, vector3f* maxs);
/* Per axis: mins takes the coordinate when mins > it; maxs keeps its value
 * only when maxs > it (so a NaN coordinate replaces maxs, not mins). */
void AddPointToBounds(vector3f point, vector3f* mins, vector3f* maxs);
/* matrix = rotation Rz(z).Ry(y).Rx(x) of the angles, translation 0; all
 * twelve floats are written. */
void AngleMatrix(vector3f angles, matrix3x4* matrix);
/* out = in1 . in2 (in2 applied first). out must be distinct from in1 and
 * in2: it is written while they are read. */
void R_ConcatTransforms(const matrix3x4* in1, const matrix3x4* in2, matrix3x4* out);
/* out = R.v. */
void VectorRotate(vector3f v, const matrix3x4* matrix, vector3f* out);
/* out = transpose(R).v, the inverse rotation when R is orthonormal. */
void VectorIRotate(vector3f v, const matrix3x4* matrix, vector3f* out);
/* out = R.v + t. */
void VectorTransform(vector3f v, const matrix3x4* matrix, vector3f* out);
/* out = transpose(R).(v - t): undoes VectorTransform for a rigid matrix. */
void VectorITransform(vector3f v, const matrix3x4* matrix, vector3f* out);
/* (a.x*b.x + a.y*b.y) + a.z*b.z. */
float DotProduct(vector3f a, vector3f b);
/* out = the quaternion of AngleMatrix(angles), qz.qy.qx. */
void AngleQuaternion(vector3f angles, quat4f* out);
/* Writes the 3x3 rotation part of q, computed in double precision and rounded
 * once per entry; column 3 of matrix is left untouched. */
void QuaternionMatrix(quat4f q, matrix3x4* matrix);
/* Spherical interpolation from p (t = 0) towards q or -q, whichever lies in
 * p's hemisphere (t = 1). Nearly equal inputs blend linearly, without
 * renormalising; exactly opposite ones blend towards the quaternion
 * perpendicular to p. qt may be any storage, the inputs are by value. */
void QuaternionSlerp(quat4f p, quat4f q, float t, quat4f* qt);

/* ---- 4x4 matrices ---------------------------------------------------- */
/* Products accumulate ((a0*b0 + a1*b1) + a2*b2) + a3*b3. */

/* m = identity. */
void matrix4fSetIdentity(matrix4f* m);
/* Two names of one operation: m[0][3], m[1][3], m[2][3] = t; every other
 * element unchanged. */
void matrix4fsetTranslationp(matrix4f* m, vector3f t);
void matrix4fsetTranslationv(matrix4f* m, vector3f t);
/* m = right-handed rotation by angle (radians) about x; every element set. */
void matrix4fRotX(matrix4f* m, float angle);
/* m = right-handed rotation by angle (radians) about y; every element set. */
void matrix4fRotY(matrix4f* m, float angle);
/* dst = src. Destination first (unlike vector3fSet). */
void matrix4fSet(matrix4f* dst, const matrix4f* src);
/* a = a.b. Both are read in full before a is written, so b may be a. */
void matrix4fMulWith(matrix4f* a, const matrix4f* b);
/* r = a.b. r must be distinct from a and b: it is written while they are
 * read. a and b are unchanged. */
void matrix4fMulResult(matrix4f* r, const matrix4f* a, const matrix4f* b);
/* m = rotation matrix of q, every element set. q is not normalised: only a
 * unit quaternion gives a pure rotation. */
void matrix4fSetQ(matrix4f* m, quat4f q);
/* out = R.in + t (row 3 ignored, no division). in is read first, so out may
 * be in. */
void matrix4fTransform(const matrix4f* m, const vector3f* in, vector3f* out);
/* out = transpose(R).(p - t): the inverse of a rigid transform on a point. */
void matrix4fInvTransform(const matrix4f* m, vector3f* out, vector3f p);
/* out = transpose(R).v: the inverse rotation on a direction. */
void matrix4fInvTransformRotate(const matrix4f* m, vector3f* out, vector3f v);
/* m = transpose(m) in place. */
void matrix4fTranspose(matrix4f* m);

/* ---- Inversion and camera matrices ----------------------------------- */

/* Two names of one operation: replaces m by its inverse, computed in double
 * precision by LU decomposition with implicit partial pivoting, and returns 1.
 * A singular m (a zero row, or a pivot that is exactly 0 after pivoting) is
 * left exactly unchanged and 0 is returned. A matrix singular only up to
 * rounding (say rows 1..16) may leave a tiny non-zero pivot and be "inverted"
 * into huge values. */
int32_t matrix4fInvert(matrix4f* m);
int32_t matrix4fInvertGeneral(matrix4f* m);
/* Crout LU decomposition of the row-major 4x4 a, in place, in double
 * precision. perm[j] receives the row exchanged with row j for column j.
 * Returns 1, or 0 when a is singular; a and perm then hold partial results. */
int32_t matrix4fLuDecomposition(double a[16], int32_t perm[4]);
/* Replaces each of the four columns of b by the solution x of A.x = column,
 * in double precision, where lu and perm hold a successful decomposition of
 * A by matrix4fLuDecomposition (perm entries 0 to 3). b must not be lu. */
void matrix4fLuBacksubstitution(const double lu[16], const int32_t perm[4], double b[16]);
/* m = viewing matrix M.T with M's rows s, u, -f (f = normalised center - eye,
 * s = f x normalised up, not normalised; u = s x f) and T the translation by
 * -eye. The old contents of m play no part, except: when s comes out as the
 * zero vector (eye equal to center, up of zero length, or up parallel to the
 * viewing direction) there is no view and m is left unchanged, as
 * matrix4fGluPersective does with its degenerate arguments. An up only nearly
 * parallel gives a short s and a nearly singular matrix. */
void matrix4fGluLookAt(matrix4f* m, vector3f eye, vector3f center, vector3f up);
/* m = perspective projection (fovy in degrees), every element set. With
 * aspect 0, zFar - zNear equal to 0, or a half-angle whose sine is 0 in
 * single precision, m is left unchanged. */
void matrix4fGluPersective(matrix4f* m, float fovy, float aspect, float zNear, float zFar);

/* ---- Ray picking ----------------------------------------------------- */

/* Moves r by m: origin O' = m(O), direction D' = normalise(m(O + D) - m(O)),
 * both points by matrix4fTransform. When the two points coincide (a zero
 * direction, or m collapses it) D' is the zero vector, which meets no
 * triangle and a sphere only from inside. */
void rayTransform(const matrix4f* m, ray* r);
/* Returns 1 when r meets the triangle a, b, c from either side (edges and
 * vertices included, t >= 0), else 0. On a hit with hit non-null, hit.xyz is
 * the point O + t.D and hit.w is t. The parallel test is |D.N| > 1e-6 on the
 * unnormalised normal N, so it depends on the triangle's size and D's length. */
int32_t rayIntersect(const ray* r, quat4f* hit, vector3f a, vector3f b, vector3f c);
/* Exactly rayIntersect on a copy of r. */
int32_t rayIntersectTriangle(const ray* r, quat4f* hit, vector3f a, vector3f b, vector3f c);
/* Returns 1 when r's origin is inside or on the sphere, or when the sphere
 * lies ahead and the ray's closest approach is at most radius; else 0. Exact
 * only for a unit-length direction (D is not divided by its length). */
int32_t rayIntersectSphere(const ray* r, vector3f center, float radius);

#ifdef __cplusplus
}
#endif

#endif
