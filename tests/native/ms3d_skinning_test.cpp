// SPDX-License-Identifier: Apache-2.0
// Skinning and the render-buffer fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "testing/ms3d_fill.h"
#include "io/zeroed.h"
#include "testing/test_allocator.h"
#include "ms3d/keyframes.h"
#include "ms3d/skinning_cache.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"
#include "testing/ms3d_pose_reference.h"

namespace {

using ms3dref::ModelPtr;

// Checks the weight rule, the single-vertex transforms and the group fill, mostly on one small
// skeletal fixture and at the end on models built in place. The usual path is load,
// ms3dPrepareJoints, ms3dPoseAtFrame, then a fill whose output is compared with transformVertex
// and transformNormal, which are themselves checked against hand-counted influences and the
// double-precision reference. The tests share a convention: the model's dirtFlag decides whether a
// fill runs, a complete fill clears it, and a test that fills again must raise it. Output memory
// starts at a marker value, so a skipped write is visible.
constexpr float kUntouched = -777.0f;

// Per-group output memory, pre-filled with kUntouched.
struct Outputs {
    std::vector<std::vector<float>> vertices, normals;
    // Points into the vectors above, so a copied Outputs would still hand the fill the original's
    // memory. Tests break single entries here to provoke skipped groups.
    std::vector<MsGroupBuffers> buffers;

