// SPDX-License-Identifier: Apache-2.0
// make_samples: writes the project's own sample models and their textures.
//
//   make_samples OUTDIR
//
// writes OUTDIR/robot.ms3d (a skeletal MS3D figure of 11 joints walking for
// three seconds, with weighted vertices at the knees, elbows, waist and neck),
// OUTDIR/robot.bmp (its torso texture), OUTDIR/fish.md2 (an MD2 fish swimming
// through 30 frames, with a two-sided tail fin) and OUTDIR/fish.bmp (its
// skin). Everything is computed here, so the output is the same on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/md2_writer.h"
#include "testing/ms3d_writer.h"

namespace {

// Computes two sample models and their textures in memory and writes them out as files. The robot
// is assembled by a builder that lays elliptical rings into tubes and records vertices, joint
// weights and triangles side by side; joints and a looping walk are added afterwards. The fish is
// one rest shape of body and fins that is bent again for each frame, given fresh normals and
// squeezed into bytes. Both end as byte vectors from the writer libraries, and the images come
// from per-pixel functions passed to one BMP encoder. Texture sizes, file names and index orders
// are agreed between these parts by hand, so they have to change together.
const float kPi = 3.14159265358979f;

using Vec = std::array<float, 3>;

Vec add(Vec a, Vec b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
Vec sub(Vec a, Vec b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
Vec mul(Vec a, float k) { return {{a[0] * k, a[1] * k, a[2] * k}}; }
float dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(Vec a, Vec b) { return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}}; }
// A vector of length zero has no direction, so it gives the +Y axis instead of dividing by zero;
// callers can rely on getting a unit vector.
Vec normalize(Vec a) {
    float n = std::sqrt(dot(a, a));
    return n > 0 ? mul(a, 1 / n) : Vec{{0, 1, 0}};
}

// A short write and a failed close both give false. A file that failed half way is left on disk.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its own result
    // counts too, because buffered bytes may reach the disk only there.
    return std::fclose(f) == 0 && ok;
}

// A 24-bit uncompressed BMP, which the JDK's ImageIO reads. pixel(x, y) gives
// 0xRRGGBB with y = 0 at the top.
template <typename F>
std::vector<uint8_t> bmp(int w, int h, F pixel) {
    // BMP rows are padded to a multiple of four bytes: 5 pixels are 15 bytes and take 16, while 64
    // pixels are exactly 192 and need no padding.
    int row = (3 * w + 3) & ~3;
    std::vector<uint8_t> b;
    // The header's numbers are little-endian, so the low byte goes first whatever the byte order
    // of the machine; u32 is built from two of these, low half first.
    auto u16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    b.push_back('B');
    b.push_back('M');
    // Size of the whole file: 14 bytes of file header, 40 of info header, then the rows. A 64 x 64
    // image gives 54 + 192 * 64 = 12342.
    u32(uint32_t(54 + row * h));
    u32(0);
    // Offset of the first pixel, which follows the two headers directly because a 24-bit image has
    // no palette.
    u32(54);
    u32(40);
    u32(uint32_t(w));
    // A positive height means that the rows are stored from the bottom up, which the pixel loop
    // below has to match.
    u32(uint32_t(h));
    u16(1);
    u16(24);
    u32(0);
    u32(uint32_t(row * h));
    // Resolution in pixels per metre, across and down; 2835 is about 72 dots per inch.
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // Walks y downwards so that the bottom row is stored first, while pixel() still counts from
    // the top.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);
            // Pixels are stored blue, green, red, which is the 0xRRGGBB value taken from its low
            // byte up.
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c >> 16));
        }
        for (int p = 3 * w; p < row; ++p) b.push_back(0);
    }
    return b;
}

// ---- the MS3D robot -------------------------------------------------------

enum Joint { kHips, kSpine, kHead, kArmL, kForearmL, kArmR, kForearmR, kThighL, kShinL, kThighR, kShinR };

// A ring of a tube: centre, the two half-axes of its ellipse, and the joints
// it follows (weight percent of the first; the rest goes to the second).
struct Ring {
    Vec centre;
    // The two must be perpendicular and not zero: tube() divides by their squared lengths to get
    // the normals.
    Vec a, b;
    uint8_t joint;
    // 255 stands for no second joint; the vertex then follows the first joint alone, whatever the
    // weight says.
    uint8_t joint2 = 255;
    uint8_t weight = 100;
    float t = 0;  // texture t of the ring
};

// Collects the mesh while the tubes are laid. The vertices in m and the entries in extras are
// parallel lists that grow together in vertex(), so one index serves both. The groups must be in m
// before any triangle is added, and extras reaches the model only when the caller copies it there.
struct Ms3dBuilder {
    ms3dw::Model m;
    ms3dw::VertexExtras extras;

    // Appends one vertex and its weights and returns its index. Indices are 16 bits wide, so a
    // mesh must stay within 65536 vertices; the robot has 551.
    uint16_t vertex(Vec p, const Ring& r) {
        ms3dw::Vertex v;
        v.position = p;
        v.boneId = r.joint;
        m.vertices.push_back(v);
        ms3dw::VertexExtra e;
        // The first joint is already in boneId, so boneIds lists just the further ones, while
        // weights starts with the first joint's share. A weight of 50 gives {50, 50, 0}: half to
        // joint, half to joint2.
        if (r.joint2 != 255 && r.weight < 100) {
            e.boneIds = {{r.joint2, 255, 255}};
            e.weights = {{r.weight, uint8_t(100 - r.weight), 0}};
        } else {
            e.weights = {{100, 0, 0}};
        }
        extras.vertices.push_back(e);
        return uint16_t(m.vertices.size() - 1);
    }

