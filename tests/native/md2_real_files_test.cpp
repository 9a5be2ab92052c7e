// SPDX-License-Identifier: Apache-2.0
// The MD2 files of assimp-testmodels: they load with the first and the last
// frame as region frame, and frame 0 agrees with a decode written here from the
// raw bytes and the header's own section offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "support/md2_normals_file.h"
#include "support/model_files.h"

namespace {

// Reads each model into one byte vector that serves both the loader and the small field readers
// below, so the two decodes start from the same input. The parameterised test runs once per model
// name and loads the model once per region frame, then walks the frame, triangle and texture
// sections by offset. Floats are compared exactly, so the arithmetic here must round just as the
// loader's does. A file that cannot be opened yields an empty vector, which the size check in the
// test stops.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copying with memcpy allows offsets of any alignment. The caller must keep at + 4 within the
// buffer.
int32_t i32(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], 4);  // the test hosts are little-endian
    return v;
}
float f32(const std::vector<uint8_t>& b, size_t at) {
    float v;
    std::memcpy(&v, &b[at], 4);
    return v;
}
int16_t s16(const std::vector<uint8_t>& b, size_t at) {
    int16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
}
// Unsigned, so indices above 32767 stay positive; texture coordinates go through s16 because they
// may be negative.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
}

class Md2RealFile : public ::testing::TestWithParam<const char*> {};

TEST_P(Md2RealFile, LoadsAndFrameZeroMatchesTheRawBytes) {
    const std::string path = std::string(MODEL_SYSTEM_MODELS) + "/MD2/" + GetParam() + ".md2";
    MODEL_SKIP_IF_MISSING(path);
    const std::vector<uint8_t> b = readFile(path);
    // The MD2 header is 17 four-byte fields, 68 bytes, so the header reads below stay inside the
    // buffer.
    ASSERT_GT(b.size(), 68u) << GetParam();
    const int32_t skinW = i32(b, 8), skinH = i32(b, 12), numVertices = i32(b, 24), numTexCoords = i32(b, 28),
                  numTriangles = i32(b, 32), numFrames = i32(b, 40), offTex = i32(b, 48), offTris = i32(b, 52),
                  offFrames = i32(b, 56);
    const std::vector<std::array<float, 3>> table = md2normals::read();
    ASSERT_EQ(table.size(), 162u) << md2normals::kProjectFile;

    // With a single frame both passes use region 0. Repeating the frame 0 checks shows that the
    // region choice leaves the decoded vertices alone.
    for (int region : {0, numFrames - 1}) {
        md2t::Loaded l(b, md2t::options(true, false, true, region));
        ASSERT_EQ(l.status, MODEL_LOAD_OK) << GetParam() << ": " << modelLoadStatusName(l.status);
        const Md2Model& m = *l.model;
        ASSERT_EQ(m.numVertices, numVertices);
        ASSERT_EQ(m.numTriangles, numTriangles);
        ASSERT_EQ(m.numFrames, numFrames);
        EXPECT_EQ(m.boundsMin.y, m.frames[region].min.y);
        EXPECT_EQ(m.regionSize.x, m.frames[region].max.x - m.frames[region].min.x);

        // Frame 0: position = translate + scale * byte in file axes, stored
        // as (X, Z, -Y); normal (nx, ny, nz) stored as (nx, nz, ny).
        float scale[3], translate[3];
        // A frame starts with 12 bytes of scale, 12 of translate and a 16-byte name, which puts
        // its first vertex at offset 40.
        for (int k = 0; k < 3; ++k) {
            scale[k] = f32(b, offFrames + 4 * k);
            translate[k] = f32(b, offFrames + 12 + 4 * k);
        }
        // Inverted start values let the first vertex replace both bounds.
        float lo[3] = {65535, 65535, 65535}, hi[3] = {-65535, -65535, -65535};
        for (int v = 0; v < numVertices; ++v) {
            // Four bytes per vertex, three for position and one normal index: vertex 2 starts at
            // offFrames + 48.
            const size_t at = offFrames + 40 + 4 * static_cast<size_t>(v);
            float file[3];
            for (int k = 0; k < 3; ++k) file[k] = translate[k] + scale[k] * static_cast<float>(b[at + k]);
            const float stored[3] = {file[0], file[2], -file[1]};
            const vector3f& p = m.frames[0].vertices[v];
            ASSERT_EQ(p.x, stored[0]) << v;
            ASSERT_EQ(p.y, stored[1]) << v;
            ASSERT_EQ(p.z, stored[2]) << v;
            const std::array<float, 3>& n = table.at(b[at + 3]);
            const vector3f& q = m.frames[0].normals[v];
            ASSERT_EQ(q.x, n[0]) << v;
            ASSERT_EQ(q.y, n[2]) << v;
            ASSERT_EQ(q.z, n[1]) << v;
            for (int k = 0; k < 3; ++k) {
                // Bounds are taken after the axis change, so the smallest stored z comes from the
                // largest file y.
                lo[k] = std::min(lo[k], stored[k]);
                hi[k] = std::max(hi[k], stored[k]);
            }
        }
        EXPECT_EQ(m.frames[0].min.x, lo[0]);
        EXPECT_EQ(m.frames[0].min.y, lo[1]);
        EXPECT_EQ(m.frames[0].max.z, hi[2]);

        // Per-corner texture coordinates: s / skin width, t / skin height of
        // the triangle's texture-coordinate indices.
        for (int t = 0; t < numTriangles; ++t) {
            for (int k = 0; k < 3; ++k) {
                // A triangle is 12 bytes, three vertex indices and then three texture indices. For
                // t = 2, k = 1 the offset is 24 + 6 + 2 = 32.
                const int index = u16(b, offTris + 12 * t + 6 + 2 * k);
                ASSERT_LT(index, numTexCoords);
                const float u = static_cast<float>(s16(b, offTex + 4 * index)) / static_cast<float>(skinW);
                const float w = static_cast<float>(s16(b, offTex + 4 * index + 2)) / static_cast<float>(skinH);
                ASSERT_EQ(m.triangleTexCoords[6 * t + 2 * k], u) << t;
                ASSERT_EQ(m.triangleTexCoords[6 * t + 2 * k + 1], w) << t;
            }
        }

        // The fill at frame 0 writes corner positions in triangle order.
        std::vector<float> vertex(9 * static_cast<size_t>(numTriangles));
        md2FillFrame(l.model, 0, 0.0f, 0.0f, vertex.data(), nullptr);
        for (int k = 0; k < 3; ++k) {
            // Checking the last triangle exposes a wrong stride or order: with 10 triangles its
            // corners start at float 81.
            const int v = u16(b, offTris + 12 * (numTriangles - 1) + 2 * k);
            EXPECT_EQ(vertex[9 * (numTriangles - 1) + 3 * k], m.frames[0].vertices[v].x);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, Md2RealFile, ::testing::Values("faerie", "sydney"));

}  // namespace
