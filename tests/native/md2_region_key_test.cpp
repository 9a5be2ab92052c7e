// SPDX-License-Identifier: Apache-2.0
// The quantised greedy scans (region corners and key vertex), the region quad
// buffers before and after fit-mode fills, and the key-position search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "testing/md2_writer.h"

namespace {

using md2t::Loaded;
using md2t::options;

// Float variant with the given frames of stored (library-axes) positions and
// no triangles; normals index v of the table for vertex v.
md2w::Model framesOf(const std::vector<std::vector<vector3f>>& frames) {
    md2w::Model m;
    m.compressed = false;
    for (const auto& stored : frames) {
        md2w::Frame f;
        uint8_t n = 0;
        for (const vector3f& p : stored) f.vertices.push_back({p.x, -p.z, p.y, n++});
        m.frames.push_back(f);
    }
    return m;
}

TEST(Md2Quantise, TruncationTowardZeroAndCompare) {
    struct Case {
        float v;
        int32_t q;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0.0009f, 0},      {-0.0009f, 0},      {0.0004f, 0},      {-0.0011f, -1},
                          {0.0011f, 1},      {1.2345f, 1234},    {-1.2345f, -1234}, {65535.0f, 65535000},
                          {3e6f, INT32_MAX}, {-3e6f, INT32_MIN}, {nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(md2Quantise(c.v), c.q) << c.v;
    EXPECT_EQ(vertexPositionCompare(1000, 0.0004f, 0.0009f), 0);
    EXPECT_EQ(vertexPositionCompare(1000, -0.0009f, 0.0009f), 0);
    EXPECT_EQ(vertexPositionCompare(1000, -0.0011f, 0.0009f), -1);
    EXPECT_EQ(vertexPositionCompare(1000, 0.0011f, -0.0011f), 1);
    EXPECT_EQ(vertexPositionCompare(1, 2.5f, 2.9f), 0);
    EXPECT_EQ(vertexPositionCompare(10, 0.25f, 0.2f), 0);  // 2.5 and 2 both truncate to 2
    EXPECT_EQ(vertexPositionCompare(10, 0.31f, 0.2f), 1);
}

TEST(Md2Region, CornerScans) {
    struct Case {
        const char* what;
        std::vector<vector3f> vertices;
        int32_t corners[4];
    };
    const Case cases[] = {
        // A square with its corners: UL (0,1), UR (1,1), LR (1,0), LL (0,0).
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {3, 2, 1, 0}},
        // (0, 1) then (-1, 0): the second has a smaller x but also a smaller y.
        {"greedy", {{0, 1, 0}, {-1, 0, 0}}, {0, 0, 0, 1}},
        // x 0.0004 and 0.0009 quantise alike: the later wins corner 0.
        {"tie", {{0.0004f, 1, 0}, {0.0009f, 1, 0}}, {1, 1, 1, 1}},
        // -0.0009 and 0.0009 compare equal; -0.0011 is smaller.
        {"toward zero", {{0.0009f, 1, 0}, {-0.0009f, 1, 0}, {-0.0011f, 1, 0}}, {2, 1, 1, 2}},
        {"one vertex", {{5, 5, 5}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Loaded l(md2w::write(framesOf({c.vertices})), options(false));
        ASSERT_EQ(l.status, MODEL_LOAD_OK) << c.what;
        initRegionVertex(l.model);
        EXPECT_EQ(l.model->regionReady, 1);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(l.model->regionVertices[k], c.corners[k]) << c.what << " " << k;
    }
}

// Frame 0 a 10 x 20 rectangle in x-y (z from 1 to 4); frame 1 the same moved.
md2w::Model quadModel() {
    return framesOf(
        {{{0, 0, 1}, {10, 0, 2}, {10, 20, 3}, {0, 20, 4}}, {{5, 5, 0}, {30, 5, 0}, {30, 40, 0}, {5, 40, 0}}});
}

TEST(Md2Region, RawPositionsBeforeAnyFitFill) {
    // Region frame 1: only regionSize comes from it, the corners from frame 0.
    Loaded l(md2w::write(quadModel()), options(false, false, false, 1));
    Md2Model& m = *l.model;
    std::vector<float> out(19, -7.0f);
    m.currentFrame = 1.0f;
    md2WriteRegionVertices(&m, out.data());
    // Corners UL 3, UR 2, LR 1, LL 0 written in the order 0, 1, 3, 1, 2, 3.
    const int order[6] = {3, 2, 0, 2, 1, 0};
    for (int e = 0; e < 6; ++e) {
        const vector3f& p = m.frames[0].vertices[order[e]];
        EXPECT_EQ(out[3 * e], p.x) << e;
        EXPECT_EQ(out[3 * e + 1], p.y) << e;
        EXPECT_EQ(out[3 * e + 2], p.z) << e;
    }
    EXPECT_EQ(out[18], -7.0f);
    md2WriteRegionNormals(&m, out.data());
    for (int e = 0; e < 6; ++e) {
        const float* n = aVertexMormals[order[e]];  // vertex v has normal index v
        EXPECT_EQ(out[3 * e], n[0]) << e;
        EXPECT_EQ(out[3 * e + 1], n[2]) << e;
        EXPECT_EQ(out[3 * e + 2], n[1]) << e;
    }
    EXPECT_EQ(out[18], -7.0f);
}

TEST(Md2Region, MappingAfterFitFills) {
    md2w::Model src = quadModel();
    src.texCoords = {{0, 0}};
    src.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}, {{{0, 2, 3}}, {{0, 0, 0}}}};
    Loaded l(md2w::write(src), options(false));
    Md2Model& m = *l.model;
    std::vector<float> vertex(18), normal(18), shadow(18), back(18);
    Md2FitOptions o = {1, 1, 1, 1, 40.0f, 60.0f, 1.0f};
    md2FillFitFrame(&m, &o, vertex.data(), normal.data(), shadow.data(), back.data());
    ASSERT_EQ(m.fitEnabled, 1);
    std::vector<float> first(18), second(18);
    md2WriteRegionVertices(&m, first.data());
    md2WriteRegionVertices(&m, second.data());
    EXPECT_EQ(first, second);
    // Corner UL is vertex 3 (0, 20, 4); region size (10, 20, 3).
    const vector3f c = m.sphereCenter;
    const float x = ((0.0f / 10.0f) * 40.0f) * 1.1f - c.x * 0.1f;
    const float y = ((20.0f / 20.0f) * 60.0f) * 1.1f - c.y * 0.1f;
    const float z = (((4.0f / 10.0f) * 40.0f) * 1.1f + c.z * 0.1f) + (60.0f * -1.2071067f) * 0.1f;
    EXPECT_EQ(first[0], x);
    EXPECT_EQ(first[1], y);
    EXPECT_EQ(first[2], z);
    // A fill that moves the sphere centre moves the quad; the corners stay.
    m.currentFrame = 1.0f;
    m.dirtFlag = 1;
    md2FillFitFrame(&m, &o, vertex.data(), normal.data(), shadow.data(), back.data());
    md2WriteRegionVertices(&m, second.data());
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(second[0], ((0.0f / 10.0f) * 40.0f) * 1.1f - m.sphereCenter.x * 0.1f);
    EXPECT_EQ(m.regionVertices[0], 3);
}

TEST(Md2Region, FlatRegionAndNoVertices) {
    // All of frame 0 at x = 2: regionSize.x is 0, so x and z are not fit
    // scaled (only pushed outward), y still is.
    Loaded flat(md2w::write(framesOf({{{2, 0, 1}, {2, 20, 1}}})), options(false));
    Md2Model& m = *flat.model;
    m.fitEnabled = 1;
    m.fitWidth = 40;
    m.fitHeight = 60;
    m.sphereCenter = {1, 2, 3};
    std::vector<float> out(18);
    md2WriteRegionVertices(&m, out.data());
    // Corner 0 (UL) is vertex 1 (2, 20, 1).
    EXPECT_EQ(out[0], 2.0f * 1.1f - 1.0f * 0.1f);
    EXPECT_EQ(out[1], ((20.0f / 20.0f) * 60.0f) * 1.1f - 2.0f * 0.1f);
    EXPECT_EQ(out[2], (1.0f * 1.1f + 3.0f * 0.1f) + (60.0f * -1.2071067f) * 0.1f);
    for (float f : out) EXPECT_TRUE(std::isfinite(f));

    // No vertices: indices 0, and both buffers get zeros.
    Loaded empty(md2w::write(framesOf({{}})), options(false));
    std::vector<float> zeros(18, -7.0f), normals(18, -7.0f);
    md2WriteRegionVertices(empty.model, zeros.data());
    md2WriteRegionNormals(empty.model, normals.data());
    EXPECT_EQ(empty.model->regionReady, 1);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(zeros[i], 0.0f);
        EXPECT_EQ(normals[i], 0.0f);
    }
}

