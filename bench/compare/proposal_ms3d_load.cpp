// SPDX-License-Identifier: Apache-2.0
// A proposal for the MS3D loader's vertex and triangle sections
// (src/ms3d/loader.cpp): once the loader has checked that the entries fit in
// the data, decode them straight from the bytes instead of one reader call
// per field (each call reads and writes the reader's thread-local cursor).
// A triangle entry's first 70 bytes are laid out exactly as the record's
// fields (little-endian); a vertex entry is copied field by field. Measured
// as "load/ms3d/<file>/sections_proposal" against "sections_reference", the
// loader's own loadMsVertex + loadMsTriangle, and checked bit for bit against
// their records.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "compare_common.h"
#include "io/byte_reader.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"

namespace compare {
namespace {

constexpr int32_t kVertexBytes = 15, kTriangleBytes = 70;

// The two sections at data + 14, decoded in bulk into model.
bool decodeSections(const uint8_t* data, int32_t size, Ms3dModel* model) {
    int32_t at = 14;
    if (size < at + 2) return false;
    const uint16_t numVertices = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    if (static_cast<int64_t>(numVertices) * kVertexBytes > size - at) return false;
    model->numVertices = numVertices;
    model->vertices = static_cast<Ms3dVertex*>(std::calloc(numVertices ? numVertices : 1, sizeof(Ms3dVertex)));
    for (int32_t i = 0; i < numVertices; ++i, at += kVertexBytes) {
        Ms3dVertex& v = model->vertices[i];
        v.flags = data[at];
        std::memcpy(v.vertex, data + at + 1, 12);
        v.boneId = data[at + 13];
        v.referenceCount = data[at + 14];
    }
    if (size < at + 2) return false;
    const uint16_t numTriangles = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    if (static_cast<int64_t>(numTriangles) * kTriangleBytes > size - at) return false;
    model->numTriangles = numTriangles;
    model->triangles = static_cast<Ms3dTriangle*>(std::calloc(numTriangles ? numTriangles : 1, sizeof(Ms3dTriangle)));
    static_assert(offsetof(Ms3dTriangle, vertexNormals) == 8 && offsetof(Ms3dTriangle, groupIndex) == 69,
                  "the triangle record matches the file entry");
    for (int32_t i = 0; i < numTriangles; ++i, at += kTriangleBytes)
        std::memcpy(&model->triangles[i], data + at, kTriangleBytes);
    return true;
}

void sectionsBench(benchmark::State& state, const ModelFile& file, bool proposal) {
    const uint8_t* data = file.bytes.data();
    const int32_t size = static_cast<int32_t>(file.bytes.size());
    auto reference = [&](Ms3dModel* m) {
        setDataSize(size);
        setPosition(14);
        loadMsVertex(m, data);
        loadMsTriangle(m, data);
    };
    {
        Ms3dModel* a = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
        Ms3dModel* b = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
        reference(a);
        const bool ok = decodeSections(data, size, b) && a->numVertices == b->numVertices &&
                        a->numTriangles == b->numTriangles &&
                        std::memcmp(a->vertices, b->vertices, sizeof(Ms3dVertex) * a->numVertices) == 0 &&
                        std::memcmp(a->triangles, b->triangles, sizeof(Ms3dTriangle) * a->numTriangles) == 0;
        ms3dReleaseModelData(a);
        ms3dReleaseModelData(b);
        if (!ok) {
            state.SkipWithError("bulk decode differs from the loader's");
            return;
        }
    }
    for (auto _ : state) {
        Ms3dModel* m = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
        if (proposal)
            decodeSections(data, size, m);
        else
            reference(m);
        benchmark::DoNotOptimize(m->triangles);
        ms3dReleaseModelData(m);
    }
}

}  // namespace

void registerMs3dLoadProposals() {
    for (const ModelFile& f : ms3dFiles()) {
        benchmark::RegisterBenchmark(("load/ms3d/" + f.name + "/sections_reference").c_str(),
                                     [f](benchmark::State& state) { sectionsBench(state, f, false); });
        benchmark::RegisterBenchmark(("load/ms3d/" + f.name + "/sections_proposal").c_str(),
                                     [f](benchmark::State& state) { sectionsBench(state, f, true); });
    }
}

}  // namespace compare
