// SPDX-License-Identifier: Apache-2.0
// Models for the comparison benchmarks and the fast-path identity tests:
// the files read from disk, Wuson.ms3d with a generated skeleton, and grids of
// a chosen size in both formats. Everything is deterministic, so the
// benchmarks and the tests see the same bytes.
#ifndef MODEL_TESTING_GENERATED_MODELS_H
#define MODEL_TESTING_GENERATED_MODELS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/little_endian.h"
#include "testing/files.h"
#include "testing/md2_writer.h"
#include "testing/ms3d_writer.h"

namespace genmodels {

using testfiles::readFile;

// ---- reading the mesh part of a real MS3D file -----------------------------

struct ByteCursor {
    const std::vector<uint8_t>& b;
    size_t at = 0;
    bool ok = true;
    bool need(size_t n) {
        if (at + n > b.size()) ok = false;
        return ok;
    }
    uint8_t u8() { return need(1) ? b[at++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = loadLe16(&b[at]);
        at += 2;
        return v;
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        uint32_t v = loadLe32(&b[at]);
        at += 4;
        return v;
    }
    float f32() {
        if (!need(4)) return 0.0f;
        float f = loadLeFloat(&b[at]);
        at += 4;
        return f;
    }
    std::string text(size_t width) {
        if (!need(width)) return std::string();
        const char* p = reinterpret_cast<const char*>(&b[at]);
        at += width;
        return std::string(p, strnlen(p, width));
    }
};

// Vertices, triangles, groups and materials of an MS3D file (no joints, no
// optional sections). Returns false when the file is cut short.
inline bool readMs3dMesh(const std::vector<uint8_t>& bytes, ms3dw::Model* out) {
    ByteCursor c{bytes};
    ms3dw::Model m;
    m.id = c.text(10);
    m.version = static_cast<int32_t>(c.u32());
    m.vertices.resize(c.u16());
    for (ms3dw::Vertex& v : m.vertices) {
        v.flags = c.u8();
        for (float& f : v.position) f = c.f32();
        v.boneId = c.u8();
        v.referenceCount = c.u8();
    }
    m.triangles.resize(c.u16());
    for (ms3dw::Triangle& t : m.triangles) {
        t.flags = c.u16();
        for (uint16_t& i : t.vertexIndices) i = c.u16();
        for (auto& n : t.normals)
            for (float& f : n) f = c.f32();
        for (float& f : t.s) f = c.f32();
        for (float& f : t.t) f = c.f32();
        t.smoothingGroup = c.u8();
        t.groupIndex = c.u8();
    }
    m.groups.resize(c.u16());
    for (ms3dw::Group& g : m.groups) {
        g.flags = c.u8();
        g.name = c.text(32);
        g.triangleIndices.resize(c.u16());
        for (uint16_t& i : g.triangleIndices) i = c.u16();
        g.materialIndex = c.u8();
    }
    m.materials.resize(c.u16());
    for (ms3dw::Material& mat : m.materials) {
        mat.name = c.text(32);
        for (float& f : mat.ambient) f = c.f32();
        for (float& f : mat.diffuse) f = c.f32();
        for (float& f : mat.specular) f = c.f32();
        for (float& f : mat.emissive) f = c.f32();
        mat.shininess = c.f32();
        mat.transparency = c.f32();
        mat.mode = c.u8();
        mat.texture = c.text(128);
        mat.alphamap = c.text(128);
    }
    if (!c.ok) return false;
    *out = m;
    return true;
}

// ---- a generated skeleton --------------------------------------------------

// Gives the mesh a chain of `jointCount` joints laid along its longest axis,
// keyed every `keyStep` frames over `frames` frames (rotation and translation,
// so the splines and the slerp both run), and binds every vertex to the four
// joints nearest to it along the chain with weights 50, 25, 15 and the
// remaining 10 percent (vertex extras sub-version 2).
inline void rigChain(ms3dw::Model* m, int jointCount = 12, int frames = 60, int keyStep = 5) {
    const float fps = 24.0f;
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const ms3dw::Vertex& v : m->vertices)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v.position[k]);
            hi[k] = std::max(hi[k], v.position[k]);
        }
    if (m->vertices.empty())
        for (int k = 0; k < 3; ++k) lo[k] = hi[k] = 0.0f;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
    const int side = (axis + 1) % 3, other = (axis + 2) % 3;
    const float extent = std::max(hi[axis] - lo[axis], 1e-3f);
    const float step = extent / static_cast<float>(jointCount - 1);

    m->animationFps = fps;
    m->currentTime = 0.0f;
    m->totalFrames = frames;
    m->joints.clear();
    for (int j = 0; j < jointCount; ++j) {
        ms3dw::Joint joint;
        joint.name = "bone" + std::to_string(j);
        joint.parentName = j == 0 ? std::string() : "bone" + std::to_string(j - 1);
        if (j == 0) {
            joint.position[axis] = lo[axis];
            joint.position[side] = 0.5f * (lo[side] + hi[side]);
            joint.position[other] = 0.5f * (lo[other] + hi[other]);
        } else {
            joint.position[axis] = step;
        }
        joint.rotation[side] = 0.01f * static_cast<float>(j);
        for (int f = 0; f <= frames; f += keyStep) {
            const float phase = 0.35f * static_cast<float>(f) + 0.6f * static_cast<float>(j);
            ms3dw::Key r;
            r.time = static_cast<float>(f) / fps;
            r.value[side] = 0.25f * std::sin(phase);
            r.value[other] = 0.15f * std::cos(0.7f * phase);
            r.value[axis] = 0.05f * std::sin(1.3f * phase);
            joint.rotationKeys.push_back(r);
            ms3dw::Key t;
            t.time = r.time;
            t.value[side] = 0.02f * step * std::cos(phase);
            t.value[axis] = 0.03f * step * std::sin(0.5f * phase);
            joint.translationKeys.push_back(t);
        }
        m->joints.push_back(joint);
    }

    ms3dw::VertexExtras extras;
    extras.subVersion = 2;
    for (ms3dw::Vertex& v : m->vertices) {
        const float u = (v.position[axis] - lo[axis]) / step;
        std::array<int, 4> nearest{};
        std::vector<std::pair<float, int>> order;
        for (int j = 0; j < jointCount; ++j) order.push_back({std::fabs(u - static_cast<float>(j)), j});
        std::stable_sort(
            order.begin(), order.end(),
            [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });
        for (int k = 0; k < 4; ++k) nearest[k] = order[static_cast<size_t>(std::min(k, jointCount - 1))].second;
        v.boneId = static_cast<uint8_t>(nearest[0]);
        ms3dw::VertexExtra e;
        e.boneIds = {
            {static_cast<uint8_t>(nearest[1]), static_cast<uint8_t>(nearest[2]), static_cast<uint8_t>(nearest[3])}};
        e.weights = {{50, 25, 15}};
        e.extra = 0;
        extras.vertices.push_back(e);
    }
    m->comments = ms3dw::Comments{};
    m->vertexExtras = extras;
    m->jointExtras = ms3dw::JointExtras{};
    m->jointExtras->colors.assign(static_cast<size_t>(jointCount), {{1.0f, 1.0f, 0.0f}});
    m->modelExtras = ms3dw::ModelExtras{};
}

