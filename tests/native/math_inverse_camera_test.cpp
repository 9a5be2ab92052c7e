// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "model_geometry.h"
#include "support/matrix_cases.h"

namespace {

// Checks the 4x4 inverse from its LU steps up to the whole call, then the look-at and perspective
// matrices. The decomposition factors an array of doubles in place and fills perm, and back
// substitution needs both results, so the two run in that order. Inverses are judged by
// multiplying them back to the identity or, for rigid matrices, against the direct rigid inverse.
// Singular matrices and degenerate cameras must leave their matrix untouched, which is compared
// byte by byte because == would take -0.0 for 0.0.
bool sameBits(const matrix4f& a, const matrix4f& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectNearIdentity(const matrix4f& m, float tol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], r == c ? 1.0f : 0.0f, tol) << r << "," << c;
}

TEST(LuDecomposition, PivotChoices) {
    struct Case {
        const char* why;
        // Row major, four values to a row. The decomposition overwrites this array, which is why
        // the loop takes each case by non-const reference.
        double a[16];
        // Row expected as the first pivot. A candidate's weight is its first element over the
        // largest magnitude in its row: in "largest scaled" row 0 weighs 1/4 and row 1 weighs 3/3,
        // so row 1 is chosen.
        int32_t perm0;
    } cases[] = {
        // Scaled by its row, 1 x 1 outweighs 2 x 1/1000.
        {"scaled weights", {2, 1000, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
        // Equal weights: the later row wins.
        {"tie", {1, 0, 0, 0, -1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
        {"largest scaled", {1, 4, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
        {"no exchange", {4, 1, 0, 0, 1, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0},
    };
    for (Case& c : cases) {
        // -1 is no valid row, so an entry that was never written cannot pass for a choice.
        int32_t perm[4] = {-1, -1, -1, -1};
        EXPECT_EQ(matrix4fLuDecomposition(c.a, perm), 1) << c.why;
        EXPECT_EQ(perm[0], c.perm0) << c.why;
    }

    // Row 1 has no largest element to scale by, so the result is 0 for singular.
    double zeroRow[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 0, 1};
    int32_t perm[4];
    EXPECT_EQ(matrix4fLuDecomposition(zeroRow, perm), 0);
    // Row 1 is twice row 0, so elimination turns one of them into zeros and the last column finds
    // no pivot.
    double proportional[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(matrix4fLuDecomposition(proportional, perm), 0);
}

TEST(LuDecomposition, BacksubstitutionSolves) {
    // A x = b for a few right-hand sides at once, one per column of b.
    const double a[16] = {2, 1, 1, 0, 4, 3, 3, 1, 8, 7, 9, 5, 6, 7, 9, 8};
    // Factored as a copy, since the untouched a is still needed to build b.
    double lu[16];
    std::memcpy(lu, a, sizeof lu);
    int32_t perm[4];
    ASSERT_EQ(matrix4fLuDecomposition(lu, perm), 1);
    // The solutions are the columns: (1, 2, 3, 4) is the first, and the second is zero throughout,
    // so its right-hand side is zero too.
    const double x[16] = {1, 0, -2, 0.5, 2, 0, 1, 0.25, 3, 0, 0, 4, 4, 0, 1, -1};
    double b[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * r + k] * x[4 * k + c];
            // For example b[0] = 2*1 + 1*2 + 1*3 + 0*4 = 7.
            b[4 * r + c] = sum;
        }
    // Takes the factors and the row order from the call above and replaces b with x. The work is
    // in double precision, hence the tight 1e-12 below.
    matrix4fLuBacksubstitution(lu, perm, b);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(b[i], x[i], 1e-12) << i;
}

TEST(MatrixInverse, SmallIntegerMatrices) {
    const matrix4f cases[] = {
        rows({2, 0, 0, 3, 0, 4, 0, -8, 0, 0, 8, 1, 0, 0, 0, 1}),
        rows({1, 2, 3, 4, 0, 1, 2, 3, 1, 0, 1, 2, 2, 1, 0, 1}),
        rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}),  // pure permutation
        rows({3, -1, 2, 5, 1, 4, -2, 0, 0, 2, 1, -3, 1, 1, 1, 1}),
    };
    for (const matrix4f& original : cases) {
        matrix4f inv = original;
        // A failure is recorded and the loop goes on, so one bad matrix does not hide the results
        // of the others.
        if (!matrix4fInvertGeneral(&inv)) {
            ADD_FAILURE() << "reported singular";
            continue;
        }
        matrix4f product;
        // Both orders are multiplied out, as rounding can leave one product close to the identity
        // and the other less so.
        matrix4fMulResult(&product, &inv, &original);
        expectNearIdentity(product, 1e-6f);
        matrix4fMulResult(&product, &original, &inv);
        expectNearIdentity(product, 1e-6f);
    }

    // An inverse that single precision holds exactly comes out exactly.
    matrix4f m = cases[0];
    ASSERT_EQ(matrix4fInvert(&m), 1);
    // Undoing x' = 2x + 3 gives x = 0.5x' - 1.5, and the other rows work alike. The divisors 2, 4
    // and 8 are powers of two, so nothing is rounded.
    expectMatrixEq(m, rows({0.5f, 0, 0, -1.5f, 0, 0.25f, 0, 2, 0, 0, 0.125f, -0.125f, 0, 0, 0, 1}));
}

TEST(MatrixInverse, SingularMatricesStayExactlyAsTheyWere) {
    const matrix4f cases[] = {
        rows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}),  // proportional rows
        rows({1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 1, 0, 0, 1}),  // a zero row
        rows({0, 0, 1, 0, 3, 1, 4, 1, 0, 1, 0, 0, 3, 1, 4, 1}),  // two equal rows
        rows({1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 1, 0, 0, 2, 2}),  // a singular 2x2 block
        filled(0.0f),
        rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.0f, 0, 0, 0, 0, 1}),  // negative zero kept bit for bit
    };
    for (const matrix4f& original : cases) {
        SCOPED_TRACE(&original - cases);
        matrix4f m = original;
        EXPECT_EQ(matrix4fInvertGeneral(&m), 0);
        EXPECT_TRUE(sameBits(m, original));
        // Runs on the same m, so it also starts from what the first call had to leave intact.
        EXPECT_EQ(matrix4fInvert(&m), 0);
        EXPECT_TRUE(sameBits(m, original));
    }
}

TEST(MatrixInverse, RandomWellConditionedMatrices) {
    // The fixed seed makes a failing iteration come back on the next run.
    std::mt19937 gen(2024);
    std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(-3.14159265f, 3.14159265f);
    for (int i = 0; i < 2000; ++i) {
        // Diagonally dominant, so far from singular.
        matrix4f original;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) original.m[r][c] = entry(gen) + (r == c ? 4.0f : 0.0f);
        // The inverse is computed in place, so the original is kept for the product.
        matrix4f inv = original;
        ASSERT_EQ(matrix4fInvertGeneral(&inv), 1);
        matrix4f product;
        matrix4fMulResult(&product, &inv, &original);
        expectNearIdentity(product, 1e-6f);

        // For a rigid matrix the general inverse matches the rigid one.
        matrix4f rigid;
        quat4f q;
        AngleQuaternion({angle(gen), angle(gen), angle(gen)}, &q);
        matrix4fSetQ(&rigid, q);
        matrix4fsetTranslationp(&rigid, {10 * entry(gen), 10 * entry(gen), 10 * entry(gen)});
        inv = rigid;
        ASSERT_EQ(matrix4fInvert(&inv), 1);
        const vector3f p = {entry(gen), entry(gen), entry(gen)};
        vector3f general, direct;
        // Mind the argument order: matrix4fTransform takes the input before the output,
        // matrix4fInvTransform the output first.
        matrix4fTransform(&inv, &p, &general);
        matrix4fInvTransform(&rigid, &direct, p);
        EXPECT_NEAR(general.x, direct.x, 1e-5f);
        EXPECT_NEAR(general.y, direct.y, 1e-5f);
        EXPECT_NEAR(general.z, direct.z, 1e-5f);
    }
}

