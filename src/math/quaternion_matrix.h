// SPDX-License-Identifier: Apache-2.0
// QuaternionMatrix inline, for the posing loop that runs it once per joint:
// the rotation part of a matrix from a unit quaternion, column 3 untouched.
#ifndef MODEL_MATH_QUATERNION_MATRIX_H
#define MODEL_MATH_QUATERNION_MATRIX_H

#include "model_geometry.h"

#if defined(__clang__)
#pragma clang fp contract(off)
#endif

inline void quaternionRotation(quat4f q, matrix3x4* matrix) {
    // In double precision, each entry rounded to float once when stored.
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    float(*m)[4] = matrix->m;

    m[0][0] = static_cast<float>(1.0 - 2.0 * y * y - 2.0 * z * z);
    m[1][0] = static_cast<float>(2.0 * x * y + 2.0 * z * w);
    m[2][0] = static_cast<float>(2.0 * x * z - 2.0 * y * w);

    m[0][1] = static_cast<float>(2.0 * x * y - 2.0 * z * w);
    m[1][1] = static_cast<float>(1.0 - 2.0 * x * x - 2.0 * z * z);
    m[2][1] = static_cast<float>(2.0 * y * z + 2.0 * x * w);

    m[0][2] = static_cast<float>(2.0 * x * z + 2.0 * y * w);
    m[1][2] = static_cast<float>(2.0 * y * z - 2.0 * x * w);
    m[2][2] = static_cast<float>(1.0 - 2.0 * x * x - 2.0 * y * y);
}

#endif
