// SPDX-License-Identifier: Apache-2.0
// A proposal for the MD2 loader's frame step (src/md2/loader.cpp, readFrames):
// the same decode, written so that the compiler keeps the running box in
// registers and turns each comparison into a select (maxss / minss), the
// normal table converted once per load instead of per vertex, and the frame
// header read straight from the bytes once its size is checked. Benchmarked
// as "load/md2/<file>/frames_proposal" against "frames_reference", the same
// decode written like the loader, and checked bit for bit against the frames
// the loader produced.
#include <cstdlib>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include <cstring>
#include <memory>

#include "compare_common.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "math/lanes4.h"

namespace compare {

using namespace lanes4;
namespace {

constexpr int kNormals = 162;

float floatAt(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Decodes numFrames standard-variant frames at data into frames (allocated
// here). Returns false on a normal index outside the table.
template <bool kFast>
bool decodeFrames(const uint8_t* data, int32_t numFrames, int32_t numVertices, int reverseNormal, Md2Frame* frames) {
    float table[kNormals][3];
    const float sign = reverseNormal ? -1.0f : 1.0f;
    for (int i = 0; i < kNormals; ++i) {
        table[i][0] = aVertexMormals[i][0];
        table[i][1] = aVertexMormals[i][2];
        table[i][2] = sign * aVertexMormals[i][1];
    }
    const uint8_t* p = data;
    for (int32_t f = 0; f < numFrames; ++f) {
        Md2Frame& frame = frames[f];
        const float sx = floatAt(p), sy = floatAt(p + 4), sz = floatAt(p + 8);
        const float tx = floatAt(p + 12), ty = floatAt(p + 16), tz = floatAt(p + 20);
        std::memcpy(frame.name, p + 24, 16);
        frame.name[16] = 0;
        p += 40;
        // Every element is written below, so the fast form skips the zero fill.
        const size_t n = numVertices ? static_cast<size_t>(numVertices) : 1u;
        frame.vertices = static_cast<vector3f*>(kFast ? std::malloc(sizeof(vector3f) * n) : std::calloc(n, sizeof(vector3f)));
        frame.normals = static_cast<vector3f*>(kFast ? std::malloc(sizeof(vector3f) * n) : std::calloc(n, sizeof(vector3f)));
        if (!frame.vertices || !frame.normals) return false;
        float maxX = -65535.0f, maxY = -65535.0f, maxZ = -65535.0f;
        float minX = 65535.0f, minY = 65535.0f, minZ = 65535.0f;
        for (int32_t v = 0; v < numVertices; ++v, p += 4) {
            const float X = tx + sx * static_cast<float>(p[0]);
            const float Y = ty + sy * static_cast<float>(p[1]);
            const float Z = tz + sz * static_cast<float>(p[2]);
            const float px = X, py = Z, pz = -Y;
            vector3f& out = frame.vertices[v];
            out.x = px;
            out.y = py;
            out.z = pz;
            const int32_t index = p[3];
            if (index >= kNormals) return false;
            vector3f& n = frame.normals[v];
            if (kFast) {
                n.x = table[index][0];
                n.y = table[index][1];
                n.z = table[index][2];
                maxX = px > maxX ? px : maxX;
                minX = px > minX ? minX : px;
                maxY = py > maxY ? py : maxY;
                minY = py > minY ? minY : py;
                maxZ = pz > maxZ ? pz : maxZ;
                minZ = pz > minZ ? minZ : pz;
            } else {
                const float* m = aVertexMormals[index];
                n.x = m[0];
                n.y = m[2];
                n.z = sign * m[1];
                if (px > maxX) maxX = px;
                if (!(px > minX)) minX = px;
                if (py > maxY) maxY = py;
                if (!(py > minY)) minY = py;
                if (pz > maxZ) maxZ = pz;
                if (!(pz > minZ)) minZ = pz;
            }
        }
        frame.min = vector3f{minX, minY, minZ};
        frame.max = vector3f{maxX, maxY, maxZ};
    }
    return true;
}

#if MODEL_LANES4_NATIVE
// The same decode, one vertex per four-float value: lane by lane the same
// translate + scale * byte, the axes swapped and the third negated by moves
// and a sign flip, the box kept as lane-wise selections in vertex order.
bool decodeFramesLanes(const uint8_t* data, int32_t numFrames, int32_t numVertices, int reverseNormal,
                       Md2Frame* frames) {
    typedef int i4 __attribute__((vector_size(16)));
    typedef uint8_t u8x4 __attribute__((vector_size(4)));
    f4 table[kNormals];
    const float sign = reverseNormal ? -1.0f : 1.0f;
    for (int i = 0; i < kNormals; ++i)
        table[i] = f4make(aVertexMormals[i][0], aVertexMormals[i][2], sign * aVertexMormals[i][1], 0.0f);
    const uint8_t* p = data;
    const i4 negateZ = {0, 0, static_cast<int>(0x80000000u), 0};
    for (int32_t f = 0; f < numFrames; ++f) {
        Md2Frame& frame = frames[f];
        const f4 scale = f4make(floatAt(p), floatAt(p + 4), floatAt(p + 8), 0.0f);
        const f4 translate = f4make(floatAt(p + 12), floatAt(p + 16), floatAt(p + 20), 0.0f);
        std::memcpy(frame.name, p + 24, 16);
        frame.name[16] = 0;
        p += 40;
        const size_t n = numVertices ? static_cast<size_t>(numVertices) : 1u;
        frame.vertices = static_cast<vector3f*>(std::malloc(sizeof(vector3f) * n));
        frame.normals = static_cast<vector3f*>(std::malloc(sizeof(vector3f) * n));
        if (!frame.vertices || !frame.normals) return false;
        f4 high = f4splat(-65535.0f), low = f4splat(65535.0f);
        float* vo = &frame.vertices[0].x;
        float* no = &frame.normals[0].x;
        for (int32_t v = 0; v < numVertices; ++v, p += 4) {
            u8x4 bytes;
            std::memcpy(&bytes, p, 4);
            const f4 raw = __builtin_convertvector(__builtin_convertvector(bytes, i4), f4);
            const f4 xyz = translate + scale * raw;  // (X, Y, Z, junk)
            const f4 swapped = __builtin_shuffle(xyz, i4{0, 2, 1, 3});
            const f4 stored = (f4)((i4)swapped ^ negateZ);  // (X, Z, -Y, junk)
            const int32_t index = p[3];
            if (index >= kNormals) return false;
            if (v + 1 < numVertices) {
                f4store(vo + 3 * v, stored);
                f4store(no + 3 * v, table[index]);
            } else {
                f4store3(vo + 3 * v, stored);
                f4store3(no + 3 * v, table[index]);
            }
            // max: replaced when greater; min: replaced unless greater.
#if defined(__SSE__)
            // maxps(a, b) is a > b ? a : b and minps(a, b) is a < b ? a : b,
            // NaN included: exactly the two rules.
            high = _mm_max_ps(stored, high);
            low = _mm_min_ps(low, stored);
#else
            const i4 greater = stored > high;
            high = (f4)((greater & (i4)stored) | (~greater & (i4)high));
            const i4 notLess = stored > low;
            low = (f4)((notLess & (i4)low) | (~notLess & (i4)stored));
#endif
        }
        frame.min = vector3f{low[0], low[1], low[2]};
        frame.max = vector3f{high[0], high[1], high[2]};
    }
    return true;
}
#endif

void freeFrames(Md2Frame* frames, int32_t n) {
    for (int32_t f = 0; f < n; ++f) {
        std::free(frames[f].vertices);
        std::free(frames[f].normals);
    }
    std::free(frames);
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

template <bool kFast, bool kLanes = false>
void framesBench(benchmark::State& state, const ModelFile& file) {
    auto decode = [](const uint8_t* d, int32_t nf, int32_t nv, Md2Frame* fr) {
#if MODEL_LANES4_NATIVE
        if (kLanes) return decodeFramesLanes(d, nf, nv, 0, fr);
#endif
        return decodeFrames<kFast>(d, nf, nv, 0, fr);
    };
    const int32_t numVertices = static_cast<int32_t>(le32(file.bytes, 24));
    const int32_t numFrames = static_cast<int32_t>(le32(file.bytes, 40));
    const size_t framesAt = le32(file.bytes, 56);
    // The loader's own frames, for the comparison.
    Md2Model* model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    const Md2LoadOptions options = {1, 0, 0, 0};
    if (md2LoadModelData(model, file.bytes.data(), static_cast<int32_t>(file.bytes.size()), &options) != MODEL_LOAD_OK) {
        md2ReleaseModelData(model);
        state.SkipWithError("the loader rejected the file");
        return;
    }
    {
        Md2Frame* frames = static_cast<Md2Frame*>(std::calloc(numFrames, sizeof(Md2Frame)));
        const bool ok = decode(file.bytes.data() + framesAt, numFrames, numVertices, frames);
        bool same = ok;
        for (int32_t f = 0; same && f < numFrames; ++f) {
            const Md2Frame& a = model->frames[f];
            const Md2Frame& b = frames[f];
            same = std::memcmp(a.vertices, b.vertices, sizeof(vector3f) * numVertices) == 0 &&
                   std::memcmp(a.normals, b.normals, sizeof(vector3f) * numVertices) == 0 &&
                   std::memcmp(&a.min, &b.min, sizeof(vector3f)) == 0 &&
                   std::memcmp(&a.max, &b.max, sizeof(vector3f)) == 0 && std::strcmp(a.name, b.name) == 0;
        }
        freeFrames(frames, numFrames);
        if (!same) {
            md2ReleaseModelData(model);
            state.SkipWithError("decoded frames differ from the loader's");
            return;
        }
    }
    md2ReleaseModelData(model);
    for (auto _ : state) {
        Md2Frame* frames = static_cast<Md2Frame*>(std::calloc(numFrames, sizeof(Md2Frame)));
        decode(file.bytes.data() + framesAt, numFrames, numVertices, frames);
        benchmark::DoNotOptimize(frames);
        freeFrames(frames, numFrames);
    }
}

}  // namespace

void registerLoadProposals() {
    for (const ModelFile& f : md2Files()) {
        // The files' frames start where their header says, right after the
        // triangles, as the loader reads them.
        benchmark::RegisterBenchmark(("load/md2/" + f.name + "/frames_reference").c_str(),
                                     [f](benchmark::State& state) { framesBench<false>(state, f); });
        benchmark::RegisterBenchmark(("load/md2/" + f.name + "/frames_proposal").c_str(),
                                     [f](benchmark::State& state) { framesBench<true>(state, f); });
#if MODEL_LANES4_NATIVE
        benchmark::RegisterBenchmark(("load/md2/" + f.name + "/frames_proposal_lanes").c_str(),
                                     [f](benchmark::State& state) { framesBench<true, true>(state, f); });
#endif
    }
}

}  // namespace compare