    explicit Outputs(const Ms3dModel& m) {
        for (int g = 0; g < m.numGroups; ++g) {
            // Nine floats per triangle: three corners of three coordinates, which is the exact
            // capacity the fill asks for.
            vertices.emplace_back(9 * m.groups[g].numTriangles, kUntouched);
            normals.emplace_back(9 * m.groups[g].numTriangles, kUntouched);
        }
        for (int g = 0; g < m.numGroups; ++g)
            buffers.push_back({vertices[g].data(), static_cast<int64_t>(vertices[g].size()), normals[g].data(),
                               static_cast<int64_t>(normals[g].size())});
    }
    // One changed float is enough to return false. A group without triangles counts as untouched.
    bool untouched(int g) const {
        for (float f : vertices[g])
            if (f != kUntouched) return false;
        for (float f : normals[g])
            if (f != kUntouched) return false;
        return true;
    }
    // Refills in place without resizing, so the pointers held in buffers stay valid.
    void reset() {
        for (auto& v : vertices) std::fill(v.begin(), v.end(), kUntouched);
        for (auto& v : normals) std::fill(v.begin(), v.end(), kUntouched);
    }
};

// A scale of 0, the default, leaves that axis unscaled and also keeps the fill from re-seeding the
// bounding box; a scale of 1 has the same positions but does re-seed it.
MsFillOptions options(bool normals, bool shadow = false, float scaleX = 0, float scaleY = 0) {
    return MsFillOptions{normals ? 1 : 0, shadow ? 1 : 0, scaleX, scaleY};
}

class Ms3dSkinning : public ::testing::Test {
protected:
    void SetUp() override { load(false); }
    // Replaces the current model, so poses, flags and pointers taken from the old one are gone and
    // the caller must pose again. The model comes back with its dirty flag set, which is why a
    // first fill needs no flag raised by hand.
    void load(bool shadows) {
        model = ms3dref::load(ms3dref::skeletalFixture(), shadows);
        ASSERT_TRUE(model);
        ms3dPrepareJoints(model.get());
    }
    // Transforms one vertex with the current pose, bypassing the fill, its dirty flag and its
    // scales. Expected values must therefore be multiplied by the scales when a test uses them.
    vector3f skinned(int v) {
        vector3f out;
        transformVertex(model.get(), &model->vertices[v], &out);
        return out;
    }
    ModelPtr model;
};

// The fourth weight is 100 minus the three stored ones: (30, 30, 30) leaves 10, and (100, 50, 0)
// leaves -50 because nothing is clamped. Three zeros are the exception and give the first joint
// the full 100.
TEST(Ms3dSkinningRule, JointIndicesAndWeights) {
    struct Case {
        uint8_t stored[3];
        int32_t weights[4];
    } cases[] = {
        {{0, 0, 0}, {100, 0, 0, 0}},  {{60, 40, 0}, {60, 40, 0, 0}}, {{30, 30, 30}, {30, 30, 30, 10}},
        {{50, 0, 0}, {50, 0, 0, 50}}, {{0, 100, 0}, {0, 100, 0, 0}}, {{100, 50, 0}, {100, 50, 0, -50}},
    };
    for (const Case& c : cases) {
        Ms3dVertex v{};
        v.boneId = 7;
        v.boneIds[0] = 8;
        v.boneIds[1] = 9;
        // The missing-joint marker must come out as 255, not as -1 from a sign extension.
        v.boneIds[2] = 255;
        std::memcpy(v.weights, c.stored, 3);
        int32_t indices[4], weights[4];
        fillJointIndicesAndWeights(&v, indices, weights);
        EXPECT_EQ(indices[0], 7);
        EXPECT_EQ(indices[1], 8);
        EXPECT_EQ(indices[2], 9);
        EXPECT_EQ(indices[3], 255);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(weights[k], c.weights[k]) << int(c.stored[0]) << " " << k;
    }
}

TEST_F(Ms3dSkinning, EveryWeightCaseLandsWhereTheReferencePutsIt) {
    // Guards the fixture: without the extra weights and bone ids, the cases below would shrink to
    // single-joint vertices and still pass.
    ASSERT_EQ(model->vertices[2].weights[2], 30);  // the vertex extras were read
    ASSERT_EQ(model->vertices[6].boneIds[0], 200);
    for (float f : {0.0f, 7.0f, 15.5f, 26.0f}) {
        ms3dPoseAtFrame(model.get(), f);
        const ms3dref::Skeleton ref = ms3dref::poseSkeleton(*model, f);
        for (int v = 0; v < model->numVertices; ++v) {
            const std::array<double, 3> expect = ms3dref::skinVertex(*model, ref, v, false);
            const vector3f got = skinned(v);
            EXPECT_NEAR(got.x, expect[0], 2e-5) << "frame " << f << " vertex " << v;
            EXPECT_NEAR(got.y, expect[1], 2e-5) << "frame " << f << " vertex " << v;
            EXPECT_NEAR(got.z, expect[2], 2e-5) << "frame " << f << " vertex " << v;
        }
    }
}

// Rebuilds both transforms from the exported vector functions and compares bits, so it fixes the
// order of the operations as well as the result.
TEST_F(Ms3dSkinning, PlainTransformsSumTheCountedInfluencesOperationForOperation) {
    // The influences of every fixture vertex, counted by hand: (joint,
    // percent) in sum order. v4 counts none and follows its boneId with 1.0.
    struct Expect {
        // An influence list ends at the first unusable joint or zero weight, and the rest is not
        // redistributed: v6 keeps 60 percent, v7 keeps 90, and v3 drops its leftover 50. A count
        // of 0 means the input passes through.
        int count;
        int joint[4];
        int percent[4];
    } expect[] = {
        {1, {0}, {100}},  // v0 (0, 0, 0)
        {2, {0, 1}, {60, 40}},  // v1 (60, 40, 0)
        {4, {1, 2, 3, 0}, {30, 30, 30, 10}},  // v2 (30, 30, 30)
        {1, {2}, {50}},  // v3 (50, 0, 0)
        {1, {3}, {100}},  // v4 (0, 100, 0)
        {0, {}, {}},  // v5 boneId 255
        {1, {1}, {60}},  // v6 boneIds[0] = 200
        {3, {1, 2, 3}, {30, 30, 30}},  // v7 boneIds[2] = 255
        {1, {3}, {100}},  // v8
    };
    ASSERT_EQ(model->numVertices, 9);
    ms3dPoseAtFrame(model.get(), 13.7f);
    const vector3f normal = {0.36f, -0.48f, 0.8f};
    for (int v = 0; v < 9; ++v) {
        const Ms3dVertex& vertex = model->vertices[v];
        const vector3f p = {vertex.vertex[0], vertex.vertex[1], vertex.vertex[2]};
        // Counted influences accumulate from zero; with none, the expected result is the untouched
        // input and the loop below does not run.
        vector3f wantP = expect[v].count ? vector3f{0, 0, 0} : p;
        vector3f wantN = expect[v].count ? vector3f{0, 0, 0} : normal;
        for (int i = 0; i < expect[v].count; ++i) {
            const Ms3dJoint& j = model->joints[expect[v].joint[i]];
            // The division has to stay a float division by 100. Multiplying by 0.01f can round
            // differently and break the bit comparison.
            const float w = static_cast<float>(expect[v].percent[i]) / 100.0f;
            vector3f tmp, q;
            // The first call takes the point into the joint's own space at bind time, the second
            // carries it out with the joint's current pose.
            VectorITransform(p, &j.bindGlobal, &tmp);
            VectorTransform(tmp, &j.poseGlobal, &q);
            // Float addition is not associative, so the terms must be added in table order to
            // match bit for bit.
            wantP = {wantP.x + w * q.x, wantP.y + w * q.y, wantP.z + w * q.z};
            // Normals take the rotations without the translations and are not renormalised
            // afterwards: v3, at 50 percent, ends with a length of about 0.5.
            VectorIRotate(normal, &j.bindGlobal, &tmp);
            VectorRotate(tmp, &j.poseGlobal, &q);
            wantN = {wantN.x + w * q.x, wantN.y + w * q.y, wantN.z + w * q.z};
        }
        vector3f gotN;
        transformNormal(model.get(), &vertex, normal, &gotN);
        const vector3f gotP = skinned(v);
        EXPECT_EQ(0, std::memcmp(&gotP, &wantP, sizeof gotP)) << "vertex " << v;
        EXPECT_EQ(0, std::memcmp(&gotN, &wantN, sizeof gotN)) << "vertex " << v;
    }
}

TEST_F(Ms3dSkinning, PartialWeightsScaleTowardsTheOriginAndMissingJointsPassThrough) {
    ms3dPoseAtFrame(model.get(), 15.5f);
    // v3 stores (50, 0, 0) on the arm: one influence of 0.5. v8 is on the
    // hand alone; v4 (0, 100, 0) counts only its boneId, the hand, with 1.0.
    Ms3dVertex full = model->vertices[3];
    // A changed copy of v3 with full weight on the same joint gives the unscaled position; the
    // fixture vertex keeps its 50 and must land at half of every coordinate.
    full.weights[0] = 100;
    vector3f whole;
    transformVertex(model.get(), &full, &whole);
    const vector3f half = skinned(3);
    EXPECT_FLOAT_EQ(half.x, 0.5f * whole.x);
    EXPECT_FLOAT_EQ(half.y, 0.5f * whole.y);
    EXPECT_FLOAT_EQ(half.z, 0.5f * whole.z);

    // v5 has boneId 255: position and normal unchanged, whatever its extras.
    const vector3f same = skinned(5);
    EXPECT_EQ(same.x, model->vertices[5].vertex[0]);
    EXPECT_EQ(same.y, model->vertices[5].vertex[1]);
    EXPECT_EQ(same.z, model->vertices[5].vertex[2]);
    vector3f n;
    // The normal goes through the same pass-through path as the position, so exact equality is
    // expected rather than a tolerance.
    transformNormal(model.get(), &model->vertices[5], vector3f{0.6f, 0.8f, 0}, &n);
    EXPECT_EQ(n.x, 0.6f);
    EXPECT_EQ(n.y, 0.8f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST_F(Ms3dSkinning, AVertexOnOneJointMovesRigidlyWithIt) {
    // v4 and v8 both follow the hand alone: their distance, and their
    // distance to the hand's origin, survive every pose.
    auto dist = [](vector3f a, vector3f b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); };
    // The fourth column of the 3x4 matrix is its translation, which is where the joint's origin
    // lands.
    auto jointOrigin = [](const matrix3x4& m) { return vector3f{m.m[0][3], m.m[1][3], m.m[2][3]}; };
    const vector3f p4 = {model->vertices[4].vertex[0], model->vertices[4].vertex[1], model->vertices[4].vertex[2]};
    const vector3f p8 = {model->vertices[8].vertex[0], model->vertices[8].vertex[1], model->vertices[8].vertex[2]};
    // Both distances come from the bind pose, before anything is posed. They hold later because
    // both vertices have a total weight of 1; a partial weight would shrink them.
    const double d48 = dist(p4, p8);
    const double d8 = dist(p8, jointOrigin(model->joints[3].bindGlobal));
    for (float f : {3.0f, 11.0f, 29.0f}) {
        ms3dPoseAtFrame(model.get(), f);
        EXPECT_NEAR(dist(skinned(4), skinned(8)), d48, 1e-5);
        EXPECT_NEAR(dist(skinned(8), jointOrigin(model->joints[3].poseGlobal)), d8, 1e-5);
    }
}

TEST_F(Ms3dSkinning, TheFillWritesExactlyWhatTheTransformsGive) {
    // The fill's fused arithmetic against transformVertex/transformNormal,
    // which are built on the exported bone maths: bit for bit, over random
    // frames and bind poses.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f), offset(-2, 2), frame(0, 32);
    for (int round = 0; round < 50; ++round) {
        for (int j = 0; j < model->numJoints; ++j) {
            for (float& r : model->joints[j].rotation) r = angle(gen);
            for (float& p : model->joints[j].position) p = offset(gen);
        }
        // The bind pose was just overwritten, so the joint setup must run again before posing;
        // otherwise the pose would be combined with bind matrices of the previous round.
        ms3dPrepareJoints(model.get());
        ms3dPoseAtFrame(model.get(), frame(gen));
        // The previous round's fill cleared the flag; without this, every round after the first
        // would compare against marker values.
        model->dirtFlag = 1;
        Outputs out(*model);
        const MsFillOptions o = options(true);
        ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
        ASSERT_EQ(model->dirtFlag, 0);
        for (int g = 0; g < model->numGroups; ++g) {
            const Ms3dGroup& group = model->groups[g];
            for (int t = 0; t < group.numTriangles; ++t) {
                const Ms3dTriangle& tri = model->triangles[group.triangleIndices[t]];
                for (int c = 0; c < 3; ++c) {
                    const Ms3dVertex& v = model->vertices[tri.vertexIndices[c]];
                    vector3f p, n;
                    transformVertex(model.get(), &v, &p);
                    transformNormal(model.get(), &v,
                                    vector3f{tri.vertexNormals[c][0], tri.vertexNormals[c][1], tri.vertexNormals[c][2]},
                                    &n);
                    // Triangle t, corner c starts at float 9 * t + 3 * c, so corner 2 of triangle
                    // 1 starts at 15. Comparing bytes also tells -0 from +0.
                    EXPECT_EQ(0, std::memcmp(&out.vertices[g][9 * t + 3 * c], &p, sizeof p)) << g << t << c;
                    EXPECT_EQ(0, std::memcmp(&out.normals[g][9 * t + 3 * c], &n, sizeof n)) << g << t << c;
                }
            }
        }
    }
}

TEST_F(Ms3dSkinning, BindPoseAndMissingJointsLeavePositionsAndNormalsAsLoaded) {
    // A frame of -1 selects the bind pose, where weights play no part: v3, which carries 50
    // percent and is halved at other frames, must come back whole.
    ms3dPoseAtFrame(model.get(), -1);
    Outputs out(*model);
    const MsFillOptions o = options(true);
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    for (int g = 0; g < model->numGroups; ++g) {
        const Ms3dGroup& group = model->groups[g];
        for (int t = 0; t < group.numTriangles; ++t) {
            const Ms3dTriangle& tri = model->triangles[group.triangleIndices[t]];
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(0, std::memcmp(&out.vertices[g][9 * t + 3 * c], model->vertices[tri.vertexIndices[c]].vertex,
                                         3 * sizeof(float)));
                EXPECT_EQ(0, std::memcmp(&out.normals[g][9 * t + 3 * c], tri.vertexNormals[c], 3 * sizeof(float)));
            }
        }
    }
}

TEST_F(Ms3dSkinning, FillWritesCornersInGroupOrderAndKeepsBoundsSphereAndFloor) {
    ms3dPoseAtFrame(model.get(), 12);
    Outputs out(*model);
    const MsFillOptions o = options(false);
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    // Group "a" holds triangles 1 then 0; group "b" triangle 2.
    const int order[2][2] = {{1, 0}, {2, -1}};
    vector3f lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
    for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 2 && order[g][t] >= 0; ++t)
            for (int c = 0; c < 3; ++c) {
                // Fixture triangle k uses vertices 3k to 3k + 2, so corner 2 of triangle 1 is
                // vertex 5.
                const vector3f p = skinned(3 * order[g][t] + c);
                EXPECT_EQ(0, std::memcmp(&out.vertices[g][9 * t + 3 * c], &p, sizeof p));
            }
    // skinnedVertices is indexed by model vertex, unlike the render buffers, which repeat a vertex
    // for each corner that uses it.
    for (int v = 0; v < model->numVertices; ++v) {
        const vector3f p = skinned(v);
        EXPECT_EQ(0, std::memcmp(&model->skinnedVertices[v], &p, sizeof p));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    EXPECT_TRUE(out.untouched(0) == false);
    for (float f : out.normals[0]) EXPECT_EQ(f, kUntouched);  // normals off
    EXPECT_EQ(model->floorY, lo.y);
    // The first fill after loading grows the box from the 65535 seeds.
    EXPECT_EQ(model->boundsMin.x, lo.x);
    EXPECT_EQ(model->boundsMax.y, hi.y);
    EXPECT_FLOAT_EQ(model->sphereCenter.z, 0.5f * (lo.z + hi.z));
    // The radius is half the box's diagonal, not the distance to the farthest vertex: a box of 2
    // by 3 by 6 gives 3.5.
    EXPECT_FLOAT_EQ(model->sphereRadius,
                    0.5f * std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) +
                                     (hi.z - lo.z) * (hi.z - lo.z)));
    EXPECT_EQ(model->dirtFlag, 0);
    EXPECT_EQ(model->boundsDirtFlag, 0);
}

