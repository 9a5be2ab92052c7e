// SPDX-License-Identifier: Apache-2.0
// Shadow colours (formula, defaults, changed settings, degenerate region
// frame), the buffer copies and their room checks, and release.
#include <gtest/gtest.h>

#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "testing/md2_writer.h"

namespace {

using md2t::Loaded;
using md2t::options;

// One triangle per vertex (v, v, v), so corner colours are per vertex. Frame 0
// stands 40 high: file z (library y) of the vertices is 0, 10, 12, 20, 25, 40.
// Frame 1 is 80 high.
md2w::Model heights() {
    md2w::Model m;
    m.compressed = false;
    m.texCoords = {{0, 0}};
    const float z[] = {0, 10, 12, 20, 25, 40};
    md2w::Frame f0, f1;
    for (int v = 0; v < 6; ++v) {
        f0.vertices.push_back({0, 0, z[v], 0});
        f1.vertices.push_back({0, 0, 2 * z[v], 0});
        const uint16_t i = static_cast<uint16_t>(v);
        m.triangles.push_back({{{i, i, i}}, {{0, 0, 0}}});
    }
    m.frames = {f0, f1};
    return m;
}

struct Rgba {
    float r, g, b, a;
};

Rgba colourOf(const Md2Model& m, int triangle, int corner = 0) {
    const float* c = m.shadowColors + 12 * triangle + 4 * corner;
    return Rgba{c[0], c[1], c[2], c[3]};
}

void expectColour(const Rgba& c, float grey, float alpha, int v) {
    EXPECT_FLOAT_EQ(c.r, grey) << v;
    EXPECT_EQ(c.g, c.r) << v;
    EXPECT_EQ(c.b, c.r) << v;
    EXPECT_FLOAT_EQ(c.a, alpha) << v;
}

TEST(Md2Shadow, ColourFormula) {
    Loaded l(md2w::write(heights()), options(false, false, true));
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    const Md2Model& m = *l.model;
    // Relative heights 0, 0.25, 0.3, 0.5, 0.625, 1: bottom (0.8, 1), a quarter
    // (0.4, 0.5), 0.3 (0.32, 0.4), half (0, 0), above half zero.
    expectColour(colourOf(m, 0), 0.8f, 1.0f, 0);
    expectColour(colourOf(m, 1), 0.4f, 0.5f, 1);
    expectColour(colourOf(m, 2), 0.32f, 0.4f, 2);
    expectColour(colourOf(m, 3), 0.0f, 0.0f, 3);
    expectColour(colourOf(m, 4), 0.0f, 0.0f, 4);
    expectColour(colourOf(m, 5), 0.0f, 0.0f, 5);
    for (int k = 0; k < 3; ++k) expectColour(colourOf(m, 1, k), 0.4f, 0.5f, k);
    // Exact arithmetic at the bottom: 2 * (0.5 * 0.8) and 2 * (0.5 * 1).
    EXPECT_EQ(colourOf(m, 0).r, 0.8f);
    EXPECT_EQ(colourOf(m, 0).a, 1.0f);
}

TEST(Md2Shadow, ChangedSettingsRebuildTheColours) {
    Loaded l(md2w::write(heights()), options(false, false, true));
    Md2Model& m = *l.model;
    md2ApplyShadowParameters(&m, 0.5f, 0.6f);
    EXPECT_EQ(m.shadowColorScale, 0.5f);
    EXPECT_EQ(m.shadowAlphaScale, 0.6f);
    expectColour(colourOf(m, 0), 0.5f, 0.6f, 0);
    md2ApplyShadowParameters(&m, 0.8f, 1.0f);
    md2ApplyShadowHeight(&m, 0.25f);
    expectColour(colourOf(m, 1), 0.4f, 0.5f, 1);  // exactly at a quarter: kept
    expectColour(colourOf(m, 2), 0.0f, 0.0f, 2);  // 0.3 > 0.25
    // Above 0.5 the values are not clamped: 0.625 gives w = -0.125.
    md2ApplyShadowHeight(&m, 0.7f);
    expectColour(colourOf(m, 4), -0.2f, -0.25f, 4);
    expectColour(colourOf(m, 5), 0.0f, 0.0f, 5);
}

TEST(Md2Shadow, RegionFrameGivesTheHeightAndFrameZeroTheCorners) {
    // Region frame 1 is twice as high: frame 0's vertex at 20 is now a quarter.
    Loaded l(md2w::write(heights()), options(false, false, true, 1));
    expectColour(colourOf(*l.model, 3), 0.4f, 0.5f, 3);
    expectColour(colourOf(*l.model, 1), 0.6f, 0.75f, 1);
}

TEST(Md2Shadow, FlatRegionFrameGivesZeroColours) {
    md2w::Model m = heights();
    for (md2w::Vertex& v : m.frames[0].vertices) v.z = 3;
    Loaded l(md2w::write(m), options(false, false, true));
    for (int t = 0; t < 6; ++t) expectColour(colourOf(*l.model, t), 0.0f, 0.0f, t);
}

TEST(Md2Shadow, CopiesNeedRoomAndColours) {
    Loaded l(md2w::write(heights()), options(false, false, false));
    Md2Model& m = *l.model;
    std::vector<float> dst(72, -7.0f);
    // No shadow colours yet: nothing is written.
    EXPECT_EQ(md2CopyShadowColors(&m, dst.data(), 72), 0);
    EXPECT_EQ(dst[0], -7.0f);
    // A setting creates them.
    md2ApplyShadowHeight(&m, 0.5f);
    ASSERT_NE(m.shadowColors, nullptr);
    EXPECT_EQ(md2CopyShadowColors(&m, dst.data(), 71), 0);
    EXPECT_EQ(dst[0], -7.0f);
    EXPECT_EQ(md2CopyShadowColors(&m, nullptr, 72), 0);
    EXPECT_EQ(md2CopyShadowColors(&m, dst.data(), 72), 1);
    EXPECT_EQ(dst[0], 0.8f);
    EXPECT_EQ(dst[71], 0.0f);

    std::vector<float> tex(37, -7.0f);
    EXPECT_EQ(md2CopyTextureCoords(&m, tex.data(), 35), 0);
    EXPECT_EQ(tex[0], -7.0f);
    EXPECT_EQ(md2CopyTextureCoords(&m, tex.data(), 37), 1);
    EXPECT_EQ(tex[0], 0.0f);
    EXPECT_EQ(tex[35], 0.0f);
    EXPECT_EQ(tex[36], -7.0f);  // nothing beyond 6 per triangle
}

TEST(Md2Shadow, ReleaseOfEveryKindOfRecord) {
    // Run under the sanitizer builds, these show that release frees exactly
    // what was allocated: a model without shadow colours, one with, a record
    // of a file rejected halfway through its frames, and an empty record.
    { Loaded l(md2w::write(heights()), options(false, false, false)); }
    { Loaded l(md2w::write(heights()), options(false, false, true)); }
    md2w::Model bad = heights();
    bad.frames[1].vertices[5].normal = 200;
    {
        Loaded l(md2w::write(bad), options(false));
        EXPECT_EQ(l.status, MODEL_LOAD_BAD_INDEX);
        // Frame 0 stays decoded; the rejected frame points nowhere.
        EXPECT_NE(l.model->frames[0].vertices, nullptr);
        EXPECT_EQ(l.model->frames[1].vertices, nullptr);
    }
    md2ReleaseModelData(static_cast<Md2Model*>(calloc(1, sizeof(Md2Model))));
    md2ReleaseModelData(nullptr);
}

}  // namespace
