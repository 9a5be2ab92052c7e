// SPDX-License-Identifier: Apache-2.0
// Frame search by coordinate: interpolated extremes at fractional, whole and
// last frames, ties, bad axes, and the frame at which a vertex reaches a
// coordinate over rising and falling sequences.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "testing/md2_writer.h"

namespace {

using md2t::Loaded;
using md2t::options;

md2w::Model framesOf(const std::vector<std::vector<vector3f>>& frames) {
    md2w::Model m;
    m.compressed = false;
    for (const auto& stored : frames) {
        md2w::Frame f;
        for (const vector3f& p : stored) f.vertices.push_back({p.x, -p.z, p.y, 0});
        m.frames.push_back(f);
    }
    return m;
}

// Four frames of three vertices; vertex 1 and 2 share the least y of frame 0.
md2w::Model fourFrames() {
    return framesOf({{{0, 5, 1}, {1, -2, 2}, {2, -2, 3}},
                     {{1, 4, 0}, {2, -1, 4}, {3, 0, 6}},
                     {{8, 0, 2}, {-4, 8, 0}, {4, 2, 9}},
                     {{4, 4, 6}, {0, 0, 4}, {12, -6, 1}}});
}

float blended(float w, float c, float n) { return (w * c) + ((1.0f - w) * n); }

TEST(Md2FrameSearch, InterpolatedExtremes) {
    Loaded l(md2w::write(fourFrames()), options(false));
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    const Md2Model* m = l.model;
    int32_t index = -1;
    // Frame 2.25: 0.75 of frame 2 + 0.25 of frame 3. x: 7, -3, 6 -> max vertex 0.
    EXPECT_EQ(md2FindMaxCoordinate(m, 2.25f, 0, &index), blended(0.75f, 8, 4));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(md2FindMinCoordinate(m, 2.25f, 0, &index), blended(0.75f, -4, 0));
    EXPECT_EQ(index, 1);
    // z at 2.25: 3, 1, 7 -> min vertex 1.
    EXPECT_EQ(md2FindMinCoordinate(m, 2.25f, 2, &index), blended(0.75f, 0, 4));
    EXPECT_EQ(index, 1);
    // Whole frame 2: frame 3 contributes nothing.
    EXPECT_EQ(md2FindMaxCoordinate(m, 2.0f, 1, &index), 8.0f);
    EXPECT_EQ(index, 1);
    // Last frame with a fraction: that frame alone.
    EXPECT_EQ(md2FindMaxCoordinate(m, 3.75f, 0, &index), 12.0f);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(md2FindMinCoordinate(m, 3.75f, 1, &index), -6.0f);
    EXPECT_EQ(index, 2);
    // Equal least y at frame 0: the later vertex.
    EXPECT_EQ(md2FindMinCoordinate(m, 0.0f, 1, &index), -2.0f);
    EXPECT_EQ(index, 2);
    // Axis 3 (or -1): 0.0 and index 0.
    index = 7;
    EXPECT_EQ(md2FindMinCoordinate(m, 1.0f, 3, &index), 0.0f);
    EXPECT_EQ(index, 0);
    index = 7;
    EXPECT_EQ(md2FindMaxCoordinate(m, 1.0f, -1, &index), 0.0f);
    EXPECT_EQ(index, 0);
    // Frames outside the model are clamped: beyond the end the last frame,
    // below -1 (or NaN) frame 0.
    EXPECT_EQ(md2FindMaxCoordinate(m, 40.0f, 0, &index), 12.0f);
    EXPECT_EQ(md2FindMaxCoordinate(m, -9.0f, 0, &index), 2.0f);
    EXPECT_EQ(md2FindMaxCoordinate(m, std::numeric_limits<float>::quiet_NaN(), 0, &index), 2.0f);
}

TEST(Md2FrameSearch, ExtremesWithoutVertices) {
    Loaded l(md2w::write(framesOf({{}})), options(false));
    int32_t index = 5;
    EXPECT_EQ(md2FindMinCoordinate(l.model, 0.0f, 1, &index), 65535.0f);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(md2FindMaxCoordinate(l.model, 0.0f, 1, &index), -65535.0f);
}

TEST(Md2FrameSearch, FrameAtWhichAVertexReachesACoordinate) {
    struct Case {
        std::vector<float> xs;  // x of vertex 0 per frame
        float target;
        float frame;
    };
    const Case cases[] = {
        {{0, 10, 20, 30}, 14, 1.4f},  // nearest 1, below the target: neighbour 2
        {{0, 10, 20, 30}, 6, 1.0f},  // neighbour would be frame 0, excluded
        {{0, 10, 20, 30}, 5, 1.0f},  // tie 0 / 1: the later; neighbour 0 excluded
        {{0, 10, 20, 30}, 25, 2.5f},  // tie 2 / 3: frame 3; 3 + 5 / (20 - 30)
        {{0, 10, 20, 30}, 30, 3.0f},  // 3 + 0 / (20 - 30)
        {{0, 10, 20, 30}, 31, 3.0f},  // neighbour 4 does not exist
        {{0, 10, 20, 30}, -1, 0.0f},  // neighbour -1
        {{30, 20, 10, 0}, 14, 1.6f},  // falling: 2 + 4 / (0 - 10)
        {{0, 10, 10}, 9, 2.0f},  // c_j = c_k: the nearest frame itself
        {{0, 10, 10, 30}, 12, 2.1f},  // tie 1 / 2: frame 2; 2 + 2 / 20
        {{7}, 3, 0.0f},  // one frame
    };
    for (const Case& c : cases) {
        std::vector<std::vector<vector3f>> frames;
        for (float x : c.xs) frames.push_back({{x, -x, 2 * x}});
        Loaded l(md2w::write(framesOf(frames)), options(false));
        ASSERT_EQ(l.status, MODEL_LOAD_OK);
        EXPECT_FLOAT_EQ(md2FindFrame(l.model, 0, 0, c.target), c.frame) << c.target;
        // The same sequence doubled on z gives the same frames.
        EXPECT_FLOAT_EQ(md2FindFrame(l.model, 2, 0, 2 * c.target), c.frame) << c.target;
    }
}

TEST(Md2FrameSearch, FrameSearchBadArguments) {
    Loaded l(md2w::write(framesOf({{{0, 0, 0}}, {{10, 0, 0}}})), options(false));
    EXPECT_EQ(md2FindFrame(l.model, 3, 0, 4.0f), 0.0f);
    EXPECT_EQ(md2FindFrame(l.model, -1, 0, 4.0f), 0.0f);
    EXPECT_EQ(md2FindFrame(l.model, 0, 1, 4.0f), 0.0f);  // only vertex 0 exists
    EXPECT_EQ(md2FindFrame(l.model, 0, -1, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(md2FindFrame(l.model, 0, 0, 4.0f), 0.4f);  // nearest 0, below: neighbour 1
}

}  // namespace
