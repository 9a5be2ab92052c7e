// SPDX-License-Identifier: Apache-2.0
// The frame interpolation fill: frame choice and weight (including clamping of
// positions outside the frames), corner order, scaling, the bounds flag rules,
// the dirt flag and missing output streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "testing/md2_writer.h"

namespace {

using md2t::Loaded;
using md2t::options;

const int kFrames = 5;
const int kVertices = 3;

// Stored (library-axes) position of vertex v in frame f.
vector3f storedPosition(int f, int v) { return vector3f{4.0f * f + v, 2.0f * f - v, 0.5f * v - f}; }
int normalIndex(int f, int v) { return (f * 7 + v * 3) % 162; }

// Float variant, 5 frames of 3 vertices, triangles (0, 1, 2) and (2, 1, 0).
md2w::Model fiveFrames() {
    md2w::Model m;
    m.compressed = false;
    m.texCoords = {{0, 0}};
    m.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}, {{{2, 1, 0}}, {{0, 0, 0}}}};
    for (int f = 0; f < kFrames; ++f) {
        md2w::Frame frame;
        for (int v = 0; v < kVertices; ++v) {
            const vector3f p = storedPosition(f, v);
            // Stored (x, y, z) comes from file (x, -z, y).
            frame.vertices.push_back({p.x, -p.z, p.y, static_cast<uint8_t>(normalIndex(f, v))});
        }
        m.frames.push_back(frame);
    }
    return m;
}

vector3f storedNormal(int f, int v) {
    const float* n = aVertexMormals[normalIndex(f, v)];
    return vector3f{n[0], n[2], n[1]};
}

float blend(float a, float b, float t) { return b + t * (a - b); }

// Expected vertex v for frames a, b (-1: none) and weight t.
vector3f expected(vector3f (*at)(int, int), int a, int b, float t, int v) {
    const vector3f pa = at(a, v);
    if (b < 0) return pa;
    const vector3f pb = at(b, v);
    return vector3f{blend(pa.x, pb.x, t), blend(pa.y, pb.y, t), blend(pa.z, pb.z, t)};
}

struct Streams {
    std::vector<float> vertex = std::vector<float>(18, -7.0f);
    std::vector<float> normal = std::vector<float>(18, -7.0f);
};

void expectCorners(const std::vector<float>& out, vector3f (*at)(int, int), int a, int b, float t, const char* what,
                   float position) {
    const int corners[6] = {0, 1, 2, 2, 1, 0};
    for (int c = 0; c < 6; ++c) {
        const vector3f e = expected(at, a, b, t, corners[c]);
        EXPECT_EQ(out[3 * c], e.x) << what << " position " << position << " corner " << c;
        EXPECT_EQ(out[3 * c + 1], e.y) << what << " position " << position << " corner " << c;
        EXPECT_EQ(out[3 * c + 2], e.z) << what << " position " << position << " corner " << c;
    }
}

TEST(Md2Fill, FrameChoiceAndWeight) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float position;
        int a, b;  // b = -1: frame a alone
        float t;
    };
    const Case cases[] = {
        {0.0f, 0, 1, 1.0f},
        {2.0f, 2, 3, 1.0f},
        {2.25f, 2, 3, 0.75f},
        {3.5f, 3, 4, 0.5f},
        {4.0f, 4, -1, 1.0f},
        {4.5f, 4, -1, 1.0f},
        {-0.5f, 0, 1, 1.5f},
        {-0.75f, 0, 1, 1.75f},
        // Outside the frames: clamped to the nearest end, shown alone.
        {5.0f, 4, -1, 1.0f},
        {7.3f, 4, -1, 1.0f},
        {1e10f, 4, -1, 1.0f},
        {inf, 4, -1, 1.0f},
        {-1.0f, 0, -1, 1.0f},
        {-3.7f, 0, -1, 1.0f},
        {-inf, 0, -1, 1.0f},
        {nan, 0, -1, 1.0f},
    };
    Loaded l(md2w::write(fiveFrames()), options(false));
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    for (const Case& c : cases) {
        const Md2FrameChoice choice = md2ChooseFrames(l.model, c.position);
        EXPECT_EQ(choice.a, &l.model->frames[c.a]) << c.position;
        EXPECT_EQ(choice.b, c.b < 0 ? nullptr : &l.model->frames[c.b]) << c.position;
        if (c.b >= 0) {
            EXPECT_EQ(choice.t, c.t) << c.position;
        }

        Streams s;
        l.model->currentFrame = c.position;
        l.model->dirtFlag = 1;
        md2FillFrame(l.model, 1, 0.0f, 0.0f, s.vertex.data(), s.normal.data());
        EXPECT_EQ(l.model->dirtFlag, 0);
        expectCorners(s.vertex, storedPosition, c.a, c.b, choice.t, "vertex", c.position);
        expectCorners(s.normal, storedNormal, c.a, c.b, choice.t, "normal", c.position);
    }
}

