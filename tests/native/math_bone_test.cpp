// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model_geometry.h"

namespace {

constexpr float kPi = 3.14159265f;

matrix3x4 filled(float value) {
    matrix3x4 m;
    for (auto& row : m.m)
        for (float& e : row) e = value;
    return m;
}

matrix3x4 rigid(vector3f angles, vector3f t) {
    matrix3x4 m = filled(7.0f);
    AngleMatrix(angles, &m);
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    m.m[2][3] = t.z;
    return m;
}

struct Random {
    std::mt19937 gen{12345};
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
    vector3f angles() { return {uniform(-kPi, kPi), uniform(-kPi, kPi), uniform(-kPi, kPi)}; }
    vector3f point(float r) { return {uniform(-r, r), uniform(-r, r), uniform(-r, r)}; }
};

void expectNearVec(const vector3f& v, const vector3f& w, float tol) {
    EXPECT_NEAR(v.x, w.x, tol);
    EXPECT_NEAR(v.y, w.y, tol);
    EXPECT_NEAR(v.z, w.z, tol);
}

void expectNearQuat(const quat4f& q, float x, float y, float z, float w, float tol) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

float quatDot(const quat4f& a, const quat4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

TEST(BoneMath, IdentitiesAreExact) {
    matrix3x4 m = filled(7.0f);
    AngleMatrix({0, 0, 0}, &m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << r << "," << c;

    quat4f q = {9, 9, 9, 9};
    AngleQuaternion({0, 0, 0}, &q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);

    // The identity quaternion gives exactly the identity rotation and leaves
    // column 3 as it was.
    m = filled(7.0f);
    QuaternionMatrix({0, 0, 0, 1}, &m);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
        EXPECT_EQ(m.m[r][3], 7.0f);
    }

    // Concatenating with the identity on either side returns the other input.
    const matrix3x4 id = rigid({0, 0, 0}, {0, 0, 0});
    const matrix3x4 a = rigid({0.3f, -1.2f, 2.0f}, {1.5f, -2.25f, 8.0f});
    matrix3x4 out;
    R_ConcatTransforms(&id, &a, &out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(out.m[r][c], a.m[r][c]);
    R_ConcatTransforms(&a, &id, &out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(out.m[r][c], a.m[r][c]);
}

TEST(BoneMath, AxisRotations) {
    struct Case {
        vector3f angles, in, out;
    } cases[] = {
        {{kPi / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // about X: Y onto Z
        {{0, kPi / 2, 0}, {0, 0, 1}, {1, 0, 0}},  // about Y: Z onto X
        {{0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},  // about Z: X onto Y
        // X first, then Y, then Z: Y -> Z -> X -> Y.
        {{kPi / 2, kPi / 2, kPi / 2}, {0, 1, 0}, {0, 1, 0}},
        {{kPi / 2, kPi / 2, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const matrix3x4 m = rigid(c.angles, {0, 0, 0});
        vector3f v;
        VectorRotate(c.in, &m, &v);
        expectNearVec(v, c.out, 1e-6f);
        vector3f back;
        VectorIRotate(v, &m, &back);
        expectNearVec(back, c.in, 1e-6f);
    }
}

TEST(BoneMath, SumsRunLeftToRight) {
    // 1e8 + 1 rounds back to 1e8 before -1e8 is added.
    EXPECT_EQ(DotProduct({1e8f, 1.0f, -1e8f}, {1, 1, 1}), 0.0f);
    matrix3x4 m = filled(0.0f);
    m.m[0][0] = 1e8f;
    m.m[0][1] = 1.0f;
    m.m[0][2] = -1e8f;
    m.m[0][3] = 1.0f;
    vector3f v;
    VectorTransform({1, 1, 1}, &m, &v);
    EXPECT_EQ(v.x, 1.0f);
    VectorRotate({1, 1, 1}, &m, &v);
    EXPECT_EQ(v.x, 0.0f);
}

TEST(BoneMath, RandomRigidTransforms) {
    Random rnd;
    for (int i = 0; i < 2000; ++i) {
        const vector3f angles = rnd.angles();
        const matrix3x4 m = rigid(angles, rnd.point(100.0f));
        const vector3f p = rnd.point(50.0f);

        // The inverse routines undo the forward ones; output may alias input.
        vector3f v = p;
        VectorTransform(v, &m, &v);
        VectorITransform(v, &m, &v);
        expectNearVec(v, p, 1e-4f);
        VectorRotate(v, &m, &v);
        VectorIRotate(v, &m, &v);
        expectNearVec(v, p, 1e-4f);

        // The quaternion of the angles gives the same rotation as AngleMatrix.
        quat4f q;
        AngleQuaternion(angles, &q);
        EXPECT_NEAR(quatDot(q, q), 1.0f, 1e-5f);
        matrix3x4 fromQ = filled(7.0f);
        QuaternionMatrix(q, &fromQ);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(fromQ.m[r][c], m.m[r][c], 2e-6f);
            EXPECT_EQ(fromQ.m[r][3], 7.0f);
        }

        // Concatenation applies in2 first, then in1.
        const matrix3x4 n = rigid(rnd.angles(), rnd.point(100.0f));
        matrix3x4 mn;
        R_ConcatTransforms(&m, &n, &mn);
        vector3f step, direct;
        VectorTransform(p, &n, &step);
        VectorTransform(step, &m, &step);
        VectorTransform(p, &mn, &direct);
        expectNearVec(direct, step, 1e-3f);
    }
}

TEST(BoneMath, SlerpBranches) {
    const quat4f id = {0, 0, 0, 1};
    const float s45 = std::sin(kPi / 4), c45 = std::cos(kPi / 4);
    const quat4f z90 = {0, 0, s45, c45};
    quat4f out;

    // Halfway to a quarter turn about z is an eighth turn.
    QuaternionSlerp(id, z90, 0.5f, &out);
    expectNearQuat(out, 0, 0, std::sin(kPi / 8), std::cos(kPi / 8), 1e-6f);

    // q in the other hemisphere is taken as -q.
    const quat4f negZ90 = {0, 0, -s45, -c45};
    QuaternionSlerp(id, negZ90, 1.0f, &out);
    expectNearQuat(out, 0, 0, s45, c45, 1e-6f);
    QuaternionSlerp(id, negZ90, 0.5f, &out);
    expectNearQuat(out, 0, 0, std::sin(kPi / 8), std::cos(kPi / 8), 1e-6f);

    // Equal inputs take the linear blend, computed exactly as (1 - t)p + tq.
    const quat4f p = {0.5f, -0.5f, 0.5f, 0.5f};
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f}) {
        QuaternionSlerp(p, p, t, &out);
        const float a = 1.0f - t;
        EXPECT_EQ(out.x, a * p.x + t * p.x);
        EXPECT_EQ(out.y, a * p.y + t * p.y);
        EXPECT_EQ(out.z, a * p.z + t * p.z);
        EXPECT_EQ(out.w, a * p.w + t * p.w);
    }

    // q = -p: the sign test makes them equal, so p comes back for every t.
    const quat4f negP = {-0.5f, 0.5f, -0.5f, -0.5f};
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        QuaternionSlerp(p, negP, t, &out);
        expectNearQuat(out, p.x, p.y, p.z, p.w, 1e-6f);
    }

    // Opposite directions that the sign test cannot separate (|q| is lost
    // next to |p| in single precision) blend towards the quaternion
    // perpendicular to p, (-p.y, p.x, -p.w, p.z).
    const float big = 67108864.0f;  // 2^26
    const quat4f huge = {big, 0, 0, 0}, opposite = {-1.0f / big, 0, 0, 0};
    const float t = 0.5f;
    QuaternionSlerp(huge, opposite, t, &out);
    const float sclp = static_cast<float>(std::sin(static_cast<double>(((1.0f - t) * 0.5f) * 3.1415927f)));
    const float sclq = static_cast<float>(std::sin(static_cast<double>((t * 0.5f) * 3.1415927f)));
    EXPECT_EQ(out.x, sclp * big);
    EXPECT_EQ(out.y, sclq * big);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_EQ(out.w, 0.0f);
}

TEST(BoneMath, RandomSlerpEndpoints) {
    Random rnd;
    for (int i = 0; i < 2000; ++i) {
        quat4f p, q, out;
        AngleQuaternion(rnd.angles(), &p);
        AngleQuaternion(rnd.angles(), &q);
        const float sign = quatDot(p, q) < 0 ? -1.0f : 1.0f;

        QuaternionSlerp(p, q, 0.0f, &out);
        expectNearQuat(out, p.x, p.y, p.z, p.w, 2e-6f);
        QuaternionSlerp(p, q, 1.0f, &out);
        expectNearQuat(out, sign * q.x, sign * q.y, sign * q.z, sign * q.w, 2e-6f);
        QuaternionSlerp(p, q, rnd.uniform(0.0f, 1.0f), &out);
        EXPECT_NEAR(quatDot(out, out), 1.0f, 1e-5f);
        // The result never goes the long way round.
        EXPECT_GE(quatDot(out, p), std::fabs(quatDot(p, q)) - 1e-5f);
    }
}

TEST(BoneMath, Bounds) {
    vector3f mins, maxs;
    ClearBounds(&mins, &maxs);
    EXPECT_EQ(mins.x, 65535.0f);
    EXPECT_EQ(maxs.z, -65535.0f);

    AddPointToBounds({1.5f, -2.0f, 3.25f}, &mins, &maxs);
    EXPECT_EQ(mins.x, 1.5f);
    EXPECT_EQ(mins.y, -2.0f);
    EXPECT_EQ(mins.z, 3.25f);
    EXPECT_EQ(maxs.x, 1.5f);
    EXPECT_EQ(maxs.y, -2.0f);
    EXPECT_EQ(maxs.z, 3.25f);

    AddPointToBounds({-1.0f, 0.0f, 3.0f}, &mins, &maxs);
    EXPECT_EQ(mins.x, -1.0f);
    EXPECT_EQ(mins.y, -2.0f);
    EXPECT_EQ(mins.z, 3.0f);
    EXPECT_EQ(maxs.x, 1.5f);
    EXPECT_EQ(maxs.y, 0.0f);
    EXPECT_EQ(maxs.z, 3.25f);
}

}  // namespace
