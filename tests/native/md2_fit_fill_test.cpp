// SPDX-License-Identifier: Apache-2.0
// The fit-to-size fill: fit mapping of positions and of the shadow plane, back
// normals, init and the flags, the dirt test, and a flat region frame.
#include <gtest/gtest.h>

#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "testing/md2_writer.h"

namespace {

using md2t::Loaded;
using md2t::options;

// Float variant; stored positions given in library axes (converted to file
// axes here). One triangle per listed triple of vertices.
md2w::Frame frameOf(const std::vector<vector3f>& stored, uint8_t normal = 3) {
    md2w::Frame f;
    for (const vector3f& p : stored) f.vertices.push_back({p.x, -p.z, p.y, normal});
    return f;
}

// Frame 0: vertex 0 at (1, 2, 3), the box (0, -1, 0) .. (50, 99, 20), so the
// region size is (50, 100, 20) and the bottom is at -1. Frame 1 moves every
// vertex by (2, 4, -6).
md2w::Model fitModel() {
    md2w::Model m;
    m.compressed = false;
    m.texCoords = {{0, 0}};
    m.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}};
    const std::vector<vector3f> f0 = {{1, 2, 3}, {0, -1, 0}, {50, 99, 20}};
    std::vector<vector3f> f1;
    for (const vector3f& p : f0) f1.push_back({p.x + 2, p.y + 4, p.z - 6});
    m.frames = {frameOf(f0, 3), frameOf(f1, 40)};
    return m;
}

Md2FitOptions fitOptions(float width, float height, float scale, bool normal = true, bool shadow = true,
                         bool back = true, bool init = true) {
    Md2FitOptions o;
    o.enableNormal = normal;
    o.enableShadow = shadow;
    o.enableBack = back;
    o.init = init;
    o.width = width;
    o.height = height;
    o.scale = scale;
    return o;
}

struct Out {
    std::vector<float> vertex = std::vector<float>(9, -7.0f), normal = vertex, shadow = vertex, back = vertex;
    void fill(Md2Model* m, const Md2FitOptions& o) {
        md2FillFitFrame(m, &o, vertex.data(), normal.data(), shadow.data(), back.data());
    }
};

TEST(Md2FitFill, FitMappingAndShadowPlane) {
    struct Case {
        float width, height, scale;
        float vertex[3];  // corner 0 (vertex 0 at frame 0)
        float shadow[3];
        int fitEnabled;
    };
    const Case cases[] = {
        // sx = 100 / 50 = 2, sy = 50 / 100 = 0.5; plane at -1 * 0.5.
        {100, 50, 1, {2, 1, 6}, {2, -2, 6}, 1},
        // Not fit mode (scale, width or height not positive): unscaled, plane at -1.
        {100, 50, 0, {1, 2, 3}, {1, -4, 3}, 0},
        {100, -50, 1, {1, 2, 3}, {1, -4, 3}, 0},
        {0, 50, 1, {1, 2, 3}, {1, -4, 3}, 0},
    };
    for (const Case& c : cases) {
        Loaded l(md2w::write(fitModel()), options(false));
        ASSERT_EQ(l.status, MODEL_LOAD_OK);
        Out out;
        out.fill(l.model, fitOptions(c.width, c.height, c.scale));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out.vertex[k], c.vertex[k]) << c.width << " " << c.height << " " << c.scale;
            EXPECT_EQ(out.shadow[k], c.shadow[k]) << c.width << " " << c.height << " " << c.scale;
        }
        EXPECT_EQ(l.model->fitEnabled, c.fitEnabled);
    }
}

TEST(Md2FitFill, FitRecordIsKeptByLaterCallsOutsideFitMode) {
    Loaded l(md2w::write(fitModel()), options(false));
    Md2Model& m = *l.model;
    Out out;
    out.fill(&m, fitOptions(100, 50, 1));
    EXPECT_EQ(m.fitWidth, 100.0f);
    EXPECT_EQ(m.fitHeight, 50.0f);
    m.dirtFlag = 1;
    out.fill(&m, fitOptions(30, 40, 0));
    EXPECT_EQ(out.vertex[0], 1.0f);  // unscaled
    EXPECT_EQ(m.fitEnabled, 1);
    EXPECT_EQ(m.fitWidth, 100.0f);
    EXPECT_EQ(m.fitHeight, 50.0f);
}

TEST(Md2FitFill, BlendedFrameInFitMode) {
    Loaded l(md2w::write(fitModel()), options(false));
    Md2Model& m = *l.model;
    m.currentFrame = 0.25f;  // t = 0.75: 0.75 of frame 0, 0.25 of frame 1
    Out out;
    out.fill(&m, fitOptions(100, 50, 1));
    const float t = 0.75f;
    // Vertex 0: frame 0 (1, 2, 3), frame 1 (3, 6, -3).
    EXPECT_EQ(out.vertex[0], 2.0f * (3.0f + t * (1.0f - 3.0f)));
    EXPECT_EQ(out.vertex[1], 0.5f * (6.0f + t * (2.0f - 6.0f)));
    EXPECT_EQ(out.vertex[2], 2.0f * (-3.0f + t * (3.0f - -3.0f)));
    // Plane: blended bottom t * (-1) + (1 - t) * 3, then times sy.
    const float h = (t * -1.0f + (1.0f - t) * 3.0f) * 0.5f;
    EXPECT_EQ(out.shadow[1], (h + h) - out.vertex[1]);
    // Normals are blended, never scaled; back normals are their negation.
    const float* n0 = aVertexMormals[3];
    const float* n1 = aVertexMormals[40];
    EXPECT_EQ(out.normal[0], n1[0] + t * (n0[0] - n1[0]));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out.back[i], -out.normal[i]) << i;
}