// Wuson.ms3d (a static model) with the generated twelve-joint skeleton, four
// influences per vertex. Empty when the file cannot be read.
inline std::vector<uint8_t> riggedWuson(const std::string& systemModels) {
    std::vector<uint8_t> bytes = readFile(systemModels + "/MS3D/Wuson.ms3d");
    ms3dw::Model m;
    if (bytes.empty() || !readMs3dMesh(bytes, &m)) return std::vector<uint8_t>();
    rigChain(&m);
    return ms3dw::write(m);
}

// ---- grids -----------------------------------------------------------------

// Columns and rows of a grid of about `triangles` triangles (two per cell).
inline void gridSize(int triangles, int* columns, int* rows) {
    int cells = std::max(1, triangles / 2);
    int c = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(cells))));
    *columns = c;
    *rows = std::max(1, cells / c);
}

// A wavy grid of about `triangles` triangles (at most 65534: the MS3D counts
// are 16-bit) with a per-corner normal, one group, skinned by rigChain.
inline std::vector<uint8_t> ms3dGrid(int triangles) {
    int cols, rows;
    gridSize(std::min(triangles, 65534), &cols, &rows);
    ms3dw::Model m;
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= cols; ++x) {
            ms3dw::Vertex v;
            v.position = {{static_cast<float>(x) * 0.5f,
                           0.3f * std::sin(0.2f * static_cast<float>(x) + 0.1f * static_cast<float>(y)),
                           static_cast<float>(y) * 0.25f}};
            m.vertices.push_back(v);
        }
    ms3dw::Group g;
    g.name = "grid";
    const int stride = cols + 1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const uint16_t a = static_cast<uint16_t>(y * stride + x), b = static_cast<uint16_t>(a + 1),
                           c = static_cast<uint16_t>(a + stride), d = static_cast<uint16_t>(c + 1);
            for (const std::array<uint16_t, 3>& tri :
                 {std::array<uint16_t, 3>{{a, b, c}}, std::array<uint16_t, 3>{{b, d, c}}}) {
                ms3dw::Triangle t;
                t.vertexIndices = tri;
                for (int k = 0; k < 3; ++k) {
                    const float s = 0.1f * static_cast<float>(tri[k] % 97);
                    t.normals[k] = {{0.1f * std::sin(s), 0.99f, 0.1f * std::cos(s)}};
                    t.s[k] = static_cast<float>(tri[k] % stride) / static_cast<float>(cols);
                    t.t[k] = static_cast<float>(tri[k] / stride) / static_cast<float>(rows);
                }
                g.triangleIndices.push_back(static_cast<uint16_t>(m.triangles.size()));
                m.triangles.push_back(t);
            }
        }
    m.groups.push_back(g);
    rigChain(&m);
    return ms3dw::write(m);
}