    // Adds triangle (i, j, k) with corner normals, wound counter-clockwise
    // when seen from the side the normals point to.
    void triangle(int group, std::array<uint16_t, 3> idx, std::array<Vec, 3> n, std::array<float, 3> s,
                  std::array<float, 3> t) {
        // The indices must belong to vertices already added, since the winding is worked out from
        // their positions.
        Vec p0 = m.vertices[idx[0]].position, p1 = m.vertices[idx[1]].position, p2 = m.vertices[idx[2]].position;
        Vec face = cross(sub(p1, p0), sub(p2, p0));
        // A negative product means that the face looks away from its corner normals. Swapping
        // corners 1 and 2 turns it round, and the normals and texture coordinates must be swapped
        // with them or they would land on the wrong corners. This lets tube() pass its corners
        // without caring about their order.
        if (dot(face, add(add(n[0], n[1]), n[2])) < 0) {
            std::swap(idx[1], idx[2]);
            std::swap(n[1], n[2]);
            std::swap(s[1], s[2]);
            std::swap(t[1], t[2]);
        }
        ms3dw::Triangle tri;
        tri.vertexIndices = idx;
        tri.normals = n;
        tri.s = s;
        tri.t = t;
        tri.groupIndex = uint8_t(group);
        m.triangles.push_back(tri);
        // The group refers to the triangle by its place in the list, so this has to follow the
        // push_back above.
        m.groups[size_t(group)].triangleIndices.push_back(uint16_t(m.triangles.size() - 1));
    }

    // A closed tube through the rings, with `sides` facets and flat caps.
    void tube(int group, const std::vector<Ring>& rings, int sides, float s0 = 0, float s1 = 1) {
        // Needs at least two rings, because each cap takes its direction from the neighbouring
        // ring. Both tables are indexed by ring and then by step around it.
        std::vector<std::vector<uint16_t>> idx(rings.size());
        std::vector<std::vector<Vec>> nrm(rings.size());
        for (size_t i = 0; i < rings.size(); ++i) {
            const Ring& r = rings[i];
            // Squared lengths of the half-axes. Dividing by them below gives the true normal of an
            // ellipse, which leans towards the short axis: with half-axes 0.15 and 0.10 at 45
            // degrees the parts are 0.71 / 0.15 = 4.7 and 0.71 / 0.10 = 7.1 before normalizing.
            float la = dot(r.a, r.a), lb = dot(r.b, r.b);
            // One vertex more than there are sides: the last lies on the first but carries the
            // other end of the texture, s1 instead of s0. Without it the last facet would squeeze
            // the whole image backwards into its width.
            for (int j = 0; j <= sides; ++j) {
                // The remainder brings the last step back to angle 0, so the seam's two vertices
                // get exactly the same position and no crack can open.
                float th = 2 * kPi * float(j % sides) / float(sides);
                Vec p = add(r.centre, add(mul(r.a, std::cos(th)), mul(r.b, std::sin(th))));
                idx[i].push_back(vertex(p, r));
                nrm[i].push_back(normalize(add(mul(r.a, std::cos(th) / la), mul(r.b, std::sin(th) / lb))));
            }
        }
        for (size_t i = 0; i + 1 < rings.size(); ++i) {
            for (int j = 0; j < sides; ++j) {
                // s runs evenly around the tube. With 16 sides and the default range, step 4 has s
                // = 0.25 and an angle of 90 degrees, which is the direction of the half-axis b.
                float sa = s0 + (s1 - s0) * float(j) / float(sides), sb = s0 + (s1 - s0) * float(j + 1) / float(sides);
                float ta = rings[i].t, tb = rings[i + 1].t;
                // Corners of one facet: a and b on this ring, c and d above them on the next. The
                // two triangles share the edge from b to c.
                uint16_t a = idx[i][size_t(j)], b = idx[i][size_t(j) + 1], c = idx[i + 1][size_t(j)],
                         d = idx[i + 1][size_t(j) + 1];
                Vec na = nrm[i][size_t(j)], nb = nrm[i][size_t(j) + 1], nc = nrm[i + 1][size_t(j)],
                    nd = nrm[i + 1][size_t(j) + 1];
                triangle(group, {{a, b, c}}, {{na, nb, nc}}, {{sa, sb, sa}}, {{ta, ta, tb}});
                triangle(group, {{b, d, c}}, {{nb, nd, nc}}, {{sb, sb, sa}}, {{ta, tb, tb}});
            }
        }
        for (int end = 0; end < 2; ++end) {
            const Ring& r = end == 0 ? rings.front() : rings.back();
            const Ring& next = end == 0 ? rings[1] : rings[rings.size() - 2];
            // Pointing from the neighbouring ring to the end ring gives the outward direction at
            // either end, so one line serves both caps.
            Vec out = normalize(sub(r.centre, next.centre));
            uint16_t centre = vertex(r.centre, r);
            const std::vector<uint16_t>& ring = end == 0 ? idx.front() : idx.back();
            // A fan around the centre. It reuses the ring's vertices although its normals differ,
            // which works because normals belong to a triangle's corners and not to the vertices.
            // The whole cap takes a single texture point.
            for (int j = 0; j < sides; ++j)
                triangle(group, {{centre, ring[size_t(j)], ring[size_t(j) + 1]}}, {{out, out, out}}, {{s0, s0, s0}},
                         {{r.t, r.t, r.t}});
        }
    }
};

// Makes a horizontal ring, for tubes that run up and down: a lies along X and b along Z, so a
// quarter of the way round faces +Z. t stays 0 and must be set afterwards where a texture is used.
Ring ring(float x, float y, float z, float rx, float rz, uint8_t joint, uint8_t joint2 = 255, uint8_t w = 100) {
    Ring r;
    r.centre = {{x, y, z}};
    r.a = {{rx, 0, 0}};
    r.b = {{0, 0, rz}};
    r.joint = joint;
    r.joint2 = joint2;
    r.weight = w;
    return r;
}

