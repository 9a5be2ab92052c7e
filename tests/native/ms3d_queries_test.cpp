// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ms3d_load.h"
#include "testing/ms3d_writer.h"

namespace {

// Appends one material per name, in the given order and with repeats kept. Tests rely on this to
// address a material by its position in the list, as with materials[0] for "tex.png".
ms3dw::Model withMaterials(std::vector<std::string> textures) {
    ms3dw::Model d = ms3dw::triangleModel();
    for (const std::string& t : textures) {
        ms3dw::Material mat;
        mat.texture = t;
        d.materials.push_back(mat);
    }
    return d;
}

TEST(Ms3dQueries, GroupAndMaterialLookupsStayInsideTheModel) {
    ms3dw::Model d = ms3dw::sampleModel();
    d.groups[1].materialIndex = 255;
    ms3dw::Group third;
    third.materialIndex = 2;  // = numMaterials
    d.groups.push_back(third);
    LoadedMs3d m(ms3dw::write(d));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(ms3dGroupAt(m.model, 0), &m->groups[0]);
    EXPECT_EQ(ms3dGroupAt(m.model, 2), &m->groups[2]);
    // 3 is one past the last group now that a third was added, and also past the two materials. 2
    // is left out because it is a valid group index but not a valid material index, so it is
    // checked separately below.
    for (int bad : {-1, 3, 65535, INT32_MIN}) {
        EXPECT_EQ(ms3dGroupAt(m.model, bad), nullptr) << bad;
        EXPECT_EQ(ms3dMaterialAt(m.model, bad), nullptr) << bad;
        EXPECT_EQ(ms3dGroupMaterial(m.model, bad), nullptr) << bad;
    }
    EXPECT_EQ(ms3dMaterialAt(m.model, 1), &m->materials[1]);
    EXPECT_EQ(ms3dMaterialAt(m.model, 2), nullptr);
    EXPECT_EQ(ms3dGroupMaterial(m.model, 0), &m->materials[0]);
    EXPECT_EQ(ms3dGroupMaterial(m.model, 1), nullptr);  // 255 names no material
    EXPECT_EQ(ms3dGroupMaterial(m.model, 2), nullptr);  // numMaterials names none either
}

TEST(Ms3dQueries, TexturesAreNumberedInOrderOfFirstUse) {
    // Three materials share two names: the first "A" takes index 0, "B" takes 1, and the second
    // "A" adds no entry, so index 2 is already past the end.
    LoadedMs3d m(ms3dw::write(withMaterials({"A", "B", "A"})));
    ASSERT_TRUE(m.ok());
    ASSERT_NE(ms3dTextureAt(m.model, 0), nullptr);
    EXPECT_STREQ(ms3dTextureAt(m.model, 0)->name, "A");
    EXPECT_STREQ(ms3dTextureAt(m.model, 1)->name, "B");
    EXPECT_EQ(ms3dTextureAt(m.model, 2), nullptr);
    // A negative index gives the first texture here, whereas the group and material lookups return
    // null for -1.
    EXPECT_STREQ(ms3dTextureAt(m.model, -1)->name, "A");
    LoadedMs3d none(ms3dw::write(ms3dw::triangleModel()));
    EXPECT_EQ(ms3dTextureAt(none.model, 0), nullptr);
}

TEST(Ms3dQueries, ContainsAnimationNeedsFramesAndJoints) {
    struct Case {
        int totalFrames;
        bool joints;
        // Both conditions must hold: 30 frames without a joint gives 0, and so does a joint with 0
        // or -5 frames. One frame with one joint is enough for 1.
        int expected;
    } cases[] = {{30, true, 1}, {0, true, 0}, {-5, true, 0}, {30, false, 0}, {1, true, 1}};
    for (const Case& c : cases) {
        ms3dw::Model d = ms3dw::triangleModel();
        d.totalFrames = c.totalFrames;
        if (c.joints) d.joints.resize(1);
        LoadedMs3d m(ms3dw::write(d));
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(ms3dHasAnimation(m.model), c.expected) << c.totalFrames << " " << c.joints;
    }
}

TEST(Ms3dQueries, CopyMaterialGivesTheTransparencyAsAlpha) {
    ms3dw::Model d = withMaterials({"tex.png"});
    d.materials[0].transparency = 0.25f;
    // The diffuse alpha of 1.0 differs from the transparency on purpose, so finding 0.25 in di[3]
    // shows that the stored alpha was replaced.
    d.materials[0].diffuse = {{0.5f, 0.6f, 0.7f, 1.0f}};
    d.materials[0].shininess = 12.5f;
    // 200 does not fit a signed byte; read as one it would come back as -56.
    d.materials[0].mode = 200;
    LoadedMs3d m(ms3dw::write(d));
    ASSERT_TRUE(m.ok());
    float a[4], di[4], s[4], e[4], sh, tr;
    int16_t mode;
    int8_t tex[128];
    // The non-zero fill lets the last loop tell bytes the copy zeroed from bytes it never wrote.
    // "tex.png" takes bytes 0 to 6, so 7 to 127 must have been cleared.
    memset(tex, 0x55, sizeof tex);
    ms3dCopyMaterial(ms3dMaterialAt(m.model, 0), a, di, s, e, &sh, &tr, &mode, tex);
    for (const float* c : {a, di, s, e}) EXPECT_EQ(c[3], 0.25f);
    EXPECT_EQ(di[2], 0.7f);
    EXPECT_EQ(tr, 0.25f);
    EXPECT_EQ(sh, 12.5f);
    EXPECT_EQ(mode, 200);  // unsigned
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tex)), "tex.png");
    for (int i = 7; i < 128; ++i) EXPECT_EQ(tex[i], 0) << i;  // the field's padding
}