TEST_F(Ms3dSkinning, ASecondFillWithoutTheDirtFlagWritesNothing) {
    ms3dPoseAtFrame(model.get(), 5);
    Outputs out(*model);
    MsFillOptions o = options(false);
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    // Restoring the marker makes a write by the second fill visible.
    out.reset();
    const float floor = model->floorY;
    // Neither a new pose nor changed options count as a reason to refill. Callers have to raise
    // dirtFlag themselves.
    ms3dPoseAtFrame(model.get(), 25);
    o = options(true, false, 2, 2);
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    for (int g = 0; g < model->numGroups; ++g) EXPECT_TRUE(out.untouched(g)) << g;
    EXPECT_EQ(model->floorY, floor);
    EXPECT_EQ(model->boundsDirtFlag, 0);
}

// The fill's per-model data is made by ms3dPrepareJoints, or by the first fill of
// a model never set up, with one working block and one block that it keeps.
// Without memory for either, ms3dPrepareJoints leaves none and the fill reports
// it and changes nothing (no output, no flag, no bound); once memory is back,
// the next fill makes the data and writes what the reference gives.
TEST_F(Ms3dSkinning, AFillWithoutMemoryForItsDataReportsItAndWritesNothing) {
    // Its working block, then the block it keeps: either failing gives none.
    for (int64_t allocations : {0, 1}) {
        TestAllocator memory;
        // Counts the allocations that still succeed. With 1, the working block is obtained and the
        // kept one fails, so live() being 0 shows that the first was given back.
        memory.failAfter = allocations;
        EXPECT_EQ(ms3dBuildSkinCache(model.get(), memory.get()), nullptr) << allocations;
        EXPECT_EQ(memory.live(), 0) << allocations;
    }
    TestAllocator memory;
    memory.failAfter = 2;
    MsSkinCache* built = ms3dBuildSkinCache(model.get(), memory.get());
    EXPECT_NE(built, nullptr);
    // By now the working block has been returned, so releasing this single block must bring the
    // live count to 0.
    releaseBlock(built, memory.get());  // one block, given back once
    EXPECT_EQ(memory.live(), 0);

    // Two ways to reach a fill without its data: a setup that ran out of memory, and data that was
    // dropped and never rebuilt.
    for (bool setUp : {true, false}) {
        load(false);  // ms3dPrepareJoints made the data: drop it and make it again
        ms3dReleaseSkinCache(model.get());
        TestAllocator none;
        none.failAfter = 0;
        if (setUp) ms3dPrepareJoints(model.get(), none.get());
        EXPECT_EQ(model->skinCache, nullptr);
        ms3dPoseAtFrame(model.get(), 7);
        Outputs out(*model);
        const MsFillOptions o = options(true, false, 2, 2);
        // Flags, bounds and floor are held by value, so this snapshot is enough to prove them
        // unchanged; arrays behind the model's pointers are shared with it.
        const Ms3dModel before = *model;
        EXPECT_EQ(ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups, none.get()),
                  MS_FILL_OUT_OF_MEMORY)
            << setUp;
        for (int g = 0; g < model->numGroups; ++g) EXPECT_TRUE(out.untouched(g)) << g;
        EXPECT_EQ(model->dirtFlag, before.dirtFlag);
        EXPECT_EQ(model->boundsDirtFlag, before.boundsDirtFlag);
        EXPECT_EQ(0, std::memcmp(&model->boundsMin, &before.boundsMin, sizeof before.boundsMin));
        EXPECT_EQ(0, std::memcmp(&model->boundsMax, &before.boundsMax, sizeof before.boundsMax));
        EXPECT_EQ(model->floorY, before.floorY);
        // The single-group fill must also write nothing while skinCache is null.
        ms3dFillGroup(model.get(), &o, 0, out.vertices[0].data(), out.normals[0].data());
        EXPECT_TRUE(out.untouched(0));

        // The failed attempt left dirtFlag set, so this call builds the data and fills without the
        // flag being raised again.
        EXPECT_EQ(ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups), MS_FILL_STARTED);
        ASSERT_NE(model->skinCache, nullptr);
        const Ms3dGroup& group = model->groups[0];
        const Ms3dTriangle& tri = model->triangles[group.triangleIndices[0]];
        const Ms3dVertex& v = model->vertices[tri.vertexIndices[0]];
        vector3f p, n;
        transformVertex(model.get(), &v, &p);
        transformNormal(model.get(), &v,
                        vector3f{tri.vertexNormals[0][0], tri.vertexNormals[0][1], tri.vertexNormals[0][2]}, &n);
        // The scales apply after skinning and to x and y alone; z and the normals stay unscaled.
        const float scaled[3] = {2 * p.x, 2 * p.y, p.z};
        EXPECT_EQ(0, std::memcmp(&out.vertices[0][0], scaled, sizeof scaled));
        EXPECT_EQ(0, std::memcmp(&out.normals[0][0], &n, sizeof n));
    }
}