std::vector<uint8_t> robot() {
    Ms3dBuilder B;
    ms3dw::Model& m = B.m;
    m.animationFps = 24;
    // 72 frames at 24 per second are the 3 seconds that the keys below cover.
    m.totalFrames = 72;
    const char* groupNames[] = {"torso", "head", "limbs"};
    // Group g uses material g, so the order of these names must match the list of materials below,
    // and the groups must exist before the first tube is built.
    for (int g = 0; g < 3; ++g) {
        ms3dw::Group grp;
        grp.name = groupNames[g];
        grp.materialIndex = uint8_t(g);
        m.groups.push_back(grp);
    }
    ms3dw::Material shirt;
    shirt.name = "shirt";
    shirt.diffuse = {{0.9f, 0.9f, 0.9f, 1}};
    shirt.specular = {{0.2f, 0.2f, 0.2f, 1}};
    shirt.shininess = 20;
    // Must stay the name under which main() writes the texture.
    shirt.texture = "robot.bmp";
    ms3dw::Material face;
    face.name = "face";
    face.ambient = {{0.3f, 0.15f, 0.05f, 1}};
    face.diffuse = {{0.95f, 0.55f, 0.2f, 1}};
    face.shininess = 40;
    ms3dw::Material steel;
    steel.name = "steel";
    steel.diffuse = {{0.35f, 0.45f, 0.65f, 1}};
    steel.specular = {{0.5f, 0.5f, 0.6f, 1}};
    steel.shininess = 60;
    m.materials = {shirt, face, steel};

    // Torso: from the hips to the shoulders, bending at the waist.
    std::vector<Ring> torso = {ring(0, 0.90f, 0, 0.15f, 0.10f, kHips),
                               ring(0, 1.02f, 0, 0.17f, 0.11f, kHips),
                               ring(0, 1.14f, 0, 0.16f, 0.10f, kSpine, kHips, 50),
                               ring(0, 1.30f, 0, 0.18f, 0.11f, kSpine),
                               ring(0, 1.48f, 0, 0.21f, 0.12f, kSpine),
                               ring(0, 1.56f, 0, 0.13f, 0.09f, kSpine)};
    // t falls from 1 at the hips to 0 at the shoulders in equal steps per ring, not per height: 1,
    // 0.8, 0.6, 0.4, 0.2, 0. This puts the top row of the image at the shoulders.
    for (size_t i = 0; i < torso.size(); ++i) torso[i].t = 1 - float(i) / float(torso.size() - 1);
    B.tube(0, torso, 16);

    // Head on a neck that bends between spine and head.
    std::vector<Ring> head = {ring(0, 1.54f, 0, 0.05f, 0.05f, kHead, kSpine, 50),
                              ring(0, 1.63f, 0, 0.05f, 0.05f, kHead),
                              ring(0, 1.66f, 0, 0.10f, 0.11f, kHead),
                              ring(0, 1.75f, 0, 0.125f, 0.13f, kHead),
                              ring(0, 1.86f, 0, 0.115f, 0.12f, kHead),
                              ring(0, 1.94f, 0, 0.07f, 0.075f, kHead),
                              ring(0, 1.965f, 0, 0.02f, 0.02f, kHead)};
    // The lowest neck ring, at 1.54, sits inside the torso, which ends at 1.56, so no gap shows
    // where the two tubes meet.
    B.tube(1, head, 14);
    // A nose, so that the figure's front shows.
    Ring n0, n1;
    // The nose runs along Z, so its rings stand in the X-Y plane and ring() cannot make them. It
    // starts at z = 0.10, inside the head, whose surface is about 0.13 in front of the axis there.
    n0.centre = {{0, 1.77f, 0.10f}};
    n1.centre = {{0, 1.77f, 0.19f}};
    n0.a = n1.a = {{0.03f, 0, 0}};
    n0.b = n1.b = {{0, 0.03f, 0}};
    // Replaces the half-axes that n1 was just given together with n0, so the nose tapers from 0.03
    // to 0.012.
    n1.a = {{0.012f, 0, 0}};
    n1.b = {{0, 0.012f, 0}};
    n0.joint = n1.joint = kHead;
    B.tube(2, {n0, n1}, 8);

    for (int side = 0; side < 2; ++side) {
        // The right side differs from the left just in the sign of its x positions and in its
        // joints; the rings themselves are not mirrored.
        float sx = side == 0 ? 1.0f : -1.0f;
        uint8_t arm = side == 0 ? kArmL : kArmR, fore = side == 0 ? kForearmL : kForearmR;
        uint8_t thigh = side == 0 ? kThighL : kThighR, shin = side == 0 ? kShinL : kShinR;
        float ax = 0.27f * sx;
        // The ring at 1.21 is shared half and half by forearm and upper arm, which rounds the bend
        // of the elbow; the hand is the last three rings and follows the forearm.
        B.tube(2,
               {ring(ax, 1.53f, 0, 0.065f, 0.065f, arm), ring(ax, 1.36f, 0, 0.06f, 0.06f, arm),
                ring(ax, 1.21f, 0, 0.055f, 0.055f, fore, arm, 50), ring(ax, 1.05f, 0, 0.05f, 0.05f, fore),
                ring(ax, 0.93f, 0, 0.045f, 0.045f, fore), ring(ax, 0.87f, 0.01f, 0.05f, 0.06f, fore),
                ring(ax, 0.80f, 0.01f, 0.03f, 0.035f, fore)},
               10);
        float lx = 0.11f * sx;
        B.tube(2,
               {ring(lx, 0.97f, 0, 0.085f, 0.085f, thigh), ring(lx, 0.75f, 0, 0.075f, 0.075f, thigh),
                ring(lx, 0.53f, 0, 0.065f, 0.065f, shin, thigh, 50), ring(lx, 0.30f, 0, 0.055f, 0.055f, shin),
                ring(lx, 0.09f, 0, 0.05f, 0.05f, shin)},
               10);
        // The foot points forward (+Z).
        Ring f0, f1;
        // The rings again stand upright, because the foot runs along Z. A centre at 0.045 with a
        // half-height of 0.045 puts the heel's lowest point at y = 0.
        f0.centre = {{lx, 0.045f, -0.06f}};
        f1.centre = {{lx, 0.04f, 0.17f}};
        f0.a = {{0.055f, 0, 0}};
        f0.b = {{0, 0.045f, 0}};
        f1.a = {{0.045f, 0, 0}};
        f1.b = {{0, 0.035f, 0}};
        // The skeleton has no ankle, so the foot moves rigidly with the shin.
        f0.joint = f1.joint = shin;
        B.tube(2, {f0, f1}, 10);
    }

    struct JointDef {
        const char* name;
        const char* parent;
        Vec position;
    };
    // The order must be that of the Joint enum, because vertices and keys refer to joints by those
    // numbers. Positions are relative to the parent and have to add up to where the mesh bends:
    // the left knee is 0.98 - 0.01 - 0.44 = 0.53, the height of the knee ring.
    const JointDef defs[] = {
        {"hips", "", {{0, 0.98f, 0}}},
        {"spine", "hips", {{0, 0.16f, 0}}},
        {"head", "spine", {{0, 0.44f, 0}}},
        {"arm.L", "spine", {{0.27f, 0.38f, 0}}},
        {"forearm.L", "arm.L", {{0, -0.30f, 0}}},
        {"arm.R", "spine", {{-0.27f, 0.38f, 0}}},
        {"forearm.R", "arm.R", {{0, -0.30f, 0}}},
        {"thigh.L", "hips", {{0.11f, -0.01f, 0}}},
        {"shin.L", "thigh.L", {{0, -0.44f, 0}}},
        {"thigh.R", "hips", {{-0.11f, -0.01f, 0}}},
        {"shin.R", "thigh.R", {{0, -0.44f, 0}}},
    };
    // The joints must be in the model before the key loop, which adds its keys to them by index.
    for (const JointDef& d : defs) {
        ms3dw::Joint j;
        j.name = d.name;
        j.parentName = d.parent;
        j.position = d.position;
        m.joints.push_back(j);
    }
    // A walk in place: two strides of 1.5 seconds, keys every eighth of a second.
    for (int k = 0; k <= 24; ++k) {
        // k runs to 24 inclusive, so there are 25 keys per track and the last falls at exactly 3
        // seconds.
        float t = float(k) / 8;
        // One full turn per stride. At t = 3 it has turned exactly twice, so the last key repeats
        // the first pose and the walk loops without a jump.
        float phi = 2 * kPi * t / 1.5f;
        float s = std::sin(phi), c = std::cos(phi);
        auto rot = [&](int joint, float x, float y, float z) {
            m.joints[size_t(joint)].rotationKeys.push_back(ms3dw::Key{t, {{x, y, z}}});
        };
        rot(kHips, 0, 0.08f * s, 0);
        rot(kSpine, 0.05f, -0.18f * s, 0);
        // The head has a slower rhythm, one turn from side to side in the whole 3 seconds, and
        // still ends where it began.
        rot(kHead, -0.05f, 0.4f * std::sin(2 * kPi * t / 3), 0);
        // The arms have the opposite sign to the thigh on the same side, so each arm swings
        // against its leg.
        rot(kArmL, 0.45f * s, 0, 0.08f);
        rot(kArmR, -0.45f * s, 0, -0.08f);
        // The offset is larger than the swing, so the angle stays between -0.70 and -0.20 and the
        // elbow never bends the wrong way.
        rot(kForearmL, -0.45f + 0.25f * s, 0, 0);
        rot(kForearmR, -0.45f - 0.25f * s, 0, 0);
        rot(kThighL, -0.5f * s, 0, 0);
        rot(kThighR, 0.5f * s, 0, 0);
        // The knee keeps a slight bend of 0.1 and goes up to 0.8 when phi is 0, as the thigh
        // passes its middle position. Clamping the cosine at 0 limits the extra bend to half the
        // stride; the other knee takes the other half through -c.
        rot(kShinL, 0.1f + 0.7f * std::max(0.0f, c), 0, 0);
        rot(kShinR, 0.1f + 0.7f * std::max(0.0f, -c), 0, 0);
        // The height uses twice the angle, so the body rises and falls twice per stride, once for
        // each step, while it sways sideways once.
        m.joints[kHips].translationKeys.push_back(ms3dw::Key{t, {{0.02f * s, 0.03f * std::cos(2 * phi), 0}}});
    }
    ms3dw::Comments comments;
    comments.groups = {ms3dw::Comment{0, "shirt with the robot.bmp texture", {}}};
    comments.joints = {ms3dw::Comment{0, "root of the skeleton", {}}};
    comments.modelCommentFlag = 1;
    comments.model.text = "model-tool sample: a figure walking in place, made by make_samples";
    m.comments = comments;
    B.extras.subVersion = 2;
    // This is a copy, so it must come after the last tube; a vertex added later would have no
    // weights in the model.
    m.vertexExtras = B.extras;
    ms3dw::JointExtras jointExtras;
    // One colour per joint, in joint order; the green part rises from 0 at the hips to 1 at the
    // eleventh joint.
    for (size_t j = 0; j < m.joints.size(); ++j) jointExtras.colors.push_back({{1, float(j) / 10, 0}});
    m.jointExtras = jointExtras;
    ms3dw::ModelExtras modelExtras;
    modelExtras.jointSize = 0.05f;
    modelExtras.transparencyMode = 0;
    modelExtras.alphaRef = 0.5f;
    m.modelExtras = modelExtras;
    return ms3dw::write(m);
}

