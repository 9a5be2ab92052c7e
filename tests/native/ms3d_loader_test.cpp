// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "io/byte_reader.h"
#include "md2/loader.h"
#include "io/zeroed.h"
#include "testing/test_allocator.h"
#include "support/ms3d_load.h"
#include "support/model_files.h"
#include "testing/ms3d_writer.h"

namespace {

using ms3dw::Layout;
using ms3dw::Model;

// Pass `layout` to learn the byte offset at which each section starts; tests that cut or limit the
// file take their boundaries from it.
std::vector<uint8_t> bytesOf(const Model& m, Layout* layout = nullptr) { return ms3dw::write(m, layout); }

// Joins the names of the texture list in list order, each followed by a semicolon, so one
// comparison checks content, order and length. An empty list gives an empty string.
std::string textureList(const Ms3dModel* m) {
    std::string out;
    for (const Ms3dTextureName* t = m->textures; t; t = t->next) out += std::string(t->name) + ";";
    return out;
}

// Looks for comment pointers, not text: a comment of length 0 is allocated and counts as present.
bool hasAnyComment(const Ms3dModel* m) {
    if (m->comment) return true;
    for (int i = 0; i < m->numGroups; ++i)
        if (m->groups[i].comment) return true;
    for (int i = 0; i < m->numMaterials; ++i)
        if (m->materials[i].comment) return true;
    for (int i = 0; i < m->numJoints; ++i)
        if (m->joints[i].comment) return true;
    return false;
}

// Samples the first bone, the first weight and the extra value of each vertex. A vertex whose
// section was read but holds zeros in these three counts as having none, so callers need non-zero
// fixture data.
bool hasVertexExtras(const Ms3dModel* m) {
    for (int i = 0; i < m->numVertices; ++i)
        if (m->vertices[i].boneIds[0] || m->vertices[i].weights[0] || m->vertices[i].extra) return true;
    return false;
}

// Joints without the colour section stay black, so one non-zero component is enough to show that
// the section was kept.
bool hasJointColors(const Ms3dModel* m) {
    for (int i = 0; i < m->numJoints; ++i)
        if (m->joints[i].color[0] || m->joints[i].color[1] || m->joints[i].color[2]) return true;
    return false;
}

TEST(Ms3dLoader, SampleModelLoadsEverySection) {
    LoadedMs3d m(bytesOf(ms3dw::sampleModel()));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    // The id fills its ten characters in the file with no terminator, so a match here also shows
    // that the record adds one.
    EXPECT_STREQ(m->id, "MS3D000000");
    EXPECT_EQ(m->version, 4);

    ASSERT_EQ(m->numVertices, 4);
    EXPECT_EQ(m->vertices[3].vertex[1], 2.0f);
    EXPECT_EQ(m->vertices[3].vertex[2], 0.5f);
    EXPECT_EQ(m->vertices[2].boneId, 1);
    EXPECT_EQ(m->vertices[2].referenceCount, 1);

    ASSERT_EQ(m->numTriangles, 2);
    EXPECT_EQ(m->triangles[1].vertexIndices[1], 3);
    EXPECT_EQ(m->triangles[1].vertexNormals[2][2], 1.0f);
    EXPECT_EQ(m->triangles[1].s[0], 1.0f);
    EXPECT_EQ(m->triangles[1].t[2], 1.0f);
    EXPECT_EQ(m->triangles[1].smoothingGroup, 1);
    EXPECT_EQ(m->triangles[1].groupIndex, 1);

    ASSERT_EQ(m->numGroups, 2);
    EXPECT_STREQ(m->groups[1].name, "head");
    ASSERT_EQ(m->groups[1].numTriangles, 1);
    EXPECT_EQ(m->groups[1].triangleIndices[0], 1);
    EXPECT_EQ(m->groups[1].materialIndex, 1);

    ASSERT_EQ(m->numMaterials, 2);
    const Ms3dMaterial& face = m->materials[1];
    EXPECT_STREQ(face.name, "face");
    EXPECT_EQ(face.diffuse[0], 0.8f);
    EXPECT_EQ(face.mode, 2);
    EXPECT_STREQ(face.texture, "head.png");
    EXPECT_STREQ(face.alphamap, "head_alpha.png");
    EXPECT_EQ(m->materials[0].shininess, 10.0f);
    EXPECT_EQ(textureList(m.model), "skin.png;head.png;");

    EXPECT_EQ(m->animationFps, 24.0f);
    EXPECT_EQ(m->totalFrames, 30);
    ASSERT_EQ(m->numJoints, 2);
    const Ms3dJoint& child = m->joints[1];
    EXPECT_STREQ(child.name, "child");
    EXPECT_STREQ(child.parentName, "root");
    EXPECT_EQ(child.position[1], 2.0f);
    ASSERT_EQ(child.numKeyFramesRot, 2);
    ASSERT_EQ(child.numKeyFramesTrans, 2);
    EXPECT_EQ(child.keyFramesRot[1].time, 24.0f);  // 1 s at 24 fps
    EXPECT_EQ(child.keyFramesRot[1].key[0], 0.25f);
    EXPECT_EQ(child.keyFramesTrans[1].key[2], 0.5f);
    ASSERT_NE(child.tangents, nullptr);
    // The child has two translation keys. Each is the other's neighbour on both sides, so the
    // difference between neighbours, and with it the tangent, is 0.
    EXPECT_EQ(child.tangents[1].tangentOut[0], 0.0f);
    EXPECT_EQ(child.parentIndex, 0);

    ASSERT_NE(m->groups[0].comment, nullptr);
    EXPECT_STREQ(m->groups[0].comment, "body comment");
    EXPECT_EQ(m->groups[1].comment, nullptr);
    EXPECT_EQ(m->materials[0].comment, nullptr);
    EXPECT_STREQ(m->materials[1].comment, "face comment");
    EXPECT_STREQ(m->joints[1].comment, "child comment");
    EXPECT_STREQ(m->comment, "model comment");

    EXPECT_EQ(m->vertices[0].boneIds[0], 1);
    EXPECT_EQ(m->vertices[0].boneIds[1], 255);
    EXPECT_EQ(m->vertices[0].weights[0], 75);
    EXPECT_EQ(m->vertices[0].weights[1], 25);
    // Later tests read this value again to show that the cursor is still in step after an unusual
    // comment section: a shift of even one byte would change it.
    EXPECT_EQ(m->vertices[3].extra, 103u);
    EXPECT_EQ(m->joints[1].color[1], 1.0f);
    EXPECT_EQ(m->jointSize, 0.5f);
    EXPECT_EQ(m->transparencyMode, 1);
    EXPECT_EQ(m->alphaRef, 0.5f);

    // State after loading.
    EXPECT_EQ(m->dirtFlag, 1);
    EXPECT_EQ(m->boundsDirtFlag, 1);
    // The box starts inside out, minimum above maximum, so that the first vertex compared with it
    // replaces both sides.
    EXPECT_EQ(m->boundsMin.x, 65535.0f);
    EXPECT_EQ(m->boundsMax.z, -65535.0f);
    EXPECT_EQ(m->sphereRadius, 0.0f);
    EXPECT_EQ(m->currentFrame, 0.0f);
    ASSERT_NE(m->skinnedVertices, nullptr);
    // The file gives vertex 3 a y of 2, yet its skinned copy is still 0: loading allocates and
    // clears this array without skinning into it.
    EXPECT_EQ(m->skinnedVertices[3].y, 0.0f);
    for (int g = 0; g < 2; ++g) {
        EXPECT_NE(m->groups[g].texCoords, nullptr);
        EXPECT_EQ(m->groups[g].shadowVertices, nullptr);
        EXPECT_EQ(m->groups[g].shadowColors, nullptr);
    }
    EXPECT_EQ(m->shadowColorScale, 0.0f);
    EXPECT_EQ(m->shadowAlphaScale, 0.0f);
    // The whole file was read, and no more.
    EXPECT_EQ(readOverrun(), 0);
    // The cursor belongs to the calling thread and outlives the load, so it can be compared with
    // the file's length afterwards.
    EXPECT_EQ(getPosition(), static_cast<int32_t>(bytesOf(ms3dw::sampleModel()).size()));
}

TEST(Ms3dLoader, ShadowBuffersExistOnlyWithShadows) {
    // The last argument asks for shadows, and nullopt leaves the length to the helper. The shadow
    // scales get their defaults only on this path; the test above sees 0 for both.
    LoadedMs3d m(bytesOf(ms3dw::sampleModel()), std::nullopt, 1);
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_EQ(m->shadowColorScale, 0.8f);
    EXPECT_EQ(m->shadowAlphaScale, 1.0f);
    for (int g = 0; g < 2; ++g) {
        ASSERT_NE(m->groups[g].shadowVertices, nullptr);
        ASSERT_NE(m->groups[g].shadowColors, nullptr);
        // The shadow buffers start out zeroed; loading computes nothing into them.
        EXPECT_EQ(m->groups[g].shadowVertices[8], 0.0f);
        EXPECT_EQ(m->groups[g].shadowColors[11], 0.0f);
    }
}

TEST(Ms3dLoader, TexCoordsFollowTheGroupsTriangleOrder) {
    Model d;
    // Triangle indices are checked against the vertex count, so without vertices the triangles
    // would be rejected before any texture coordinate was built.
    d.vertices.resize(3);
    for (int i = 0; i < 8; ++i) {
        ms3dw::Triangle t;
        // Each coordinate names its source: the tens digit is the triangle and the units digit the
        // place in the output. Triangle 7 has s = 71, 73, 75 and t = 72, 74, 76, which interleave
        // to 71 through 76.
        const float base = static_cast<float>(10 * i);
        t.s = {{base + 1, base + 3, base + 5}};
        t.t = {{base + 2, base + 4, base + 6}};
        d.triangles.push_back(t);
    }
    ms3dw::Group g;
    // The group lists a later triangle before an earlier one and leaves out six, so neither file
    // order nor a copy of every triangle gives the expected array.
    g.triangleIndices = {7, 2};
    d.groups.push_back(g);
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    const float* tc = m->groups[0].texCoords;
    const float expected[12] = {71, 72, 73, 74, 75, 76, 21, 22, 23, 24, 25, 26};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(tc[i], expected[i]) << i;
}

TEST(Ms3dLoader, IdIsIgnoredAndVersionsThreeAndFourLoad) {
    for (int version : {3, 4}) {
        Model d = ms3dw::triangleModel();
        // Ten characters, as many as the usual id, so the version still lies at the same offset.
        d.id = "NOT_MS3D!!";
        d.version = version;
        LoadedMs3d m(bytesOf(d));
        EXPECT_EQ(m.result, MODEL_LOAD_OK) << version;
        EXPECT_STREQ(m->id, "NOT_MS3D!!");
    }
}

TEST(Ms3dLoader, OtherVersionsAreRejectedWithOnlyTheHeaderRead) {
    // The values next to the accepted 3 and 4, a negative one and the largest int32.
    for (int version : {0, 1, 2, 5, -1, 0x7fffffff}) {
        Model d = ms3dw::sampleModel();
        d.version = version;
        LoadedMs3d m(bytesOf(d));
        EXPECT_EQ(m.result, MODEL_LOAD_BAD_VERSION) << version;
        EXPECT_EQ(m->loadReport.status, MODEL_LOAD_BAD_VERSION);
        EXPECT_EQ(m->loadReport.section, MS3D_SECTION_HEADER);
        // The rejected version stays in the record, so a caller can report it.
        EXPECT_EQ(m->version, version);
        EXPECT_EQ(m->vertices, nullptr);
        EXPECT_EQ(m->numVertices, 0);
        // Ten bytes of id and four of version; the cursor stops before the vertex count.
        EXPECT_EQ(getPosition(), 14);
    }
}

TEST(Ms3dLoader, MaterialAlphaIsTheTransparency) {
    Model d = ms3dw::triangleModel();
    ms3dw::Material mat;
    mat.ambient = {{0.1f, 0.2f, 0.3f, 1.0f}};
    mat.diffuse = {{0.4f, 0.5f, 0.6f, 1.0f}};
    mat.specular = {{0.7f, 0.8f, 0.9f, 0.0f}};
    mat.emissive = {{0.0f, 0.1f, 0.2f, 0.3f}};
    mat.transparency = 0.5f;
    d.materials.push_back(mat);
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    const Ms3dMaterial& got = m->materials[0];
    // The file's own fourth components are 1, 1, 0 and 0.3. The load replaces each with the
    // transparency and leaves the other three alone.
    for (const float* c : {got.ambient, got.diffuse, got.specular, got.emissive}) EXPECT_EQ(c[3], 0.5f);
    EXPECT_EQ(got.ambient[2], 0.3f);
    EXPECT_EQ(got.specular[1], 0.8f);
    EXPECT_EQ(got.transparency, 0.5f);
}

TEST(Ms3dLoader, DistinctTexturesInOrderOfFirstUse) {
    Model d = ms3dw::triangleModel();
    // The empty name adds no node, and the second b.png and a.png match nodes already in the list,
    // so six materials give three textures.
    for (const char* name : {"b.png", "", "a.png", "b.png", "a.png", "c.png"}) {
        ms3dw::Material mat;
        mat.texture = name;
        d.materials.push_back(mat);
    }
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_EQ(textureList(m.model), "b.png;a.png;c.png;");
}

TEST(Ms3dLoader, FullWidthTextTakesAllItsCharacters) {
    Model d = ms3dw::triangleModel();
    ms3dw::Material mat;
    // A name that fills its field has no zero byte in the file. The record needs room for one more
    // character, or the strings built below would run on into the next field.
    mat.name = std::string(32, 'n');
    mat.texture = std::string(128, 't');
    d.materials.push_back(mat);
    d.groups[0].name = std::string(32, 'g');
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_EQ(std::string(m->materials[0].name), std::string(32, 'n'));
    EXPECT_EQ(std::string(m->materials[0].texture), std::string(128, 't'));
    EXPECT_EQ(std::string(m->groups[0].name), std::string(32, 'g'));
    ASSERT_NE(m->textures, nullptr);
    // The texture list keeps its own copy of the name, which needs the same extra byte.
    EXPECT_EQ(std::string(m->textures->name), std::string(128, 't'));
}

TEST(Ms3dLoader, CheckAddTextureCutsAndSkips) {
    // checkAddTexture walks the list from the record's head pointer, so the record has to start
    // zeroed. It comes from calloc because ms3dReleaseModelData takes it over at the end.
    Ms3dModel* m = static_cast<Ms3dModel*>(calloc(1, sizeof(Ms3dModel)));
    const std::string longName(200, 'x');
    checkAddTexture(m, nullptr);
    checkAddTexture(m, "");
    // Only the first 128 of the 200 characters are stored.
    checkAddTexture(m, longName.c_str());
    checkAddTexture(m, longName.c_str());  // differs from the stored cut name: a second node
    // This one equals a stored name exactly and adds nothing, so the list ends with two nodes from
    // three long names.
    checkAddTexture(m, std::string(128, 'x').c_str());
    EXPECT_EQ(textureList(m), std::string(128, 'x') + ";" + std::string(128, 'x') + ";");
    // A null record is ignored, just as a null or empty name is.
    checkAddTexture(nullptr, "a");
    ms3dReleaseModelData(m);
}

TEST(Ms3dLoader, KeyTimesAreInFrames) {
    Model d = ms3dw::triangleModel();
    d.animationFps = 24;
    ms3dw::Joint j;
    j.rotationKeys = {ms3dw::Key{0.5f, {{1, 2, 3}}}};
    j.translationKeys = {ms3dw::Key{0.25f, {{4, 5, 6}}}, ms3dw::Key{2.0f, {{7, 8, 9}}}};
    d.joints.push_back(j);
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    // Times in the file are seconds and the load multiplies them by the frame rate: 0.5 * 24 = 12,
    // 0.25 * 24 = 6 and 2 * 24 = 48. The key values themselves are not scaled.
    EXPECT_EQ(m->joints[0].keyFramesRot[0].time, 12.0f);
    EXPECT_EQ(m->joints[0].keyFramesRot[0].key[2], 3.0f);
    EXPECT_EQ(m->joints[0].keyFramesTrans[0].time, 6.0f);
    EXPECT_EQ(m->joints[0].keyFramesTrans[1].time, 48.0f);
    EXPECT_EQ(m->joints[0].keyFramesTrans[1].key[0], 7.0f);
}

TEST(Ms3dLoader, FileEndingAtTheJointsHasNoOptionalData) {
    Model d = ms3dw::sampleModel();
    d.comments.reset();
    d.vertexExtras.reset();
    d.jointExtras.reset();
    d.modelExtras.reset();
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_FALSE(hasAnyComment(m.model));
    EXPECT_FALSE(hasVertexExtras(m.model));
    EXPECT_FALSE(hasJointColors(m.model));
    EXPECT_EQ(m->transparencyMode, 0);
    EXPECT_EQ(m->alphaRef, 0.0f);
    // Ending right after the joints is a normal end of file: the load does not try to read a
    // further section, so no overrun is counted.
    EXPECT_EQ(readOverrun(), 0);
}

// The length gate: a length of 0 or less, or one that ends at the joints,
// skips every optional section although the array holds them; a length past
// the array's end reads nothing beyond it.
TEST(Ms3dLoader, LengthGatesTheOptionalSections) {
    Layout at;
    const std::vector<uint8_t> bytes = bytesOf(ms3dw::sampleModel(), &at);
    const int32_t jointsEnd = static_cast<int32_t>(at.jointsEnd);
    const int32_t size = static_cast<int32_t>(bytes.size());
    // Each row pairs a claimed length with the optional sections that must then be present. The
    // sections follow one another, so once one is missing the later ones are missing too.
    struct Case {
        int32_t length;
        bool comments, vertexExtras, jointExtras, modelExtras;
    } cases[] = {
        {0, false, false, false, false},
        {-1, false, false, false, false},
        {INT_MIN, false, false, false, false},
        {jointsEnd, false, false, false, false},
        {jointsEnd + 1, true, false, false, false},  // a section once entered is read whole
        {static_cast<int32_t>(at.vertexExtras), true, false, false, false},
        {static_cast<int32_t>(at.jointExtras), true, true, false, false},
        {static_cast<int32_t>(at.modelExtras), true, true, true, false},
        {size, true, true, true, true},
        {INT_MAX, true, true, true, true},
    };
    for (const Case& c : cases) {
        // The array is the complete file in every row; only the length passed along with it
        // changes.
        LoadedMs3d m(bytes, c.length);
        ASSERT_EQ(m.result, MODEL_LOAD_OK) << c.length;
        EXPECT_EQ(hasAnyComment(m.model), c.comments) << c.length;
        EXPECT_EQ(hasVertexExtras(m.model), c.vertexExtras) << c.length;
        EXPECT_EQ(hasJointColors(m.model), c.jointExtras) << c.length;
        EXPECT_EQ(m->transparencyMode, c.modelExtras ? 1 : 0) << c.length;
        EXPECT_EQ(readOverrun(), 0) << c.length;
    }
}

TEST(Ms3dLoader, CommentsKeepOnlyIndicesInRangeAndTheLastOne) {
    Model d = ms3dw::sampleModel();  // 2 groups, 2 materials, 2 joints
    ms3dw::Comments c;
    // With two groups, only indices 0 and 1 are valid. Of the five entries, two name group 1, and
    // the later text replaces the earlier; the other three are read past and dropped.
    c.groups = {
        {1, "first", {}}, {5, "out of range", {}}, {-1, "negative", {}}, {1, "second", {}}, {2, "just past", {}}};
    c.materials = {{0, "m0", {}}};
    c.joints = {{0, "j0", {}}, {2, "j2", {}}};
    c.modelCommentFlag = 2;  // only 1 announces a model comment
    c.model.text = "never written";
    d.comments = c;
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_EQ(m->groups[0].comment, nullptr);
    EXPECT_STREQ(m->groups[1].comment, "second");
    EXPECT_STREQ(m->materials[0].comment, "m0");
    EXPECT_STREQ(m->joints[0].comment, "j0");
    EXPECT_EQ(m->joints[1].comment, nullptr);
    // With a flag of 2 no model comment follows in the file. A loader that looked for one would
    // take its length from the vertex extras, and the checks below would fail.
    EXPECT_EQ(m->comment, nullptr);
    // The sections after the comments are still in step.
    EXPECT_EQ(m->vertices[3].extra, 103u);
    EXPECT_EQ(m->alphaRef, 0.5f);
}

TEST(Ms3dLoader, CommentTextEndsAtItsFirstZeroAndEmptyCommentsExist) {
    Model d = ms3dw::sampleModel();
    ms3dw::Comments c;
    // The explicit length 5 keeps the zero byte and the text after it; built from the literal
    // alone, the string would stop at "ab".
    c.groups = {{0, std::string("ab\0cd", 5), {}}, {1, "", {}}};
    c.modelCommentFlag = 1;
    c.model.text = "model";
    d.comments = c;
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_STREQ(m->groups[0].comment, "ab");
    // A comment of length 0 is an allocated empty string, which callers can tell from the null of
    // a group without a comment.
    ASSERT_NE(m->groups[1].comment, nullptr);
    EXPECT_STREQ(m->groups[1].comment, "");
    EXPECT_STREQ(m->comment, "model");
    // All five bytes of the first comment were consumed although only two are visible, otherwise
    // this value would be shifted.
    EXPECT_EQ(m->vertices[3].extra, 103u);
}

TEST(Ms3dLoader, OtherCommentSubVersionReadsOnlyTheSubVersion) {
    Model d = ms3dw::sampleModel();
    // The sections behind still load, so just the four bytes of the sub-version are taken from the
    // comment section.
    d.comments->subVersion = 2;
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_FALSE(hasAnyComment(m.model));
    EXPECT_EQ(m->vertices[3].extra, 103u);
    EXPECT_EQ(m->transparencyMode, 1);
}

TEST(Ms3dLoader, VertexExtrasSubVersions) {
    // Sub-version 1: six bytes per vertex, no extra value.
    {
        Model d = ms3dw::sampleModel();
        d.vertexExtras->subVersion = 1;
        // Three different ids and weights, so that a swapped order or a wrong stride shows.
        d.vertexExtras->vertices[2].boneIds = {{0, 1, 2}};
        d.vertexExtras->vertices[2].weights = {{50, 30, 20}};
        LoadedMs3d m(bytesOf(d));
        ASSERT_EQ(m.result, MODEL_LOAD_OK);
        EXPECT_EQ(m->vertices[2].boneIds[2], 2);
        EXPECT_EQ(m->vertices[2].weights[0], 50);
        EXPECT_EQ(m->vertices[2].weights[2], 20);
        // Sub-version 1 has no such field in the file, so the zero from the record's allocation
        // remains.
        EXPECT_EQ(m->vertices[2].extra, 0u);
        // The joint colours and the transparency mode lie behind the vertices. Reading ten bytes
        // per vertex instead of six would misplace both.
        EXPECT_EQ(m->joints[1].color[1], 1.0f);
        EXPECT_EQ(m->transparencyMode, 1);
    }
    // Sub-version 2: ten bytes per vertex.
    {
        Model d = ms3dw::sampleModel();
        // The top bit is set, so this also shows that the four bytes arrive as an unsigned value.
        d.vertexExtras->vertices[1].extra = 0xdeadbeefu;
        LoadedMs3d m(bytesOf(d));
        ASSERT_EQ(m.result, MODEL_LOAD_OK);
        EXPECT_EQ(m->vertices[1].extra, 0xdeadbeefu);
        EXPECT_EQ(m->vertices[1].weights[0], 75);
    }
    // An unknown sub-version reads no per-vertex bytes: the next four bytes
    // are the joint extras' sub-version.
    for (int sub : {0, 3, 7}) {
        Model d = ms3dw::sampleModel();
        d.vertexExtras->subVersion = sub;
        LoadedMs3d m(bytesOf(d));
        ASSERT_EQ(m.result, MODEL_LOAD_OK) << sub;
        EXPECT_FALSE(hasVertexExtras(m.model)) << sub;
        EXPECT_EQ(m->joints[0].color[0], 1.0f) << sub;
        EXPECT_EQ(m->alphaRef, 0.5f) << sub;
    }
    // A sub-version 3 section as real files carry it (14 bytes per vertex):
    // its first vertex bytes are then read as the joint extras' sub-version.
    {
        Model d = ms3dw::sampleModel();
        d.vertexExtras->subVersion = 3;
        // Four vertices of 14 bytes. The first four bytes, 255 255 255 100, make 0x64ffffff in
        // little-endian order, and the next four make 0; neither is the sub-version 1 that the
        // joint and model extras need.
        std::vector<uint8_t> entries;
        for (int i = 0; i < 4; ++i)
            for (uint8_t b : {255, 255, 255, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) entries.push_back(b);
        d.vertexExtras->extraBytes = entries;
        // Without these sections the vertex bytes are the last in the file, so whatever the later
        // steps read must come from them.
        d.jointExtras.reset();
        d.modelExtras.reset();
        LoadedMs3d m(bytesOf(d));
        ASSERT_EQ(m.result, MODEL_LOAD_OK);
        EXPECT_FALSE(hasVertexExtras(m.model));
        EXPECT_FALSE(hasJointColors(m.model));  // sub-version 0x64ffffff
        EXPECT_EQ(m->transparencyMode, 0);  // sub-version 0
    }
}

TEST(Ms3dLoader, JointAndModelExtrasOtherSubVersionsReadNothing) {
    Model d = ms3dw::sampleModel();
    d.jointExtras->subVersion = 2;
    d.modelExtras->subVersion = 2;
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_FALSE(hasJointColors(m.model));
    EXPECT_EQ(m->transparencyMode, 0);
    // The sample file holds 0.5 here, so 0 shows that the fields behind an unknown sub-version
    // were left unread.
    EXPECT_EQ(m->jointSize, 0.0f);
}

// An optional section that is cut short or holds an impossible length is
// dropped together with every later section; the load succeeds.
TEST(Ms3dLoader, BrokenOptionalSectionsAreDropped) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing. Each one
        // breaks a single field of a fresh sample model.
        void (*edit)(Model&);
        bool comments, vertexExtras, jointExtras, modelExtras;
    } cases[] = {
        {"negative comment length", [](Model& d) { d.comments->joints[0].length = -1; }, false, false, false, false},
        {"comment length past the end", [](Model& d) { d.comments->materials[0].length = 1 << 20; }, false, false,
         false, false},
        {"negative model comment length", [](Model& d) { d.comments->model.length = -5; }, false, false, false, false},
        {"comment count that cannot fit", [](Model& d) { d.comments->groupCount = 0x40000000; }, false, false, false,
         false},
        {"negative comment count means none",
         [](Model& d) {
             // The entries go as well, so that the next count directly follows the negative one;
             // leftover entries would be read as that count.
             d.comments->groups.clear();
             d.comments->groupCount = -3;
         },
         true, true, true, true},
    };
    for (const Case& c : cases) {
        Model d = ms3dw::sampleModel();
        c.edit(d);
        LoadedMs3d m(bytesOf(d));
        ASSERT_EQ(m.result, MODEL_LOAD_OK) << c.what;
        // When a joint's comment is the broken one, the group and material comments before it have
        // already been read. False here means that those are taken back too, not just the broken
        // one.
        EXPECT_EQ(hasAnyComment(m.model), c.comments) << c.what;
        EXPECT_EQ(hasVertexExtras(m.model), c.vertexExtras) << c.what;
        EXPECT_EQ(hasJointColors(m.model), c.jointExtras) << c.what;
        EXPECT_EQ(m->transparencyMode != 0, c.modelExtras) << c.what;
        // The required part is untouched.
        EXPECT_EQ(m->numJoints, 2) << c.what;
        EXPECT_STREQ(m->materials[1].texture, "head.png") << c.what;
    }
}

