// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>

#include "model_geometry.h"

namespace {

void expectVec(const vector3f& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

void expectQuat(const quat4f& q, float x, float y, float z, float w) {
    EXPECT_EQ(q.x, x);
    EXPECT_EQ(q.y, y);
    EXPECT_EQ(q.z, z);
    EXPECT_EQ(q.w, w);
}

TEST(Vector3f, ArgumentOrderAndAliasing) {
    const vector3f a = {1, 2, 3};
    vector3f b = {10, 20, 30};

    vector3fAdd(&a, &b);  // the second argument takes the sum
    expectVec(a, 1, 2, 3);
    expectVec(b, 11, 22, 33);

    vector3fSub(&a, &b);  // b - a lands in b
    expectVec(b, 10, 20, 30);

    vector3f r;
    vector3fSubResult(&r, &b, &a);
    expectVec(r, 9, 18, 27);

    vector3f dst = {0, 0, 0};
    vector3fSet(&a, &dst);  // source first
    expectVec(dst, 1, 2, 3);

    // The cross product may overwrite either of its inputs.
    const vector3f x = {1, 0, 0}, y = {0, 1, 0};
    vector3f c = x;
    vector3fCross(&c, &c, &y);
    expectVec(c, 0, 0, 1);
    c = y;
    vector3fCross(&c, &x, &c);
    expectVec(c, 0, 0, 1);
    vector3f p = {1, 2, 3}, q = {4, 5, 6};
    vector3fCross(&p, &p, &q);
    expectVec(p, -3, 6, -3);
}

TEST(Vector3f, WorkedValues) {
    vector3f v = {3, 4, 0};
    vector3fNormalize(&v);
    expectVec(v, 0.6f, 0.8f, 0.0f);

    EXPECT_EQ(vector3fDistance({0, 0, 0}, {1, 2, 2}), 3.0f);

    // Left-to-right accumulation: (1e8 + 1) rounds back to 1e8 before -1e8 is added.
    const vector3f big = {1e8f, 1.0f, -1e8f}, ones = {1, 1, 1};
    EXPECT_EQ(vector3fDot(&big, &ones), 0.0f);
}

TEST(Vector3f, NormalizeLeavesZeroLengthVectorsAlone) {
    vector3f zero = {0, 0, 0};
    vector3fNormalize(&zero);
    expectVec(zero, 0, 0, 0);

    vector3f tiny = {1e-30f, -1e-30f, 0};  // squared length underflows to 0
    vector3fNormalize(&tiny);
    expectVec(tiny, 1e-30f, -1e-30f, 0);

    vector3f small = {1e-20f, 0, 0};  // squared length is 1e-40, a subnormal
    vector3fNormalize(&small);
    EXPECT_TRUE(std::isfinite(small.x));
    EXPECT_NEAR(small.x, 1.0f, 1e-3f);
}

TEST(Quat4f, Setters) {
    quat4f q = {1, 2, 3, 4};
    quat4fSet3f(&q, 5, 6, 7);
    expectQuat(q, 5, 6, 7, 4);
    q = {1, 2, 3, 4};
    quat4fSetV(&q, 5, 6, 7);
    expectQuat(q, 5, 6, 7, 0);
    quat4fSetQ(&q, 1, 2, 3, 4);
    expectQuat(q, 1, 2, 3, 4);
    quat4fSet4f(&q, 4, 3, 2, 1);
    expectQuat(q, 4, 3, 2, 1);
    quat4fAdd(&q, 1, 1, 1);
    expectQuat(q, 5, 4, 3, 1);
}

}  // namespace
