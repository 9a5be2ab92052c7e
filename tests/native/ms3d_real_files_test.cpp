// SPDX-License-Identifier: Apache-2.0
// Real MS3D files load with the figures that an independent reader (a few
// lines of Python struct, following the same section rules) gives for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/byte_reader.h"
#include "support/ms3d_load.h"
#include "support/model_files.h"

namespace {

// The indices are compared as plain ints, so 255 must come back as 255 and not as -1. It is the
// expected value in the files without materials, and also for both groups of ninja, which does
// have two.
struct GroupFigures {
    const char* name;
    int triangles;
    int material;
};

// The expected figures of one file. The byte size is checked before loading, so a different
// edition of a file shows up as a size mismatch and not as a row of wrong counts.
struct FileFigures {
    const char* path;
    size_t size;
    int vertices, triangles, groups, materials, joints;
    float fps;
    int totalFrames;
    int rotationKeys, translationKeys;  // totals over all joints
    // Must hold as many entries as groups says, because the test indexes it with 0 .. groups - 1.
    std::vector<GroupFigures> groupList;
    // In the order of the model's linked list. The length need not equal the number of materials:
    // twospheres_withmats has two materials and no texture name.
    std::vector<std::string> textures;
    // Less than size where the loader stops early. Wuson ends at 300563 of 330213 bytes, so 29650
    // bytes stay unread, while jeep1 and ninja are read to their last byte.
    int32_t cursorAfterLoad;  // where the last optional section ends as the loader reads them
};

// Joined to the file name by literal concatenation, so the MODEL_ macros must expand to string
// literals.
#define SYSTEM MODEL_SYSTEM_MODELS "/MS3D/"
#define SHARED MODEL_SHARED_DIR "/models/ms3d/"

// Built once, on the first call, and shared by reference. The rows are filled by position, so a
// field added in the middle of FileFigures shifts the meaning of every number after it.
const std::vector<FileFigures>& files() {
    static const std::vector<FileFigures> list = {
        {SYSTEM "Wuson.ms3d", 330213, 2117, 3732, 1, 0, 0, 24, 30, 0, 0, {{"default", 3732, 255}}, {}, 300563},
        {SYSTEM "jeep1.ms3d",
         164803,
         1190,
         2032,
         7,
         1,
         0,
         1,
         1,
         0,
         0,
         {{"frw", 192, 0},
          {"rrw", 192, 0},
          {"flw", 192, 0},
          {"rlw", 192, 0},
          {"rsteer", 36, 0},
          {"lsteer", 36, 0},
          {"main", 1192, 0}},
         {".\\jeep1.jpg"},
         164803},
        {SYSTEM "twospheres.ms3d",
         21028,
         124,
         240,
         2,
         0,
         0,
         24,
         30,
         0,
         0,
         {{"Sphere01", 120, 255}, {"Sphere03", 120, 255}},
         {},
         19280},
        {SYSTEM "twospheres_withmats.ms3d",
         21750,
         124,
         240,
         2,
         2,
         0,
         24,
         30,
         0,
         0,
         {{"Sphere01", 120, 1}, {"Sphere03", 120, 0}},
         {},
         20002},
        {SHARED "TBone.ms3d",
         74526,
         430,
         840,
         5,
         0,
         4,
         24,
         30,
         28,
         28,
         {{"Cylinder02", 168, 255},
          {"Duplicate01", 168, 255},
          {"Duplicate02", 168, 255},
          {"Duplicate03", 168, 255},
          {"Duplicate04", 168, 255}},
         {},
         68446},
        {SHARED "Woman4.ms3d",
         1420648,
         1789,
         3450,
         10,
         2,
         31,
         15,
         2133,
         66123,
         3123,
         {{"Hair0", 268, 1},
          {"Hips0", 624, 0},
          {"LowerBack0", 132, 0},
          {"Spine0", 380, 0},
          {"Neck0", 24, 0},
          {"Head0", 164, 0},
          {"RightArm0", 412, 0},
          {"LeftArm0", 412, 0},
          {"LeftLeg", 514, 0},
          {"RightLeg", 520, 0}},
         {"Woman4-Remap-texture.tga", "Hair.tga"},
         1395218},
        {SHARED "ninja.ms3d",
         157567,
         839,
         1007,
         2,
         2,
         28,
         25,
         300,
         1880,
         1880,
         {{"ninja", 904, 255}, {"blade", 103, 255}},
         {".\\nskinbr.jpg"},
         157567},
    };
    return list;
}

// Counts the comments of the model, its groups, materials and joints. An absent comment is a null
// pointer; an empty string would count as present.
int commentCount(const Ms3dModel* m) {
    int n = m->comment ? 1 : 0;
    for (int i = 0; i < m->numGroups; ++i) n += m->groups[i].comment ? 1 : 0;
    for (int i = 0; i < m->numMaterials; ++i) n += m->materials[i].comment ? 1 : 0;
    for (int i = 0; i < m->numJoints; ++i) n += m->joints[i].comment ? 1 : 0;
    return n;
}

TEST(Ms3dRealFiles, CountsGroupsTexturesAndKeys) {
    // Remembers absent files so that the loop can go on and check the ones that are installed.
    modelfiles::Missing missing;
    for (const FileFigures& f : files()) {
        SCOPED_TRACE(f.path);
        if (missing.absent(f.path)) continue;
        const std::vector<uint8_t> bytes = testfiles::readFile(f.path);
        // Fatal, because none of the figures below mean anything for a file with other contents.
        ASSERT_EQ(bytes.size(), f.size);
        LoadedMs3d m(bytes, std::nullopt, 1);
        ASSERT_EQ(m.result, MODEL_LOAD_OK);
        // Neither call takes a model: they report the state of the reader after the latest load,
        // so they must come before another load.
        EXPECT_EQ(readOverrun(), 0);
        EXPECT_EQ(getPosition(), f.cursorAfterLoad);
        EXPECT_EQ(m->version, 4);
        EXPECT_EQ(m->numVertices, f.vertices);
        EXPECT_EQ(m->numTriangles, f.triangles);
        EXPECT_EQ(m->numMaterials, f.materials);
        EXPECT_EQ(m->numJoints, f.joints);
        EXPECT_EQ(m->animationFps, f.fps);
        EXPECT_EQ(m->totalFrames, f.totalFrames);
        // Fatal, since the loop below indexes the model's groups up to f.groups.
        ASSERT_EQ(m->numGroups, f.groups);
        for (int g = 0; g < f.groups; ++g) {
            EXPECT_STREQ(m->groups[g].name, f.groupList[g].name);
            EXPECT_EQ(m->groups[g].numTriangles, f.groupList[g].triangles);
            EXPECT_EQ(m->groups[g].materialIndex, f.groupList[g].material);
            EXPECT_NE(m->groups[g].shadowVertices, nullptr);
        }
        // The list is walked from its head and compared as a sequence, so a changed order fails as
        // well as a missing name.
        std::vector<std::string> textures;
        for (const Ms3dTextureName* t = m->textures; t; t = t->next) textures.push_back(t->name);
        EXPECT_EQ(textures, f.textures);
        // Summed over the joints to keep the table short. Woman4's 66123 rotation keys are 31
        // joints times 2133, the count its own test finds on joint 0.
        int rot = 0, trans = 0;
        for (int j = 0; j < m->numJoints; ++j) {
            rot += m->joints[j].numKeyFramesRot;
            trans += m->joints[j].numKeyFramesTrans;
        }
        EXPECT_EQ(rot, f.rotationKeys);
        EXPECT_EQ(trans, f.translationKeys);
        // Files with vertex extras sub-version 3 (all but ninja here) are read
        // without per-vertex bytes, so nothing after them is taken.
        if (std::string(f.path).find("ninja") == std::string::npos) {
            // Zero is what these fields hold when their sections are not taken. In ninja, where
            // they are read, alphaRef is 0.5 and the first joint's colour starts with 1.
            EXPECT_EQ(m->transparencyMode, 0);
            EXPECT_EQ(m->alphaRef, 0.0f);
            for (int j = 0; j < m->numJoints; ++j) EXPECT_EQ(m->joints[j].color[0], 0.0f);
        }
    }
    // Comes after the loop, so the files that are present have been checked before the test
    // reports itself as skipped.
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// ninja carries one comment of each kind plus vertex, joint and model extras, so the values below
// depend on every optional section being read from the right offset.
TEST(Ms3dRealFiles, NinjaOptionalSections) {
    MODEL_SKIP_IF_MISSING(SHARED "ninja.ms3d");
    LoadedMs3d m(testfiles::readFile(SHARED "ninja.ms3d"));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    // One each for group 0, material 0, joint 23 and the model. The texts follow; the exact total
    // shows that no other item was given one.
    EXPECT_EQ(commentCount(m.model), 4);
    EXPECT_STREQ(m->groups[0].comment, "group  ninja comment test");
    EXPECT_STREQ(m->materials[0].comment, "material 1 comment test");
    EXPECT_STREQ(m->joints[23].comment, "joint23 comment test");
    EXPECT_STREQ(m->comment, "model comment test");
    // Influence bytes are unsigned: 255 must not turn into -1.
    EXPECT_EQ(m->vertices[0].boneIds[0], 255);
    EXPECT_EQ(m->vertices[0].weights[0], 0);
    EXPECT_EQ(m->joints[0].color[0], 1.0f);
    EXPECT_EQ(m->joints[0].color[1], 1.0f);
    EXPECT_EQ(m->joints[0].color[2], 0.0f);
    EXPECT_EQ(m->jointSize, 1.0f);
    EXPECT_EQ(m->transparencyMode, 0);
    EXPECT_EQ(m->alphaRef, 0.5f);
    EXPECT_STREQ(m->joints[0].name, "Joint1");
    EXPECT_EQ(m->joints[0].numKeyFramesRot, 113);
    EXPECT_EQ(m->joints[1].numKeyFramesRot, 56);
    // Key times in frames: 0.04 s and 12 s at 25 fps.
    EXPECT_EQ(m->joints[0].keyFramesRot[0].time, 1.0f);
    // Index 112 is the last of the 113 keys, and its frame, 300, equals the totalFrames expected
    // of this file.
    EXPECT_EQ(m->joints[0].keyFramesRot[112].time, 300.0f);
    EXPECT_STREQ(m->materials[0].texture, ".\\nskinbr.jpg");
}

TEST(Ms3dRealFiles, Woman4CommentsAndMaterials) {
    MODEL_SKIP_IF_MISSING(SHARED "Woman4.ms3d");
    LoadedMs3d m(testfiles::readFile(SHARED "Woman4.ms3d"));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    // String lengths without the terminator. The longest, 2135, would show a comment cut to a
    // fixed size, and the differing values show a comment attached to the wrong group.
    const size_t groupCommentLengths[] = {305, 610, 915, 305, 305, 305, 305, 2135, 1220, 1220};
    for (int g = 0; g < 10; ++g) {
        // Fatal, because strlen on a null pointer is undefined.
        ASSERT_NE(m->groups[g].comment, nullptr) << g;
        EXPECT_EQ(strlen(m->groups[g].comment), groupCommentLengths[g]) << g;
    }
    ASSERT_NE(m->materials[0].comment, nullptr);
    EXPECT_EQ(strlen(m->materials[0].comment), 231u);
    // A material without a comment keeps a null pointer, which is what commentCount relies on.
    EXPECT_EQ(m->materials[1].comment, nullptr);
    ASSERT_NE(m->comment, nullptr);
    EXPECT_EQ(strlen(m->comment), 66u);
    EXPECT_EQ(std::string(m->comment).substr(0, 9), "scale=0.5");
    // Ten groups, one material and the model make 12, so no joint has a comment.
    EXPECT_EQ(commentCount(m.model), 12);

    const Ms3dMaterial& hair = m->materials[1];
    EXPECT_STREQ(hair.name, "Hair");
    EXPECT_STREQ(hair.texture, "Hair.tga");
    // Compared exactly: the stored float has to be the one nearest to 0.95, with no arithmetic
    // applied on the way. The same value is expected in the alpha of the diffuse colour.
    EXPECT_EQ(hair.transparency, 0.95f);
    EXPECT_EQ(hair.diffuse[3], 0.95f);
    EXPECT_EQ(hair.mode, 96);
    EXPECT_EQ(hair.shininess, 20.0f);
    EXPECT_STREQ(m->joints[0].name, "Hips");
    EXPECT_EQ(m->joints[0].numKeyFramesRot, 2133);
    EXPECT_EQ(m->joints[1].numKeyFramesTrans, 33);
    EXPECT_EQ(m->joints[0].keyFramesRot[0].time, 1.0f);  // 1/15 s at 15 fps
}

// The length passed to the loader, not the size of the buffer, decides where reading ends. The
// bytes of the optional sections are still in memory here but must not be used.
TEST(Ms3dRealFiles, LengthEndingAtTheJointsSkipsTheOptionalSections) {
    MODEL_SKIP_IF_MISSING(SHARED "ninja.ms3d");
    // 148683 of the file's 157567 bytes, which leaves out the last 8884.
    LoadedMs3d m(testfiles::readFile(SHARED "ninja.ms3d"), 148683);
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    // With the full length the same file gives 4 comments, alphaRef 0.5 and a first colour
    // component of 1, so these zeros show that the sections were skipped.
    EXPECT_EQ(commentCount(m.model), 0);
    EXPECT_EQ(m->alphaRef, 0.0f);
    EXPECT_EQ(m->joints[0].color[0], 0.0f);
    // The cursor stops exactly at the given length, neither short of it nor beyond.
    EXPECT_EQ(getPosition(), 148683);
}

}  // namespace
