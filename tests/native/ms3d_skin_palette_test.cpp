// SPDX-License-Identifier: Apache-2.0
// The GPU skinning data: corners with their influences and the joint palette,
// applied as a vertex shader applies them, land where the CPU fill puts every
// corner's position and normal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testing/ms3d_fill.h"
#include "ms3d/keyframes.h"
#include "ms3d/skeleton.h"
#include "ms3d/skin_palette.h"
#include "ms3d/skinning.h"
#include "support/model_files.h"
#include "testing/generated_models.h"
#include "testing/ms3d_pose_reference.h"

namespace {

// What the vertex shader computes for one corner: sum of weight * (palette
// row . (v, w)) over the four influences, w = 1 for a position and 0 for a
// normal; all weights 0 keeps v.
void shade(const float* palette, const float* joint, const float* weight, const float* v, float w, float out[3]) {
    if (weight[0] == 0.0f) {
        std::copy(v, v + 3, out);
        return;
    }
    for (int r = 0; r < 3; ++r) {
        float sum = 0;
        for (int i = 0; i < 4; ++i) {
            const float* m = palette + 12 * static_cast<int>(joint[i]) + 4 * r;
            sum += weight[i] * (m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * w);
        }
        out[r] = sum;
    }
}

// Poses the model at each frame, fills it, and holds every corner of the GPU
// form to the fill's output: positions within 2e-5 of the model's extent,
// normals within 2e-4 of their length.
void expectGpuFormMatchesTheFill(Ms3dModel* model, const std::vector<float>& frames, const std::string& name) {
    float extent = 1;
    for (int v = 0; v < model->numVertices; ++v)
        for (float c : model->vertices[v].vertex) extent = std::max(extent, std::fabs(c));
    const int joints = ms3dPaletteJoints(model);
    std::vector<float> palette(12 * std::max(joints, 1));
    for (float f : frames) {
        ms3dPoseAtFrame(model, f);
        model->dirtFlag = 1;
        std::vector<std::vector<float>> positions, normals;
        std::vector<MsGroupBuffers> buffers;
        for (int g = 0; g < model->numGroups; ++g) {
            positions.emplace_back(9 * model->groups[g].numTriangles);
            normals.emplace_back(9 * model->groups[g].numTriangles);
        }
        for (int g = 0; g < model->numGroups; ++g)
            buffers.push_back(
                {positions[g].data(), int64_t(positions[g].size()), normals[g].data(), int64_t(normals[g].size())});
        const MsFillOptions o = {1, 0, 1, 1};
        ASSERT_EQ(MS_FILL_STARTED, ms3dFillGroups(model, &o, buffers.data(), model->numGroups));
        ASSERT_EQ(joints, ms3dSkinPalette(model, palette.data(), int64_t(palette.size())));
        // The four-lane palette gives the bits of the plain definition.
        for (int j = 0; j < joints; ++j) {
            float plain[12];
            ms3dSkinPaletteEntry(&model->joints[j].poseGlobal, &model->joints[j].bindGlobal, plain);
            ASSERT_EQ(0, std::memcmp(plain, &palette[12 * j], sizeof plain))
                << name << " frame " << f << " joint " << j;
        }
        for (int g = 0; g < model->numGroups; ++g) {
            const size_t corners = 3u * model->groups[g].numTriangles;
            std::vector<float> bindP(3 * corners), bindN(3 * corners), joint(4 * corners), weight(4 * corners);
            ASSERT_EQ(1, ms3dSkinCorners(model, g, bindP.data(), bindN.data(), joint.data(), weight.data()));
            for (size_t c = 0; c < corners; ++c) {
                for (int i = 0; i < 4; ++i) ASSERT_LT(joint[4 * c + i], std::max(joints, 1));
                float p[3], n[3];
                shade(palette.data(), &joint[4 * c], &weight[4 * c], &bindP[3 * c], 1, p);
                shade(palette.data(), &joint[4 * c], &weight[4 * c], &bindN[3 * c], 0, n);
                for (int k = 0; k < 3; ++k) {
                    ASSERT_NEAR(p[k], positions[g][3 * c + k], 2e-5 * extent)
                        << name << " frame " << f << " group " << g << " corner " << c;
                    ASSERT_NEAR(n[k], normals[g][3 * c + k], 2e-4)
                        << name << " frame " << f << " group " << g << " corner " << c;
                }
            }
        }
    }
}

// The fixture's vertices carry every weight case of the influence rule
// (weights not adding up to 100, joints that do not exist, boneId 255).
TEST(Ms3dSkinPalette, TheFixturesWeightCasesSkinAsTheFill) {
    ms3dref::ModelPtr model = ms3dref::load(ms3dref::skeletalFixture(), false);
    ASSERT_TRUE(model);
    ms3dPrepareJoints(model.get());
    expectGpuFormMatchesTheFill(model.get(), {0, 4.5f, 15, 30}, "fixture");
}

TEST(Ms3dSkinPalette, RealFilesAndAGeneratedRigSkinAsTheFill) {
    const std::string shared = std::string(MODEL_SHARED_DIR) + "/models/ms3d/";
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/MS3D/";
    const struct {
        std::string path;
        std::vector<float> frames;
    } files[] = {
        {shared + "ninja.ms3d", {1, 14.5f, 187.25f}},
        {shared + "TBone.ms3d", {0, 3.3f, 30}},
        {shared + "Woman4.ms3d", {0, 82.5f, 1200.75f}},
        {system + "Wuson.ms3d", {0, 20}},
        {system + "jeep1.ms3d", {0}},
    };
    modelfiles::Missing missing;
    for (const auto& file : files) {
        if (missing.absent(file.path)) continue;
        ms3dref::ModelPtr model = ms3dref::parse(ms3dref::readFile(file.path), false);
        ASSERT_TRUE(model) << file.path;
        ms3dPrepareJoints(model.get());
        expectGpuFormMatchesTheFill(model.get(), file.frames, file.path);
    }
    const std::vector<uint8_t> rigged = genmodels::riggedWuson(MODEL_SYSTEM_MODELS);
    if (!rigged.empty()) {
        ms3dref::ModelPtr model = ms3dref::parse(rigged, false);
        ASSERT_TRUE(model);
        ms3dPrepareJoints(model.get());
        expectGpuFormMatchesTheFill(model.get(), {0, 7.5f, 33}, "rigged Wuson");
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

TEST(Ms3dSkinPalette, RefusesWhatDoesNotFit) {
    ms3dref::ModelPtr model = ms3dref::load(ms3dref::skeletalFixture(), false);
    ASSERT_TRUE(model);
    ms3dPrepareJoints(model.get());
    ms3dPoseAtFrame(model.get(), 5);
    const int joints = ms3dPaletteJoints(model.get());
    ASSERT_EQ(4, joints);
    std::vector<float> palette(12 * joints, -1.0f);
    EXPECT_EQ(-1, ms3dSkinPalette(model.get(), palette.data(), 12 * joints - 1));
    EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](float x) { return x == -1.0f; }));
    EXPECT_EQ(0, ms3dSkinCorners(model.get(), -1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, ms3dSkinCorners(model.get(), model->numGroups, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
