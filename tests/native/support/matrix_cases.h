// SPDX-License-Identifier: Apache-2.0
// Small helpers for the 4x4 matrix tests: building a matrix from its rows
// and comparing two matrices element by element, exactly.
#ifndef MODEL_TESTS_SUPPORT_MATRIX_CASES_H
#define MODEL_TESTS_SUPPORT_MATRIX_CASES_H

#include <gtest/gtest.h>

#include <initializer_list>

#include "model_geometry.h"

// The matrix whose rows, read left to right, are the given values (missing
// values are 0).
inline matrix4f rows(std::initializer_list<float> values) {
    matrix4f m{};
    float* out = &m.m[0][0];
    for (float v : values) *out++ = v;
    return m;
}

// Every element equal to value.
inline matrix4f filled(float value) {
    matrix4f m;
    for (auto& row : m.m)
        for (float& e : row) e = value;
    return m;
}

inline void expectMatrixEq(const matrix4f& a, const matrix4f& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m[r][c], b.m[r][c]) << "element " << r << "," << c;
}

#endif