TEST(Ms3dLoader, SectionsCutShortAtTheEndOfTheFile) {
    Layout at;
    const std::vector<uint8_t> full = bytesOf(ms3dw::sampleModel(), &at);
    // The sizes follow from the sample model: 4 vertices of 10 bytes make 40, 2 joints of 12 bytes
    // make 24 and the model extras are 12 bytes. So + 4 + 39, + 4 + 23 and + 4 + 11 each stop one
    // byte short of a section's end.
    struct Case {
        size_t size;
        bool comments, vertexExtras, jointExtras, modelExtras;
    } cases[] = {
        {at.comments + 4, false, false, false, false},  // sub-version only
        {at.vertexExtras - 1, false, false, false, false},  // model comment cut
        {at.vertexExtras, true, false, false, false},
        {at.vertexExtras + 2, true, false, false, false},  // sub-version cut
        {at.vertexExtras + 4 + 39, true, false, false, false},  // last vertex cut
        {at.jointExtras, true, true, false, false},
        {at.jointExtras + 4 + 23, true, true, false, false},  // last colour cut
        {at.modelExtras, true, true, true, false},
        {at.modelExtras + 4 + 11, true, true, true, false},  // alphaRef cut
        {at.modelExtrasEnd, true, true, true, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(full.begin(), full.begin() + static_cast<long>(c.size));
        // Java's length may claim more bytes than the array holds.
        for (int32_t length : {static_cast<int32_t>(c.size), static_cast<int32_t>(full.size())}) {
            LoadedMs3d m(bytes, length);
            ASSERT_EQ(m.result, MODEL_LOAD_OK) << c.size;
            EXPECT_EQ(hasAnyComment(m.model), c.comments) << c.size;
            EXPECT_EQ(hasVertexExtras(m.model), c.vertexExtras) << c.size;
            EXPECT_EQ(hasJointColors(m.model), c.jointExtras) << c.size;
            EXPECT_EQ(m->transparencyMode != 0, c.modelExtras) << c.size;
            // alphaRef is the last field. When only its last byte is missing, the transparency
            // mode before it was complete, yet it must be zero too: the section counts as a whole
            // or not at all.
            EXPECT_EQ(m->alphaRef != 0.0f, c.modelExtras) << c.size;
        }
    }
}

TEST(Ms3dLoader, OutOfRangeIndicesAreRejected) {
    // `section` is where the load must stop: the one that holds the bad index, not the one the
    // index points into.
    struct Case {
        const char* what;
        void (*edit)(Model&);
        Ms3dLoadSection section;
    } cases[] = {
        {"triangle vertex index = numVertices", [](Model& d) { d.triangles[1].vertexIndices[2] = 4; },
         MS3D_SECTION_TRIANGLES},
        {"triangle vertex index 65535", [](Model& d) { d.triangles[0].vertexIndices[0] = 65535; },
         MS3D_SECTION_TRIANGLES},
        {"group triangle index = numTriangles", [](Model& d) { d.groups[1].triangleIndices[0] = 2; },
         MS3D_SECTION_GROUPS},
        {"group triangle index without triangles",
         [](Model& d) {
             // With no triangles even index 0 is out of range. Group 0 is emptied so that the
             // error can come only from group 1.
             d.triangles.clear();
             d.groups[1].triangleIndices = {0};
             d.groups[0].triangleIndices.clear();
         },
         MS3D_SECTION_GROUPS},
    };
    for (const Case& c : cases) {
        Model d = ms3dw::sampleModel();
        c.edit(d);
        LoadedMs3d m(bytesOf(d));
        EXPECT_EQ(m.result, MODEL_LOAD_BAD_INDEX) << c.what;
        EXPECT_EQ(m->loadReport.section, c.section) << c.what;
    }
    // Joint and material indices are kept as read: their users check them.
    Model d = ms3dw::sampleModel();
    // The sample has two joints and two materials, so 200 and 9 are both out of range and still
    // come through unchanged.
    d.vertices[0].boneId = 200;
    d.groups[0].materialIndex = 9;
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_EQ(m->vertices[0].boneId, 200);
    EXPECT_EQ(m->groups[0].materialIndex, 9);
}

TEST(Ms3dLoader, CountsThatCannotFitAreRejectedBeforeAllocating) {
    // Each edit changes only the written count and leaves the entries as they are, so the count
    // promises more bytes than the file still holds.
    struct Case {
        const char* what;
        void (*edit)(Model&);
        Ms3dLoadSection section;
    } cases[] = {
        {"vertices", [](Model& d) { d.vertexCount = 60000; }, MS3D_SECTION_VERTICES},
        {"triangles", [](Model& d) { d.triangleCount = 65535; }, MS3D_SECTION_TRIANGLES},
        {"groups", [](Model& d) { d.groupCount = 65535; }, MS3D_SECTION_GROUPS},
        {"group triangles", [](Model& d) { d.groups[1].triangleCount = 65535; }, MS3D_SECTION_GROUPS},
        {"materials", [](Model& d) { d.materialCount = 65535; }, MS3D_SECTION_MATERIALS},
        {"joints", [](Model& d) { d.jointCount = 65535; }, MS3D_SECTION_JOINTS},
        {"rotation keys", [](Model& d) { d.joints[1].rotationKeyCount = 65535; }, MS3D_SECTION_JOINTS},
        {"translation keys", [](Model& d) { d.joints[0].translationKeyCount = 65535; }, MS3D_SECTION_JOINTS},
    };
    for (const Case& c : cases) {
        Model d = ms3dw::sampleModel();
        c.edit(d);
        LoadedMs3d m(bytesOf(d));
        // The status has to be "too short" and not "out of memory": the count is compared with the
        // remaining bytes before it sizes an allocation.
        EXPECT_EQ(m.result, MODEL_LOAD_TOO_SHORT) << c.what;
        EXPECT_EQ(m->loadReport.status, MODEL_LOAD_TOO_SHORT) << c.what;
        EXPECT_EQ(m->loadReport.section, c.section) << c.what << ": " << ms3dLoadSectionName(m->loadReport.section);
    }
}

TEST(Ms3dLoader, EmptyModelLoads) {
    // A model without edits writes every count as 0, and none of the required sections insists on
    // an entry.
    Model d;
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_EQ(m->numVertices, 0);
    EXPECT_EQ(m->numGroups, 0);
    EXPECT_EQ(m->textures, nullptr);
}

// An array of no entries is allocated like any other (one rule for a count
// of 0): a present pointer means "allocated", null only "out of memory".
TEST(Ms3dLoader, GroupWithoutTrianglesHasAnEmptyTexCoordArray) {
    Model d = ms3dw::triangleModel();
    ms3dw::Group empty;
    // The triangle model brings one group of its own, so the empty one becomes group 1.
    d.groups.push_back(empty);
    LoadedMs3d m(bytesOf(d));
    ASSERT_EQ(m.result, MODEL_LOAD_OK);
    EXPECT_EQ(m->groups[1].numTriangles, 0);
    EXPECT_NE(m->groups[1].texCoords, nullptr);
}

// The load steps called on their own, in file order, as a native caller may:
// they build the record that the whole load builds; initMsBuffer on a record
// whose group names no triangle gives that group zero texture coordinates.
TEST(Ms3dLoader, StepsOnTheirOwnBuildTheLoadedRecord) {
    const std::vector<uint8_t> bytes = bytesOf(ms3dw::sampleModel());
    LoadedMs3d whole(bytes);
    ASSERT_EQ(whole.result, MODEL_LOAD_OK);
    // The steps fill in counts and pointers as they go, so the record must start with zeros for a
    // release after any step to be valid.
    Ms3dModel* m = static_cast<Ms3dModel*>(calloc(1, sizeof(Ms3dModel)));
    const int32_t size = static_cast<int32_t>(bytes.size());
    // Size and position belong to this thread's reader, which the steps share. Both have to be set
    // before the first step; 14 skips the id and version, which no step reads.
    setDataSize(size);
    setPosition(14);
    EXPECT_EQ(loadMsVertex(m, bytes.data()), 1);
    EXPECT_EQ(loadMsTriangle(m, bytes.data()), 1);
    EXPECT_EQ(loadMsGroup(m, bytes.data()), 1);
    EXPECT_EQ(loadMsMaterial(m, bytes.data()), 1);
    // These three values lie between the materials and the joints, and no step reads them. The
    // frame rate must be stored before loadMsJoint, which multiplies the key times by it.
    m->animationFps = readFloat(bytes.data());
    m->currentTime = readFloat(bytes.data());
    m->totalFrames = readInt(bytes.data());
    EXPECT_EQ(loadMsJoint(m, bytes.data()), 1);
    // The optional steps also take the length, because it decides whether their sections are
    // entered at all.
    EXPECT_EQ(loadMsComment(m, bytes.data(), size), 1);
    EXPECT_EQ(loadMsExtra(m, bytes.data(), size), 1);
    // Comes last, since it copies s and t from the triangles in the order of each group's indices
    // and so needs both sections loaded.
    EXPECT_EQ(initMsBuffer(m, 1), 1);
    EXPECT_EQ(readOverrun(), 0);
    ASSERT_EQ(m->numVertices, whole->numVertices);
    EXPECT_EQ(0, std::memcmp(m->vertices, whole->vertices, m->numVertices * sizeof(Ms3dVertex)));
    ASSERT_EQ(m->numTriangles, whole->numTriangles);
    EXPECT_EQ(0, std::memcmp(m->triangles, whole->triangles, m->numTriangles * sizeof(Ms3dTriangle)));
    ASSERT_EQ(m->numGroups, whole->numGroups);
    // Six floats of four bytes make 24 bytes per triangle.
    for (int g = 0; g < m->numGroups; ++g)
        EXPECT_EQ(0, std::memcmp(m->groups[g].texCoords, whole->groups[g].texCoords, 24u * m->groups[g].numTriangles))
            << g;
    EXPECT_EQ(m->numJoints, whole->numJoints);
    EXPECT_EQ(m->transparencyMode, whole->transparencyMode);
    EXPECT_STREQ(m->comment, whole->comment);

    // A group whose indices name no triangle, and one without its indices.
    m->groups[0].triangleIndices[0] = 9999;
    free(m->groups[1].triangleIndices);
    // Cleared after the free, since the release at the end would otherwise free the same block
    // again.
    m->groups[1].triangleIndices = nullptr;
    for (int g = 0; g < 2; ++g) {
        // initMsBuffer allocates these buffers anew, so the old ones are freed first and would
        // leak otherwise.
        for (float** buffer : {&m->groups[g].texCoords, &m->groups[g].shadowVertices, &m->groups[g].shadowColors}) {
            free(*buffer);
            *buffer = nullptr;
        }
    }
    EXPECT_EQ(initMsBuffer(m, 0), 1);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(m->groups[0].texCoords[c], 0.0f) << c;
    // The count still says how many triangles the group has, so the buffer keeps its full size and
    // is zero throughout.
    for (int c = 0; c < 6 * m->groups[1].numTriangles; ++c) EXPECT_EQ(m->groups[1].texCoords[c], 0.0f) << c;
    ms3dReleaseModelData(m);
}

// Every status and section has its name; other numbers are "unknown".
TEST(Ms3dLoader, StatusAndSectionNames) {
    // The position in the array is the numeric status, so the order has to match the enumeration;
    // a new status also needs its name here and a higher loop limit.
    const char* statuses[] = {"ok",        "too short", "bad magic",        "bad version",   "bad count",
                              "bad index", "no frames", "bad region frame", "out of memory", "null argument",
                              "bad option"};
    for (int32_t s = 0; s < 11; ++s) EXPECT_STREQ(modelLoadStatusName(s), statuses[s]) << s;
    EXPECT_STREQ(modelLoadStatusName(11), "unknown");
    const char* sections[] = {"none",      "header",          "vertices", "triangles", "groups",
                              "materials", "keyframe header", "joints",   "comments",  "render buffers"};
    // Ten names for the values 0 through MS3D_SECTION_BUFFERS. A section added before that last
    // one needs an entry at its place, or this loop would run past the array.
    for (int32_t s = 0; s <= MS3D_SECTION_BUFFERS; ++s) EXPECT_STREQ(ms3dLoadSectionName(s), sections[s]) << s;
    EXPECT_STREQ(ms3dLoadSectionName(-1), "unknown");
    const char* md2Sections[] = {"none",      "header", "skins",        "texture coordinates",
                                 "triangles", "frames", "region frame", "render buffers"};
    // The two formats number their sections differently: 4 is "groups" above but "triangles" here,
    // so a number must go to the function of its own loader.
    for (int32_t s = 0; s < 8; ++s) EXPECT_STREQ(md2LoadSectionName(s), md2Sections[s]) << s;
    EXPECT_STREQ(md2LoadSectionName(8), "unknown");
}

TEST(Ms3dLoader, StepsDoNothingWithoutRecordOrData) {
    // Lives on the stack and is never released, which works because no call below may allocate
    // into it.
    Ms3dModel model{};
    const uint8_t byte = 0;
    EXPECT_EQ(loadMsVertex(nullptr, &byte), 0);
    EXPECT_EQ(loadMsTriangle(&model, nullptr), 0);
    EXPECT_EQ(loadMsGroup(nullptr, nullptr), 0);
    EXPECT_EQ(loadMsMaterial(&model, nullptr), 0);
    EXPECT_EQ(loadMsJoint(&model, nullptr), 0);
    EXPECT_EQ(loadMsComment(nullptr, &byte, 1), 0);
    EXPECT_EQ(loadMsExtra(&model, nullptr, 1), 0);
    EXPECT_EQ(initMsBuffer(nullptr, 1), 0);
    const Ms3dLoadOptions loadOptions = {1, 0};
    // The single steps return 0 on a missing argument, while the whole load gives a status that
    // names the reason. A missing options pointer counts as a missing argument too.
    EXPECT_EQ(ms3dLoadModelData(nullptr, &byte, 1, &loadOptions), MODEL_LOAD_NULL_ARGUMENT);
    EXPECT_EQ(ms3dLoadModelData(&model, nullptr, 1, &loadOptions), MODEL_LOAD_NULL_ARGUMENT);
    EXPECT_EQ(ms3dLoadModelData(&model, &byte, 1, nullptr), MODEL_LOAD_NULL_ARGUMENT);
    EXPECT_EQ(model.numVertices, 0);
}

// Every prefix of a complete file loads with a result and never reads past
// its end: the prefix lives in a heap block of exactly its size (a sanitizer
// or valgrind reports a stray read) and the reader's cursor stays inside it.
TEST(Ms3dLoader, EveryPrefixLoadsOrIsRejected) {
    Layout at;
    const std::vector<uint8_t> full = bytesOf(ms3dw::sampleModel(), &at);
    // Runs from the empty file up to and including the complete one.
    for (size_t n = 0; n <= full.size(); ++n) {
        std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<long>(n));
        for (int32_t length : {static_cast<int32_t>(n), static_cast<int32_t>(full.size())}) {
            LoadedMs3d m(prefix, length, 1);
            // Up to the end of the joints everything is required, so a shorter prefix is an error;
            // from there on, cuts only cost optional sections.
            if (n < at.jointsEnd) {
                ASSERT_EQ(m.result, MODEL_LOAD_TOO_SHORT) << n;
                // The section the prefix ends in.
                const size_t starts[] = {at.vertices, at.triangles, at.groups, at.materials, at.animation, at.joints};
                // Each section start that the prefix reaches moves the expected section on by one,
                // which relies on the enumeration following file order. A prefix ending among the
                // groups has reached three starts: header, 1, plus 3 is groups, 4.
                int32_t section = MS3D_SECTION_HEADER;
                for (size_t start : starts)
                    if (n >= start) ++section;
                ASSERT_EQ(m->loadReport.section, section) << n;
            } else {
                ASSERT_EQ(m->loadReport.section, MS3D_SECTION_NONE) << n;
                ASSERT_EQ(m.result, MODEL_LOAD_OK) << n;
                // A section is kept once its end is reached, and that end is the start of the
                // section after it.
                EXPECT_EQ(hasAnyComment(m.model), n >= at.vertexExtras) << n;
                EXPECT_EQ(hasVertexExtras(m.model), n >= at.jointExtras) << n;
                EXPECT_EQ(hasJointColors(m.model), n >= at.modelExtras) << n;
                EXPECT_EQ(m->transparencyMode != 0, n >= at.modelExtrasEnd) << n;
            }
            // Holds for the second length as well, which claims the full size: the cursor is bound
            // by the array and not by the claim.
            EXPECT_LE(getPosition(), static_cast<int32_t>(n)) << n;
        }
    }
}