TEST(Md2Fill, WorkedBlendValues) {
    Loaded l(md2w::write(fiveFrames()), options(false));
    Streams s;
    l.model->currentFrame = 2.25f;  // 0.75 of frame 2 + 0.25 of frame 3
    md2FillFrame(l.model, 0, 0.0f, 0.0f, s.vertex.data(), nullptr);
    // Vertex 0: frame 2 (8, 4, -2), frame 3 (12, 6, -3).
    EXPECT_EQ(s.vertex[0], 9.0f);
    EXPECT_EQ(s.vertex[1], 4.5f);
    EXPECT_EQ(s.vertex[2], -2.25f);
    l.model->currentFrame = -0.5f;  // extrapolates away from frame 1
    l.model->dirtFlag = 1;
    md2FillFrame(l.model, 0, 0.0f, 0.0f, s.vertex.data(), nullptr);
    EXPECT_EQ(s.vertex[0], -2.0f);
    EXPECT_EQ(s.vertex[1], -1.0f);
    EXPECT_EQ(s.vertex[2], 0.5f);
}

TEST(Md2Fill, OneFrameModelShowsThatFrame) {
    md2w::Model m = fiveFrames();
    m.frames.resize(1);
    Loaded l(md2w::write(m), options(false));
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    Streams s;
    l.model->currentFrame = 0.7f;
    md2FillFrame(l.model, 1, 0.0f, 0.0f, s.vertex.data(), s.normal.data());
    expectCorners(s.vertex, storedPosition, 0, -1, 1.0f, "vertex", 0.7f);
}

TEST(Md2Fill, ScalingAndBoundsFlagRules) {
    Loaded l(md2w::write(fiveFrames()), options(false));
    Md2Model& m = *l.model;
    Streams s;
    // scaleX 2, scaleY 3 at frame 1: x doubled, y tripled, z untouched, and
    // the box likewise; the sphere comes from the box.
    m.currentFrame = 1.0f;
    md2FillFrame(&m, 0, 2.0f, 3.0f, s.vertex.data(), nullptr);
    const vector3f p = storedPosition(1, 0);
    EXPECT_EQ(s.vertex[0], 2.0f * p.x);
    EXPECT_EQ(s.vertex[1], 3.0f * p.y);
    EXPECT_EQ(s.vertex[2], p.z);
    const Md2Frame& f1 = m.frames[1];
    EXPECT_EQ(m.boundsMin.x, f1.min.x * 2.0f);
    EXPECT_EQ(m.boundsMax.x, f1.max.x * 2.0f);
    EXPECT_EQ(m.boundsMin.y, f1.min.y * 3.0f);
    EXPECT_EQ(m.boundsMax.y, f1.max.y * 3.0f);
    EXPECT_EQ(m.boundsMin.z, f1.min.z);
    EXPECT_EQ(m.boundsMax.z, f1.max.z);
    EXPECT_EQ(m.sphereRadius, 0.5f * vector3fDistance(m.boundsMin, m.boundsMax));
    EXPECT_EQ(m.sphereCenter.x, 0.5f * (m.boundsMin.x + m.boundsMax.x));
    EXPECT_EQ(m.sphereCenter.y, 0.5f * (m.boundsMin.y + m.boundsMax.y));
    EXPECT_EQ(m.sphereCenter.z, 0.5f * (m.boundsMin.z + m.boundsMax.z));
    EXPECT_EQ(m.boundsDirtFlag, 0);

    // scaleX 0 (or negative): x unscaled, and the call does not ask for new
    // bounds, so the box stays that of frame 1 while the frame moves on.
    const vector3f keptMin = m.boundsMin, keptMax = m.boundsMax;
    const float keptRadius = m.sphereRadius;
    for (float scaleX : {0.0f, -2.0f}) {
        m.currentFrame = 3.5f;
        m.dirtFlag = 1;
        md2FillFrame(&m, 0, scaleX, 3.0f, s.vertex.data(), nullptr);
        const vector3f e = expected(storedPosition, 3, 4, 0.5f, 0);
        EXPECT_EQ(s.vertex[0], e.x);
        EXPECT_EQ(s.vertex[1], 3.0f * e.y);
        EXPECT_EQ(m.boundsMin.x, keptMin.x);
        EXPECT_EQ(m.boundsMax.y, keptMax.y);
        EXPECT_EQ(m.sphereRadius, keptRadius);
    }

    // Positive scales again: the box follows the blend, t * A + (1 - t) * B.
    m.currentFrame = 3.25f;
    m.dirtFlag = 1;
    md2FillFrame(&m, 0, 1.0f, 1.0f, s.vertex.data(), nullptr);
    const float t = 0.75f, u = 1.0f - t;
    EXPECT_EQ(m.boundsMax.x, t * m.frames[3].max.x + u * m.frames[4].max.x);
    EXPECT_EQ(m.boundsMin.z, t * m.frames[3].min.z + u * m.frames[4].min.z);
}

