// SPDX-License-Identifier: Apache-2.0
// Test-side MS3D writer: assembles the bytes of an MS3D file from a plain
// description, so that a test states only the fields it is about.
//
// Usage:
//
//   #include "testing/ms3d_writer.h"
//
//   ms3dw::Model m = ms3dw::sampleModel();        // small complete skeletal model
//   m.materials[0].transparency = 0.5f;           // change what the test is about
//   ms3dw::Layout at;
//   std::vector<uint8_t> bytes = ms3dw::write(m, &at);
//   // at.jointsEnd: offset right after the joint section (the length gate)
//
// Everything is written in file order, little-endian:
//   header (id, version), vertices, triangles, groups, materials, animation
//   header, joints, then the optional sections that are present, in the order
//   comments, vertexExtras, jointExtras, modelExtras, and finally `trailing`.
// An optional section that is absent (std::nullopt) is simply not written; the
// sections after it are still written, so their bytes land where the loader
// expects the absent one (which is how a test builds a misaligned file).
//
// Odd values:
//   - every count has a `...Count` std::optional override that is written
//     instead of the real number of entries (entries are still written as
//     listed), e.g. a vertex count of 60000 with two vertices;
//   - a comment's `length` override is written instead of text.size() (the
//     text bytes are still written as given), e.g. a negative length;
//   - each optional section has `extraBytes`, written right after its body
//     (for an unknown sub-version the body is empty, so these are the bytes
//     that follow the sub-version);
//   - `Model::trailing` is appended at the very end;
//   - put8/put16/put32/putFloat patch bytes at an offset of a written file,
//     with Layout giving the offsets of every section.
// Sub-versions are written as given: VertexExtras with subVersion 1 writes
// 6 bytes per entry, 2 writes 10 bytes per entry, anything else writes no
// entries. Comments with subVersion other than 1 write no body; JointExtras
// and ModelExtras with subVersion other than 1 likewise.
// Key times are written as given (seconds). Text fields are cut to their
// width; a text of exactly the width is written without a terminating 0.
#ifndef MODEL_TESTING_MS3D_WRITER_H
#define MODEL_TESTING_MS3D_WRITER_H

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ms3dw {

struct Vertex {
    uint8_t flags = 0;
    std::array<float, 3> position{{0, 0, 0}};
    uint8_t boneId = 255;  // 255: not skinned
    uint8_t referenceCount = 1;
};

struct Triangle {
    uint16_t flags = 0;
    std::array<uint16_t, 3> vertexIndices{{0, 1, 2}};
    std::array<std::array<float, 3>, 3> normals{{{{0, 0, 1}}, {{0, 0, 1}}, {{0, 0, 1}}}};
    std::array<float, 3> s{{0, 0, 0}};
    std::array<float, 3> t{{0, 0, 0}};
    uint8_t smoothingGroup = 1;
    uint8_t groupIndex = 0;
};

struct Group {
    uint8_t flags = 0;
    std::string name = "group";  // text 32
    std::vector<uint16_t> triangleIndices;
    std::optional<uint16_t> triangleCount;  // written instead of triangleIndices.size()
    uint8_t materialIndex = 255;  // 255: no material
};

struct Material {
    std::string name = "material";  // text 32
    std::array<float, 4> ambient{{0.2f, 0.2f, 0.2f, 1.0f}};
    std::array<float, 4> diffuse{{0.8f, 0.8f, 0.8f, 1.0f}};
    std::array<float, 4> specular{{0, 0, 0, 1.0f}};
    std::array<float, 4> emissive{{0, 0, 0, 1.0f}};
    float shininess = 0;
    float transparency = 1.0f;
    uint8_t mode = 0;
    std::string texture;  // text 128
    std::string alphamap;  // text 128
};

struct Key {
    float time = 0;  // seconds, as in the file
    std::array<float, 3> value{{0, 0, 0}};
};

struct Joint {
    uint8_t flags = 0;
    std::string name = "joint";  // text 32
    std::string parentName;  // text 32, empty for a root
    std::array<float, 3> rotation{{0, 0, 0}};
    std::array<float, 3> position{{0, 0, 0}};
    std::vector<Key> rotationKeys;
    std::vector<Key> translationKeys;
    std::optional<uint16_t> rotationKeyCount;  // written instead of rotationKeys.size()
    std::optional<uint16_t> translationKeyCount;  // written instead of translationKeys.size()
};

struct Comment {
    int32_t index = 0;
    std::string text;
    std::optional<int32_t> length;  // written instead of text.size()
};

struct Comments {
    int32_t subVersion = 1;
    std::vector<Comment> groups, materials, joints;
    std::optional<int32_t> groupCount, materialCount, jointCount;  // count overrides
    int32_t modelCommentFlag = 0;  // the model comment is written only when this is 1
    Comment model;  // index unused
    std::vector<uint8_t> extraBytes;
};

struct VertexExtra {
    std::array<uint8_t, 3> boneIds{{255, 255, 255}};
    std::array<uint8_t, 3> weights{{0, 0, 0}};
    uint32_t extra = 0;  // written with sub-version 2 only
};

struct VertexExtras {
    int32_t subVersion = 2;
    std::vector<VertexExtra> vertices;  // one per vertex, in vertex order
    std::vector<uint8_t> extraBytes;
};

struct JointExtras {
    int32_t subVersion = 1;
    std::vector<std::array<float, 3>> colors;  // one per joint
    std::vector<uint8_t> extraBytes;
};

struct ModelExtras {
    int32_t subVersion = 1;
    float jointSize = 1.0f;
    int32_t transparencyMode = 0;
    float alphaRef = 0;
    std::vector<uint8_t> extraBytes;
};

struct Model {
    std::string id = "MS3D000000";  // text 10
    int32_t version = 4;
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
    float animationFps = 24.0f;
    float currentTime = 0;
    int32_t totalFrames = 0;
    std::vector<Joint> joints;
    std::optional<uint16_t> vertexCount, triangleCount, groupCount, materialCount, jointCount;
    std::optional<Comments> comments;
    std::optional<VertexExtras> vertexExtras;
    std::optional<JointExtras> jointExtras;
    std::optional<ModelExtras> modelExtras;
    std::vector<uint8_t> trailing;
};

// Offsets into the written file. An optional section that was not written
// gets the offset where it would have started (the end of the previous one).
struct Layout {
    size_t vertices = 0;  // the vertex count
    size_t triangles = 0;  // the triangle count
    size_t groups = 0;  // the group count
    size_t materials = 0;  // the material count
    size_t animation = 0;  // animationFps
    size_t joints = 0;  // the joint count
    size_t jointsEnd = 0;  // end of the required part
    size_t comments = 0;  // comment sub-version
    size_t vertexExtras = 0;  // vertex extras sub-version
    size_t jointExtras = 0;  // joint extras sub-version
    size_t modelExtras = 0;  // model extras sub-version
    size_t modelExtrasEnd = 0;  // end of the model extras (start of `trailing`)
    size_t end = 0;  // file size
    std::vector<size_t> vertex;  // each vertex entry
    std::vector<size_t> triangle;  // each triangle entry
    std::vector<size_t> group;  // each group entry
    std::vector<size_t> material;  // each material entry
    std::vector<size_t> joint;  // each joint entry
};

// ---- byte helpers ----------------------------------------------------------

inline void put8(std::vector<uint8_t>& b, size_t at, uint8_t v) { b.at(at) = v; }
inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
inline void putInt(std::vector<uint8_t>& b, size_t at, int32_t v) { put32(b, at, static_cast<uint32_t>(v)); }
inline void putFloat(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put32(b, at, bits);
}

// Appending writer.
struct Out {
    std::vector<uint8_t> b;
    size_t at() const { return b.size(); }
    void u8(uint8_t v) { b.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // Fixed-width text: the string cut to width, zero-padded.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void raw(const std::vector<uint8_t>& bytes) { b.insert(b.end(), bytes.begin(), bytes.end()); }
    void raw(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
};

inline uint16_t count16(const std::optional<uint16_t>& o, size_t n) { return o ? *o : static_cast<uint16_t>(n); }

inline void writeCommentList(Out& o, const std::vector<Comment>& list, const std::optional<int32_t>& countOverride) {
    o.i32(countOverride ? *countOverride : static_cast<int32_t>(list.size()));
    for (const Comment& c : list) {
        o.i32(c.index);
        o.i32(c.length ? *c.length : static_cast<int32_t>(c.text.size()));
        o.raw(c.text);
    }
}

// ---- the writer ------------------------------------------------------------

inline std::vector<uint8_t> write(const Model& m, Layout* layoutOut = nullptr) {
    Out o;
    Layout L;
    o.text(m.id, 10);
    o.i32(m.version);

    L.vertices = o.at();
    o.u16(count16(m.vertexCount, m.vertices.size()));
    for (const Vertex& v : m.vertices) {
        L.vertex.push_back(o.at());
        o.u8(v.flags);
        for (float f : v.position) o.f32(f);
        o.u8(v.boneId);
        o.u8(v.referenceCount);
    }

    L.triangles = o.at();
    o.u16(count16(m.triangleCount, m.triangles.size()));
    for (const Triangle& t : m.triangles) {
        L.triangle.push_back(o.at());
        o.u16(t.flags);
        for (uint16_t i : t.vertexIndices) o.u16(i);
        for (const auto& n : t.normals)
            for (float f : n) o.f32(f);
        for (float f : t.s) o.f32(f);
        for (float f : t.t) o.f32(f);
        o.u8(t.smoothingGroup);
        o.u8(t.groupIndex);
    }

    L.groups = o.at();
    o.u16(count16(m.groupCount, m.groups.size()));
    for (const Group& g : m.groups) {
        L.group.push_back(o.at());
        o.u8(g.flags);
        o.text(g.name, 32);
        o.u16(count16(g.triangleCount, g.triangleIndices.size()));
        for (uint16_t i : g.triangleIndices) o.u16(i);
        o.u8(g.materialIndex);
    }

    L.materials = o.at();
    o.u16(count16(m.materialCount, m.materials.size()));
    for (const Material& mat : m.materials) {
        L.material.push_back(o.at());
        o.text(mat.name, 32);
        for (float f : mat.ambient) o.f32(f);
        for (float f : mat.diffuse) o.f32(f);
        for (float f : mat.specular) o.f32(f);
        for (float f : mat.emissive) o.f32(f);
        o.f32(mat.shininess);
        o.f32(mat.transparency);
        o.u8(mat.mode);
        o.text(mat.texture, 128);
        o.text(mat.alphamap, 128);
    }

    L.animation = o.at();
    o.f32(m.animationFps);
    o.f32(m.currentTime);
    o.i32(m.totalFrames);

    L.joints = o.at();
    o.u16(count16(m.jointCount, m.joints.size()));
    for (const Joint& j : m.joints) {
        L.joint.push_back(o.at());
        o.u8(j.flags);
        o.text(j.name, 32);
        o.text(j.parentName, 32);
        for (float f : j.rotation) o.f32(f);
        for (float f : j.position) o.f32(f);
        o.u16(count16(j.rotationKeyCount, j.rotationKeys.size()));
        o.u16(count16(j.translationKeyCount, j.translationKeys.size()));
        for (const Key& k : j.rotationKeys) {
            o.f32(k.time);
            for (float f : k.value) o.f32(f);
        }
        for (const Key& k : j.translationKeys) {
            o.f32(k.time);
            for (float f : k.value) o.f32(f);
        }
    }
    L.jointsEnd = o.at();

    L.comments = o.at();
    if (m.comments) {
        const Comments& c = *m.comments;
        o.i32(c.subVersion);
        if (c.subVersion == 1) {
            writeCommentList(o, c.groups, c.groupCount);
            writeCommentList(o, c.materials, c.materialCount);
            writeCommentList(o, c.joints, c.jointCount);
            o.i32(c.modelCommentFlag);
            if (c.modelCommentFlag == 1) {
                o.i32(c.model.length ? *c.model.length : static_cast<int32_t>(c.model.text.size()));
                o.raw(c.model.text);
            }
        }
        o.raw(c.extraBytes);
    }

    L.vertexExtras = o.at();
    if (m.vertexExtras) {
        const VertexExtras& v = *m.vertexExtras;
        o.i32(v.subVersion);
        if (v.subVersion == 1 || v.subVersion == 2) {
            for (const VertexExtra& e : v.vertices) {
                for (uint8_t x : e.boneIds) o.u8(x);
                for (uint8_t x : e.weights) o.u8(x);
                if (v.subVersion == 2) o.u32(e.extra);
            }
        }
        o.raw(v.extraBytes);
    }

    L.jointExtras = o.at();
    if (m.jointExtras) {
        const JointExtras& j = *m.jointExtras;
        o.i32(j.subVersion);
        if (j.subVersion == 1)
            for (const auto& c : j.colors)
                for (float f : c) o.f32(f);
        o.raw(j.extraBytes);
    }

    L.modelExtras = o.at();
    if (m.modelExtras) {
        const ModelExtras& e = *m.modelExtras;
        o.i32(e.subVersion);
        if (e.subVersion == 1) {
            o.f32(e.jointSize);
            o.i32(e.transparencyMode);
            o.f32(e.alphaRef);
        }
        o.raw(e.extraBytes);
    }
    L.modelExtrasEnd = o.at();

    o.raw(m.trailing);
    L.end = o.at();
    if (layoutOut) *layoutOut = L;
    return o.b;
}

// ---- ready-made descriptions ----------------------------------------------

// One triangle (vertices 0, 1, 2) in one group without material, no joints.
inline Model triangleModel() {
    Model m;
    m.vertices.resize(3);
    m.vertices[0].position = {{0, 0, 0}};
    m.vertices[1].position = {{1, 0, 0}};
    m.vertices[2].position = {{0, 1, 0}};
    Triangle t;
    t.s = {{0, 1, 0}};
    t.t = {{0, 0, 1}};
    m.triangles.push_back(t);
    Group g;
    g.triangleIndices = {0};
    m.groups.push_back(g);
    return m;
}

// A small complete skeletal model with every optional section:
//   4 vertices (0, 1 on joint 0; 2, 3 on joint 1), 2 triangles (0 1 2, 1 3 2),
//   2 groups ("body": triangle 0, material 0; "head": triangle 1, material 1),
//   2 materials (textures "skin.png" and "head.png"),
//   24 fps, 30 total frames,
//   2 joints ("root" and "child" whose parent is "root"), each with two
//   rotation and two translation keys at 0 and 1 seconds,
//   comments for group 0, material 1, joint 1 and the model,
//   vertex extras sub-version 2, joint extras, model extras (mode 1, alphaRef 0.5).
inline Model sampleModel() {
    Model m;
    m.vertices.resize(4);
    const float pos[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        m.vertices[i].position = {{pos[i][0], pos[i][1], pos[i][2]}};
        m.vertices[i].boneId = i < 2 ? 0 : 1;
    }
    Triangle t0;
    t0.vertexIndices = {{0, 1, 2}};
    t0.s = {{0, 1, 0}};
    t0.t = {{0, 0, 1}};
    t0.groupIndex = 0;
    Triangle t1;
    t1.vertexIndices = {{1, 3, 2}};
    t1.s = {{1, 1, 0}};
    t1.t = {{0, 1, 1}};
    t1.groupIndex = 1;
    m.triangles = {t0, t1};
    Group body;
    body.name = "body";
    body.triangleIndices = {0};
    body.materialIndex = 0;
    Group head;
    head.name = "head";
    head.triangleIndices = {1};
    head.materialIndex = 1;
    m.groups = {body, head};
    Material skin;
    skin.name = "skin";
    skin.shininess = 10;
    skin.transparency = 1.0f;
    skin.texture = "skin.png";
    Material face;
    face.name = "face";
    face.transparency = 0.75f;
    face.mode = 2;
    face.texture = "head.png";
    face.alphamap = "head_alpha.png";
    m.materials = {skin, face};
    m.animationFps = 24;
    m.totalFrames = 30;
    Joint root;
    root.name = "root";
    root.rotationKeys = {Key{0, {{0, 0, 0}}}, Key{1, {{0, 0.5f, 0}}}};
    root.translationKeys = {Key{0, {{0, 0, 0}}}, Key{1, {{0, 1, 0}}}};
    Joint child;
    child.name = "child";
    child.parentName = "root";
    child.position = {{0, 2, 0}};
    child.rotationKeys = {Key{0, {{0, 0, 0}}}, Key{1, {{0.25f, 0, 0}}}};
    child.translationKeys = {Key{0, {{0, 0, 0}}}, Key{1, {{0, 0, 0.5f}}}};
    m.joints = {root, child};
    Comments c;
    c.groups = {Comment{0, "body comment", {}}};
    c.materials = {Comment{1, "face comment", {}}};
    c.joints = {Comment{1, "child comment", {}}};
    c.modelCommentFlag = 1;
    c.model.text = "model comment";
    m.comments = c;
    VertexExtras ve;
    ve.subVersion = 2;
    ve.vertices.resize(4);
    for (int i = 0; i < 4; ++i) {
        ve.vertices[i].boneIds = {{static_cast<uint8_t>(i < 2 ? 1 : 0), 255, 255}};
        ve.vertices[i].weights = {{75, 25, 0}};
        ve.vertices[i].extra = 100u + static_cast<uint32_t>(i);
    }
    m.vertexExtras = ve;
    JointExtras je;
    je.colors = {{{1, 0, 0}}, {{0, 1, 0}}};
    m.jointExtras = je;
    ModelExtras me;
    me.jointSize = 0.5f;
    me.transparencyMode = 1;
    me.alphaRef = 0.5f;
    m.modelExtras = me;
    return m;
}

}  // namespace ms3dw

#endif