// Memory running out at each allocation of a load in turn: the load reports
// it with the section it was in (never a later one than the allocation
// before), the record releases cleanly, and once every allocation succeeds
// the load does too.
TEST(Ms3dLoader, OutOfMemoryAtEveryAllocation) {
    const std::vector<uint8_t> bytes = bytesOf(ms3dw::sampleModel());
    // The header allocates nothing of its own, so the first array that can fail belongs to the
    // vertices.
    int32_t last = MS3D_SECTION_VERTICES;
    std::vector<bool> seen(MS3D_SECTION_BUFFERS + 1, false);
    for (int64_t n = 0;; ++n) {
        // The loop ends at the first successful load. This limit turns a load that never succeeds
        // into a failure instead of an endless run.
        ASSERT_LT(n, 1000);
        TestAllocator memory;
        memory.failAfter = n + 1;  // the record, then n arrays
        LoadedMs3d m(bytes, std::nullopt, 1, memory.get());
        if (m.result == MODEL_LOAD_OK) break;
        ASSERT_EQ(m.result, MODEL_LOAD_OUT_OF_MEMORY) << n;
        const int32_t section = m->loadReport.section;
        // Sections allocate in load order, so letting one more allocation succeed can move the
        // failure on or keep it in the same section, but never move it back.
        ASSERT_GE(section, last) << n;
        last = section;
        seen[static_cast<size_t>(section)] = true;
    }
    // The sample model has comments, so every section that allocates runs
    // out once: vertices, triangles, groups, materials (the texture list
    // too), joints, comments and the buffers.
    for (int32_t section : {MS3D_SECTION_VERTICES, MS3D_SECTION_TRIANGLES, MS3D_SECTION_GROUPS, MS3D_SECTION_MATERIALS,
                            MS3D_SECTION_JOINTS, MS3D_SECTION_COMMENTS, MS3D_SECTION_BUFFERS})
        EXPECT_TRUE(seen[static_cast<size_t>(section)]) << ms3dLoadSectionName(section);
}