TEST(Md2FitFill, StreamsFollowTheirSwitches) {
    Loaded l(md2w::write(fitModel()), options(false));
    Md2Model& m = *l.model;
    // Back normals need normals: enableBack alone writes none.
    Out out;
    out.fill(&m, fitOptions(100, 50, 1, /*normal=*/false, /*shadow=*/false, /*back=*/true));
    EXPECT_EQ(out.vertex[0], 2.0f);
    EXPECT_EQ(out.normal[0], -7.0f);
    EXPECT_EQ(out.back[0], -7.0f);
    EXPECT_EQ(out.shadow[0], -7.0f);
    // A missing vertex stream writes nothing but still clears both flags.
    m.dirtFlag = 1;
    m.boundsDirtFlag = 1;
    Out none;
    const Md2FitOptions all = fitOptions(100, 50, 1);
    md2FillFitFrame(&m, &all, nullptr, none.normal.data(), none.shadow.data(), none.back.data());
    EXPECT_EQ(none.normal[0], -7.0f);
    EXPECT_EQ(none.shadow[0], -7.0f);
    EXPECT_EQ(m.dirtFlag, 0);
    EXPECT_EQ(m.boundsDirtFlag, 0);
}

TEST(Md2FitFill, InitRecomputesBoundsOtherwiseKept) {
    Loaded l(md2w::write(fitModel()), options(false));
    Md2Model& m = *l.model;
    m.sphereCenter = {9, 9, 9};
    m.sphereRadius = 9;
    const vector3f min0 = m.boundsMin, max0 = m.boundsMax;
    Out out;
    out.fill(&m, fitOptions(100, 50, 1, true, true, true, /*init=*/false));
    EXPECT_EQ(m.boundsMin.x, min0.x);
    EXPECT_EQ(m.boundsMax.y, max0.y);
    EXPECT_EQ(m.sphereRadius, 9.0f);
    EXPECT_EQ(m.sphereCenter.x, 9.0f);
    EXPECT_EQ(m.dirtFlag, 0);
    EXPECT_EQ(m.boundsDirtFlag, 0);

    // init in fit mode: x and z as width * (c / size.x), y as height * (c / size.y).
    m.dirtFlag = 1;
    out.fill(&m, fitOptions(100, 50, 1, true, true, true, /*init=*/true));
    EXPECT_EQ(m.boundsMin.x, 0.0f);
    EXPECT_EQ(m.boundsMax.x, 100.0f * (50.0f / 50.0f));
    EXPECT_EQ(m.boundsMin.y, 50.0f * (-1.0f / 100.0f));
    EXPECT_EQ(m.boundsMax.y, 50.0f * (99.0f / 100.0f));
    EXPECT_EQ(m.boundsMax.z, 100.0f * (20.0f / 50.0f));
    EXPECT_EQ(m.sphereRadius, 0.5f * vector3fDistance(m.boundsMin, m.boundsMax));
    EXPECT_EQ(m.sphereCenter.y, 0.5f * (m.boundsMin.y + m.boundsMax.y));

    // init outside fit mode: the frame's box as it is.
    m.dirtFlag = 1;
    m.currentFrame = 1.0f;
    out.fill(&m, fitOptions(0, 0, 0, true, true, true, /*init=*/true));
    EXPECT_EQ(m.boundsMax.x, 52.0f);
    EXPECT_EQ(m.boundsMin.y, 3.0f);
}

TEST(Md2FitFill, CleanModelWritesNothing) {
    Loaded l(md2w::write(fitModel()), options(false));
    l.model->dirtFlag = 0;
    Out out;
    out.fill(l.model, fitOptions(100, 50, 1));
    EXPECT_EQ(out.vertex[0], -7.0f);
    EXPECT_EQ(l.model->fitEnabled, 0);
    EXPECT_EQ(l.model->boundsDirtFlag, 1);
}

TEST(Md2FitFill, FlatRegionAxisIsNotFitScaled) {
    // Every vertex of the region frame at x = 4: regionSize.x is 0, so x and z
    // stay unscaled while y is still fitted.
    md2w::Model m = fitModel();
    m.frames = {frameOf({{4, 2, 3}, {4, -1, 0}, {4, 99, 20}})};
    Loaded l(md2w::write(m), options(false));
    ASSERT_EQ(l.model->regionSize.x, 0.0f);
    Out out;
    out.fill(l.model, fitOptions(100, 50, 1));
    EXPECT_EQ(out.vertex[0], 4.0f);
    EXPECT_EQ(out.vertex[1], 1.0f);
    EXPECT_EQ(out.vertex[2], 3.0f);
    EXPECT_EQ(l.model->boundsMin.x, 4.0f);
    EXPECT_EQ(l.model->boundsMax.z, 20.0f);
    EXPECT_EQ(l.model->boundsMax.y, 49.5f);
}

TEST(Md2FitFill, PositionsOutsideTheFramesAreClamped) {
    Loaded l(md2w::write(fitModel()), options(false));
    Out out;
    l.model->currentFrame = 12.0f;
    out.fill(l.model, fitOptions(0, 0, 0));
    EXPECT_EQ(out.vertex[0], 3.0f);  // frame 1 alone
    l.model->currentFrame = -4.0f;
    l.model->dirtFlag = 1;
    out.fill(l.model, fitOptions(0, 0, 0));
    EXPECT_EQ(out.vertex[0], 1.0f);  // frame 0 alone
}

}  // namespace
