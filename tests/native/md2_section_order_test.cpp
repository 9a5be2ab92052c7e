// SPDX-License-Identifier: Apache-2.0
// MD2 files whose sections lie in another order than the usual one (skins,
// texture coordinates, triangles, frames, GL commands), with the header's
// offsets saying where: they load exactly as the same content in the usual
// order. Offsets that do not describe the sections are not followed.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "io/byte_reader.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "support/md2_loaded.h"
#include "support/model_files.h"
#include "testing/files.h"
#include "testing/md2_writer.h"

namespace {

using md2t::Loaded;
using md2t::options;

int32_t i32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                                static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// The sections of a file in the usual order, by the header's counts: skins,
// texture coordinates, triangles, frames, GL commands.
enum Section { kSkins, kTexCoords, kTriangles, kFrames, kGlCommands };

std::array<std::vector<uint8_t>, 5> sectionsOf(const std::vector<uint8_t>& file, bool compressed) {
    const int64_t sizes[5] = {64LL * i32(file, 20), (compressed ? 4LL : 8LL) * i32(file, 28), 12LL * i32(file, 32),
                              static_cast<int64_t>(i32(file, 16)) * i32(file, 40), 4LL * i32(file, 36)};
    std::array<std::vector<uint8_t>, 5> out;
    size_t at = 68;
    for (int s = 0; s < 5; ++s) {
        out[s].assign(file.begin() + at, file.begin() + at + sizes[s]);
        at += sizes[s];
    }
    return out;
}

// The same content with its sections in `order`, the header's offsets (and
// end) saying where each one is.
std::vector<uint8_t> reordered(const std::vector<uint8_t>& file, bool compressed, const std::array<Section, 5>& order) {
    const std::array<std::vector<uint8_t>, 5> sections = sectionsOf(file, compressed);
    std::vector<uint8_t> out(file.begin(), file.begin() + 68);
    const size_t offsetField[5] = {44, 48, 52, 56, 60};
    for (Section s : order) {
        put32(out, offsetField[s], static_cast<int32_t>(out.size()));
        out.insert(out.end(), sections[s].begin(), sections[s].end());
    }
    put32(out, 64, static_cast<int32_t>(out.size()));
    return out;
}

// A written file with `words` GL command words after its frames.
std::vector<uint8_t> withGlCommands(md2w::Model m, int32_t words) {
    m.numGlCommands = words;
    m.trailing.assign(4 * static_cast<size_t>(words), 0x5A);
    return md2w::write(m);
}

// Every value the load decodes, the same in both records.
void expectSameRecord(const Md2Model& a, const Md2Model& b) {
    ASSERT_EQ(a.numFrames, b.numFrames);
    ASSERT_EQ(a.numVertices, b.numVertices);
    ASSERT_EQ(a.numTriangles, b.numTriangles);
    ASSERT_EQ(a.numSkins, b.numSkins);
    ASSERT_EQ(a.numTexCoords, b.numTexCoords);
    EXPECT_EQ(0, std::memcmp(a.skins, b.skins, 65 * static_cast<size_t>(a.numSkins)));
    EXPECT_EQ(0, std::memcmp(a.texCoords, b.texCoords, sizeof(Md2TexCoord) * a.numTexCoords));
    EXPECT_EQ(0, std::memcmp(a.triangles, b.triangles, sizeof(Md2Triangle) * a.numTriangles));
    EXPECT_EQ(0, std::memcmp(a.triangleTexCoords, b.triangleTexCoords, 6 * sizeof(float) * a.numTriangles));
    for (int f = 0; f < a.numFrames; ++f) {
        const Md2Frame &x = a.frames[f], &y = b.frames[f];
        ASSERT_EQ(0, std::memcmp(x.name, y.name, sizeof x.name)) << f;
        ASSERT_EQ(0, std::memcmp(x.vertices, y.vertices, sizeof(vector3f) * a.numVertices)) << f;
        ASSERT_EQ(0, std::memcmp(x.normals, y.normals, sizeof(vector3f) * a.numVertices)) << f;
        ASSERT_EQ(0, std::memcmp(&x.min, &y.min, sizeof x.min)) << f;
        ASSERT_EQ(0, std::memcmp(&x.max, &y.max, sizeof x.max)) << f;
    }
    EXPECT_EQ(0, std::memcmp(&a.boundsMin, &b.boundsMin, sizeof a.boundsMin));
    EXPECT_EQ(0, std::memcmp(&a.boundsMax, &b.boundsMax, sizeof a.boundsMax));
    EXPECT_EQ(0, std::memcmp(&a.regionSize, &b.regionSize, sizeof a.regionSize));
}

const std::array<Section, 5> kOrders[] = {
    {{kSkins, kTexCoords, kTriangles, kGlCommands, kFrames}},  // GL commands before the frames
    {{kFrames, kSkins, kTexCoords, kTriangles, kGlCommands}},  // frames first
    {{kGlCommands, kFrames, kTriangles, kTexCoords, kSkins}},  // every section moved
};

TEST(Md2SectionOrder, SydneyInAnyOrderLoadsAsTheOriginal) {
    const std::string path = std::string(MODEL_SYSTEM_MODELS) + "/MD2/sydney.md2";
    MODEL_SKIP_IF_MISSING(path);
    const std::vector<uint8_t> file = testfiles::readFile(path);
    for (int region : {0, 197}) {
        Loaded original(file, options(true, true, true, region));
        ASSERT_EQ(original.status, MODEL_LOAD_OK);
        for (const auto& order : kOrders) {
            const std::vector<uint8_t> moved = reordered(file, true, order);
            ASSERT_EQ(moved.size(), file.size());
            ASSERT_NE(moved, file);
            Loaded l(moved, options(true, true, true, region));
            ASSERT_EQ(l.status, MODEL_LOAD_OK)
                << modelLoadStatusName(l.status) << " in section " << md2LoadSectionName(l.model->loadReport.section);
            expectSameRecord(*original.model, *l.model);
            EXPECT_EQ(0, std::memcmp(original.model->shadowColors, l.model->shadowColors,
                                     12 * sizeof(float) * original.model->numTriangles));
        }
    }
}

TEST(Md2SectionOrder, ASmallFileInAnyOrderLoadsAsTheOriginal) {
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "standard" : "float variant");
        md2w::Model m = md2w::sampleModel(compressed);
        m.skins = {"skin.pcx", "second.pcx"};
        const std::vector<uint8_t> file = withGlCommands(m, 7);
        Loaded original(file, options(compressed));
        ASSERT_EQ(original.status, MODEL_LOAD_OK);
        bool moving = false;  // some frame position is not 0
        for (int v = 0; v < original.model->numVertices; ++v)
            moving = moving || original.model->frames[1].vertices[v].y != 0.0f;
        ASSERT_TRUE(moving);
        for (const auto& order : kOrders) {
            Loaded l(reordered(file, compressed, order), options(compressed));
            ASSERT_EQ(l.status, MODEL_LOAD_OK) << modelLoadStatusName(l.status);
            expectSameRecord(*original.model, *l.model);
        }
    }
}