// The divisors 64 are the image size that main() passes to bmp(). Later colours paint over earlier
// ones: stripes, then belt, then badge.
uint32_t robotTexture(int x, int y) {
    // Horizontal stripes of a sweater with a chest badge; 64 x 64, t = 0 at the shoulders.
    float u = float(x) / 64, v = float(y) / 64;
    // Bands of six rows: rows 0 to 5 are blue, 6 to 11 light, and so on.
    bool stripe = (y / 6) % 2 == 0;
    uint32_t c = stripe ? 0x2f6fb5u : 0xe8eef5u;
    if (v > 0.78f) c = 0x3a3f4au;  // belt
    float du = u - 0.25f, dv = v - 0.35f;  // badge at the front (s = 0.25 faces +Z)
    // The factor 4 makes the badge an upright ellipse, about 3.5 pixels to each side of its centre
    // and 7 above and below it.
    if (du * du * 4 + dv * dv < 0.012f) c = 0xf2c230u;
    return c;
}

// ---- the MD2 fish ---------------------------------------------------------

const float kNormals[162][3] = {
    {-0.525731f, 0.000000f, 0.850651f},   {-0.442863f, 0.238856f, 0.864188f},   {-0.295242f, 0.000000f, 0.955423f},
    {-0.309017f, 0.500000f, 0.809017f},   {-0.162460f, 0.262866f, 0.951056f},   {0.000000f, 0.000000f, 1.000000f},
    {0.000000f, 0.850651f, 0.525731f},    {-0.147621f, 0.716567f, 0.681718f},   {0.147621f, 0.716567f, 0.681718f},
    {0.000000f, 0.525731f, 0.850651f},    {0.309017f, 0.500000f, 0.809017f},    {0.525731f, 0.000000f, 0.850651f},
    {0.295242f, 0.000000f, 0.955423f},    {0.442863f, 0.238856f, 0.864188f},    {0.162460f, 0.262866f, 0.951056f},
    {-0.681718f, 0.147621f, 0.716567f},   {-0.809017f, 0.309017f, 0.500000f},   {-0.587785f, 0.425325f, 0.688191f},
    {-0.850651f, 0.525731f, 0.000000f},   {-0.864188f, 0.442863f, 0.238856f},   {-0.716567f, 0.681718f, 0.147621f},
    {-0.688191f, 0.587785f, 0.425325f},   {-0.500000f, 0.809017f, 0.309017f},   {-0.238856f, 0.864188f, 0.442863f},
    {-0.425325f, 0.688191f, 0.587785f},   {-0.716567f, 0.681718f, -0.147621f},  {-0.500000f, 0.809017f, -0.309017f},
    {-0.525731f, 0.850651f, 0.000000f},   {0.000000f, 0.850651f, -0.525731f},   {-0.238856f, 0.864188f, -0.442863f},
    {0.000000f, 0.955423f, -0.295242f},   {-0.262866f, 0.951056f, -0.162460f},  {0.000000f, 1.000000f, 0.000000f},
    {0.000000f, 0.955423f, 0.295242f},    {-0.262866f, 0.951056f, 0.162460f},   {0.238856f, 0.864188f, 0.442863f},
    {0.262866f, 0.951056f, 0.162460f},    {0.500000f, 0.809017f, 0.309017f},    {0.238856f, 0.864188f, -0.442863f},
    {0.262866f, 0.951056f, -0.162460f},   {0.500000f, 0.809017f, -0.309017f},   {0.850651f, 0.525731f, 0.000000f},
    {0.716567f, 0.681718f, 0.147621f},    {0.716567f, 0.681718f, -0.147621f},   {0.525731f, 0.850651f, 0.000000f},
    {0.425325f, 0.688191f, 0.587785f},    {0.864188f, 0.442863f, 0.238856f},    {0.688191f, 0.587785f, 0.425325f},
    {0.809017f, 0.309017f, 0.500000f},    {0.681718f, 0.147621f, 0.716567f},    {0.587785f, 0.425325f, 0.688191f},
    {0.955423f, 0.295242f, 0.000000f},    {1.000000f, 0.000000f, 0.000000f},    {0.951056f, 0.162460f, 0.262866f},
    {0.850651f, -0.525731f, 0.000000f},   {0.955423f, -0.295242f, 0.000000f},   {0.864188f, -0.442863f, 0.238856f},
    {0.951056f, -0.162460f, 0.262866f},   {0.809017f, -0.309017f, 0.500000f},   {0.681718f, -0.147621f, 0.716567f},
    {0.850651f, 0.000000f, 0.525731f},    {0.864188f, 0.442863f, -0.238856f},   {0.809017f, 0.309017f, -0.500000f},
    {0.951056f, 0.162460f, -0.262866f},   {0.525731f, 0.000000f, -0.850651f},   {0.681718f, 0.147621f, -0.716567f},
    {0.681718f, -0.147621f, -0.716567f},  {0.850651f, 0.000000f, -0.525731f},   {0.809017f, -0.309017f, -0.500000f},
    {0.864188f, -0.442863f, -0.238856f},  {0.951056f, -0.162460f, -0.262866f},  {0.147621f, 0.716567f, -0.681718f},
    {0.309017f, 0.500000f, -0.809017f},   {0.425325f, 0.688191f, -0.587785f},   {0.442863f, 0.238856f, -0.864188f},
    {0.587785f, 0.425325f, -0.688191f},   {0.688191f, 0.587785f, -0.425325f},   {-0.147621f, 0.716567f, -0.681718f},
    {-0.309017f, 0.500000f, -0.809017f},  {0.000000f, 0.525731f, -0.850651f},   {-0.525731f, 0.000000f, -0.850651f},
    {-0.442863f, 0.238856f, -0.864188f},  {-0.295242f, 0.000000f, -0.955423f},  {-0.162460f, 0.262866f, -0.951056f},
    {0.000000f, 0.000000f, -1.000000f},   {0.295242f, 0.000000f, -0.955423f},   {0.162460f, 0.262866f, -0.951056f},
    {-0.442863f, -0.238856f, -0.864188f}, {-0.309017f, -0.500000f, -0.809017f}, {-0.162460f, -0.262866f, -0.951056f},
    {0.000000f, -0.850651f, -0.525731f},  {-0.147621f, -0.716567f, -0.681718f}, {0.147621f, -0.716567f, -0.681718f},
    {0.000000f, -0.525731f, -0.850651f},  {0.309017f, -0.500000f, -0.809017f},  {0.442863f, -0.238856f, -0.864188f},
    {0.162460f, -0.262866f, -0.951056f},  {0.238856f, -0.864188f, -0.442863f},  {0.500000f, -0.809017f, -0.309017f},
    {0.425325f, -0.688191f, -0.587785f},  {0.716567f, -0.681718f, -0.147621f},  {0.688191f, -0.587785f, -0.425325f},
    {0.587785f, -0.425325f, -0.688191f},  {0.000000f, -0.955423f, -0.295242f},  {0.000000f, -1.000000f, 0.000000f},
    {0.262866f, -0.951056f, -0.162460f},  {0.000000f, -0.850651f, 0.525731f},   {0.000000f, -0.955423f, 0.295242f},
    {0.238856f, -0.864188f, 0.442863f},   {0.262866f, -0.951056f, 0.162460f},   {0.500000f, -0.809017f, 0.309017f},
    {0.716567f, -0.681718f, 0.147621f},   {0.525731f, -0.850651f, 0.000000f},   {-0.238856f, -0.864188f, -0.442863f},
    {-0.500000f, -0.809017f, -0.309017f}, {-0.262866f, -0.951056f, -0.162460f}, {-0.850651f, -0.525731f, 0.000000f},
    {-0.716567f, -0.681718f, -0.147621f}, {-0.716567f, -0.681718f, 0.147621f},  {-0.525731f, -0.850651f, 0.000000f},
    {-0.500000f, -0.809017f, 0.309017f},  {-0.238856f, -0.864188f, 0.442863f},  {-0.262866f, -0.951056f, 0.162460f},
    {-0.864188f, -0.442863f, 0.238856f},  {-0.809017f, -0.309017f, 0.500000f},  {-0.688191f, -0.587785f, 0.425325f},
    {-0.681718f, -0.147621f, 0.716567f},  {-0.442863f, -0.238856f, 0.864188f},  {-0.587785f, -0.425325f, 0.688191f},
    {-0.309017f, -0.500000f, 0.809017f},  {-0.147621f, -0.716567f, 0.681718f},  {-0.425325f, -0.688191f, 0.587785f},
    {-0.162460f, -0.262866f, 0.951056f},  {0.442863f, -0.238856f, 0.864188f},   {0.162460f, -0.262866f, 0.951056f},
    {0.309017f, -0.500000f, 0.809017f},   {0.147621f, -0.716567f, 0.681718f},   {0.000000f, -0.525731f, 0.850651f},
    {0.425325f, -0.688191f, 0.587785f},   {0.587785f, -0.425325f, 0.688191f},   {0.688191f, -0.587785f, 0.425325f},
    {-0.955423f, 0.295242f, 0.000000f},   {-0.951056f, 0.162460f, 0.262866f},   {-1.000000f, 0.000000f, 0.000000f},
    {-0.850651f, 0.000000f, 0.525731f},   {-0.955423f, -0.295242f, 0.000000f},  {-0.951056f, -0.162460f, 0.262866f},
    {-0.864188f, 0.442863f, -0.238856f},  {-0.951056f, 0.162460f, -0.262866f},  {-0.809017f, 0.309017f, -0.500000f},
    {-0.864188f, -0.442863f, -0.238856f}, {-0.951056f, -0.162460f, -0.262866f}, {-0.809017f, -0.309017f, -0.500000f},
    {-0.681718f, 0.147621f, -0.716567f},  {-0.681718f, -0.147621f, -0.716567f}, {-0.850651f, 0.000000f, -0.525731f},
    {-0.688191f, 0.587785f, -0.425325f},  {-0.587785f, 0.425325f, -0.688191f},  {-0.425325f, 0.688191f, -0.587785f},
    {-0.425325f, -0.688191f, -0.587785f}, {-0.587785f, -0.425325f, -0.688191f}, {-0.688191f, -0.587785f, -0.425325f},
};