TEST(Md2Key, VertexSelection) {
    Loaded l(md2w::write(framesOf({{{0, 0, 0}, {1, -1, 0}, {2, 0, 0}}})), options(false));
    Md2Model& m = *l.model;
    EXPECT_EQ(m.keyVertex, 0);  // before any selection
    md2ChooseKeyVertex(&m, 0);
    EXPECT_EQ(m.keyVertex, 1);  // vertex 2 has a greater x but also a greater y
    md2ChooseKeyVertex(&m, 1);
    EXPECT_EQ(m.keyVertex, 0);
    md2ChooseKeyVertex(&m, -3);
    EXPECT_EQ(m.keyVertex, 0);
    // Quantised ties: the later vertex wins.
    Loaded tie(md2w::write(framesOf({{{0.0004f, 0.0001f, 0}, {0.0009f, -0.0009f, 0}, {-0.0001f, 5, 0}}})),
               options(false));
    md2ChooseKeyVertex(tie.model, 0);
    EXPECT_EQ(tie.model->keyVertex, 1);
    // Truncation toward zero: -0.0009 ties with 0.0009 (later wins), -0.0011
    // is smaller and passed over.
    Loaded zero(md2w::write(framesOf({{{0.0009f, 0, 0}, {-0.0009f, 0, 0}, {-0.0011f, 0, 0}}})), options(false));
    md2ChooseKeyVertex(zero.model, 0);
    EXPECT_EQ(zero.model->keyVertex, 1);
    // No vertices: vertex 0.
    Loaded empty(md2w::write(framesOf({{}})), options(false));
    md2ChooseKeyVertex(empty.model, 0);
    EXPECT_EQ(empty.model->keyVertex, 0);
}

