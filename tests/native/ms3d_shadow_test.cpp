// SPDX-License-Identifier: Apache-2.0
// The planar shadow: mirrored corners and height-faded colours.
#include <gtest/gtest.h>

#include <vector>

#include "testing/ms3d_fill.h"
#include "ms3d/shadow.h"
#include "ms3d/skinning.h"
#include "testing/ms3d_pose_reference.h"

namespace {

using ms3dref::ModelPtr;

// Unskinned vertices at heights 1, 2, 3 and 5 (box 1 .. 5, floor 1), two
// triangles (0 1 2) and (3 0 1) in group 0, an empty group 1.
ModelPtr shadowModel(bool shadows, float heights[4] = nullptr) {
    // Used when the caller passes no heights. The lowest vertex sets the floor, so the floor is 1
    // here.
    const float ys[4] = {1, 2, 3, 5};
    ms3dw::Model m;
    for (int i = 0; i < 4; ++i) {
        ms3dw::Vertex v;
        // x is the index and z its negative, so a swapped axis or a wrong corner order gives a
        // visible difference.
        v.position = {{float(i), heights ? heights[i] : ys[i], -float(i)}};
        m.vertices.push_back(v);
    }
    ms3dw::Triangle a, b;
    a.vertexIndices = {{0, 1, 2}};
    b.vertexIndices = {{3, 0, 1}};
    m.triangles = {a, b};
    ms3dw::Group g, empty;
    g.triangleIndices = {0, 1};
    m.groups = {g, empty};
    ModelPtr model = ms3dref::load(m, shadows);
    EXPECT_TRUE(model);
    // 18 floats are two triangles of three corners with three coordinates.
    std::vector<float> v0(18), n0(18);
    // Gives the empty group a valid address with room for nothing.
    float none = 0;
    MsGroupBuffers buffers[2] = {{v0.data(), 18, n0.data(), 18}, {&none, 0, &none, 0}};
    const MsFillOptions o = {0, 1, 1, 1};
    ms3dFillGroups(model.get(), &o, buffers, 2);
    // The flag is cleared when the fill has gone through, so the tests start from a completely
    // filled model.
    EXPECT_EQ(model->dirtFlag, 0);
    return model;
}

TEST(Ms3dShadow, ColoursFadeWithRelativeHeight) {
    // Box 1 .. 5: heights 1, 2, 3, 5 are r = 0, 0.25, 0.5, 1.
    ModelPtr model = shadowModel(true);
    // The factors a freshly loaded model starts with: grey 0.8 and alpha 1.
    EXPECT_FLOAT_EQ(model->shadowColorScale, 0.8f);
    EXPECT_FLOAT_EQ(model->shadowAlphaScale, 1.0f);
    ms3dApplyShadowHeight(model.get(), 0.5f);
    // Six corners of four components. The -1 start value would expose a component that was never
    // written.
    std::vector<float> out(24, -1);
    ms3dCopyShadowColors(model.get(), 0, out.data(), 24);
    // A corner at relative height r below the limit h gets factor * (h - r) / h. With h = 0.5 and
    // r = 0.25 the grey is 0.8 * 0.25 / 0.5 = 0.4 and the alpha 0.5.
    const float bottom[4] = {0.8f, 0.8f, 0.8f, 1.0f}, quarter[4] = {0.4f, 0.4f, 0.4f, 0.5f}, none[4] = {0, 0, 0, 0};
    // Vertex 2 lies exactly at the limit, r = 0.5, and is already zero. Vertex 3 is above it and
    // must not go negative.
    const float* expect[6] = {bottom, quarter, none, none, bottom, quarter};  // vertices 0 1 2, 3 0 1
    for (int corner = 0; corner < 6; ++corner)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out[4 * corner + k], expect[corner][k]) << corner << " " << k;

    // New factors apply from the next height call; the colours in place stay.
    ms3dApplyShadowParameters(model.get(), 0.5f, 0.25f);
    // Copying hands out the stored colours and does not work them out again.
    ms3dCopyShadowColors(model.get(), 0, out.data(), 24);
    EXPECT_FLOAT_EQ(out[0], 0.8f);
    ms3dApplyShadowHeight(model.get(), 1.0f);
    ms3dCopyShadowColors(model.get(), 0, out.data(), 24);
    // Corner 0 is on the floor, so (1 - 0) / 1 leaves the new factors unchanged: 0.5 for the greys
    // and 0.25 for the alpha.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.25f);
}