// Returns the index of the table entry with the largest dot product, which for unit vectors is the
// smallest angle. The frames store this index and not the vector, so the table's order is part of
// the file format. On a tie the lower index wins.
uint8_t nearestNormal(Vec n) {
    int best = 0;
    // Lower than the product of any two unit vectors, so the first entry is always taken.
    float bestDot = -2;
    for (int i = 0; i < 162; ++i) {
        float d = n[0] * kNormals[i][0] + n[1] * kNormals[i][1] + n[2] * kNormals[i][2];
        if (d > bestDot) {
            bestDot = d;
            best = i;
        }
    }
    return uint8_t(best);
}

// File axes: X forward (the fish's nose), Y to its left, Z up.
std::vector<uint8_t> fish() {
    // The body has 14 * 13 = 182 vertices, since each ring repeats its first one at the seam; the
    // fins bring the total to 196.
    const int kFrames = 30, kStations = 14, kSides = 12;
    // Must equal the size of the fish image made in main(), as the texture coordinates below are
    // in pixels.
    const int skinW = 128, skinH = 64;
    md2w::Model m;
    m.skinWidth = skinW;
    m.skinHeight = skinH;
    m.skins = {"fish.bmp"};
    // Body: rings at stations from the tail (x = -0.85) to the nose (x = 0.8).
    auto stationX = [&](int i) { return -0.85f + 1.65f * float(i) / float(kStations - 1); };
    // Half the body's width at x. The power moves the widest point, 0.20, towards the tail, to u =
    // 0.42 or x = -0.16; both ends are 0.03 wide. The max keeps the root from getting a tiny
    // negative sine at the nose, which would give a NaN.
    auto halfWidth = [&](float x) {
        float u = (x + 0.85f) / 1.65f;  // 0 tail, 1 nose
        return 0.03f + 0.17f * std::sqrt(std::max(0.0f, std::sin(kPi * std::pow(u, 0.8f))));
    };
    std::vector<std::array<float, 3>> rest;  // body vertices, then fin vertices (x, lateral, height)
    std::vector<std::array<int, 2>> st;  // texture coordinate per vertex (pixels)
    for (int i = 0; i < kStations; ++i) {
        float x = stationX(i), w = halfWidth(x), hgt = 1.6f * w;
        for (int j = 0; j <= kSides; ++j) {
            float th = 2 * kPi * float(j) / float(kSides);
            // Angle 0 is the top of the body, so the image's row 0 runs along the back. The body
            // is 1.6 times as high as it is wide.
            rest.push_back({{x, w * std::sin(th), hgt * std::cos(th)}});
            // The body uses columns 0 to 95 and rows 0 to 63. The seam's two vertices share a
            // place but take rows 0 and 63.
            st.push_back({{int(float(i) * 95 / float(kStations - 1)), int(float(j) * 63 / float(kSides))}});
        }
    }
    auto bodyIndex = [&](int i, int j) { return uint16_t(i * (kSides + 1) + j); };
    // The fins follow the body in the vertex list, so this is 182; triangles find fin corners by
    // counting from here.
    int finStart = int(rest.size());
    // Tail fin: a flat fork in the x-z plane behind the tail; vertical fin on the back.
    const float fin[][2] = {{-0.80f, 0.0f}, {-1.12f, 0.30f}, {-1.02f, 0.0f}, {-1.12f, -0.30f}};
    for (auto& p : fin) {
        rest.push_back({{p[0], 0, p[1]}});
        // The coordinates start at column 100, inside the part that fishTexture() paints as fins
        // from column 96 on.
        st.push_back({{100 + int((p[0] + 1.12f) * 80), int(32 - p[1] * 90)}});
    }
    const float dorsal[][2] = {{-0.10f, 0.25f}, {0.25f, 0.25f}, {-0.05f, 0.45f}};
    int dorsalStart = int(rest.size());
    for (auto& p : dorsal) {
        rest.push_back({{p[0], 0, p[1]}});
        st.push_back({{100 + int((p[0] + 0.1f) * 60), 10 + int((0.45f - p[1]) * 60)}});
    }
    // The fins are thin sheets: each side has its own vertices, so that each
    // gets its own normals and a renderer that culls back faces shows both.
    int finVertices = int(rest.size()) - finStart, backStart = int(rest.size());
    // The copies keep the order of the originals, so corner k is finStart + k on one side and
    // backStart + k on the other.
    for (int k = 0; k < finVertices; ++k) {
        rest.push_back(rest[size_t(finStart + k)]);
        st.push_back(st[size_t(finStart + k)]);
    }
    // There is exactly one texture coordinate per vertex, in the same order, which is why the
    // triangles below use the same three numbers for both.
    for (auto& s : st) m.texCoords.push_back({float(s[0]), float(s[1])});
    // Triangles wind clockwise seen from outside, as in the MD2 files of the
    // games the format comes from.
    for (int i = 0; i + 1 < kStations; ++i)
        for (int j = 0; j < kSides; ++j) {
            uint16_t a = bodyIndex(i, j), b = bodyIndex(i, j + 1), c = bodyIndex(i + 1, j), d = bodyIndex(i + 1, j + 1);
            m.triangles.push_back({{{a, b, c}}, {{a, b, c}}});
            m.triangles.push_back({{{b, d, c}}, {{b, d, c}}});
        }
    // Adds one triangle for each side of a fin, the second with the opposite winding and on the
    // copied vertices. The arguments count from the first fin vertex.
    auto sheet = [&](int k0, int k1, int k2) {
        uint16_t a = uint16_t(finStart + k0), b = uint16_t(finStart + k1), c = uint16_t(finStart + k2);
        m.triangles.push_back({{{a, c, b}}, {{a, c, b}}});
        a = uint16_t(backStart + k0), b = uint16_t(backStart + k1), c = uint16_t(backStart + k2);
        m.triangles.push_back({{{a, b, c}}, {{a, b, c}}});
    };
    sheet(0, 1, 2);  // tail fin
    sheet(0, 2, 3);
    // The dorsal corners come after the four of the tail fin, so this is 4.
    int dorsal0 = dorsalStart - finStart;
    sheet(dorsal0, dorsal0 + 1, dorsal0 + 2);

    for (int fr = 0; fr < kFrames; ++fr) {
        // Frame 30 would have phase 4 pi, the same pose as frame 0; it is left out so that the
        // loop does not show one pose twice.
        float phase = 2 * kPi * 2 * float(fr) / float(kFrames);  // two beats of the tail per loop
        std::vector<Vec> pos;
        for (const auto& r : rest) {
            float x = r[0];
            float u = (0.8f - x) / 1.65f;  // 0 at the nose, 1 at the tail
            // The sideways swing grows with the square of the distance from the nose: 0.02 at the
            // nose, 0.24 at the end of the body and about 0.32 at the tips of the tail fin, where
            // u passes 1. The term in x shifts the beat along the body, so it bends instead of
            // swinging as a stiff rod.
            float sway = (0.02f + 0.22f * u * u) * std::sin(phase - 3.0f * x);
            // Half the phase makes one rise and fall per loop, so this motion closes at the same
            // frame as the tail's.
            float bob = 0.05f * std::sin(phase / 2);
            pos.push_back({{x, r[1] + sway, r[2] + 0.65f + bob}});
        }
        // Corner normals: area-weighted face normals (outwards from the
        // clockwise triangles) summed per vertex.
        std::vector<Vec> nrm(pos.size(), Vec{{0, 0, 0}});
        for (const md2w::Triangle& t : m.triangles) {
            // The edges are crossed in reverse order, third corner before second, because the
            // triangles wind clockwise; the usual order would point the normals inwards. The
            // length is twice the triangle's area, so adding the vectors unscaled weights them by
            // area.
            Vec n = cross(sub(pos[t.vertex[2]], pos[t.vertex[0]]), sub(pos[t.vertex[1]], pos[t.vertex[0]]));
            for (uint16_t v : t.vertex) nrm[v] = add(nrm[v], n);
        }
        // Seam vertices share their neighbour's sum so the body looks smooth.
        for (int i = 0; i < kStations; ++i) {
            // Each seam vertex has met just the faces on its own side. This must wait until all
            // triangles are summed and come before the normals are looked up.
            Vec s = add(nrm[bodyIndex(i, 0)], nrm[bodyIndex(i, kSides)]);
            nrm[bodyIndex(i, 0)] = nrm[bodyIndex(i, kSides)] = s;
        }
        // The box around this frame alone; each frame has its own, so the byte steps are as fine
        // as its pose allows.
        Vec lo = pos[0], hi = pos[0];
        for (const Vec& p : pos)
            for (int a = 0; a < 3; ++a) {
                lo[size_t(a)] = std::min(lo[size_t(a)], p[size_t(a)]);
                hi[size_t(a)] = std::max(hi[size_t(a)], p[size_t(a)]);
            }
        md2w::Frame frame;
        char name[17];
        std::snprintf(name, sizeof name, "swim%02d", fr + 1);
        frame.name = name;
        for (int a = 0; a < 3; ++a) {
            frame.translate[size_t(a)] = lo[size_t(a)];
            // Divides each side of the box into 255 steps, so that lo is stored as 0 and hi as
            // 255; a reader gets the position back as byte * scale + translate. The body has some
            // extent along each axis, so no scale is 0.
            frame.scale[size_t(a)] = (hi[size_t(a)] - lo[size_t(a)]) / 255;
        }
        for (size_t v = 0; v < pos.size(); ++v) {
            md2w::Vertex out;
            float q[3];
            for (int a = 0; a < 3; ++a) q[a] = std::round((pos[v][size_t(a)] - lo[size_t(a)]) / frame.scale[size_t(a)]);
            // Keeps a value that rounding may have pushed just past either end within the range of
            // a byte.
            out.x = std::min(255.0f, std::max(0.0f, q[0]));
            out.y = std::min(255.0f, std::max(0.0f, q[1]));
            out.z = std::min(255.0f, std::max(0.0f, q[2]));
            out.normal = nearestNormal(normalize(nrm[v]));
            frame.vertices.push_back(out);
        }
        m.frames.push_back(frame);
    }
    return md2w::write(m);
}

