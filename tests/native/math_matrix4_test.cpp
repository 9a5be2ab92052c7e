// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model_geometry.h"
#include "support/matrix_cases.h"

namespace {

// Pins down the matrix4f conventions: row-major storage, translation in column 3, and products
// that apply the right-hand matrix first. Small whole-number cases are compared exactly, while
// random rotations are compared within a tolerance against the bone matrix routine and their own
// inverse. Several calls use one object as both input and output, so the functions must finish
// reading before they overwrite it.
void expectVec(const vector3f& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// The 3x3 part is no rotation, so the inverse routines do not truly invert it. Their results show
// instead that they use the transpose.
const matrix4f kSample = rows({1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 0, 0, 0, 1});

TEST(Matrix4f, TransformsOfTheSampleMatrix) {
    vector3f v = {1, 1, 2};
    matrix4fTransform(&kSample, &v, &v);  // output may be the input
    // The first element is 1*1 + 2*1 + 3*2 + 10 = 19.
    expectVec(v, 19, 41, 63);

    vector3f out;
    // Translation comes off first, (11, 21, 32) - (10, 20, 30) = (1, 1, 2), and column 0 then
    // gives 1*1 + 4*1 + 7*2 = 19.
    matrix4fInvTransform(&kSample, &out, {11, 21, 32});
    expectVec(out, 19, 23, 27);
    // No translation is removed here: column 0 gives 1*1 + 4*2 + 7*3 = 30.
    matrix4fInvTransformRotate(&kSample, &out, {1, 2, 3});
    expectVec(out, 30, 36, 42);

    // Row 3 plays no part in the transform.
    matrix4f projective = kSample;
    projective.m[3][0] = 5;
    projective.m[3][3] = 9;
    v = {1, 1, 2};
    matrix4fTransform(&projective, &v, &v);
    // A divide by w would have used 5*1 + 9 = 14 here.
    expectVec(v, 19, 41, 63);
}

TEST(Matrix4f, CopyProductsAndAliasing) {
    matrix4f dst = filled(0);
    matrix4fSet(&dst, &kSample);  // destination first
    expectMatrixEq(dst, kSample);

    const matrix4f square = rows({30, 36, 42, 150,  //
                                  66, 81, 96, 340,  //
                                  102, 126, 150, 530,  //
                                  0, 0, 0, 1});
    matrix4f r = filled(-1);
    matrix4fMulResult(&r, &kSample, &kSample);
    expectMatrixEq(r, square);
    matrix4f a = kSample;
    // Storing elements directly into a would feed changed values into the later sums.
    matrix4fMulWith(&a, &a);  // the same matrix as both arguments
    expectMatrixEq(a, square);

    // A.B applied to a point applies B first.
    const matrix4f translate = rows({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    matrix4f rotate;
    matrix4fRotY(&rotate, 3.14159265f / 2);
    matrix4fMulResult(&r, &translate, &rotate);
    vector3f v = {0, 0, 1};
    matrix4fTransform(&r, &v, &v);
    // The turn takes (0, 0, 1) to (1, 0, 0) and the shift adds 5. The other order would give x = 1
    // and z = -5.
    EXPECT_NEAR(v.x, 6.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);

    // Sums run left to right: 1e8 + 1 rounds back to 1e8 before -1e8 comes.
    const matrix4f left = rows({1e8f, 1, -1e8f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const matrix4f ones = rows({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    matrix4fMulResult(&r, &left, &ones);
    // The exact sum is 1.5, so a changed order of addition is noticed here.
    EXPECT_EQ(r.m[0][0], 0.5f);
    v = {1, 1, 1};
    matrix4fTransform(&left, &v, &v);
    EXPECT_EQ(v.x, 0.5f);
}

TEST(Matrix4f, ElementSetters) {
    matrix4f m = filled(7);
    matrix4fSetIdentity(&m);
    expectMatrixEq(m, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    m = kSample;
    // A mark in row 3, which the translation setters must leave alone.
    m.m[3][1] = 4;
    matrix4fsetTranslationp(&m, {-1, -2, -3});
    expectMatrixEq(m, rows({1, 2, 3, -1, 4, 5, 6, -2, 7, 8, 9, -3, 0, 4, 0, 1}));
    // Replaces column 3 instead of adding to it: -1 becomes 10, not 9.
    matrix4fsetTranslationv(&m, {10, 20, 30});
    expectMatrixEq(m, rows({1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 0, 4, 0, 1}));

    // Sine and cosine are taken in double and then rounded, as a single-precision call could
    // differ in the last bit.
    const float s = static_cast<float>(std::sin(0.5)), c = static_cast<float>(std::cos(0.5));
    m = filled(7);
    matrix4fRotX(&m, 0.5f);
    expectMatrixEq(m, rows({1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}));
    m = filled(7);
    matrix4fRotY(&m, 0.5f);
    expectMatrixEq(m, rows({c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}));

    m = filled(7);
    matrix4fSetQ(&m, {0, 0, 0, 1});
    expectMatrixEq(m, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    m = kSample;
    // Makes row 3 differ from zero, so the swap with column 3 is seen in both directions.
    m.m[3][0] = 13;
    const matrix4f before = m;
    matrix4fTranspose(&m);
    EXPECT_EQ(m.m[0][3], 13.0f);
    EXPECT_EQ(m.m[3][0], 10.0f);
    EXPECT_EQ(m.m[1][0], 2.0f);
    matrix4fTranspose(&m);
    expectMatrixEq(m, before);
}

TEST(Matrix4f, RandomQuaternionsAgreeWithBoneMatrices) {
    std::mt19937 gen(777);
    std::uniform_real_distribution<float> angle(-3.14159265f, 3.14159265f);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    for (int i = 0; i < 2000; ++i) {
        const vector3f angles = {angle(gen), angle(gen), angle(gen)};
        quat4f q;
        AngleQuaternion(angles, &q);
        matrix4f m = filled(7);
        matrix4fSetQ(&m, q);
        // Left unset because QuaternionMatrix does not write column 3, and the loop below reads
        // only the 3x3 part.
        matrix3x4 bone;
        QuaternionMatrix(q, &bone);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[r][c], bone.m[r][c], 1e-6f);
            EXPECT_EQ(m.m[r][3], 0.0f);
            EXPECT_EQ(m.m[3][r], 0.0f);
        }
        EXPECT_EQ(m.m[3][3], 1.0f);

        // The rigid inverse undoes the transform.
        matrix4fsetTranslationv(&m, {coord(gen), coord(gen), coord(gen)});
        const vector3f p = {coord(gen), coord(gen), coord(gen)};
        vector3f moved, back;
        matrix4fTransform(&m, &p, &moved);
        // Works because q has unit length, which makes the transpose of the rotation its inverse.
        matrix4fInvTransform(&m, &back, moved);
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_NEAR(back.z, p.z, 1e-4f);
    }
}

}  // namespace