TEST(Md2Fill, FirstDirtyFillAfterLoadComputesBoundsWithoutScales) {
    Loaded l(md2w::write(fiveFrames()), options(false, false, false, 4));
    Md2Model& m = *l.model;
    Streams s;
    EXPECT_EQ(m.boundsMax.x, m.frames[4].max.x);  // region frame's box at load
    md2FillFrame(&m, 0, 0.0f, 0.0f, s.vertex.data(), nullptr);
    EXPECT_EQ(m.boundsMax.x, m.frames[0].max.x);  // frame 0 alone (t = 1 blend)
    EXPECT_GT(m.sphereRadius, 0.0f);
    EXPECT_EQ(m.boundsDirtFlag, 0);
}

TEST(Md2Fill, DirtFlagAndMissingStreams) {
    Loaded l(md2w::write(fiveFrames()), options(false));
    Md2Model& m = *l.model;
    Streams s;
    // Clean model: nothing is written.
    m.dirtFlag = 0;
    md2FillFrame(&m, 1, 0.0f, 0.0f, s.vertex.data(), s.normal.data());
    EXPECT_EQ(s.vertex[0], -7.0f);
    EXPECT_EQ(s.normal[0], -7.0f);

    // enableNormal off: normal stream and currentNormals untouched.
    m.dirtFlag = 1;
    m.currentFrame = 2.0f;
    md2FillFrame(&m, 0, 0.0f, 0.0f, s.vertex.data(), s.normal.data());
    EXPECT_EQ(s.vertex[0], storedPosition(2, 0).x);
    EXPECT_EQ(s.normal[0], -7.0f);
    EXPECT_EQ(m.currentNormals[0].x, 0.0f);
    EXPECT_EQ(m.currentNormals[0].y, 0.0f);

    // No vertex stream (a buffer without address): nothing is written, not
    // even the normals, yet the blend, the bounds and the flag still happen.
    Streams fresh;
    m.dirtFlag = 1;
    m.boundsDirtFlag = 1;
    m.currentFrame = 3.0f;
    md2FillFrame(&m, 1, 0.0f, 0.0f, nullptr, fresh.normal.data());
    EXPECT_EQ(fresh.normal[0], -7.0f);
    EXPECT_EQ(m.currentVertices[1].x, storedPosition(3, 1).x);
    EXPECT_EQ(m.currentNormals[1].y, storedNormal(3, 1).y);
    EXPECT_EQ(m.boundsMax.x, m.frames[3].max.x);
    EXPECT_EQ(m.dirtFlag, 0);

    // No normal stream: positions written, normals blended internally only.
    m.dirtFlag = 1;
    md2FillFrame(&m, 1, 0.0f, 0.0f, fresh.vertex.data(), nullptr);
    EXPECT_EQ(fresh.vertex[3], storedPosition(3, 1).x);
}

