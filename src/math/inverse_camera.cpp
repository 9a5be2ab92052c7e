// SPDX-License-Identifier: Apache-2.0
// General 4x4 inverse by LU decomposition (double precision), and the
// viewing and perspective camera matrices (single precision).
#include <cmath>

#include "model_geometry.h"

// The build turns contraction off; clang also honours it per file, so the
// arithmetic stays as written when this file is compiled on its own.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

extern "C" {

int32_t matrix4fLuDecomposition(double a[16], int32_t perm[4]) {
    double scale[4];

    // Implicit pivoting: weigh each candidate by the reciprocal of its row's
    // largest magnitude.
    for (int i = 0; i < 4; ++i) {
        double big = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double mag = std::fabs(a[4 * i + k]);
            if (mag > big) big = mag;
        }
        if (big == 0.0) return 0;
        scale[i] = 1.0 / big;
    }

    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[4 * i + j];
            for (int k = 0; k < i; ++k) sum = sum - a[4 * i + k] * a[4 * k + j];
            a[4 * i + j] = sum;
        }

        double big = 0.0;
        int pivot = -1;
        for (int i = j; i < 4; ++i) {
            double sum = a[4 * i + j];
            for (int k = 0; k < j; ++k) sum = sum - a[4 * i + k] * a[4 * k + j];
            a[4 * i + j] = sum;
            // >= lets the later of equal weights win; a NaN weight never does.
            const double weight = scale[i] * std::fabs(sum);
            if (weight >= big) {
                big = weight;
                pivot = i;
            }
        }
        if (pivot < 0) return 0;

        if (pivot != j) {
            for (int k = 0; k < 4; ++k) {
                const double t = a[4 * pivot + k];
                a[4 * pivot + k] = a[4 * j + k];
                a[4 * j + k] = t;
            }
            scale[pivot] = scale[j];
        }
        perm[j] = pivot;

        if (a[4 * j + j] == 0.0) return 0;
        if (j != 3) {
            const double inv = 1.0 / a[4 * j + j];
            for (int i = j + 1; i < 4; ++i) a[4 * i + j] = a[4 * i + j] * inv;
        }
    }
    return 1;
}

void matrix4fLuBacksubstitution(const double lu[16], const int32_t perm[4], double b[16]) {
    for (int k = 0; k < 4; ++k) {
        // Forward pass, undoing the row exchanges; leading zeros of the
        // column are skipped.
        int first = -1;
        for (int i = 0; i < 4; ++i) {
            const int p = perm[i];
            double sum = b[4 * p + k];
            b[4 * p + k] = b[4 * i + k];
            if (first >= 0) {
                for (int q = first; q < i; ++q) sum = sum - lu[4 * i + q] * b[4 * q + k];
            } else if (sum != 0.0) {
                first = i;
            }
            b[4 * i + k] = sum;
        }

        // Backward pass.
        for (int i = 3; i >= 0; --i) {
            double sum = b[4 * i + k];
            for (int q = i + 1; q < 4; ++q) sum = sum - lu[4 * i + q] * b[4 * q + k];
            b[4 * i + k] = sum / lu[4 * i + i];
        }
    }
}

int32_t matrix4fInvertGeneral(matrix4f* m) {
    double lu[16];
    int32_t perm[4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) lu[4 * r + c] = m->m[r][c];
    if (!matrix4fLuDecomposition(lu, perm)) return 0;

    double b[16];
    for (int i = 0; i < 16; ++i) b[i] = (i % 5 == 0) ? 1.0 : 0.0;
    matrix4fLuBacksubstitution(lu, perm, b);

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m->m[r][c] = static_cast<float>(b[4 * r + c]);
    return 1;
}

int32_t matrix4fInvert(matrix4f* m) { return matrix4fInvertGeneral(m); }

void matrix4fGluLookAt(matrix4f* m, vector3f eye, vector3f center, vector3f up) {
    vector3f f;
    vector3fSubResult(&f, &center, &eye);
    vector3fNormalize(&f);
    vector3f upN = up;
    vector3fNormalize(&upN);

    vector3f s;
    vector3fCross(&s, &f, &upN);
    // No viewing direction, or no up across it: there is no view to build.
    if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f) return;
    vector3f u;
    vector3fCross(&u, &s, &f);

    matrix4f rotation;
    matrix4fSetIdentity(&rotation);
    rotation.m[0][0] = s.x;
    rotation.m[0][1] = s.y;
    rotation.m[0][2] = s.z;
    rotation.m[1][0] = u.x;
    rotation.m[1][1] = u.y;
    rotation.m[1][2] = u.z;
    rotation.m[2][0] = -f.x;
    rotation.m[2][1] = -f.y;
    rotation.m[2][2] = -f.z;

    matrix4f translation;
    matrix4fSetIdentity(&translation);
    matrix4fsetTranslationp(&translation, {-eye.x, -eye.y, -eye.z});

    matrix4fMulResult(m, &rotation, &translation);
}

void matrix4fGluPersective(matrix4f* m, float fovy, float aspect, float zNear, float zFar) {
    const float half = fovy * 0.5f;
    const float halfTimesPi = half * 3.1415927f;
    const float radiansF = halfTimesPi / 180.0f;
    const double radians = radiansF;
    const double sine = std::sin(radians);
    const float sineF = static_cast<float>(sine);
    const float dz = zFar - zNear;
    if (aspect == 0.0f || dz == 0.0f || sineF == 0.0f) return;

    const float cot = static_cast<float>(std::cos(radians) / static_cast<double>(sineF));
    const float sumZ = zNear + zFar;
    const float nearTwice = zNear * -2.0f;
    const float nearFar = nearTwice * zFar;

    float(*o)[4] = m->m;
    o[0][0] = cot / aspect;
    o[0][1] = 0.0f;
    o[0][2] = 0.0f;
    o[0][3] = 0.0f;

    o[1][0] = 0.0f;
    o[1][1] = cot;
    o[1][2] = 0.0f;
    o[1][3] = 0.0f;

    o[2][0] = 0.0f;
    o[2][1] = 0.0f;
    o[2][2] = -sumZ / dz;
    o[2][3] = nearFar / dz;

    o[3][0] = 0.0f;
    o[3][1] = 0.0f;
    o[3][2] = -1.0f;
    o[3][3] = 0.0f;
}

}  // extern "C"