uint32_t fishTexture(int x, int y) {
    // Body on the left 96 columns (s along the body, t around it, 0 on the back);
    // fins on the right, orange.
    if (x >= 96) return ((x + y) / 4) % 2 ? 0xf08a24u : 0xf7b045u;
    float around = float(y) / 63;  // 0 back, 0.5 belly, 1 back
    // 0 along the back and almost 1 at rows 31 and 32, so the colours below fade from dark blue to
    // pale: red from 40 to 240, green from 110 to 230, blue from 150 to 230.
    float belly = 1 - std::fabs(around - 0.5f) * 2;  // 1 at the belly
    int r = int(40 + 200 * belly), gr = int(110 + 120 * belly), b = int(150 + 80 * belly);
    // Darkens every third band of eight columns, such as 0 to 7 and 24 to 31, and stops before the
    // belly. Blue loses a third where the others lose half, so the bands look bluer.
    if ((x / 8) % 3 == 0 && belly < 0.6f) {
        r /= 2;
        gr /= 2;
        b = b * 2 / 3;
    }
    // Five columns near the nose, 87 to 91, and rows 18 to 23; the next line puts the other eye at
    // rows 40 to 45, on the opposite flank.
    if (x > 86 && x < 92 && std::fabs(around - 0.33f) < 0.05f) r = gr = b = 20;  // an eye each side
    if (x > 86 && x < 92 && std::fabs(around - 0.67f) < 0.05f) r = gr = b = 20;
    return uint32_t(r) << 16 | uint32_t(gr) << 8 | uint32_t(b);
}

}  // namespace

// Returns 0 when the four files are written, 1 when one cannot be and 2 for a wrong number of
// arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    // The chain stops at the first file that fails, and files written before it stay. The
    // directory must exist already, since fopen does not create it.
    bool ok = writeFile(dir + "/robot.ms3d", robot()) && writeFile(dir + "/robot.bmp", bmp(64, 64, robotTexture)) &&
              writeFile(dir + "/fish.md2", fish()) && writeFile(dir + "/fish.bmp", bmp(128, 64, fishTexture));
    if (!ok) {
        std::fprintf(stderr, "make_samples: cannot write into %s\n", dir.c_str());
        return 1;
    }
    std::printf("wrote robot.ms3d, robot.bmp, fish.md2, fish.bmp into %s\n", dir.c_str());
    return 0;
}