TEST(Ms3dQueries, ReleaseCopesWithEveryKindOfRecord) {
    ms3dReleaseModelData(nullptr);
    // Rejected (only the header), without shadows, with shadows: each frees
    // what it has; a leak checker or sanitizer sees the rest.
    ms3dw::Model rejected = ms3dw::sampleModel();
    rejected.version = 5;
    {
        LoadedMs3d m(ms3dw::write(rejected));
        EXPECT_EQ(m.result, MODEL_LOAD_BAD_VERSION);
    }
    {
        // Only the last argument differs between this load and the next, which covers the cases
        // without and with shadows.
        LoadedMs3d m(ms3dw::write(ms3dw::sampleModel()), std::nullopt, 0);
        EXPECT_TRUE(m.ok());
    }
    {
        LoadedMs3d m(ms3dw::write(ms3dw::sampleModel()), std::nullopt, 1);
        EXPECT_TRUE(m.ok());
    }
    // A record rejected half-way through (a bad index after every section).
    ms3dw::Model badIndex = ms3dw::sampleModel();
    badIndex.groups[0].triangleIndices = {9};
    {
        LoadedMs3d m(ms3dw::write(badIndex));
        EXPECT_EQ(m.result, MODEL_LOAD_BAD_INDEX);
    }
    // Cut inside the joints' keys.
    ms3dw::Layout at;
    std::vector<uint8_t> bytes = ms3dw::write(ms3dw::sampleModel(), &at);
    // Keeps everything before joint 1 and the first 100 bytes from its recorded offset, so loading
    // fails with part of the data already read.
    bytes.resize(at.joint[1] + 100);
    {
        LoadedMs3d m(bytes);
        EXPECT_EQ(m.result, MODEL_LOAD_TOO_SHORT);
    }
}

TEST(Ms3dQueries, TrianglePositionAndVertexFromBuffer) {
    float dst[10];
    // The tenth float is a guard: the call must fill exactly nine and leave this one at -1.
    dst[9] = -1;
    setTriangelPos(dst, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dst[i], static_cast<float>(i + 1));
    EXPECT_EQ(dst[9], -1.0f);
    float out[3];
    // Index 4 reads dst[4] to dst[6], which hold 5, 6 and 7. Counted in whole vertices it would
    // start at float 12, beyond the array.
    readVertexFromBuffer(dst, 4, out);  // index counts floats
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[1], 6.0f);
    EXPECT_EQ(out[2], 7.0f);
}

}  // namespace
