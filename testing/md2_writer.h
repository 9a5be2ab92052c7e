// SPDX-License-Identifier: Apache-2.0
// Test-side MD2 writer: assembles the bytes of an MD2 file (standard or float
// variant) from a plain description, so that a test states only the fields it
// is about.
//
// Usage:
//
//   #include "testing/md2_writer.h"
//
//   md2w::Model m = md2w::sampleModel();          // 2 frames, 4 vertices, 2 triangles
//   m.frames[1].vertices[0].normal = 161;         // change what the test is about
//   md2w::Layout at;
//   std::vector<uint8_t> bytes = md2w::write(m, &at);
//   // at.framesOffset: byte offset of the first frame; at.frameSize: bytes per frame
//
// Layout written, little-endian, sections back to back after the 68-byte
// header: skins (64 bytes each), texture coordinates, triangles (12 bytes
// each), frames, then `trailing` (stands for GL commands or anything else).
//   - compressed true (standard variant): a texture coordinate is two int16
//     (s, t, cast from the floats), a vertex is three unsigned bytes (x, y, z,
//     cast from the floats, so give values 0..255) and a normal-index byte;
//     the loader decodes translate + scale * byte.
//   - compressed false (float variant): a texture coordinate is two floats, a
//     vertex three floats and a normal-index byte (13 bytes); scale and
//     translate are still written (and ignored by the loader).
// Positions are in the file's own axes (Z up), exactly as stored.
//
// Odd values: every header count has a std::optional override written instead
// of the real number of entries (the entries are still written as listed);
// `ident`, `version`, `skinWidth`, `skinHeight` are written as given; the six
// offsets are the true section offsets unless `offsets` is set. numVertices
// defaults to the vertex count of frame 0 (0 without frames); every frame
// writes the vertices it lists. Names are cut to their width (64 or 16); a
// name of exactly the width is written without a terminating 0.
#ifndef MODEL_TESTING_MD2_WRITER_H
#define MODEL_TESTING_MD2_WRITER_H

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace md2w {

struct TexCoord {
    float s = 0, t = 0;  // standard variant: written as int16 values
};

struct Triangle {
    std::array<uint16_t, 3> vertex{{0, 0, 0}};
    std::array<uint16_t, 3> texCoord{{0, 0, 0}};
};

struct Vertex {
    float x = 0, y = 0, z = 0;  // standard variant: written as unsigned bytes
    uint8_t normal = 0;  // index into the 162-entry normal table
};

struct Frame {
    std::array<float, 3> scale{{1, 1, 1}};
    std::array<float, 3> translate{{0, 0, 0}};
    std::string name = "frame";
    std::vector<Vertex> vertices;
};

struct Model {
    bool compressed = true;
    int32_t ident = 0x32504449;  // "IDP2"
    int32_t version = 8;
    int32_t skinWidth = 64, skinHeight = 32;
    std::vector<std::string> skins;
    std::vector<TexCoord> texCoords;
    std::vector<Triangle> triangles;
    std::vector<Frame> frames;
    std::vector<uint8_t> trailing;
    // Header overrides (written instead of the real values when set).
    std::optional<int32_t> numSkins, numVertices, numTexCoords, numTriangles, numGlCommands, numFrames, frameSize;
    std::optional<std::array<int32_t, 6>> offsets;  // skins, st, tris, frames, glcmds, end
};

// Byte offsets of the sections of a written file.
struct Layout {
    size_t skinsOffset = 0, texCoordsOffset = 0, trianglesOffset = 0, framesOffset = 0;
    size_t frameSize = 0;  // bytes of one frame as written (40 + vertices * entry size)
    size_t end = 0;  // end of the last frame (trailing bytes follow)
};

inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putInt(std::vector<uint8_t>& b, int32_t v) { put32(b, static_cast<uint32_t>(v)); }
inline void putFloat(std::vector<uint8_t>& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
}
inline void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void putName(std::vector<uint8_t>& b, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

inline std::vector<uint8_t> write(const Model& m, Layout* layout = nullptr) {
    const int32_t nv =
        m.numVertices ? *m.numVertices : (m.frames.empty() ? 0 : static_cast<int32_t>(m.frames[0].vertices.size()));
    const size_t vertexBytes = m.compressed ? 4 : 13;
    const size_t texBytes = m.compressed ? 4 : 8;
    Layout at;
    at.skinsOffset = 68;
    at.texCoordsOffset = at.skinsOffset + 64 * m.skins.size();
    at.trianglesOffset = at.texCoordsOffset + texBytes * m.texCoords.size();
    at.framesOffset = at.trianglesOffset + 12 * m.triangles.size();
    at.frameSize =
        40 + vertexBytes * (m.frames.empty() ? static_cast<size_t>(nv < 0 ? 0 : nv) : m.frames[0].vertices.size());
    size_t end = at.framesOffset;
    for (const Frame& f : m.frames) end += 40 + vertexBytes * f.vertices.size();
    at.end = end;

    std::vector<uint8_t> b;
    putInt(b, m.ident);
    putInt(b, m.version);
    putInt(b, m.skinWidth);
    putInt(b, m.skinHeight);
    putInt(b, m.frameSize ? *m.frameSize : static_cast<int32_t>(at.frameSize));
    putInt(b, m.numSkins ? *m.numSkins : static_cast<int32_t>(m.skins.size()));
    putInt(b, nv);
    putInt(b, m.numTexCoords ? *m.numTexCoords : static_cast<int32_t>(m.texCoords.size()));
    putInt(b, m.numTriangles ? *m.numTriangles : static_cast<int32_t>(m.triangles.size()));
    putInt(b, m.numGlCommands ? *m.numGlCommands : 0);
    putInt(b, m.numFrames ? *m.numFrames : static_cast<int32_t>(m.frames.size()));
    std::array<int32_t, 6> offsets = {{static_cast<int32_t>(at.skinsOffset), static_cast<int32_t>(at.texCoordsOffset),
                                       static_cast<int32_t>(at.trianglesOffset), static_cast<int32_t>(at.framesOffset),
                                       static_cast<int32_t>(at.end), static_cast<int32_t>(at.end + m.trailing.size())}};
    if (m.offsets) offsets = *m.offsets;
    for (int32_t o : offsets) putInt(b, o);

    for (const std::string& s : m.skins) putName(b, s, 64);
    for (const TexCoord& t : m.texCoords) {
        if (m.compressed) {
            put16(b, static_cast<uint16_t>(static_cast<int16_t>(t.s)));
            put16(b, static_cast<uint16_t>(static_cast<int16_t>(t.t)));
        } else {
            putFloat(b, t.s);
            putFloat(b, t.t);
        }
    }
    for (const Triangle& t : m.triangles) {
        for (uint16_t v : t.vertex) put16(b, v);
        for (uint16_t v : t.texCoord) put16(b, v);
    }
    for (const Frame& f : m.frames) {
        for (float v : f.scale) putFloat(b, v);
        for (float v : f.translate) putFloat(b, v);
        putName(b, f.name, 16);
        for (const Vertex& v : f.vertices) {
            if (m.compressed) {
                b.push_back(static_cast<uint8_t>(v.x));
                b.push_back(static_cast<uint8_t>(v.y));
                b.push_back(static_cast<uint8_t>(v.z));
            } else {
                putFloat(b, v.x);
                putFloat(b, v.y);
                putFloat(b, v.z);
            }
            b.push_back(v.normal);
        }
    }
    b.insert(b.end(), m.trailing.begin(), m.trailing.end());
    if (layout) *layout = at;
    return b;
}

// A small complete model: one skin, 4 texture coordinates, 4 vertices, 2
// triangles (0, 1, 2) and (0, 2, 3), 2 frames ("stand0", "stand1"). Frame 0
// has scale 1, translate 0 and vertex bytes (0,0,0), (10,0,0), (10,0,20),
// (0,0,20) (a 10 x 20 quad standing in the file's x-z plane); frame 1 moves
// every vertex by +4 in file y and +2 in file z through its translate.
inline Model sampleModel(bool compressed = true) {
    Model m;
    m.compressed = compressed;
    m.skins = {"skin.pcx"};
    m.texCoords = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    if (!compressed) m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.triangles = {{{{0, 1, 2}}, {{0, 1, 2}}}, {{{0, 2, 3}}, {{0, 2, 3}}}};
    Frame f0;
    f0.name = "stand0";
    f0.vertices = {{0, 0, 0, 5}, {10, 0, 0, 0}, {10, 0, 20, 6}, {0, 0, 20, 161}};
    Frame f1 = f0;
    f1.name = "stand1";
    f1.translate = {{0, 4, 2}};
    if (!compressed) {
        for (Vertex& v : f1.vertices) {
            v.y += 4;
            v.z += 2;
        }
    }
    m.frames = {f0, f1};
    return m;
}

}  // namespace md2w

#endif