TEST(Camera, LookAt) {
    // Filled with 7 so that an element the function forgets to write shows up.
    matrix4f m = filled(7);
    matrix4fGluLookAt(&m, {0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    expectMatrixEq(m, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1}));

    // s and u keep the length of f x up', here 1/sqrt(2).
    const float k = 1.0f / sqrtf(2.0f);
    EXPECT_FLOAT_EQ(k, 0.7071068f);
    m = filled(7);
    // Here f = (1, 0, 0) and up' = (k, k, 0), so s = f x up' = (0, 0, k) and u = s x f = (0, k,
    // 0). The third row is -f.
    matrix4fGluLookAt(&m, {0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    expectMatrixEq(m, rows({0, 0, k, 0, 0, k, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}));

    // The eye is moved to the origin and the target lies on -z.
    m = filled(7);
    matrix4fGluLookAt(&m, {3, 4, 5}, {3, 4, -20}, {0, 2, 0});
    vector3f v = {3, 4, -20};
    matrix4fTransform(&m, &v, &v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    // The target is 25 in front of the eye, from z = 5 to z = -20, and the view keeps that
    // distance.
    EXPECT_EQ(v.z, -25.0f);

    // Without a view (no direction, no up, or up along the direction) m is
    // left as it was.
    struct Degenerate {
        vector3f eye, center, up;
    } degenerate[] = {
        {{1, 2, 3}, {1, 2, 3}, {0, 1, 0}},
        {{0, 0, 5}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 5}, {0, 0, 0}, {0, 0, 3}},
        {{0, 0, 5}, {0, 0, 0}, {0, 0, -1}},
    };
    for (const Degenerate& d : degenerate) {
        // Sixteen different values, so a moved element is noticed as well as a changed one.
        const matrix4f before = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        m = before;
        matrix4fGluLookAt(&m, d.eye, d.center, d.up);
        EXPECT_TRUE(sameBits(m, before));
    }
}

TEST(Camera, Perspective) {
    matrix4f m = filled(7);
    matrix4fGluPersective(&m, 45.0f, 1.5f, 1.0f, 100.0f);
    // Reads the matrix as 16 floats by row: f[11] is m[2][3] and f[14] is m[3][2].
    const float* f = &m.m[0][0];
    // With cot(22.5 degrees) = 2.4142 as f[5], f[0] is that over the aspect 1.5. The depth terms
    // are (100 + 1) / (1 - 100) and 2 * 100 * 1 / (1 - 100).
    EXPECT_FLOAT_EQ(f[0], 1.6094756f);
    EXPECT_FLOAT_EQ(f[5], 2.4142134f);
    EXPECT_FLOAT_EQ(f[10], -1.0202020f);
    EXPECT_FLOAT_EQ(f[11], -2.0202019f);
    EXPECT_EQ(f[14], -1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(f[i], 0.0f) << i;

    struct Degenerate {
        float fovy, aspect, zNear, zFar;
    } degenerate[] = {{0, 1.5f, 1, 100}, {45, 0, 1, 100}, {45, 1.5f, 10, 10}};
    for (const Degenerate& d : degenerate) {
        const matrix4f before = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        m = before;
        matrix4fGluPersective(&m, d.fovy, d.aspect, d.zNear, d.zFar);
        EXPECT_TRUE(sameBits(m, before)) << d.fovy << " " << d.aspect;
    }
}

}  // namespace