TEST_F(Ms3dSkinning, EarlyReturnsAndWhatTheyLeaveSet) {
    ms3dPoseAtFrame(model.get(), 9);
    struct Case {
        const char* name;
        bool normals;
        int breakGroup;  // group whose buffer is broken
        bool breakNormal;  // the normal buffer (else the vertex buffer)
        bool nullPointer;  // null, else one float too small
    } cases[] = {
        {"null vertices, group 1", false, 1, false, true},
        {"short vertices, group 0", true, 0, false, false},
        {"null normals, group 1", true, 1, true, true},
        {"short normals, group 0", true, 0, true, false},
    };
    for (const Case& c : cases) {
        // Known values go in before each case, so the checks can tell which parts of the model an
        // incomplete fill updated and which it left.
        model->dirtFlag = 1;
        model->boundsDirtFlag = 1;
        model->sphereRadius = -1;
        model->floorY = 123;
        std::memset(model->skinnedVertices, 0, sizeof(vector3f) * model->numVertices);
        Outputs out(*model);
        MsGroupBuffers& b = out.buffers[c.breakGroup];
        // References select the field to break, so the assignments below change the buffer entry
        // itself.
        float*& ptr = c.breakNormal ? b.normals : b.vertices;
        int64_t& cap = c.breakNormal ? b.normalCapacity : b.vertexCapacity;
        if (c.nullPointer)
            ptr = nullptr;
        else
            cap -= 1;
        const MsFillOptions o = options(c.normals, false, 1, 1);
        ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
        // Only the group of the unusable buffer is skipped.
        for (int g = 0; g < model->numGroups; ++g) EXPECT_EQ(out.untouched(g), g == c.breakGroup) << c.name << g;
        // A skipped group leaves both flags set and the sphere as it was, so the next fill tries
        // again. Vertices, floor and box are already those of the new pose, as the checks below
        // show.
        EXPECT_EQ(model->dirtFlag, 1) << c.name;
        EXPECT_EQ(model->boundsDirtFlag, 1) << c.name;
        EXPECT_EQ(model->sphereRadius, -1) << c.name;
        const vector3f p = skinned(2);
        EXPECT_EQ(0, std::memcmp(&model->skinnedVertices[2], &p, sizeof p)) << c.name;
        EXPECT_NE(model->floorY, 123) << c.name;
        EXPECT_LT(model->boundsMin.y, 99999) << c.name;
    }

    // A buffer count other than numGroups, or a clean model: nothing changes.
    for (int variant = 0; variant < 2; ++variant) {
        // Variant 0 passes one buffer for a model with two groups and stays dirty; variant 1
        // passes the right count with a clean flag. Both must return before the floor changes.
        model->dirtFlag = variant == 0 ? 1 : 0;
        model->floorY = 123;
        Outputs out(*model);
        const MsFillOptions o = options(true, false, 1, 1);
        ms3dFillGroups(model.get(), &o, out.buffers.data(), variant == 0 ? 1 : model->numGroups);
        for (int g = 0; g < model->numGroups; ++g) EXPECT_TRUE(out.untouched(g));
        EXPECT_EQ(model->floorY, 123);
        EXPECT_EQ(model->dirtFlag, variant == 0 ? 1 : 0);
    }
}

