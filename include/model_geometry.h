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

void vector3fSet(const vector3f* src, vector3f* dst);
void vector3fAdd(const vector3f* a, vector3f* b);
void vector3fSub(const vector3f* a, vector3f* b);
void vector3fSubResult(vector3f* r, const vector3f* a, const vector3f* b);
float vector3fDot(const vector3f* a, const vector3f* b);
void vector3fCross(vector3f* r, const vector3f* a, const vector3f* b);
void vector3fNormalize(vector3f* v);
float vector3fDistance(vector3f a, vector3f b);

void quat4fSetQ(quat4f* q, float x, float y, float z, float w);
void quat4fSet4f(quat4f* q, float x, float y, float z, float w);
void quat4fSet3f(quat4f* q, float x, float y, float z);
void quat4fSetV(quat4f* q, float x, float y, float z);
void quat4fAdd(quat4f* q, float x, float y, float z);

/* ---- Bone mathematics ------------------------------------------------ */

void ClearBounds(vector3f* mins, vector3f* maxs);
void AddPointToBounds(vector3f point, vector3f* mins, vector3f* maxs);
void AngleMatrix(vector3f angles, matrix3x4* matrix);
void R_ConcatTransforms(const matrix3x4* in1, const matrix3x4* in2, matrix3x4* out);
void VectorRotate(vector3f v, const matrix3x4* matrix, vector3f* out);
void VectorIRotate(vector3f v, const matrix3x4* matrix, vector3f* out);
void VectorTransform(vector3f v, const matrix3x4* matrix, vector3f* out);
void VectorITransform(vector3f v, const matrix3x4* matrix, vector3f* out);
float DotProduct(vector3f a, vector3f b);
void AngleQuaternion(vector3f angles, quat4f* out);
void QuaternionMatrix(quat4f q, matrix3x4* matrix);
void QuaternionSlerp(quat4f p, quat4f q, float t, quat4f* qt);

/* ---- 4x4 matrices ---------------------------------------------------- */

void matrix4fSetIdentity(matrix4f* m);
void matrix4fsetTranslationp(matrix4f* m, vector3f t);
void matrix4fsetTranslationv(matrix4f* m, vector3f t);
void matrix4fRotX(matrix4f* m, float angle);
void matrix4fRotY(matrix4f* m, float angle);
void matrix4fSet(matrix4f* dst, const matrix4f* src);
void matrix4fMulWith(matrix4f* a, const matrix4f* b);
void matrix4fMulResult(matrix4f* r, const matrix4f* a, const matrix4f* b);
void matrix4fSetQ(matrix4f* m, quat4f q);
void matrix4fTransform(const matrix4f* m, const vector3f* in, vector3f* out);
void matrix4fInvTransform(const matrix4f* m, vector3f* out, vector3f p);
void matrix4fInvTransformRotate(const matrix4f* m, vector3f* out, vector3f v);
void matrix4fTranspose(matrix4f* m);

/* ---- Inversion and camera matrices ----------------------------------- */

int32_t matrix4fInvert(matrix4f* m);
int32_t matrix4fInvertGeneral(matrix4f* m);
int32_t matrix4fLuDecomposition(double a[16], int32_t perm[4]);
void matrix4fLuBacksubstitution(const double lu[16], const int32_t perm[4], double b[16]);
void matrix4fGluLookAt(matrix4f* m, vector3f eye, vector3f center, vector3f up);
void matrix4fGluPersective(matrix4f* m, float fovy, float aspect, float zNear, float zFar);

/* ---- Ray picking ----------------------------------------------------- */

void rayTransform(const matrix4f* m, ray* r);
int32_t rayIntersect(const ray* r, quat4f* hit, vector3f a, vector3f b, vector3f c);
int32_t rayIntersectTriangle(const ray* r, quat4f* hit, vector3f a, vector3f b, vector3f c);
int32_t rayIntersectSphere(const ray* r, vector3f center, float radius);

#ifdef __cplusplus
}
#endif

#endif