// A standard-variant MD2 grid of about `triangles` triangles (at most 65536
// vertices, the triangle indices are 16-bit) with `frames` frames of a
// travelling wave and varying normals.
inline std::vector<uint8_t> md2Grid(int triangles, int frames = 24) {
    int cols, rows;
    gridSize(triangles, &cols, &rows);
    while ((cols + 1) * (rows + 1) > 65536) --rows;
    md2w::Model m;
    m.skinWidth = 256;
    m.skinHeight = 256;
    m.skins.push_back("grid.pcx");
    const int stride = cols + 1;
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= cols; ++x) {
            md2w::TexCoord tc;
            tc.s = static_cast<float>(x * 255 / cols);
            tc.t = static_cast<float>(y * 255 / rows);
            m.texCoords.push_back(tc);
        }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const uint16_t a = static_cast<uint16_t>(y * stride + x), b = static_cast<uint16_t>(a + 1),
                           c = static_cast<uint16_t>(a + stride), d = static_cast<uint16_t>(c + 1);
            md2w::Triangle t1, t2;
            t1.vertex = t1.texCoord = {{a, b, c}};
            t2.vertex = t2.texCoord = {{b, d, c}};
            m.triangles.push_back(t1);
            m.triangles.push_back(t2);
        }
    for (int f = 0; f < frames; ++f) {
        md2w::Frame fr;
        fr.name = "wave" + std::to_string(f);
        fr.scale = {{0.5f, 0.5f, 0.1f}};
        fr.translate = {{-64.0f, -64.0f, 0.0f}};
        for (int y = 0; y <= rows; ++y)
            for (int x = 0; x <= cols; ++x) {
                md2w::Vertex v;
                v.x = static_cast<float>(x * 255 / cols);
                v.y = static_cast<float>(y * 255 / rows);
                const double h = 127.5 + 120.0 * std::sin(0.15 * x + 0.1 * y + 0.5 * f);
                v.z = static_cast<float>(static_cast<int>(h));
                v.normal = static_cast<uint8_t>((x * 7 + y * 3 + f * 5) % 162);
                fr.vertices.push_back(v);
            }
        m.frames.push_back(fr);
    }
    return md2w::write(m);
}

}  // namespace genmodels

#endif