TEST_F(Ms3dSkinning, ScalesStretchXAndYAndPositiveScalesReseedTheBox) {
    ms3dPoseAtFrame(model.get(), 4);
    Outputs out(*model);
    MsFillOptions o = options(false, false, 2, 0);
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    const vector3f p = skinned(1);
    // Scale 2 doubles x, while scale 0 leaves y as it is instead of flattening it.
    EXPECT_EQ(model->skinnedVertices[1].x, 2 * p.x);
    EXPECT_EQ(model->skinnedVertices[1].y, p.y);
    EXPECT_EQ(model->skinnedVertices[1].z, p.z);

    // With a scale of 0 the box stays as the first fill left it.
    const vector3f lo = model->boundsMin, hi = model->boundsMax;
    ms3dPoseAtFrame(model.get(), 21);
    model->dirtFlag = 1;
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    EXPECT_EQ(0, std::memcmp(&model->boundsMin, &lo, sizeof lo));
    EXPECT_EQ(0, std::memcmp(&model->boundsMax, &hi, sizeof hi));

    // Positive scales rebuild the box from the pose at every dirty fill.
    o = options(false, false, 1, 3);
    model->dirtFlag = 1;
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    float minY = 1e9f;
    // Recomputed from the pose with the y scale applied. Since the box is rebuilt, it can also
    // shrink, which a box that merely grows could not do.
    for (int v = 0; v < model->numVertices; ++v) minY = std::min(minY, 3 * skinned(v).y);
    EXPECT_EQ(model->boundsMin.y, minY);
    EXPECT_EQ(model->floorY, minY);
}

