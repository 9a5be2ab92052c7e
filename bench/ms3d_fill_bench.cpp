// SPDX-License-Identifier: Apache-2.0
// Per-frame cost of an MS3D model: ms3dSetFrame's pose plus a dirty fill
// (positions and normals) into plain float buffers, as the JNI glue does it
// minus the JNI calls. Prints the time per vertex (per_vertex) next to the time
// per frame.
//
//   bench/run.sh --benchmark_filter=ms3d_
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/ms3d_fill.h"
#include "ms3d/keyframes.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"
#include "testing/ms3d_pose_reference.h"

namespace {

// A skeletal model of realistic size: a 6 x 48 grid of joints (six limbs of
// eight segments hanging off a root, 49 joints), 4,800 vertices on a
// cylinder, every vertex weighted (40, 30, 20) plus the remaining 10 over four
// neighbouring joints, 9,400 triangles in four groups, 60 keys per channel.
std::vector<uint8_t> generatedSkeletalModel() {
    ms3dw::Model m;
    m.animationFps = 30;
    m.totalFrames = 120;
    const int limbs = 6, segments = 8, keys = 60;
    ms3dw::Joint root;
    root.name = "root";
    // Key times are in seconds: at 30 keys a second, key 59 lies at 59/30, about 1.97 s. With
    // totalFrames at 120, the frame walk therefore also reaches positions past the last key.
    for (int k = 0; k < keys; ++k) {
        const float t = k / 30.0f;
        root.rotationKeys.push_back({t, {{0, 0.05f * k, 0}}});
        root.translationKeys.push_back({t, {{0, 0.1f * std::sin(0.3f * k), 0}}});
    }
    // The root must go in first: vertices name joints by index, and jointOf counts on the root
    // being 0 and on segment s of limb l being 1 + 8 * l + s.
    m.joints.push_back(root);
    for (int l = 0; l < limbs; ++l)
        for (int s = 0; s < segments; ++s) {
            ms3dw::Joint j;
            j.name = "j" + std::to_string(l) + "_" + std::to_string(s);
            // Each limb is a chain, and a parent is written before its children. For l = 2, s = 3
            // the joint is "j2_3" with parent "j2_2", at index 1 + 16 + 3 = 20.
            j.parentName = s == 0 ? "root" : "j" + std::to_string(l) + "_" + std::to_string(s - 1);
            // 1.047 is about a sixth of a turn in radians, so the six limbs start evenly spaced on
            // a circle around the root; later segments only add one unit of height to their
            // parent.
            j.position = {{s == 0 ? std::cos(l * 1.047f) : 0.0f, 1.0f, s == 0 ? std::sin(l * 1.047f) : 0.0f}};
            j.rotation = {{0.01f * l, 0, 0.02f * s}};
            for (int k = 0; k < keys; ++k) {
                const float t = k / 30.0f;
                j.rotationKeys.push_back({t, {{0.2f * std::sin(0.2f * k + l), 0.1f * s, 0.3f * std::cos(0.1f * k)}}});
                j.translationKeys.push_back({t, {{0, 0.01f * std::sin(0.5f * k + s), 0}}});
            }
            m.joints.push_back(j);
        }
    const int rings = 48, around = 100;  // 4,800 vertices
    ms3dw::VertexExtras extras;
    extras.subVersion = 2;
    for (int r = 0; r < rings; ++r)
        for (int a = 0; a < around; ++a) {
            // Integer division cuts the cylinder into 6 sectors and 8 bands of 6 rings. For
            // example, a = 50 gives limb 3 and r = 47 gives segment 7.
            const int limb = a * limbs / around, seg = r * segments / rings;
            // Limbs wrap around and segments stop at the last one, so limb 6 means limb 0 and
            // segment 8 means segment 7. The largest result is 1 + 5 * 8 + 7 = 48, which fits the
            // byte. A negative segment is not clamped, so the caller handles segment 0 itself.
            auto jointOf = [&](int l, int s) {
                return static_cast<uint8_t>(1 + ((l + limbs) % limbs) * segments + std::min(s, segments - 1));
            };
            ms3dw::Vertex v;
            const float angle = 6.2831853f * a / around;
            v.position = {{std::cos(angle), 0.25f * r, std::sin(angle)}};
            v.boneId = jointOf(limb, seg);
            m.vertices.push_back(v);
            ms3dw::VertexExtra e;
            // The other joints are the next segment, the same segment of the next limb and the
            // previous segment, with the root (index 0) standing in below segment 0. On the top
            // band the clamp repeats boneId: limb 5, segment 7 has boneId 48 and extras 48, 8 and
            // 47.
            e.boneIds = {{jointOf(limb, seg + 1), jointOf(limb + 1, seg),
                          static_cast<uint8_t>(seg == 0 ? 0 : jointOf(limb, seg - 1))}};
            e.weights = {{40, 30, 20}};
            extras.vertices.push_back(e);
        }
    // In the MS3D format the comment section comes before the vertex extras, so an empty one is
    // set along with them.
    m.comments = ms3dw::Comments{};
    m.vertexExtras = extras;
    const int groups = 4;
    m.groups.resize(groups);
    for (int g = 0; g < groups; ++g) m.groups[g].name = "g" + std::to_string(g);
    // The last ring has no ring above it, which leaves 47 bands of 100 quads, or 9,400 triangles.
    for (int r = 0; r + 1 < rings; ++r)
        for (int a = 0; a < around; ++a) {
            // The modulo closes the seam: in ring 0, a = 99 joins vertex 99 to vertex 0. The
            // highest index is 4,799, well within 16 bits.
            const uint16_t i0 = static_cast<uint16_t>(r * around + a),
                           i1 = static_cast<uint16_t>(r * around + (a + 1) % around);
            const uint16_t i2 = static_cast<uint16_t>(i0 + around), i3 = static_cast<uint16_t>(i1 + around);
            // Both halves of the quad share the edge i1-i2 and list their corners in the same
            // turning direction, so they face the same way.
            for (const std::array<uint16_t, 3>& corners :
                 {std::array<uint16_t, 3>{{i0, i1, i2}}, std::array<uint16_t, 3>{{i1, i3, i2}}}) {
                ms3dw::Triangle t;
                t.vertexIndices = corners;
                for (int c = 0; c < 3; ++c) {
                    const auto& p = m.vertices[corners[c]].position;
                    // The cylinder has radius 1 around the y axis, so x and z of the position
                    // already form a unit normal once the height is dropped.
                    t.normals[c] = {{p[0], 0, p[2]}};
                }
                // Each group takes a quarter of the circumference: 25 columns * 47 bands * 2 =
                // 2,350 triangles.
                const int g = a * groups / around;
                t.groupIndex = static_cast<uint8_t>(g);
                // The size is read before the push below, so it is the index of the triangle being
                // added.
                m.groups[g].triangleIndices.push_back(static_cast<uint16_t>(m.triangles.size()));
                m.triangles.push_back(t);
            }
        }
    return ms3dw::write(m);
}

// A parsed model with the output arrays its fills write to. The entries of buffers point into
// vertices and normals, so those arrays must not be resized while buffers is in use.
struct Fixture {
    ms3dref::ModelPtr model;
    std::vector<std::vector<float>> vertices, normals;
    std::vector<MsGroupBuffers> buffers;