TEST(Ms3dShadow, CornersAreMirroredInTheFloorPlane) {
    ModelPtr model = shadowModel(true);
    EXPECT_EQ(model->floorY, 1.0f);
    std::vector<float> out(18, -1);
    // No height call is needed first; the mirrored corners do not depend on it, unlike the
    // colours.
    ms3dCopyShadowVertices(model.get(), 0, out.data(), 18);
    const int corners[6] = {0, 1, 2, 3, 0, 1};
    const float ys[4] = {1, 2, 3, 5};
    for (int c = 0; c < 6; ++c) {
        const int v = corners[c];
        EXPECT_EQ(out[3 * c + 0], float(v));
        // The mirror is y' = 2 * floor - y with floor 1, so y = 5 becomes -3. x and z pass
        // through.
        EXPECT_EQ(out[3 * c + 1], 2.0f - ys[v]);  // the floor corner keeps y = 1, y = 3 becomes -1
        EXPECT_EQ(out[3 * c + 2], -float(v));
    }
}

// Compares with exact equality, so a change in the order of the float operations fails here even
// if the result looks the same on screen.
TEST(Ms3dShadow, MirrorAndColoursRoundAsWrittenOperationForOperation) {
    // Heights and a relative height that are no short binary fractions, so
    // that any other grouping of the operations rounds differently somewhere.
    float heights[4] = {1.3f, 2.17f, 3.9f, 5.61f};
    ModelPtr model = shadowModel(true, heights);
    ASSERT_EQ(model->floorY, 1.3f);
    ms3dApplyShadowParameters(model.get(), 0.7f, 0.9f);
    const float h = 0.83f;
    ms3dApplyShadowHeight(model.get(), h);
    std::vector<float> xyz(18), rgba(24);
    ms3dCopyShadowVertices(model.get(), 0, xyz.data(), 18);
    ms3dCopyShadowColors(model.get(), 0, rgba.data(), 24);
    const int corners[6] = {0, 1, 2, 3, 0, 1};
    const float lo = model->boundsMin.y, hi = model->boundsMax.y;
    for (int c = 0; c < 6; ++c) {
        const float y = heights[corners[c]];
        // The floor is doubled first and y subtracted from the sum.
        EXPECT_EQ(xyz[3 * c + 1], (model->floorY + model->floorY) - y) << c;
        const float r = (y - lo) / (hi - lo);
        // The factor is multiplied in before the division by h. For y = 2.17, r is about 0.202 and
        // the grey about 0.53. At r >= h the colour is exactly zero.
        const float grey = r < h ? (0.7f * (h - r)) / h : 0.0f;
        const float alpha = r < h ? (0.9f * (h - r)) / h : 0.0f;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(rgba[4 * c + k], grey) << c;
        EXPECT_EQ(rgba[4 * c + 3], alpha) << c;
    }
}

// With all heights equal the box has no height and (y - lo) / (hi - lo) would be 0 / 0. The
// colours must come out as zero, not NaN.
TEST(Ms3dShadow, FlatBoxGivesZeroColours) {
    float flat[4] = {2, 2, 2, 2};
    ModelPtr model = shadowModel(true, flat);
    ms3dApplyShadowHeight(model.get(), 0.5f);
    std::vector<float> out(24, -1);
    ms3dCopyShadowColors(model.get(), 0, out.data(), 24);
    for (float f : out) EXPECT_EQ(f, 0.0f);
}

// Each case breaks one condition for copying, and the buffer must then keep its -1 values.
TEST(Ms3dShadow, NothingIsReadOrWrittenOutsideTheModel) {
    struct Case {
        const char* name;
        bool shadows;
        int group;
        // A full copy of group 0 takes 18 floats for the vertices and 24 for the colours.
        int64_t capacity;  // of a 24-float buffer
        bool nullBuffer;
    } cases[] = {
        {"no shadows", false, 0, 24, false}, {"group -1", true, -1, 24, false},
        {"group 2", true, 2, 24, false},     {"empty group", true, 1, 24, false},
        {"null buffer", true, 0, 24, true},  {"vertices need 18", true, 0, 17, false},
    };
    for (const Case& c : cases) {
        ModelPtr model = shadowModel(c.shadows);
        ms3dApplyShadowHeight(model.get(), 0.5f);  // a no-shadow model has nothing to colour
        std::vector<float> out(24, -1);
        float* buffer = c.nullBuffer ? nullptr : out.data();
        ms3dCopyShadowVertices(model.get(), c.group, buffer, c.capacity);
        // The short case has to be one float short for both copies: 17 of 18 for the vertices, 23
        // of 24 for the colours.
        ms3dCopyShadowColors(model.get(), c.group, buffer, c.capacity < 24 ? 23 : c.capacity);
        // For the null buffer this holds by itself, as out is not passed; what counts there is
        // that both calls return.
        for (float f : out) EXPECT_EQ(f, -1.0f) << c.name;
    }
}

}  // namespace