// The same sweep over a real file with every optional section: every prefix
// around the section boundaries and through the comments, a stride elsewhere.
TEST(Ms3dLoader, PrefixesOfARealFileLoadOrAreRejected) {
    MODEL_SKIP_IF_MISSING(MODEL_SHARED_DIR "/models/ms3d/ninja.ms3d");
    const std::vector<uint8_t> full = testfiles::readFile(MODEL_SHARED_DIR "/models/ms3d/ninja.ms3d");
    // The offset below holds for this particular file; a replacement of another size stops here
    // instead of failing later for no visible reason.
    ASSERT_EQ(full.size(), 157567u);
    const size_t jointsEnd = 148683;
    const size_t denseRanges[][2] = {{0, 200}, {jointsEnd - 40, jointsEnd + 220}, {full.size() - 400, full.size() + 1}};
    auto dense = [&](size_t n) {
        for (const auto& r : denseRanges)
            if (n >= r[0] && n < r[1]) return true;
        return false;
    };
    for (size_t n = 0; n <= full.size(); n += dense(n) ? 1 : 1009) {
        std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<long>(n));
        LoadedMs3d m(prefix);
        // Only the required part can fail. From the end of the joints on, a cut leads to a
        // successful load with fewer optional sections.
        ASSERT_EQ(m.result, n < jointsEnd ? MODEL_LOAD_TOO_SHORT : MODEL_LOAD_OK) << n;
        EXPECT_LE(getPosition(), static_cast<int32_t>(n));
    }
}

