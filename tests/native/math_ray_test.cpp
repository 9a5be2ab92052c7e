// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model_geometry.h"

namespace {

// Tests rays against triangles and spheres, and the moving of a ray by a matrix. Triangle hits
// count from both sides and on edges, and report the point in x, y, z and the ray parameter t in
// w. Worked cases fix the exact answers at the borders, while random rays aimed at known points of
// random triangles check the general case within a tolerance. Rays with a zero direction run
// through several tests, since they must give a miss from outside and stay finite when
// transformed.
const vector3f kA = {0, 0, 0}, kB = {1, 0, 0}, kC = {0, 1, 0};
// Preloaded into the hit record, so a write on a miss is detected.
const quat4f kUntouched = {-7, -7, -7, -7};

// Exact comparison, in which a NaN component makes the two unequal.
bool sameQuat(const quat4f& a, const quat4f& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

TEST(RayTriangle, WorkedCases) {
    struct Case {
        const char* why;
        ray r;
        // For a hit, t counts multiples of the direction and not distance: in "long direction" the
        // plane is 5 away and the direction has length 2, so t is 2.5.
        int32_t hit;
        quat4f expected;  // hit point and t
    } cases[] = {
        {"front face", {{0.2f, 0.2f, 5}, {0, 0, -1}}, 1, {0.2f, 0.2f, 0, 5}},
        {"back face", {{0.2f, 0.2f, -5}, {0, 0, 1}}, 1, {0.2f, 0.2f, 0, 5}},
        {"plane behind", {{0.2f, 0.2f, 5}, {0, 0, 1}}, 0, {}},
        {"outside", {{0.8f, 0.8f, 5}, {0, 0, -1}}, 0, {}},
        {"edge b-c", {{0.5f, 0.5f, 5}, {0, 0, -1}}, 1, {0.5f, 0.5f, 0, 5}},
        {"vertex a", {{0, 0, 5}, {0, 0, -1}}, 1, {0, 0, 0, 5}},
        {"beyond edge a-b", {{0.5f, -0.01f, 5}, {0, 0, -1}}, 0, {}},
        {"parallel", {{0.2f, 0.2f, 5}, {1, 0, 0}}, 0, {}},
        {"origin in plane", {{0.2f, 0.2f, 0}, {0, 0, -1}}, 1, {0.2f, 0.2f, 0, 0}},
        {"long direction", {{0.2f, 0.2f, 5}, {0, 0, -2}}, 1, {0.2f, 0.2f, 0, 2.5f}},
        {"oblique", {{0, 0, 1}, {0.25f, 0.25f, -1}}, 1, {0.25f, 0.25f, 0, 1}},
        {"zero direction", {{0.2f, 0.2f, 5}, {0, 0, 0}}, 0, {}},
        {"NaN direction", {{0.2f, 0.2f, 5}, {0, 0, NAN}}, 0, {}},
    };
    for (const Case& c : cases) {
        quat4f hit = kUntouched;
        EXPECT_EQ(rayIntersect(&c.r, &hit, kA, kB, kC), c.hit) << c.why;
        // On a miss the caller's record must keep its old values.
        EXPECT_TRUE(sameQuat(hit, c.hit ? c.expected : kUntouched)) << c.why;

        quat4f copyHit = kUntouched;
        // The second entry point has to agree in its result and in what it stores.
        EXPECT_EQ(rayIntersectTriangle(&c.r, &copyHit, kA, kB, kC), c.hit) << c.why;
        EXPECT_TRUE(sameQuat(copyHit, hit)) << c.why;

        // A null record is allowed when only the yes or no is wanted.
        EXPECT_EQ(rayIntersect(&c.r, nullptr, kA, kB, kC), c.hit) << c.why;
        // Reversing the winding does not change the answer.
        EXPECT_EQ(rayIntersect(&c.r, nullptr, kA, kC, kB), c.hit) << c.why;
    }

    // The parallel test works on the unnormalised normal: a tiny triangle
    // has |D.N| = 1e-8 and is never hit by a unit direction.
    const ray down = {{0.00002f, 0.00002f, 5}, {0, 0, -1}};
    EXPECT_EQ(rayIntersect(&down, nullptr, kA, {0.0001f, 0, 0}, {0, 0.0001f, 0}), 0);
}

TEST(RayTriangle, RandomRaysThroughRandomTriangles) {
    std::mt19937 gen(99);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const vector3f a = {coord(gen), coord(gen), coord(gen)};
        const vector3f b = {coord(gen), coord(gen), coord(gen)};
        const vector3f c = {coord(gen), coord(gen), coord(gen)};
        const vector3f origin = {coord(gen) * 3, coord(gen) * 3, coord(gen) * 3};
        // A point with barycentric weights (1 - u - v, u, v).
        float u = unit(gen), v = unit(gen);
        // Points within about 0.05 of a border are left out, as rounding could decide them either
        // way. Outside points all lie beyond the edge b-c.
        const bool inside = u + v < 0.95f && u > 0.05f && v > 0.05f;
        const bool outside = u + v > 1.05f;
        if (!inside && !outside) continue;
        const vector3f target = {a.x + u * (b.x - a.x) + v * (c.x - a.x), a.y + u * (b.y - a.y) + v * (c.y - a.y),
                                 a.z + u * (b.z - a.z) + v * (c.z - a.z)};
        ray r = {origin, {target.x - origin.x, target.y - origin.y, target.z - origin.z}};
        // Normalised after the subtraction, so t is a distance here and the threshold for parallel
        // rays meets a unit direction.
        vector3fNormalize(&r.direction);

        quat4f hit;
        const int32_t got = rayIntersect(&r, &hit, a, b, c);
        if (inside) {
            // Skip grazing rays, where the parallel threshold may decide.
            vector3f e1, e2, n;
            vector3fSubResult(&e1, &b, &a);
            vector3fSubResult(&e2, &c, &a);
            vector3fCross(&n, &e1, &e2);
            // Compares the sine of the angle between ray and plane with 0.05, about 3 degrees. The
            // length of n is multiplied in because n is not normalised.
            if (std::fabs(vector3fDot(&r.direction, &n)) < 0.05f * sqrtf(vector3fDot(&n, &n))) continue;
            ASSERT_EQ(got, 1) << i;
            ++hits;
            EXPECT_NEAR(hit.x, target.x, 1e-3f);
            EXPECT_NEAR(hit.y, target.y, 1e-3f);
            EXPECT_NEAR(hit.z, target.z, 1e-3f);
            EXPECT_GE(hit.w, 0.0f);
            // Pointing away from the triangle, the same ray misses.
            const ray away = {origin, {-r.direction.x, -r.direction.y, -r.direction.z}};
            // The plane is now behind the origin, where t would be negative.
            EXPECT_EQ(rayIntersect(&away, nullptr, a, b, c), 0) << i;
        } else {
            // Needs no check for grazing: the line meets the plane outside the triangle, and a ray
            // taken as parallel is a miss as well.
            EXPECT_EQ(got, 0) << i;
        }
    }
    // Guards against a test that passes because the filters skipped nearly everything. About 36%
    // of the draws count as inside, some 720 of 2000, before grazing rays are dropped.
    EXPECT_GT(hits, 300);
}

TEST(RaySphere, WorkedCases) {
    // Makes (s, s, s) a unit vector.
    const float s = 1.0f / sqrtf(3.0f);
    struct Case {
        const char* why;
        ray r;
        // Only whether the sphere is met, with no point or distance. From inside or on the surface
        // the answer is 1 for the directions tried here, even pointing outwards; from outside the
        // sphere must lie ahead.
        int32_t hit;
    } cases[] = {
        {"towards", {{0, 0, 5}, {0, 0, -1}}, 1},          {"away", {{0, 0, 5}, {0, 0, 1}}, 0},
        {"inside, down", {{0, 0, 0.5f}, {0, 0, -1}}, 1},  {"inside, up", {{0, 0, 0.5f}, {0, 0, 1}}, 1},
        {"inside, across", {{0, 0, 0.5f}, {s, s, s}}, 1}, {"on the surface", {{0, 0, 1}, {0, 0, 1}}, 1},
        {"grazing", {{1, 0, 5}, {0, 0, -1}}, 1},          {"passing by", {{2, 0, 5}, {0, 0, -1}}, 0},
        {"sideways, b = 0", {{0, 0, 5}, {1, 0, 0}}, 0},   {"zero direction outside", {{0, 0, 5}, {0, 0, 0}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(rayIntersectSphere(&c.r, {0, 0, 0}, 1.0f), c.hit) << c.why;

    // The centre counts: the same rays relative to a moved sphere.
    const ray towards = {{10, 20, 35}, {0, 0, -1}};
    // Relative to the centre the origin is (0, 0, 5), the "towards" case again. Moving the centre
    // by 2 in x turns it into "passing by".
    EXPECT_EQ(rayIntersectSphere(&towards, {10, 20, 30}, 1.0f), 1);
    EXPECT_EQ(rayIntersectSphere(&towards, {12, 20, 30}, 1.0f), 0);
}

TEST(RayTransform, MovesOriginAndDirection) {
    // A quarter turn about z followed by a shift: the origin (1, 2, 3) turns to (-2, 1, 3) and
    // then moves to (8, 21, 33).
    const matrix4f m = {{{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}}};
    ray r = {{1, 2, 3}, {2, 0, 0}};
    rayTransform(&m, &r);
    EXPECT_EQ(r.origin.x, 8.0f);
    EXPECT_EQ(r.origin.y, 21.0f);
    EXPECT_EQ(r.origin.z, 33.0f);
    EXPECT_EQ(r.direction.x, 0.0f);
    // The direction is turned but not shifted, and its length 2 is brought back to 1.
    EXPECT_EQ(r.direction.y, 1.0f);
    EXPECT_EQ(r.direction.z, 0.0f);

    // A zero direction stays zero (and finite): such a ray meets no triangle.
    ray still = {{1, 2, 3}, {0, 0, 0}};
    // Dividing by a length of zero would put NaN into the direction, so this case has to be left
    // out of the normalising.
    rayTransform(&m, &still);
    EXPECT_EQ(still.origin.x, 8.0f);
    EXPECT_EQ(still.direction.x, 0.0f);
    EXPECT_EQ(still.direction.y, 0.0f);
    EXPECT_EQ(still.direction.z, 0.0f);
    EXPECT_EQ(rayIntersect(&still, nullptr, {8, 0, 0}, {8, 50, 0}, {8, 0, 50}), 0);

    // A matrix that collapses the direction does the same.
    const matrix4f flatten = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}};
    ray down = {{1, 2, 3}, {0, 0, -1}};
    // The matrix scales z by 0, so the direction, which was not zero before, has no length left
    // afterwards.
    rayTransform(&flatten, &down);
    EXPECT_EQ(down.origin.z, 0.0f);
    EXPECT_EQ(down.direction.z, 0.0f);
}

}  // namespace
