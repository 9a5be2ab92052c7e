// SPDX-License-Identifier: Apache-2.0
// Builds the hostile model files of hostile_inputs.h.
#include "testing/hostile_inputs.h"

#include <cstring>

namespace hostile {

namespace {

// Assembles MS3D and MD2 files in memory whose counts and lengths are extreme, some cut short and
// some complete, and pairs each with a name and an expected outcome. A chainable byte buffer
// appends little-endian fields; the section helpers write whole tables through it, and the two
// list functions at the end combine them. Nothing is patched or moved later, so calls must come in
// file order. Counts are written exactly as given and are never checked against the data that
// follows, which lets a header announce more than the file holds.
class Bytes {
public:
    std::vector<uint8_t> out;
    Bytes& u8(uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Keeps the low 16 bits only, low byte first, so a helper given a count above 65535 would
    // write more entries than it announces.
    Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    // Takes 64 bits so that signed counts and raw float bits both fit; the cast keeps the low 32,
    // so -1 becomes FF FF FF FF.
    Bytes& i32(int64_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        return u16(u).u16(u >> 16);
    }
    Bytes& f32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return i32(u);
    }
    // Writes exactly width bytes: shorter text is padded with zeros, and text that fills the width
    // gets no terminator.
    Bytes& text(const char* s, size_t width) {
        size_t n = std::strlen(s);
        for (size_t i = 0; i < width; ++i) u8(i < n ? static_cast<uint8_t>(s[i]) : 0);
        return *this;
    }
    Bytes& fill(uint8_t v, size_t n) {
        out.insert(out.end(), n, v);
        return *this;
    }
};

Bytes ms3dHeader() {
    Bytes b;
    b.text("MS3D000000", 10).i32(4);
    return b;
}

void ms3dVertices(Bytes& b, uint32_t n) {
    b.u16(n);
    for (uint32_t i = 0; i < n; ++i)
        b.u8(0).f32(static_cast<float>(i % 251)).f32(static_cast<float>(i % 7)).f32(1).u8(255).u8(1);
}

// Indices wrap around the vertex count: with 65535 vertices the last triangle is 65534, 0, 1. The
// count must not be zero unless n is zero too, because it is the divisor.
void ms3dTriangles(Bytes& b, uint32_t n, uint32_t vertices) {
    b.u16(n);
    for (uint32_t i = 0; i < n; ++i) {
        b.u16(0).u16(i % vertices).u16((i + 1) % vertices).u16((i + 2) % vertices);
        // Three normals of (0, 0, 1), one per corner.
        for (int k = 0; k < 9; ++k) b.f32(k % 3 == 2 ? 1.0f : 0.0f);
        for (int k = 0; k < 6; ++k) b.f32(0.5f);
        b.u8(1).u8(0);
    }
}

// The animation header and the joints; each joint has `keys` keys of each kind.
void ms3dAnimation(Bytes& b, uint32_t joints, uint32_t keys) {
    b.f32(24).f32(0).i32(100);
    b.u16(joints);
    for (uint32_t j = 0; j < joints; ++j) {
        b.u8(0).text(j == 0 ? "root" : "joint", 32).text(j == 0 ? "" : "root", 32);
        for (int k = 0; k < 6; ++k) b.f32(0.1f);
        b.u16(keys).u16(keys);
        // One loop writes both key lists, and the modulo restarts the times for the second: 2 keys
        // give 0, 1/24, 0, 1/24. With no keys the body never runs, so there is no division by
        // zero.
        for (uint32_t k = 0; k < 2 * keys; ++k)
            b.f32(static_cast<float>(k % keys) / 24.0f).f32(0.1f).f32(0.2f).f32(0.3f);
    }
}

Bytes md2Header(int64_t skins, int64_t vertices, int64_t texCoords, int64_t triangles, int64_t frames) {
    Bytes b;
    // The frame size is 40 bytes of scale, translation and name plus 4 per vertex, computed in 64
    // bits and then cut to 32. For 0x7FFFFFFF vertices the field therefore holds 36.
    b.text("IDP2", 4).i32(8).i32(64).i32(64).i32(40 + 4 * vertices).i32(skins).i32(vertices).i32(texCoords);
    b.i32(triangles).i32(0).i32(frames);
    // All six offsets hold 68, the size of this header: 17 fields of 4 bytes.
    for (int i = 0; i < 6; ++i) b.i32(68);
    return b;
}

// A complete standard MD2 file.
Bytes md2File(uint32_t skins, uint32_t vertices, uint32_t texCoords, uint32_t triangles, uint32_t frames) {
    Bytes b = md2Header(skins, vertices, texCoords, triangles, frames);
    for (uint32_t i = 0; i < skins; ++i) b.text("skin", 64);
    for (uint32_t i = 0; i < texCoords; ++i) b.u16(i % 64).u16(i % 32);
    for (uint32_t i = 0; i < triangles; ++i) {
        // Vertices and texCoords are divisors here, so they may be zero only when there are no
        // triangles.
        for (int k = 0; k < 3; ++k) b.u16((i + static_cast<uint32_t>(k)) % vertices);
        for (int k = 0; k < 3; ++k) b.u16((i + static_cast<uint32_t>(k)) % texCoords);
    }
    for (uint32_t f = 0; f < frames; ++f) {
        b.f32(0.1f).f32(0.1f).f32(0.1f).f32(0).f32(0).f32(static_cast<float>(f));
        b.text("frame", 16);
        // The position bytes spread the vertex number over x and y, so vertex 65534 gets 254 and
        // 255. The modulo keeps the normal index within MD2's 162 normals.
        for (uint32_t v = 0; v < vertices; ++v) b.u8(v % 256).u8((v / 256) % 256).u8(f % 256).u8(v % 162);
    }
    return b;
}

}  // namespace

std::vector<Input> ms3dInputs(bool big) {
    std::vector<Input> inputs;
    {
        // Every count 65535 and every following byte 0xFF: each count and
        // length the loader meets is as large as it can be.
        for (size_t tail : {size_t(0), size_t(64), size_t(4096), size_t(1) << 20}) {
            Bytes b = ms3dHeader();
            // A vertex takes 15 bytes, so 65535 of them need 983025. Only the 1 MiB tail gets past
            // them; it then supplies a triangle count of 0xFFFF with 65549 bytes left for 70-byte
            // triangles.
            b.u16(65535).fill(0xFF, tail);
            inputs.push_back({"ms3d-65535-everything-" + std::to_string(tail) + "-bytes", b.out, Expect::Reject});
        }
    }
    {
        // 65535 vertices, triangles and groups announced, none present.
        Bytes b = ms3dHeader();
        // Only six bytes follow the vertex count, less than one vertex, so the later counts sit
        // where vertex data belongs.
        b.u16(65535).u16(65535).u16(65535).u16(65535);
        inputs.push_back({"ms3d-65535-counts-no-entries", b.out, Expect::Reject});
    }
    {
        // A joint that announces 65535 rotation and 65535 translation keys.
        Bytes b = ms3dHeader();
        ms3dVertices(b, 3);
        ms3dTriangles(b, 1, 3);
        b.u16(1).u8(0).text("g", 32).u16(1).u16(0).u8(255);
        b.u16(0);
        b.f32(24).f32(0).i32(10).u16(65535);
        b.u8(0).text("root", 32).text("", 32);
        for (int k = 0; k < 6; ++k) b.f32(0);
        // The two key lists would need 2097120 bytes at 16 per key; the 64 present hold four keys.
        b.u16(65535).u16(65535).fill(0, 64);
        inputs.push_back({"ms3d-65535-keys-truncated", b.out, Expect::Reject});
    }
    {
        // A comment whose length is 2^31 - 1.
        Bytes b = ms3dHeader();
        ms3dVertices(b, 3);
        ms3dTriangles(b, 1, 3);
        b.u16(1).u8(0).text("g", 32).u16(1).u16(0).u8(255);
        b.u16(0);
        ms3dAnimation(b, 0, 0);
        // The mesh and animation before this are complete; only the trailing comment section runs
        // past the end, with 5 bytes of text present.
        b.i32(1).i32(1).i32(0).i32(0x7FFFFFFF).text("short", 5);
        inputs.push_back({"ms3d-comment-length-int-max", b.out, Expect::Either});
    }
    {
        // One group of 65535 triangle indices, all naming the one triangle:
        // 2 file bytes become a whole per-corner entry in every stream.
        Bytes b = ms3dHeader();
        ms3dVertices(b, 3);
        ms3dTriangles(b, 1, 3);
        b.u16(1).u8(0).text("g", 32).u16(65535);
        for (int i = 0; i < 65535; ++i) b.u16(0);
        b.u8(255);
        b.u16(0);
        ms3dAnimation(b, 1, 2);
        inputs.push_back({"ms3d-65535-references-to-one-triangle", b.out, Expect::Load});
    }
    // These files run to many megabytes, the first to about 16, so they are built only on request.
    if (big) {
        // A real file with 65535 vertices, triangles, one group of 65535
        // triangles and 65535 joints of 2 keys each.
        Bytes b = ms3dHeader();
        ms3dVertices(b, 65535);
        ms3dTriangles(b, 65535, 65535);
        b.u16(1).u8(0).text("all", 32).u16(65535);
        for (uint32_t i = 0; i < 65535; ++i) b.u16(i);
        b.u8(0);
        b.u16(1).text("m", 32);
        for (int k = 0; k < 16; ++k) b.f32(1);
        b.f32(1).f32(1).u8(0).text("t.png", 128).text("", 128);
        ms3dAnimation(b, 65535, 2);
        inputs.push_back({"ms3d-65535-of-everything-present", b.out, Expect::Load});
        // 65535 groups and 65535 materials.
        Bytes c = ms3dHeader();
        ms3dVertices(c, 3);
        ms3dTriangles(c, 1, 3);
        c.u16(65535);
        // Every group reuses triangle 0. The modulo keeps the one-byte material index in 0 to 254,
        // since 255 means no material; group 255 goes back to material 0.
        for (int g = 0; g < 65535; ++g) c.u8(0).text("g", 32).u16(1).u16(0).u8(static_cast<uint32_t>(g % 255));
        c.u16(65535);
        for (int m = 0; m < 65535; ++m) {
            c.text("m", 32);
            for (int k = 0; k < 16; ++k) c.f32(1);
            c.f32(1).f32(1).u8(0).text(m % 2 ? "a.png" : "b.png", 128).text("", 128);
        }
        ms3dAnimation(c, 0, 0);
        inputs.push_back({"ms3d-65535-groups-and-materials", c.out, Expect::Load});
    }
    return inputs;
}

std::vector<Input> md2Inputs(bool big) {
    std::vector<Input> inputs;
    const int64_t max = 0x7FFFFFFF;
    // The 256 zero bytes give the file some content after the header, far less than the counts
    // call for.
    inputs.push_back({"md2-all-counts-int-max", md2Header(max, max, max, max, max).fill(0, 256).out, Expect::Reject});
    inputs.push_back({"md2-skins-int-max", md2Header(max, 3, 3, 1, 1).fill(0, 256).out, Expect::Reject});
    inputs.push_back({"md2-vertices-int-max", md2Header(0, max, 3, 1, 1).fill(0, 256).out, Expect::Reject});
    inputs.push_back({"md2-frames-int-max", md2Header(0, 3, 3, 1, max).fill(0, 256).out, Expect::Reject});
    inputs.push_back({"md2-triangles-int-max", md2Header(0, 3, 3, max, 1).fill(0, 256).out, Expect::Reject});
    // Products that wrap in 32 bits: 65536 x 65536 vertex entries, 12 x
    // 0x15555556 triangle bytes (8 after wrapping), 4 x 2^30 vertex bytes.
    inputs.push_back(
        {"md2-frames-times-vertices-2^32", md2Header(0, 65536, 3, 1, 65536).fill(0, 256).out, Expect::Reject});
    inputs.push_back({"md2-triangle-bytes-wrap", md2Header(0, 3, 3, 0x15555556, 1).fill(0, 256).out, Expect::Reject});
    // Here the frame size field wraps as well: 40 + 4 x 2^30 is stored as 40, which looks like a
    // frame without vertices.
    inputs.push_back({"md2-vertex-bytes-wrap", md2Header(0, 0x40000000, 3, 1, 1).fill(0, 256).out, Expect::Reject});
    inputs.push_back({"md2-counts-minus-1", md2Header(-1, -1, -1, -1, -1).fill(0, 256).out, Expect::Reject});
    // Only the skin count is negative here, at -2147483648; the other counts are small and valid.
    inputs.push_back({"md2-counts-int-min", md2Header(-max - 1, 3, 3, 1, 1).fill(0, 256).out, Expect::Reject});
    // Frames without vertices: 40 file bytes each.
    inputs.push_back({"md2-200000-empty-frames", md2File(0, 0, 0, 0, 200000).out, Expect::Load});
    // An ordinary file of 340 bytes: 68 header, 64 skin, 16 texture coordinates, 24 triangles and
    // three frames of 56.
    inputs.push_back({"md2-small-complete", md2File(1, 4, 4, 2, 3).out, Expect::Load});
    if (big) {
        // Each frame takes 262180 bytes, so the frames alone come to about 52 MB.
        inputs.push_back({"md2-65535-vertices-200-frames", md2File(1, 65535, 65535, 65535, 200).out, Expect::Load});
        inputs.push_back({"md2-1000000-triangles", md2File(0, 3, 3, 1000000, 1).out, Expect::Load});
    }
    return inputs;
}

}  // namespace hostile