// Loads on two threads at once each keep their own cursor and bounds.
TEST(Ms3dLoader, LoadsOnTwoThreadsDoNotDisturbEachOther) {
    MODEL_SKIP_IF_MISSING(MODEL_SHARED_DIR "/models/ms3d/ninja.ms3d");
    const std::vector<uint8_t> ninja = testfiles::readFile(MODEL_SHARED_DIR "/models/ms3d/ninja.ms3d");
    const std::vector<uint8_t> sample = bytesOf(ms3dw::sampleModel());
    // Each counter is changed by one thread alone and read after both joins, so neither needs a
    // lock or an atomic type.
    int ninjaFailures = 0, sampleFailures = 0;
    std::thread a([&] {
        for (int i = 0; i < 40; ++i) {
            LoadedMs3d m(ninja);
            // ok() comes first, so the fields are looked at only after a successful load. They
            // reach from the joints to the last optional section, so a cursor moved by the other
            // thread at any stage is likely to show.
            if (!m.ok() || m->numJoints != 28 || !m->comment || m->alphaRef != 0.5f) ++ninjaFailures;
        }
    });
    std::thread b([&] {
        for (int i = 0; i < 400; ++i) {
            LoadedMs3d m(sample);
            // The joint count and the extra value differ from the other file's data, and the extra
            // value lies behind the comments, whose variable lengths need an undisturbed cursor.
            if (!m.ok() || m->numJoints != 2 || m->vertices[3].extra != 103u) ++sampleFailures;
        }
    });
    a.join();
    b.join();
    EXPECT_EQ(ninjaFailures, 0);
    EXPECT_EQ(sampleFailures, 0);
}

}  // namespace