// An axis that is not scaled is copied as stored: a signalling NaN of a
// float-variant file reaches the buffers with its bits unchanged (a product
// with 1 would quieten it), in both fills.
TEST(Md2Fill, UnscaledAxesAreCopiedBitForBit) {
    uint32_t bits = 0x7f800001u;  // signalling NaN
    float snan;
    std::memcpy(&snan, &bits, sizeof snan);
    md2w::Model src;
    src.compressed = false;
    src.texCoords = {{0, 0}};
    src.triangles = {{{{0, 1, 1}}, {{0, 0, 0}}}};
    md2w::Frame f;
    f.vertices = {{snan, -snan, snan, 0}, {1, 2, 3, 0}};  // stored (snan, snan, snan)
    src.frames = {f};
    Loaded l(md2w::write(src), options(false));
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    Md2Model& m = *l.model;
    auto bitsOf = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const vector3f stored = m.frames[0].vertices[0];
    std::vector<float> out(9);
    // md2FillRenderBuffer: x unscaled (factor 0), y unscaled (negative), z never.
    md2FillFrame(&m, 0, 0.0f, -1.0f, out.data(), nullptr);
    EXPECT_EQ(bitsOf(out[0]), bitsOf(stored.x));
    EXPECT_EQ(bitsOf(out[1]), bitsOf(stored.y));
    EXPECT_EQ(bitsOf(out[2]), bitsOf(stored.z));
    // Only x scaled: y still copied.
    m.dirtFlag = 1;
    md2FillFrame(&m, 0, 2.0f, 0.0f, out.data(), nullptr);
    EXPECT_EQ(bitsOf(out[1]), bitsOf(stored.y));
    // md2FillRenderBufferII outside fit mode.
    m.dirtFlag = 1;
    const Md2FitOptions noFit = {0, 0, 0, 0, 0.0f, 0.0f, 0.0f};
    std::fill(out.begin(), out.end(), 0.0f);
    md2FillFitFrame(&m, &noFit, out.data(), nullptr, nullptr, nullptr);
    EXPECT_EQ(bitsOf(out[0]), bitsOf(stored.x));
    EXPECT_EQ(bitsOf(out[1]), bitsOf(stored.y));
    EXPECT_EQ(bitsOf(out[2]), bitsOf(stored.z));
    EXPECT_EQ(out[3], 1.0f);
}

TEST(Md2Fill, FillFrameBufferStreams) {
    Loaded l(md2w::write(fiveFrames()), options(false));
    Md2Model& m = *l.model;
    m.currentFrame = 1.0f;
    md2FillFrame(&m, 1, 0.0f, 0.0f, nullptr, nullptr);  // current = frame 1
    std::vector<float> v(18), n(18), sh(18, -7.0f), back(18, -7.0f);
    // Shadow corners mirror y in the plane h; back normals need the normals.
    fillFrameBuffer(&m, v.data(), nullptr, sh.data(), back.data(), -1.5f);
    EXPECT_EQ(back[0], -7.0f);
    for (int c = 0; c < 6; ++c) {
        const int corners[6] = {0, 1, 2, 2, 1, 0};
        const vector3f p = storedPosition(1, corners[c]);
        EXPECT_EQ(sh[3 * c], p.x);
        EXPECT_EQ(sh[3 * c + 1], -3.0f - p.y);
        EXPECT_EQ(sh[3 * c + 2], p.z);
    }
    fillFrameBuffer(&m, v.data(), n.data(), nullptr, back.data(), 0.0f);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(back[i], -n[i]) << i;
    // No vertex stream: nothing at all.
    std::vector<float> untouched(18, -7.0f);
    fillFrameBuffer(&m, nullptr, untouched.data(), untouched.data(), untouched.data(), 0.0f);
    EXPECT_EQ(untouched[0], -7.0f);
}

}  // namespace