TEST_F(Ms3dSkinning, ShadowCopyFollowsTheVertexStreamOnlyWhenTheModelHasShadows) {
    ms3dPoseAtFrame(model.get(), 8);
    Outputs plain(*model);
    MsFillOptions o = options(true, true);
    // Asking for shadows on a model loaded without them is not an error: the fill completes and
    // the shadow pointer stays null.
    ms3dFillGroups(model.get(), &o, plain.buffers.data(), model->numGroups);  // no shadow arrays
    EXPECT_EQ(model->dirtFlag, 0);
    EXPECT_EQ(model->groups[0].shadowVertices, nullptr);

    load(true);
    // The new model has no pose yet, so the same frame is set again. The first run's output lives
    // in plain and survives the reload for the comparison.
    ms3dPoseAtFrame(model.get(), 8);
    Outputs out(*model);
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    for (int g = 0; g < model->numGroups; ++g) {
        EXPECT_EQ(out.vertices[g], plain.vertices[g]);
        EXPECT_EQ(out.normals[g], plain.normals[g]);
        EXPECT_EQ(0, std::memcmp(model->groups[g].shadowVertices, out.vertices[g].data(),
                                 out.vertices[g].size() * sizeof(float)));
    }
    // A fill without enableShadow keeps the last copy.
    std::vector<float> kept(model->groups[0].shadowVertices,
                            model->groups[0].shadowVertices + 9 * model->groups[0].numTriangles);
    ms3dPoseAtFrame(model.get(), 20);
    model->dirtFlag = 1;
    o = options(false, false);
    ms3dFillGroups(model.get(), &o, out.buffers.data(), model->numGroups);
    EXPECT_EQ(0, std::memcmp(model->groups[0].shadowVertices, kept.data(), kept.size() * sizeof(float)));
}

