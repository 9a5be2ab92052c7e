// SPDX-License-Identifier: Apache-2.0
// Real skeletal MS3D files: they load, pose at several frames, and sampled
// vertices and normals land where the double-precision reference puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "testing/ms3d_fill.h"
#include "ms3d/keyframes.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"
#include "support/model_files.h"
#include "testing/ms3d_pose_reference.h"

namespace {

// Runs real skeletal models through loading, joint setup, posing and the buffer fill, then checks
// sampled results twice: bit for bit against transformVertex, and within a tolerance against the
// double-precision reference. An entry pairs a path with an expected joint count and the frames to
// pose. One model object and one set of buffers serve all frames of a file, so the dirty flag has
// to be raised again before each fill.
struct RealFile {
    std::string path;
    int joints;  // -1: not checked
    std::vector<float> frames;
};

std::vector<RealFile> realFiles() {
    const std::string shared = std::string(MODEL_SHARED_DIR) + "/models/ms3d/";
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/MS3D/";
    return {
        {shared + "ninja.ms3d", 28, {1, 14.5f, 100, 187.25f, 299, 300, 400}},
        {shared + "TBone.ms3d", 4, {0, 1, 3.3f, 6.99f, 7, 30}},
        {shared + "Woman4.ms3d", 31, {0, 1, 82.5f, 500, 1200.75f, 2095, 2133}},
        {system + "Wuson.ms3d", -1, {0, 5.5f, 20, 60}},
        {system + "jeep1.ms3d", -1, {0, 10}},
        {system + "twospheres.ms3d", -1, {0}},
    };
}

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its path instead of
// the struct's raw bytes.
void PrintTo(const RealFile& file, std::ostream* os) { *os << file.path; }

class Ms3dSkinningRealFiles : public ::testing::TestWithParam<RealFile> {};

TEST_P(Ms3dSkinningRealFiles, PosedVerticesMatchTheReference) {
    const RealFile& file = GetParam();
    MODEL_SKIP_IF_MISSING(file.path);
    const std::vector<uint8_t> bytes = ms3dref::readFile(file.path);
    ASSERT_FALSE(bytes.empty()) << file.path;
    ms3dref::ModelPtr model = ms3dref::parse(bytes, true);
    ASSERT_TRUE(model) << file.path;
    if (file.joints >= 0) {
        ASSERT_EQ(model->numJoints, file.joints);
    }
    ms3dPrepareJoints(model.get());

    // Tolerance from the model's size: the reference differs from single
    // precision by rounding only.
    float extent = 1;
    // Starting at 1 keeps the tolerance at 2e-5 or more for tiny models; a model reaching 50 units
    // from the origin gets 1e-3.
    for (int v = 0; v < model->numVertices; ++v)
        for (float c : model->vertices[v].vertex) extent = std::max(extent, std::fabs(c));
    const double tolerance = 2e-5 * extent;

    std::vector<std::vector<float>> vertices, normals;
    std::vector<MsGroupBuffers> buffers;
    for (int g = 0; g < model->numGroups; ++g) {
        vertices.emplace_back(9 * model->groups[g].numTriangles);
        normals.emplace_back(9 * model->groups[g].numTriangles);
    }
    // Pointers are taken in a second loop, once both outer vectors have stopped growing.
    // Capacities count floats, nine per triangle.
    for (int g = 0; g < model->numGroups; ++g)
        buffers.push_back(
            {vertices[g].data(), int64_t(vertices[g].size()), normals[g].data(), int64_t(normals[g].size())});

    // 1000 vertices give a step of 25, so 40 samples. Below 40 vertices the division yields 0, and
    // max keeps the sampling loop advancing.
    const int step = std::max(1, model->numVertices / 40);
    double worst = 0;
    double moved = 0;  // largest distance of a sampled vertex from its bind position
    for (float f : file.frames) {
        ms3dPoseAtFrame(model.get(), f);
        // The fill clears this flag and posing does not raise it, so without this line later
        // frames would be compared with the first frame's vertices.
        model->dirtFlag = 1;
        // Scales of 1 keep skinnedVertices comparable with the unscaled transforms; being
        // positive, they also rebuild the box from the current pose.
        const MsFillOptions o = {1, 1, 1, 1};
        ms3dFillGroups(model.get(), &o, buffers.data(), model->numGroups);
        ASSERT_EQ(model->dirtFlag, 0);
        const ms3dref::Skeleton ref = ms3dref::poseSkeleton(*model, f);
        for (int v = 0; v < model->numVertices; v += step) {
            const std::array<double, 3> expect = ms3dref::skinVertex(*model, ref, v, false);
            // The fill's lane arithmetic gives the plain transform's floats exactly.
            vector3f plain;
            transformVertex(model.get(), &model->vertices[v], &plain);
            ASSERT_EQ(0, std::memcmp(&plain, &model->skinnedVertices[v], sizeof plain)) << file.path << " vertex " << v;
            for (int c = 0; c < 3; ++c) {
                const double err = std::fabs((&model->skinnedVertices[v].x)[c] - expect[c]);
                worst = std::max(worst, err);
                moved = std::max(moved, std::fabs(expect[c] - model->vertices[v].vertex[c]));
                ASSERT_LE(err, tolerance) << file.path << " frame " << f << " vertex " << v << " axis " << c;
            }
        }
        // Normals of the first triangles of every group, from the render buffers.
        for (int g = 0; g < model->numGroups; ++g) {
            const Ms3dGroup& group = model->groups[g];
            for (int t = 0; t < std::min<int>(group.numTriangles, 5); ++t) {
                const Ms3dTriangle& tri = model->triangles[group.triangleIndices[t]];
                for (int c = 0; c < 3; ++c) {
                    const Ms3dVertex& vx = model->vertices[tri.vertexIndices[c]];
                    const float* n = tri.vertexNormals[c];
                    const std::array<double, 3> expect =
                        ms3dref::skin(*model, ref, vx, {n[0], n[1], n[2]}, true, false);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_NEAR(normals[g][9 * t + 3 * c + k], expect[k], 2e-4)
                            << file.path << " frame " << f << " group " << g << " triangle " << t;
                }
            }
        }
        EXPECT_LE(model->boundsMin.y, model->floorY);
        // A box left at its seeds would give a radius of 99999 * sqrt(3), about 173203, and fail
        // here.
        EXPECT_LT(model->sphereRadius, 1e5f);
    }
    // Entries with -1 are exempt: no motion is demanded of a model whose joint count is not
    // checked.
    if (file.joints > 0) {
        EXPECT_GT(moved, 0.01 * extent) << file.path << ": the poses should move the model";
    }
    RecordProperty("worst_error", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Files, Ms3dSkinningRealFiles, ::testing::ValuesIn(realFiles()),
                         [](const ::testing::TestParamInfo<RealFile>& info) {
                             // Parameter names may hold letters, digits and underscores, so the
                             // directory and everything from the first dot go: ".../ninja.ms3d"
                             // becomes "ninja". Two files with the same stem would clash.
                             std::string name = info.param.path.substr(info.param.path.rfind('/') + 1);
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

}  // namespace
