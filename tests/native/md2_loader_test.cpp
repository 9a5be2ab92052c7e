// SPDX-License-Identifier: Apache-2.0
// MD2 loading: axes, normals, texture coordinates, boxes, region frame, names,
// and every way a file is rejected (with the reason), including a sweep over
// all truncations of valid files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/byte_reader.h"
#include "io/zeroed.h"
#include "testing/test_allocator.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "support/md2_normals_file.h"
#include "support/model_files.h"
#include "testing/md2_writer.h"

namespace {

using md2t::Loaded;
using md2t::options;

// The comparison is exact, with no tolerance, so the expected values must be ones the float
// arithmetic hits precisely. Zero and minus zero compare equal, so the sign of a zero is not
// checked, while a NaN on either side fails.
void expectVec(const vector3f& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// A model with one frame of the given vertices and no triangles.
md2w::Model oneFrame(bool compressed, std::vector<md2w::Vertex> vertices) {
    md2w::Model m;
    m.compressed = compressed;
    md2w::Frame f;
    f.vertices = std::move(vertices);
    m.frames = {f};
    return m;
}

TEST(Md2Loader, SampleModelRecord) {
    for (bool compressed : {true, false}) {
        // The variant is given twice, to the writer and to the load options, and the two must
        // agree: coordinates are packed integers in one variant and floats in the other.
        Loaded l(md2w::write(md2w::sampleModel(compressed)), options(compressed));
        ASSERT_EQ(l.status, MODEL_LOAD_OK) << compressed;
        const Md2Model& m = *l.model;
        EXPECT_EQ(m.ident, 0x32504449);
        EXPECT_EQ(m.version, 8);
        EXPECT_EQ(m.numSkins, 1);
        EXPECT_STREQ(m.skins, "skin.pcx");
        EXPECT_EQ(m.numVertices, 4);
        EXPECT_EQ(m.numTriangles, 2);
        EXPECT_EQ(m.numFrames, 2);
        EXPECT_STREQ(m.frames[0].name, "stand0");
        EXPECT_STREQ(m.frames[1].name, "stand1");
        // File (10, 0, 20) is stored as (10, 20, -0); frame 1 adds 4 in file y
        // (library -z) and 2 in file z (library y).
        expectVec(m.frames[0].vertices[2], 10, 20, -0.0f);
        expectVec(m.frames[1].vertices[2], 10, 22, -4);
        // File y becomes library -z, and frame 1 has the same file y for all its vertices, so its
        // box is flat on z: min and max are both -4.
        expectVec(m.frames[1].min, 0, 2, -4);
        expectVec(m.frames[1].max, 10, 22, -4);
        // State after load.
        EXPECT_EQ(m.currentFrame, 0.0f);
        // Both flags start set so that the first fill does its work and also computes bounds, even
        // when it is called without scales. Until then the sphere radius stays 0, although the box
        // is already that of the region frame.
        EXPECT_EQ(m.dirtFlag, 1);
        EXPECT_EQ(m.boundsDirtFlag, 1);
        EXPECT_EQ(m.sphereRadius, 0.0f);
        EXPECT_EQ(m.keyVertex, 0);
        EXPECT_EQ(m.regionReady, 0);
        EXPECT_EQ(m.fitEnabled, 0);
        EXPECT_EQ(m.shadowHeight, 0.5f);
        EXPECT_EQ(m.shadowColorScale, 0.8f);
        EXPECT_EQ(m.shadowAlphaScale, 1.0f);
        // A null pointer here is the normal state for options that do not ask for shadow colours,
        // not a failed allocation.
        EXPECT_EQ(m.shadowColors, nullptr);
        ASSERT_NE(m.currentVertices, nullptr);
        ASSERT_NE(m.currentNormals, nullptr);
        // Per-corner texture coordinates follow texCoordIndex: triangle 1 is
        // corners 0, 2, 3 = (0, 0), (1, 1), (0, 1).
        const float expected[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        for (int i = 0; i < 12; ++i) EXPECT_EQ(m.triangleTexCoords[i], expected[i]) << i;
    }
}

TEST(Md2Loader, PositionDecodingAndAxes) {
    struct Case {
        bool compressed;
        std::array<float, 3> scale, translate;
        md2w::Vertex vertex;
        float x, y, z;  // stored
    };
    // In the standard variant a coordinate is byte * scale + translate, taken in file axes before
    // the axes are swapped. Third row: 255 * 0.5 - 10 = 117.5, 8 * 0.25 = 2 and 3 * 2 = 6 give
    // file (117.5, 2, 6), stored as (117.5, 6, -2). The float rows take their coordinates as they
    // are: with scale 7 and translate 9, (1, 2, 3) still becomes (1, 3, -2).
    const Case cases[] = {
        {true, {{1, 1, 1}}, {{1, 2, 3}}, {0, 0, 0, 0}, 1, 3, -2},
        {true, {{2, 2, 2}}, {{1, 2, 3}}, {1, 1, 1, 0}, 3, 5, -4},
        {true, {{0.5f, 0.25f, 2}}, {{-10, 0, 0}}, {255, 8, 3, 0}, 117.5f, 6, -2},
        {false, {{7, 7, 7}}, {{9, 9, 9}}, {1, 2, 3, 0}, 1, 3, -2},
        {false, {{1, 1, 1}}, {{0, 0, 0}}, {-1.5f, 1e6f, 0.125f, 0}, -1.5f, 0.125f, -1e6f},
    };
    for (const Case& c : cases) {
        md2w::Model m = oneFrame(c.compressed, {c.vertex});
        m.frames[0].scale = c.scale;
        m.frames[0].translate = c.translate;
        Loaded l(md2w::write(m), options(c.compressed));
        ASSERT_EQ(l.status, MODEL_LOAD_OK);
        expectVec(l.model->frames[0].vertices[0], c.x, c.y, c.z);
    }
}

TEST(Md2Loader, NormalTableMatchesTheDataFile) {
    const auto normals = md2normals::read();
    // Stops the test on a short or missing data file, because the loop below indexes all 162
    // entries.
    ASSERT_EQ(normals.size(), 162u) << md2normals::kProjectFile;
    // The components are compared in place, so the table itself stays in file axis order. The swap
    // to library axes happens when a frame's normals are loaded.
    for (int i = 0; i < 162; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(aVertexMormals[i][k], normals[i][k]) << i << " " << k;
}

// The project's copy of the table is the shared folder's, where that exists.
TEST(Md2Loader, NormalDataFileIsTheSharedOne) {
    MODEL_SKIP_IF_MISSING(md2normals::kSharedFile);
    EXPECT_EQ(md2normals::read(md2normals::kSharedFile), md2normals::read());
}

TEST(Md2Loader, NormalsAreSwizzledAndReversedOnRequest) {
    const auto table = md2normals::read();
    ASSERT_EQ(table.size(), 162u) << md2normals::kProjectFile;
    for (bool compressed : {true, false}) {
        for (bool reverse : {false, true}) {
            // Normal indices 0 and 161 are the two ends of the table and 3 lies inside it. Index
            // 162 is already rejected, as RejectedFiles checks.
            md2w::Model m = oneFrame(compressed, {{0, 0, 0, 0}, {0, 0, 0, 3}, {0, 0, 0, 161}});
            Loaded l(md2w::write(m), options(compressed, reverse));
            ASSERT_EQ(l.status, MODEL_LOAD_OK);
            const int indices[] = {0, 3, 161};
            for (int v = 0; v < 3; ++v) {
                // Positions always negate file y when it becomes z, but normals do so only when
                // reversal is requested. Changing one mapping therefore does not carry over to the
                // other.
                const auto& n = table[indices[v]];
                // (nx, ny, nz) -> (nx, nz, ny), or (nx, nz, -ny) reversed.
                expectVec(l.model->frames[0].normals[v], n[0], n[2], reverse ? -n[1] : n[1]);
            }
        }
    }
}

// A skin size of 0 (a file without a skin image) gives texture coordinates 0
// on that axis instead of the infinities and NaN of a division by 0.
TEST(Md2Loader, ASkinSizeOfZeroGivesTextureCoordinatesZero) {
    struct Case {
        int32_t width, height;
    } cases[] = {{0, 32}, {64, 0}, {0, 0}};
    for (const Case& c : cases) {
        md2w::Model m = md2w::sampleModel(true);
        m.skinWidth = c.width;
        m.skinHeight = c.height;
        // The values cover the different results a division by 0 would give: infinities of both
        // signs from 32 and -5, and NaN from 0.
        m.texCoords = {{32, 16}, {0, 0}, {-5, 8}, {3, -3}};
        Loaded l(md2w::write(m), options(true));
        ASSERT_EQ(l.status, MODEL_LOAD_OK);
        for (int i = 0; i < 4; ++i) {
            const Md2TexCoord& t = l.model->texCoords[i];
            // The axes are handled separately, so a zero width leaves v alone. With size 64 x 0,
            // the pair (32, 16) becomes (0.5, 0).
            EXPECT_EQ(t.u, c.width == 0 ? 0.0f : m.texCoords[i].s / static_cast<float>(c.width)) << i;
            EXPECT_EQ(t.v, c.height == 0 ? 0.0f : m.texCoords[i].t / static_cast<float>(c.height)) << i;
        }
        // Each triangle has three corners of two floats, hence 6 per triangle. This covers the
        // per-corner copies that are built from texCoords.
        for (int i = 0; i < 6 * l.model->numTriangles; ++i) EXPECT_FALSE(std::isnan(l.model->triangleTexCoords[i]));
    }
}

TEST(Md2Loader, TextureCoordinateDivision) {
    md2w::Model m = md2w::sampleModel(true);
    m.skinWidth = 64;
    m.skinHeight = 32;
    // The file holds signed 16-bit values here. Read as unsigned, -1 would become 65535 / 64
    // instead of -1 / 64, and -32768 is the lowest value possible, giving -32768 / 32 = -1024.
    m.texCoords = {{32, 16}, {-1, 8}, {64, -32768}, {3, 3}};  // -1 is written as 0xFFFF
    Loaded l(md2w::write(m), options(true));
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    const Md2TexCoord* t = l.model->texCoords;
    EXPECT_EQ(t[0].u, 0.5f);
    EXPECT_EQ(t[0].v, 0.5f);
    EXPECT_EQ(t[1].u, -1.0f / 64.0f);
    EXPECT_EQ(t[1].v, 0.25f);
    EXPECT_EQ(t[2].u, 1.0f);
    EXPECT_EQ(t[2].v, -1024.0f);
    EXPECT_EQ(t[3].u, 3.0f / 64.0f);
    EXPECT_EQ(t[3].v, 3.0f / 32.0f);

    md2w::Model f = md2w::sampleModel(false);
    f.texCoords = {{0.3f, -7.25f}, {1, 0}, {1, 1}, {0, 1}};
    Loaded lf(md2w::write(f), options(false));
    ASSERT_EQ(lf.status, MODEL_LOAD_OK);
    // Float-variant coordinates are stored without a division by the skin size, so they come back
    // exactly as written, including values outside 0 to 1.
    EXPECT_EQ(lf.model->texCoords[0].u, 0.3f);
    EXPECT_EQ(lf.model->texCoords[0].v, -7.25f);
}

TEST(Md2Loader, FrameBoxesAndRegionFrame) {
    md2w::Model m = md2w::sampleModel(false);
    md2w::Frame tall = m.frames[0];
    // The new frame has four vertices like the others, because the file has a single vertex count
    // for all its frames.
    tall.vertices = {{-5, 3, -1, 0}, {2, -8, 40, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}};
    m.frames.push_back(tall);
    // Loading once with the first frame and once with the last as region frame shows that the
    // model's box follows the option. For frame 2 the region size is (2 - -5, 40 - -1, 8 - -3) =
    // (7, 41, 11).
    for (int region : {0, 2}) {
        Loaded l(md2w::write(m), options(false, false, false, region));
        ASSERT_EQ(l.status, MODEL_LOAD_OK);
        const Md2Frame& f2 = l.model->frames[2];
        // Stored (x, z, -y): x -5..2, y -1..40, z -3..8.
        expectVec(f2.min, -5, -1, -3);
        expectVec(f2.max, 2, 40, 8);
        const Md2Frame& r = l.model->frames[region];
        expectVec(l.model->boundsMin, r.min.x, r.min.y, r.min.z);
        expectVec(l.model->boundsMax, r.max.x, r.max.y, r.max.z);
        expectVec(l.model->regionSize, r.max.x - r.min.x, r.max.y - r.min.y, r.max.z - r.min.z);
    }
}

TEST(Md2Loader, FrameWithoutVerticesKeepsTheSeedBox) {
    md2w::Model m = oneFrame(true, {});
    Loaded l(md2w::write(m), options());
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    expectVec(l.model->frames[0].min, 65535, 65535, 65535);
    expectVec(l.model->frames[0].max, -65535, -65535, -65535);
    // The box is inside out, with min above max, so the size is negative: -65535 - 65535 =
    // -131070. Code that divides by or scales with regionSize has to expect this for a model
    // without vertices.
    expectVec(l.model->regionSize, -131070, -131070, -131070);
}

// Frames whose every coordinate on an axis lies beyond the folds' seeds
// (65535 and -65535) get the box of their points, in both variants, for
// vertex counts that take every step of the decode (blocks of eight and four
// and single vertices).
TEST(Md2Loader, FrameBoxesHoldPointsBeyondTheSeeds) {
    struct Case {
        const char* name;
        bool compressed;
        std::array<float, 3> translate;  // file axes; scale 1
        // Stays 0 for the standard rows, whose coordinates must fit in a byte; those rows move
        // their points with translate instead.
        float fileOffset;  // added to every float-variant coordinate
    } cases[] = {
        {"standard, translated by 1e5", true, {{1e5f, -3e5f, 7e4f}}, 0},
        {"standard, translated by -1e7", true, {{-1e7f, 2e5f, -1e6f}}, 0},
        {"float, offset by 3e5", false, {{0, 0, 0}}, 3e5f},
        {"float, offset by -2e6", false, {{0, 0, 0}}, -2e6f},
    };
    // A fold that merely starts at the seeds goes wrong here: with x values from 1e5 upwards, min
    // would stay at 65535. The counts split as 1, 4 + 1, 8 + 4 + 1 and 3 * 8, so each block size
    // is taken, both alone and followed by a remainder.
    for (const Case& c : cases)
        for (int count : {1, 5, 13, 24}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " vertices");
            std::vector<md2w::Vertex> vertices;
            for (int v = 0; v < count; ++v) {
                // Whole numbers from 0 to 255 are valid in both variants. After the largest shift,
                // -1e7, they are still integers below 2^24 in size, which a float holds exactly,
                // so the box can be compared without a tolerance.
                const float b[3] = {static_cast<float>((v * 37) % 256), static_cast<float>((v * 91 + 5) % 256),
                                    static_cast<float>((v * 13 + 200) % 256)};
                vertices.push_back({b[0] + c.fileOffset, b[1] + c.fileOffset, b[2] + c.fileOffset, 0});
            }
            md2w::Model m = oneFrame(c.compressed, vertices);
            m.frames[0].translate = c.translate;
            Loaded l(md2w::write(m), options(c.compressed));
            ASSERT_EQ(l.status, MODEL_LOAD_OK);
            // The expected box starts from the first loaded point rather than from a constant, so
            // it has no seed that could hide a wrong result.
            vector3f lo = l.model->frames[0].vertices[0], hi = lo;
            for (int v = 0; v < count; ++v) {
                const vector3f& p = l.model->frames[0].vertices[v];
                lo = vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            expectVec(l.model->frames[0].min, lo.x, lo.y, lo.z);
            expectVec(l.model->frames[0].max, hi.x, hi.y, hi.z);
            expectVec(l.model->boundsMin, lo.x, lo.y, lo.z);
            expectVec(l.model->regionSize, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
        }
}

TEST(Md2Loader, FullWidthNamesAndIgnoredOffsets) {
    md2w::Model m = md2w::sampleModel();
    // A name that fills its field has no terminator in the file, so the loader has to supply one.
    // Skin names therefore take 65 bytes each in memory, and the second name starts at skins + 65.
    m.skins = {std::string(64, 's'), "second"};
    m.frames[0].name = std::string(16, 'f');
    // The sections are read one after the other from the cursor and the header's offsets are only
    // recorded. Negative or far too large offsets must not change where anything is read, which
    // the vertex check at the end confirms.
    m.offsets = std::array<int32_t, 6>{{-1, 999999, 0, 12, -40, 7}};
    Loaded l(md2w::write(m), options());
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    EXPECT_EQ(std::string(l.model->skins), std::string(64, 's'));
    EXPECT_STREQ(l.model->skins + 65, "second");
    EXPECT_EQ(std::string(l.model->frames[0].name), std::string(16, 'f'));
    EXPECT_EQ(l.model->offsetSkins, -1);
    EXPECT_EQ(l.model->offsetEnd, 7);
    expectVec(l.model->frames[1].vertices[2], 10, 22, -4);
}

TEST(Md2Loader, ShadowColoursOnlyWhenEnabled) {
    Loaded off(md2w::write(md2w::sampleModel()), options(true, false, false));
    EXPECT_EQ(off.model->shadowColors, nullptr);
    Loaded on(md2w::write(md2w::sampleModel()), options(true, false, true));
    EXPECT_NE(on.model->shadowColors, nullptr);
}

TEST(Md2Loader, RejectedFiles) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Setting a num
        // field changes the count in the header but not the data that follows, which is how a
        // count can promise more than the file holds.
        void (*edit)(md2w::Model&);
        int regionFrame;
        ModelLoadStatus status;
        Md2LoadSection section;  // where the load stops
    };
    const Case cases[] = {
        {"magic", [](md2w::Model& m) { m.ident = 0x32504448; }, 0, MODEL_LOAD_BAD_MAGIC, MD2_SECTION_HEADER},
        {"version 7", [](md2w::Model& m) { m.version = 7; }, 0, MODEL_LOAD_BAD_VERSION, MD2_SECTION_HEADER},
        {"version 9", [](md2w::Model& m) { m.version = 9; }, 0, MODEL_LOAD_BAD_VERSION, MD2_SECTION_HEADER},
        {"negative skins", [](md2w::Model& m) { m.numSkins = -1; }, 0, MODEL_LOAD_BAD_COUNT, MD2_SECTION_HEADER},
        {"negative vertices", [](md2w::Model& m) { m.numVertices = -4; }, 0, MODEL_LOAD_BAD_COUNT, MD2_SECTION_HEADER},
        {"negative texcoords", [](md2w::Model& m) { m.numTexCoords = INT32_MIN; }, 0, MODEL_LOAD_BAD_COUNT,
         MD2_SECTION_HEADER},
        {"negative triangles", [](md2w::Model& m) { m.numTriangles = -1; }, 0, MODEL_LOAD_BAD_COUNT,
         MD2_SECTION_HEADER},
        {"negative frames", [](md2w::Model& m) { m.numFrames = -2; }, 0, MODEL_LOAD_BAD_COUNT, MD2_SECTION_HEADER},
        {"skins past the end", [](md2w::Model& m) { m.numSkins = 1000; }, 0, MODEL_LOAD_TOO_SHORT, MD2_SECTION_SKINS},
        {"huge skins", [](md2w::Model& m) { m.numSkins = INT32_MAX; }, 0, MODEL_LOAD_TOO_SHORT, MD2_SECTION_SKINS},
        {"texcoords past the end", [](md2w::Model& m) { m.numTexCoords = 100; }, 0, MODEL_LOAD_TOO_SHORT,
         MD2_SECTION_TEX_COORDS},
        {"triangles past the end", [](md2w::Model& m) { m.numTriangles = INT32_MAX; }, 0, MODEL_LOAD_TOO_SHORT,
         MD2_SECTION_TRIANGLES},
        {"frames past the end", [](md2w::Model& m) { m.numFrames = 3; }, 0, MODEL_LOAD_TOO_SHORT, MD2_SECTION_FRAMES},
        {"huge frames and vertices",
         [](md2w::Model& m) {
             // The product of these two counts does not fit in 32 bits. The expected status is too
             // short rather than out of memory, so the size has to be compared with the bytes left
             // before anything is allocated, in arithmetic that does not wrap.
             m.numFrames = INT32_MAX;
             m.numVertices = INT32_MAX;
         },
         0, MODEL_LOAD_TOO_SHORT, MD2_SECTION_FRAMES},
        {"vertices past the end", [](md2w::Model& m) { m.numVertices = 5; }, 0, MODEL_LOAD_TOO_SHORT,
         MD2_SECTION_FRAMES},
        {"vertex index", [](md2w::Model& m) { m.triangles[1].vertex[2] = 4; }, 0, MODEL_LOAD_BAD_INDEX,
         MD2_SECTION_TRIANGLES},
        {"vertex index 0xFFFF", [](md2w::Model& m) { m.triangles[0].vertex[0] = 0xFFFF; }, 0, MODEL_LOAD_BAD_INDEX,
         MD2_SECTION_TRIANGLES},
        {"texcoord index", [](md2w::Model& m) { m.triangles[0].texCoord[1] = 4; }, 0, MODEL_LOAD_BAD_INDEX,
         MD2_SECTION_TRIANGLES},
        {"normal index 162", [](md2w::Model& m) { m.frames[1].vertices[3].normal = 162; }, 0, MODEL_LOAD_BAD_INDEX,
         MD2_SECTION_FRAMES},
        {"normal index 255", [](md2w::Model& m) { m.frames[0].vertices[0].normal = 255; }, 0, MODEL_LOAD_BAD_INDEX,
         MD2_SECTION_FRAMES},
        {"no frames",
         [](md2w::Model& m) {
             // The vertex count stays at 4 so that the triangles still pass their index check.
             // With a count of 0 the load would stop at the triangles and never reach the frames.
             m.frames.clear();
             m.numVertices = 4;
         },
         0, MODEL_LOAD_NO_FRAMES, MD2_SECTION_FRAMES},
        {"region frame -1", [](md2w::Model&) {}, -1, MODEL_LOAD_BAD_REGION_FRAME, MD2_SECTION_REGION},
        {"region frame = numFrames", [](md2w::Model&) {}, 2, MODEL_LOAD_BAD_REGION_FRAME, MD2_SECTION_REGION},
    };
    for (bool compressed : {true, false}) {
        for (const Case& c : cases) {
            md2w::Model m = md2w::sampleModel(compressed);
            c.edit(m);
            Loaded l(md2w::write(m), options(compressed, false, true, c.regionFrame));
            EXPECT_EQ(l.status, c.status)
                << c.what << " compressed " << compressed << ": " << modelLoadStatusName(l.status);
            EXPECT_EQ(l.model->loadReport.status, c.status) << c.what;
            // The section tells apart cases with the same status: a bad index can come from the
            // triangles or from a frame's normals.
            EXPECT_EQ(l.model->loadReport.section, c.section)
                << c.what << " compressed " << compressed << ": " << md2LoadSectionName(l.model->loadReport.section);
        }
    }
    // Fewer bytes than a magic, a version or a header.
    for (size_t n : {0, 3, 7, 67}) {
        std::vector<uint8_t> bytes = md2w::write(md2w::sampleModel());
        // The ident and version take 4 bytes each and the whole header takes 68, so 3, 7 and 67
        // each end one byte short of a boundary.
        bytes.resize(n);
        Loaded l(bytes, options());
        EXPECT_EQ(l.status, MODEL_LOAD_TOO_SHORT) << n;
        EXPECT_EQ(l.model->loadReport.section, MD2_SECTION_HEADER) << n;
    }
}

// Memory running out at each allocation of a load in turn: the load reports
// it with the section it was in, the record releases cleanly, and once every
// allocation succeeds the load does too and reports no section.
TEST(Md2Loader, OutOfMemoryAtEveryAllocation) {
    const std::vector<uint8_t> bytes = md2w::write(md2w::sampleModel());
    std::vector<int32_t> sections;
    // Each round lets one more allocation succeed, and the loop ends at the first load that goes
    // through.
    for (int64_t n = 0;; ++n) {
        // Declared before the record and so destroyed after it, which keeps the allocator alive
        // while the record is released.
        TestAllocator memory;
        // The extra 1 lets the record itself be allocated even at n = 0, so there is always a
        // loadReport to read. At n = 0 the skins are the first to fail.
        memory.failAfter = n + 1;  // the record, then n arrays
        // Shadow colours are switched on so that their array is among the allocations that fail.
        Md2LoadOptions o = options(true, false, true);
        o.allocator = memory.get();
        Loaded l(bytes, o);
        if (l.status == MODEL_LOAD_OK) {
            EXPECT_EQ(l.model->loadReport.status, MODEL_LOAD_OK);
            EXPECT_EQ(l.model->loadReport.section, MD2_SECTION_NONE);
            break;
        }
        ASSERT_EQ(l.status, MODEL_LOAD_OUT_OF_MEMORY) << n;
        // Ends the test if the load never succeeds, since the loop has no other limit.
        ASSERT_LT(n, 100);
        sections.push_back(l.model->loadReport.section);
    }
    // skins, texture coordinates, triangles, the frame array and the one
    // block of every frame's positions and normals, then the current-frame
    // arrays, the corner texture coordinates and the shadow colours.
    const std::vector<int32_t> expected = {MD2_SECTION_SKINS,   MD2_SECTION_TEX_COORDS, MD2_SECTION_TRIANGLES,
                                           MD2_SECTION_FRAMES,  MD2_SECTION_FRAMES,     MD2_SECTION_BUFFERS,
                                           MD2_SECTION_BUFFERS, MD2_SECTION_BUFFERS,    MD2_SECTION_BUFFERS};
    // The list has nine entries, so the load succeeds at n = 9. Adding, merging or reordering
    // allocations in the loader means updating it.
    EXPECT_EQ(sections, expected);
    EXPECT_STREQ(md2LoadSectionName(MD2_SECTION_TEX_COORDS), "texture coordinates");
    EXPECT_STREQ(modelLoadStatusName(MODEL_LOAD_OUT_OF_MEMORY), "out of memory");
}

TEST(Md2Loader, RejectedVersionKeepsOnlyIdentAndVersion) {
    md2w::Model m = md2w::sampleModel();
    m.version = 9;
    Loaded l(md2w::write(m), options());
    EXPECT_EQ(l.status, MODEL_LOAD_BAD_VERSION);
    EXPECT_EQ(l.model->ident, 0x32504449);
    EXPECT_EQ(l.model->version, 9);
    // The file itself has two frames, so 0 shows that the header's counts are not stored once the
    // version has been refused.
    EXPECT_EQ(l.model->numFrames, 0);
    EXPECT_EQ(l.model->frames, nullptr);
}

// Every prefix that ends before the end of the last frame is rejected as too
// short, in both variants, each from an exactly sized buffer; the full file
// and the file with trailing bytes load.
TEST(Md2Loader, TruncationSweep) {
    for (bool compressed : {true, false}) {
        md2w::Model m = md2w::sampleModel(compressed);
        m.trailing = {1, 2, 3, 4, 5};
        md2w::Layout at;
        const std::vector<uint8_t> bytes = md2w::write(m, &at);
        for (size_t n = 0; n < bytes.size(); ++n) {
            // Copying the prefix into its own buffer puts its end at the end of an allocation,
            // where a memory checker can notice a read past it. A shortened size over the full
            // array would hide such a read.
            std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
            Loaded l(prefix, options(compressed, false, true, 1));
            // Prefixes that end exactly at the last frame or inside the five trailing bytes are
            // complete models and must load.
            if (n < at.end)
                EXPECT_EQ(l.status, MODEL_LOAD_TOO_SHORT) << n << ": " << modelLoadStatusName(l.status);
            else
                EXPECT_EQ(l.status, MODEL_LOAD_OK) << n;
        }
    }
}

// A record of a file rejected halfway through its frames is only meant to be
// released; the per-frame calls leave it and the outputs alone meanwhile.
TEST(Md2Loader, RejectedRecordIsInertForPerFrameCalls) {
    md2w::Model m = md2w::sampleModel(false);
    // The copy is made before frame 1 is damaged, so frame 2 is valid in the file and remains
    // undecoded only because the load stops at frame 1.
    m.frames.push_back(m.frames[1]);
    m.frames[1].vertices[2].normal = 170;
    Loaded l(md2w::write(m), options(false, false, true));
    ASSERT_EQ(l.status, MODEL_LOAD_BAD_INDEX);
    ASSERT_EQ(l.model->frames[2].vertices, nullptr);
    EXPECT_EQ(md2FramesDecoded(l.model), 0);
    std::vector<float> out(18, -7.0f);
    // With the flag clear the fill would return early and prove nothing. Frame 2 is selected
    // because its vertices pointer is null, so a fill that went ahead would read through it.
    l.model->dirtFlag = 1;
    l.model->currentFrame = 2.0f;
    md2FillFrame(l.model, 1, 0.0f, 0.0f, out.data(), out.data());
    const Md2FitOptions fit = {1, 1, 1, 1, 1.0f, 1.0f, 1.0f};
    md2FillFitFrame(l.model, &fit, out.data(), out.data(), out.data(), out.data());
    EXPECT_EQ(out[0], -7.0f);
    md2WriteRegionVertices(l.model, out.data());
    // Unlike the two fills, this call does write to its output: the first value changes from -7 to
    // 0.
    EXPECT_EQ(out[0], 0.0f);
    // These two calls have no result to compare; the test is that they return without reading the
    // undecoded frames.
    md2ChooseKeyVertex(l.model, 0);
    md2FindKeyPosition(l.model, 0.5f);
    int32_t index = 3;
    // This is the starting value of the minimum search, the same answer as for a model without
    // vertices.
    EXPECT_EQ(md2FindMinCoordinate(l.model, 2.0f, 0, &index), 65535.0f);
    EXPECT_EQ(md2FindFrame(l.model, 0, 0, 1.0f), 0.0f);
}

// The load steps called on their own, as a native caller may: each checks its
// section against the bytes left before it allocates, and a rejected triangle
// leaves no index outside the arrays for the buffer builders that follow.
TEST(Md2Loader, LoadStepsOnTheirOwnCheckTheirSections) {
    md2w::Model src = md2w::sampleModel();
    src.triangles[1].vertex[2] = 4;  // only 4 vertices
    const std::vector<uint8_t> bytes = md2w::write(src);
    // The record starts zeroed, so pointers that no step has set are null when md2ReleaseModelData
    // runs on it below.
    Md2Model* m = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    // The steps take no position or length argument. They share the byte reader's size and cursor,
    // so both must be set first, and the cursor starts at 8, behind the ident and version.
    setDataSize(static_cast<int32_t>(bytes.size()));
    setPosition(8);
    ASSERT_EQ(loadMdHeader(m, bytes.data()), 1);
    // The order matters: the header supplies the counts, and each step begins where the previous
    // one left the cursor.
    EXPECT_EQ(loadMdSkin(m, bytes.data()), 1);
    EXPECT_EQ(loadMdTexCoord(m, bytes.data(), 1), 1);
    EXPECT_EQ(loadMdTriangles(m, bytes.data()), 0);
    // The loop covers the rejected triangle as well, since initMdTexCoordBuffer goes on to use
    // these indices to look up texture coordinates.
    for (int i = 0; i < m->numTriangles; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT(m->triangles[i].vertexIndex[k], m->numVertices) << i << " " << k;
            EXPECT_LT(m->triangles[i].texCoordIndex[k], m->numTexCoords) << i << " " << k;
        }
    }
    EXPECT_EQ(initMdTexCoordBuffer(m), 1);
    md2ReleaseModelData(m);

    // Sections longer than the bytes left: 0, and nothing is allocated.
    const int32_t end = static_cast<int32_t>(bytes.size()) - 8;
    Md2Model s;
    std::memset(&s, 0, sizeof s);
    s.numSkins = 1;
    // Leaves 8 bytes, too few for a 64-byte skin name or for three texture coordinates of 4 bytes
    // each. The cursor is set again before each step because a step may move it.
    setPosition(end);
    EXPECT_EQ(loadMdSkin(&s, bytes.data()), 0);
    EXPECT_EQ(s.skins, nullptr);
    s.numTexCoords = 3;
    setPosition(end);
    EXPECT_EQ(loadMdTexCoord(&s, bytes.data(), 1), 0);
    EXPECT_EQ(s.texCoords, nullptr);
    s.numTriangles = 1000;
    setPosition(end);
    EXPECT_EQ(loadMdTriangles(&s, bytes.data()), 0);
    EXPECT_EQ(s.triangles, nullptr);
    // The vertex count is still 0, but each frame has 40 bytes of scale, translation and name, so
    // 1000 frames cannot fit either.
    s.numFrames = 1000;
    setPosition(end);
    EXPECT_EQ(loadMdFrames(&s, bytes.data(), 1, 0, 0), 0);
    EXPECT_EQ(s.frames, nullptr);
    // A negative vertex count neither allocates nor moves the cursor back.
    s.numFrames = 1;
    // The count needs a check of its own: at 4 bytes per vertex, a frame would come to 40 - 20 =
    // 20 bytes, a positive size that a comparison with the bytes left would accept.
    s.numVertices = -5;
    setPosition(68);
    EXPECT_EQ(loadMdFrames(&s, bytes.data(), 1, 0, 0), 0);
    EXPECT_EQ(s.frames, nullptr);
    EXPECT_GE(getPosition(), 68);
}

TEST(Md2Loader, StepsReportNullPointers) {
    Md2Model m;
    std::memset(&m, 0, sizeof m);
    // Gives the first call a valid data pointer, so that the missing model is the only reason for
    // it to fail.
    const uint8_t byte = 0;
    EXPECT_EQ(loadMdHeader(nullptr, &byte), 0);
    EXPECT_EQ(loadMdHeader(&m, nullptr), 0);
    // The counts in m are all 0, so there is nothing to read, yet a null data pointer is still
    // reported as a failure.
    EXPECT_EQ(loadMdSkin(&m, nullptr), 0);
    EXPECT_EQ(loadMdTexCoord(&m, nullptr, 1), 0);
    EXPECT_EQ(loadMdTriangles(&m, nullptr), 0);
    EXPECT_EQ(loadMdFrames(&m, nullptr, 1, 0, 0), 0);
    EXPECT_EQ(initMdTexCoordBuffer(nullptr), 0);
    EXPECT_EQ(initMdShadowColorBuffer(nullptr, 1), 0);
    // Shadow colours that are switched off count as success: the step returns 1 and leaves the
    // pointer null. Callers must not take the null pointer for an error.
    EXPECT_EQ(initMdShadowColorBuffer(&m, 0), 1);
    EXPECT_EQ(m.shadowColors, nullptr);
}

}  // namespace