// Key vertex 0 with the given x per frame; bounds x 0 .. 4.
struct KeyModel {
    Loaded l;
    explicit KeyModel(const std::vector<float>& xs)
        : l(md2w::write([&] {
                std::vector<std::vector<vector3f>> frames;
                for (float x : xs) frames.push_back({{x, 0, 0}});
                return framesOf(frames);
            }()),
            options(false)) {
        l.model->boundsMin.x = 0.0f;
        l.model->boundsMax.x = 4.0f;
    }
    float at(float fraction) {
        md2FindKeyPosition(l.model, fraction);
        return l.model->currentFrame;
    }
};

TEST(Md2Key, PositionSearch) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> xs;
        float fraction;  // target = 4 * fraction
        float frame;
    };
    const Case cases[] = {
        {{5, 3, 1, 2}, 0.5f, 1.5f},  // (3, 1) matches; the later rising (1, 2) is never reached
        {{1, 2, 3}, 0.375f, 2.0f},  // always rising: no match, the last frame
        {{7}, 0.5f, 0.0f},  // one frame
        {{4, 0}, 0.25f, 0.75f},  // 0 + (1 - 4) / (0 - 4)
        {{4, 0}, 1.5f, 1.0f},  // target 6 outside: no match
        {{2, 2, 1}, 0.5f, 0.0f},  // xa = xb = target: the pair's first frame
        {{9, 2, 2, 1}, 0.5f, 1.0f},  // first pair (9, 2) matches at its end: 0 + 1
        {{nan, 1, 3, 0}, 0.5f, 2.0f + 1.0f / 3.0f},  // NaN never matches; (3, 0) does
    };
    for (const Case& c : cases) {
        KeyModel k(c.xs);
        EXPECT_FLOAT_EQ(k.at(c.fraction), c.frame) << c.xs.size() << " " << c.fraction;
    }
}

TEST(Md2Key, FitMappedSearchAndFlatRegion) {
    KeyModel k({5, 3, 1, 2});
    Md2Model& m = *k.l.model;
    m.fitEnabled = 1;
    m.fitWidth = 20.0f;
    m.regionSize.x = 10.0f;  // x doubles: 10, 6, 2, 4
    EXPECT_FLOAT_EQ(k.at(1.0f), 1.5f);  // target 4: 1 + (4 - 6) / (2 - 6)
    m.regionSize.x = 0.0f;  // flat: x unmapped
    EXPECT_FLOAT_EQ(k.at(0.5f), 1.5f);
    // No vertices: as when nothing matches, the last frame.
    Loaded empty(md2w::write(framesOf({{}, {}, {}})), options(false));
    md2FindKeyPosition(empty.model, 0.5f);
    EXPECT_EQ(empty.model->currentFrame, 2.0f);
}

}  // namespace