TEST(Ms3dSkinningEdges, ModelWithoutVerticesGetsTheSeedSphere) {
    ms3dw::Model m;
    ms3dw::Group empty;
    m.groups = {empty};
    ModelPtr model = ms3dref::load(m, false);
    ASSERT_TRUE(model);
    float scratch = kUntouched;
    // A group without triangles needs a buffer but gets nothing written.
    MsGroupBuffers b = {&scratch, 0, nullptr, 0};
    const MsFillOptions o = options(false, false, 1, 1);
    ms3dFillGroups(model.get(), &o, &b, 1);
    EXPECT_EQ(scratch, kUntouched);
    EXPECT_EQ(model->dirtFlag, 0);
    EXPECT_EQ(model->floorY, 65535.0f);
    EXPECT_EQ(model->sphereCenter.x, 0.0f);
    // With no vertices the box keeps its seeds of 99999 and -99999: the centre cancels to 0, and
    // half the diagonal is 99999 * sqrt(3).
    EXPECT_FLOAT_EQ(model->sphereRadius, 99999.0f * std::sqrt(3.0f));
}

// Models whose coordinates all lie beyond the folds' seeds on an axis (99999
// after a re-seed, 65535 from the load, -99999 and -65535 for the maxima, 65535
// for the floor) get the box and floor of their points: with positive scales
// and without, small models (folded vertex by vertex) and large ones (in runs).
TEST(Ms3dSkinningEdges, BoxAndFloorHoldPointsBeyondTheSeeds) {
    for (int count : {3, 70, 257})
        for (float scale : {1.0f, 0.0f}) {
            SCOPED_TRACE(std::to_string(count) + " vertices, scale " + std::to_string(scale));
            ms3dw::Model m;
            for (int v = 0; v < count; ++v) {
                ms3dw::Vertex x;
                // The multipliers scatter the extremes through the list, so a fold that misses
                // part of a run gets caught: with 257 vertices the lowest x, -1000768, sits at
                // vertex 110. x lies below the maxima's seeds, y above the minima's, and z between
                // 65535 and 99999.
                x.position = {{-1e6f - 3.0f * static_cast<float>((v * 7) % count),
                               223555.0f + static_cast<float>((v * 11) % count), 7e4f + static_cast<float>(v % 5)}};
                m.vertices.push_back(x);
            }
            ModelPtr model = ms3dref::load(m, false);
            ASSERT_TRUE(model);
            const MsFillOptions o = options(false, false, scale, scale);
            // The model has no groups, so a null buffer list with a count of 0 matches and the
            // fill still computes vertices, box and floor.
            ms3dFillGroups(model.get(), &o, nullptr, 0);
            ASSERT_EQ(model->dirtFlag, 0);
            // The expected box starts from a real point instead of a large constant, so it cannot
            // suffer from seeds itself.
            vector3f lo = model->skinnedVertices[0], hi = lo;
            for (int v = 0; v < count; ++v) {
                const vector3f& p = model->skinnedVertices[v];
                lo = vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            EXPECT_EQ(model->boundsMin.x, lo.x);
            EXPECT_EQ(model->boundsMin.y, lo.y);
            EXPECT_EQ(model->boundsMin.z, lo.z);
            EXPECT_EQ(model->boundsMax.x, hi.x);
            EXPECT_EQ(model->boundsMax.y, hi.y);
            EXPECT_EQ(model->boundsMax.z, hi.z);
            EXPECT_EQ(model->floorY, lo.y);
            EXPECT_EQ(model->sphereCenter.y, 0.5f * (lo.y + hi.y));
        }
}

TEST(Ms3dSkinningEdges, ANaNPositionReplacesOnlyTheMaximaAndNeverTheFloor) {
    // Unskinned vertices: a maximum that is not greater than a NaN coordinate
    // takes it, a minimum never does; the next vertex replaces the NaN maximum.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float ys[3];
        // In the first row the maximum goes 2, NaN, -1: the NaN displaces 2, and -1 then displaces
        // the NaN, so the larger 2 is lost. A max of 0 beside maxIsNaN is a filler that is not
        // compared.
        float min, max, floor;
        bool maxIsNaN;
    } cases[] = {
        {{2, nan, -1}, -1, -1, -1, false},
        {{2, -1, nan}, -1, 0, -1, true},
        {{nan, nan, nan}, 99999, 0, 65535, true},
    };
    for (const Case& c : cases) {
        ms3dw::Model m;
        for (float y : c.ys) {
            ms3dw::Vertex v;
            v.position = {{y, y, y}};
            m.vertices.push_back(v);
        }
        ModelPtr model = ms3dref::load(m, false);
        ASSERT_TRUE(model);
        const MsFillOptions o = options(false, false, 1, 1);
        ms3dFillGroups(model.get(), &o, nullptr, 0);
        ASSERT_EQ(model->dirtFlag, 0);
        const float* lo = &model->boundsMin.x;
        const float* hi = &model->boundsMax.x;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(lo[k], c.min) << c.ys[0] << " " << c.ys[1] << " " << c.ys[2];
            // NaN compares unequal to itself, so EXPECT_EQ could not confirm it.
            if (c.maxIsNaN)
                EXPECT_TRUE(std::isnan(hi[k]));
            else
                EXPECT_EQ(hi[k], c.max);
        }
        EXPECT_EQ(model->floorY, c.floor);
    }
}

// Joint setup alone leaves the pose matrices at zero, so the weighted sum for v0 is the origin,
// not its loaded position. Pose the model first, with -1 if the bind pose is wanted.
TEST(Ms3dSkinningEdges, BeforeAnyPoseBoundVerticesCollapseToTheOrigin) {
    ModelPtr model = ms3dref::load(ms3dref::skeletalFixture(), false);
    ASSERT_TRUE(model);
    ms3dPrepareJoints(model.get());
    vector3f p;
    transformVertex(model.get(), &model->vertices[0], &p);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}

}  // namespace