    explicit Fixture(const std::vector<uint8_t>& bytes) : model(ms3dref::parse(bytes, false)) {
        // A failed parse leaves the fixture empty; callers test model before they touch anything
        // else.
        if (!model) return;
        ms3dPrepareJoints(model.get());
        for (int g = 0; g < model->numGroups; ++g) {
            // Three corners of three floats per triangle, without sharing: a generated group of
            // 2,350 triangles needs 21,150 floats.
            vertices.emplace_back(9 * model->groups[g].numTriangles);
            normals.emplace_back(9 * model->groups[g].numTriangles);
        }
        for (int g = 0; g < model->numGroups; ++g)
            buffers.push_back(
                {vertices[g].data(), int64_t(vertices[g].size()), normals[g].data(), int64_t(normals[g].size())});
    }
};

// One displayed frame: pose, mark dirty, fill. The frame walks through the
// animation so the key searches see every position.
void frameLoop(benchmark::State& state, const std::vector<uint8_t>& bytes, bool normals, bool pose) {
    Fixture f(bytes);
    if (!f.model) {
        state.SkipWithError("model did not load");
        return;
    }
    // The lower bound of 1 gives a model without frames a short walk too: 0, 0.37, 0.74, then back
    // to 0.
    const float last = std::max(1.0f, static_cast<float>(f.model->totalFrames));
    const MsFillOptions options = {normals ? 1 : 0, 0, 1.0f, 1.0f};
    float frame = 0;
    // Poses the model once outside the timing, so that the runs with pose off have a pose to fill
    // from.
    ms3dPoseAtFrame(f.model.get(), 1);
    for (auto _ : state) {
        if (pose) ms3dPoseAtFrame(f.model.get(), frame);
        f.model->dirtFlag = 1;
        ms3dFillGroups(f.model.get(), &options, f.buffers.data(), f.model->numGroups);
        benchmark::DoNotOptimize(f.vertices[0].data());
        // The uneven step lands mostly between whole frames. Over 120 frames one pass takes 325
        // steps before it starts again at 0.
        frame += 0.37f;
        if (frame > last) frame = 0;
    }
    benchmark::ClobberMemory();
    // The counter multiplies the vertices by the iterations, divides by the time and inverts the
    // result: 4,800 vertices at 144 us per frame print as 30 ns.
    const double vertices = f.model->numVertices;
    state.counters["vertices"] = vertices;
    // Time per vertex, printed in seconds with an SI prefix (e.g. 30.1ns).
    state.counters["per_vertex"] =
        benchmark::Counter(vertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Walks the same frames as frameLoop but leaves out the fill, so its time can be set against the
// pose+fill runs.
void poseOnly(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Fixture f(bytes);
    if (!f.model) {
        state.SkipWithError("model did not load");
        return;
    }
    const float last = std::max(1.0f, static_cast<float>(f.model->totalFrames));
    float frame = 0;
    for (auto _ : state) {
        ms3dPoseAtFrame(f.model.get(), frame);
        benchmark::DoNotOptimize(f.model->joints[0].poseGlobal.m[0][0]);
        frame += 0.37f;
        if (frame > last) frame = 0;
    }
    state.counters["joints"] = f.model->numJoints;
}

// ms3dSetupJoints on a file of 65,535 joints whose parent names match no
// joint, so that every parent is looked up among all joint names.
void setupOfManyJoints(benchmark::State& state) {
    ms3dw::Model m;
    // 65,535 is the largest 16-bit count. The names have at most 28 characters, so they stay
    // distinct within the format's 32-byte name fields.
    for (int i = 0; i < 65535; ++i) {
        ms3dw::Joint j;
        j.name = "joint_with_a_long_name_" + std::to_string(i);
        j.parentName = "parent_not_in_the_file_" + std::to_string(i);
        m.joints.push_back(j);
    }
    Fixture f(ms3dw::write(m));
    if (!f.model) {
        state.SkipWithError("model did not load");
        return;
    }
    // The fixture has already prepared the joints once, so every timed call repeats the work on a
    // prepared model.
    for (auto _ : state) {
        ms3dPrepareJoints(f.model.get());
        benchmark::DoNotOptimize(f.model->joints[0].parentIndex);
    }
    state.counters["joints"] = f.model->numJoints;
}

// The initialiser runs before main, so the benchmarks are registered by the time the library
// selects and runs them.
const bool registered = [] {
    benchmark::RegisterBenchmark("ms3d_setup/65535-unmatched-parents", setupOfManyJoints)
        ->Unit(benchmark::kMillisecond);
    const std::string shared = std::string(MODEL_SHARED_DIR) + "/models/ms3d/";
    struct Model {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // Static because the registered lambdas run long after this initialiser has returned and still
    // read these bytes.
    static const std::vector<Model> models = {
        {"ninja", ms3dref::readFile(shared + "ninja.ms3d")},
        {"generated", generatedSkeletalModel()},
        {"Woman4", ms3dref::readFile(shared + "Woman4.ms3d")},
    };
    for (const Model& m : models) {
        // The lambdas copy this pointer; it stays valid because the vector is const and is not
        // resized.
        const std::vector<uint8_t>* bytes = &m.bytes;
        benchmark::RegisterBenchmark(("ms3d_frame/" + m.name + "/pose+fill+normals").c_str(),
                                     [bytes](benchmark::State& s) { frameLoop(s, *bytes, true, true); });
        benchmark::RegisterBenchmark(("ms3d_frame/" + m.name + "/pose+fill").c_str(),
                                     [bytes](benchmark::State& s) { frameLoop(s, *bytes, false, true); });
        benchmark::RegisterBenchmark(("ms3d_frame/" + m.name + "/fill+normals").c_str(),
                                     [bytes](benchmark::State& s) { frameLoop(s, *bytes, true, false); });
        benchmark::RegisterBenchmark(("ms3d_frame/" + m.name + "/pose").c_str(),
                                     [bytes](benchmark::State& s) { poseOnly(s, *bytes); });
    }
    return true;
}();

}  // namespace