// Offsets that do not describe the sections (outside the file, inside the
// header, too little room for their counts, overlapping) are not followed:
// the sections are read back to back from the header's end, as in a file
// whose offsets are zero.
TEST(Md2SectionOrder, OffsetsThatDoNotDescribeTheSectionsAreNotFollowed) {
    md2w::Model m = md2w::sampleModel(true);
    m.skins = {"skin.pcx"};
    md2w::Layout at;
    md2w::write(m, &at);
    const int32_t skins = static_cast<int32_t>(at.skinsOffset), tex = static_cast<int32_t>(at.texCoordsOffset),
                  tris = static_cast<int32_t>(at.trianglesOffset), frames = static_cast<int32_t>(at.framesOffset),
                  end = static_cast<int32_t>(at.end);
    const std::array<int32_t, 6> bad[] = {
        {{0, 0, 0, 0, 0, 0}},
        {{skins, tex, tris, end, end, end}},  // frames past the end of the file
        {{skins, tex, tris, frames + 1, end, end}},  // frames one byte short
        {{skins, tex, tris, -frames, end, end}},
        {{8, tex, tris, frames, end, end}},  // skins inside the header
        {{skins, skins, tris, frames, end, end}},  // texture coordinates over the skins
        {{skins, tex, tris, tris + 4, end, end}},  // frames over the triangles
    };
    Loaded plain(md2w::write(m), options(true));
    ASSERT_EQ(plain.status, MODEL_LOAD_OK);
    for (const auto& offsets : bad) {
        m.offsets = offsets;
        Loaded l(md2w::write(m), options(true));
        ASSERT_EQ(l.status, MODEL_LOAD_OK) << offsets[3];
        expectSameRecord(*plain.model, *l.model);
    }
}

// The exported load steps keep reading at the thread's cursor, and a whole
// load leaves that cursor where it stopped: after the last section it read.
TEST(Md2SectionOrder, ALoadLeavesTheThreadsCursorAfterTheFrames) {
    md2w::Model m = md2w::sampleModel(true);
    md2w::Layout at;
    const std::vector<uint8_t> file = withGlCommands(m, 3);
    md2w::write(m, &at);
    Loaded l(file, options(true));
    ASSERT_EQ(l.status, MODEL_LOAD_OK);
    EXPECT_EQ(getPosition(), static_cast<int32_t>(at.end));
    EXPECT_EQ(getDataSize(), static_cast<int32_t>(file.size()));
    EXPECT_EQ(readOverrun(), 0);
}

}  // namespace
