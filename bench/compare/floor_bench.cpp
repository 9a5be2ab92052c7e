// SPDX-License-Identifier: Apache-2.0
// Copy floors: memcpy of the bytes a load or a fill produces, between
// page-aligned buffers, and a plain scalar scatter of per-vertex positions and
// normals through the triangle indices, which is what an MD2 fill must do at
// the least.
#include <cstring>

#include "compare_common.h"
#include "io/little_endian.h"

namespace compare {
namespace {

// Registers the floor cases, sized from header fields read straight out of the model files rather
// than through a loader. The bounds-checked little-endian readers give 0 for a field past the end
// of the bytes, so a truncated header shrinks a case instead of reading outside the vector. The
// counts then size plain copies, and for MD2 also an index list that drives the scatter loop.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return at + 4 > b.size() ? 0 : loadLe32(b.data() + at); }
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return at + 2 > b.size() ? 0 : loadLe16(b.data() + at); }

void registerCopy(const std::string& name, size_t bytes) {
    registerCase(name.c_str(), [bytes](benchmark::State& state) {
        PageBuffer src(bytes), dst(bytes);
        // Writing the source here, before timing starts, also touches its pages, so the loop does
        // not pay for their first use.
        for (size_t i = 0; i < bytes; ++i) src.data()[i] = static_cast<uint8_t>(i * 7);
        // Counting starts after both buffers exist, which keeps their own allocation out of the
        // report.
        AllocationScope allocs;
        for (auto _ : state) {
            std::memcpy(dst.data(), src.data(), bytes);
            // Together with the clobber, this makes the copied bytes count as observed; otherwise
            // the compiler could drop a memcpy whose result nobody reads.
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        }
        allocs.report(state);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    });
}

}  // namespace

void registerFloorBenchmarks() {
    for (const ModelFile& f : md2Files()) {
        const uint32_t vertices = le32(f.bytes, 24), triangles = le32(f.bytes, 32), frames = le32(f.bytes, 40);
        const uint32_t trianglesAt = le32(f.bytes, 52);
        registerCopy("load/md2/" + f.name + "/memcpy_file", f.bytes.size());
        // The decoded frames a load writes: positions and normals of every
        // frame (24 bytes per vertex per frame).
        registerCopy("load/md2/" + f.name + "/memcpy_decoded", static_cast<size_t>(frames) * vertices * 24);
        // 72 bytes per triangle: 3 corners, each with 3 position and 3 normal floats of 4 bytes.
        registerCopy("md2_fill/" + f.name + "/memcpy", static_cast<size_t>(triangles) * 72);
        registerCopy("md2_fit_fill/" + f.name + "/memcpy", static_cast<size_t>(triangles) * 144);
        std::vector<uint16_t> corners;
        // Triangle records are 12 bytes and begin with three 16-bit vertex indices, so corner 1 of
        // triangle 2 is read at trianglesAt + 26.
        for (uint32_t t = 0; t < triangles; ++t)
            for (int k = 0; k < 3; ++k) corners.push_back(le16(f.bytes, trianglesAt + 12 * t + 2 * k));
        // The corner list is captured by value because it is local to this loop pass, while the
        // case runs later.
        registerCase(("md2_fill/" + f.name + "/scatter").c_str(), [corners, vertices](benchmark::State& state) {
            PageBuffer pos(vertices * 12), nrm(vertices * 12), outPos(corners.size() * 12), outNrm(corners.size() * 12);
            const float* p = pos.floats();
            const float* n = nrm.floats();
            AllocationScope allocs;
            for (auto _ : state) {
                float* op = outPos.floats();
                float* on = outNrm.floats();
                for (size_t c = 0; c < corners.size(); ++c) {
                    // Index of the vertex's first float: vertex 5 occupies floats 15 to 17 in both
                    // arrays.
                    const size_t v = corners[c] * 3u;
                    op[3 * c] = p[v];
                    op[3 * c + 1] = p[v + 1];
                    op[3 * c + 2] = p[v + 2];
                    on[3 * c] = n[v];
                    on[3 * c + 1] = n[v + 1];
                    on[3 * c + 2] = n[v + 2];
                }
                benchmark::DoNotOptimize(op);
                benchmark::DoNotOptimize(on);
                benchmark::ClobberMemory();
            }
            allocs.report(state);
        });
    }
    for (const ModelFile& f : ms3dLoadFiles()) registerCopy("load/ms3d/" + f.name + "/memcpy_file", f.bytes.size());
    for (const ModelFile& f : skinnedFiles()) {
        const uint16_t vertices = le16(f.bytes, 14);
        // The triangle count follows the 15-byte vertex records, which start at byte 16; with 100
        // vertices it sits at 1516.
        const uint16_t triangles = le16(f.bytes, 16 + 15u * vertices);
        registerCopy("ms3d_skin/" + f.name + "/memcpy", static_cast<size_t>(triangles) * 72);
    }
}

}  // namespace compare
