// SPDX-License-Identifier: Apache-2.0
// The distinct vertices of an asset's groups, found once at load: corners
// that name the same vertex with the same bits of normal and texture
// coordinate (and lie in the same group) become one vertex, and each group's
// triangles become indices over its distinct vertices. An indexed instance
// fills each distinct vertex from the corner it stands for, so that the
// indices, expanded, give the corner fill bit for bit.
//
// The corners are bucketed by vertex (one counting pass over the whole
// model), and a corner is compared with the first 16 distinct entries of its
// bucket only, so that no file makes this quadratic; a corner beyond them
// becomes a vertex of its own, holding the same values.
#include <cstring>

#include "io/zeroed.h"
#include "ms3d/skinning_cache.h"
#include "runtime/runtime.h"

namespace {

// What makes a corner distinct: its group, its vertex, and the bits of its
// normal (MS3D; MD2 normals follow the vertex) and texture coordinate.
struct CornerKey {
    int32_t group;
    int32_t vertex;
    const float* normal;  // 3 floats, or null
    const float* texCoord;  // 2 floats
};

bool sameCorner(const CornerKey& a, const CornerKey& b) {
    return a.group == b.group && std::memcmp(a.texCoord, b.texCoord, 8) == 0 &&
           (a.normal == nullptr || std::memcmp(a.normal, b.normal, 12) == 0);
}

// Every corner of the asset, groups in order, three per triangle.
int64_t cornerCount(const ModelAsset* asset) {
    if (asset->md2 != nullptr) return 3 * static_cast<int64_t>(asset->md2->numTriangles);
    int64_t corners = 0;
    for (int32_t g = 0; g < asset->ms3d->numGroups; ++g) corners += 3 * int64_t{asset->ms3d->groups[g].numTriangles};
    return corners;
}

void gatherKeys(const ModelAsset* asset, CornerKey* keys) {
    if (asset->md2 != nullptr) {
        const Md2Model* m = asset->md2;
        for (int32_t t = 0; t < m->numTriangles; ++t)
            for (int k = 0; k < 3; ++k)
                keys[3 * int64_t{t} + k] = {0, m->triangles[t].vertexIndex[k], nullptr,
                                            m->triangleTexCoords + 6 * int64_t{t} + 2 * k};
        return;
    }
    const Ms3dModel* m = asset->ms3d;
    int64_t at = 0;
    for (int32_t g = 0; g < m->numGroups; ++g) {
        const Ms3dGroup& group = m->groups[g];
        for (int32_t t = 0; t < group.numTriangles; ++t) {
            const Ms3dTriangle& tri = m->triangles[group.triangleIndices[t]];
            for (int k = 0; k < 3; ++k)
                keys[at++] = {g, tri.vertexIndices[k], tri.vertexNormals[k], group.texCoords + 6 * t + 2 * k};
        }
    }
}

}  // namespace

int32_t modelStreamWidth(int32_t stream) {
    switch (stream) {
        case MODEL_STREAM_TEXCOORDS: return 2;
        case MODEL_STREAM_SHADOW_COLORS: return 4;
        default: return 3;
    }
}

int32_t modelBuildIndexedGroups(ModelAsset* asset) {
    const bool md2 = asset->md2 != nullptr;
    const int32_t groups = modelGroupCount(asset);
    const int64_t corners = cornerCount(asset);
    const int32_t vertices = md2 ? asset->md2->numVertices : asset->ms3d->numVertices;

    // Working memory: the keys, the corners bucketed by vertex, each
    // corner's number within its group's distinct vertices, and the corner
    // each distinct vertex stands for (numbered over the whole asset, in the
    // order they are found), with the count per group.
    BlockLayout w;
    const int64_t wKeys = w.add<CornerKey>(corners);
    const int64_t wStart = w.add<uint32_t>(int64_t{vertices} + 1);
    const int64_t wOrder = w.add<uint32_t>(corners);
    const int64_t wLocal = w.add<uint32_t>(corners);
    const int64_t wFound = w.add<uint32_t>(corners);
    const int64_t wCount = w.add<int32_t>(groups);
    const int64_t wGroupFirst = w.add<uint32_t>(groups);
    const ModelAllocator* from = asset->allocator;
    uint8_t* work = allocUninitialized<uint8_t>(w.size(), from);
    if (work == nullptr) return 0;
    CornerKey* keys = at<CornerKey*>(work, wKeys);
    uint32_t* start = at<uint32_t*>(work, wStart);
    uint32_t* order = at<uint32_t*>(work, wOrder);
    uint32_t* local = at<uint32_t*>(work, wLocal);
    uint32_t* found = at<uint32_t*>(work, wFound);
    int32_t* count = at<int32_t*>(work, wCount);
    uint32_t* groupFirst = at<uint32_t*>(work, wGroupFirst);  // the first corner of each group
    std::memset(start, 0, sizeof(uint32_t) * (static_cast<size_t>(vertices) + 1));
    std::memset(count, 0, sizeof(int32_t) * static_cast<size_t>(groups));
    gatherKeys(asset, keys);
    for (int64_t c = 0; c < corners; ++c) ++start[keys[c].vertex + 1];
    for (int32_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
    // order: the corners of each vertex, in corner order (the starts move
    // up by one bucket while they place; shifted back below).
    for (int64_t c = 0; c < corners; ++c) order[start[keys[c].vertex]++] = static_cast<uint32_t>(c);
    int64_t distinct = 0;
    uint32_t begin = 0;
    for (int32_t v = 0; v < vertices; ++v) {
        const uint32_t end = start[v];
        uint32_t firstOf[16];
        int seen = 0;
        for (uint32_t j = begin; j < end; ++j) {
            const uint32_t c = order[j];
            int d = 0;
            while (d < seen && !sameCorner(keys[firstOf[d]], keys[c])) ++d;
            if (d < seen) {
                local[c] = local[firstOf[d]];
                continue;
            }
            if (seen < 16) firstOf[seen++] = c;
            local[c] = static_cast<uint32_t>(count[keys[c].group]++);
            found[distinct++] = c;
        }
        begin = end;
    }

    // The block: the groups, then per group its indices and its distinct
    // vertices' corners, vertices and (MS3D) normal sources.
    BlockLayout f;
    f.add<IndexedGroup>(groups);
    for (int32_t g = 0; g < groups; ++g) {
        const int64_t n = 3 * int64_t{modelTriangleCount(asset, g)};
        if (count[g] > 65535)
            f.add<uint32_t>(n);
        else
            f.add<uint16_t>(n);
        f.add<uint32_t>(count[g]);
        if (md2) {
            f.add<int32_t>(count[g]);
        } else {
            f.add<uint16_t>(count[g]);
            f.add<uint32_t>(count[g]);
        }
    }
    uint8_t* block = allocUninitialized<uint8_t>(f.size(), from);
    if (block == nullptr) {
        releaseBlock(work, from);
        return 0;
    }
    BlockLayout placing(block);
    IndexedGroup* out = placing.take<IndexedGroup>(groups);
    uint32_t firstCorner = 0;
    for (int32_t g = 0; g < groups; ++g) {
        IndexedGroup& ig = out[g];
        std::memset(&ig, 0, sizeof ig);
        ig.vertices = count[g];
        ig.indices = 3 * modelTriangleCount(asset, g);
        if (count[g] > 65535) {
            ig.indices32 = placing.take<uint32_t>(ig.indices);
            for (int32_t i = 0; i < ig.indices; ++i) ig.indices32[i] = local[firstCorner + i];
        } else {
            ig.indices16 = placing.take<uint16_t>(ig.indices);
            for (int32_t i = 0; i < ig.indices; ++i) ig.indices16[i] = static_cast<uint16_t>(local[firstCorner + i]);
        }
        ig.corner = placing.take<uint32_t>(count[g]);
        if (md2) {
            ig.md2Vertex = placing.take<int32_t>(count[g]);
        } else {
            ig.ms3dVertex = placing.take<uint16_t>(count[g]);
            ig.ms3dNormal = placing.take<uint32_t>(count[g]);
        }
        firstCorner += static_cast<uint32_t>(ig.indices);
    }
    // Each distinct vertex's corner, numbered within its group.
    firstCorner = 0;
    for (int32_t g = 0; g < groups; ++g) {
        groupFirst[g] = firstCorner;
        firstCorner += static_cast<uint32_t>(out[g].indices);
    }
    for (int64_t d = 0; d < distinct; ++d) {
        const uint32_t c = found[d];
        const CornerKey& key = keys[c];
        IndexedGroup& ig = out[key.group];
        const uint32_t i = local[c];
        ig.corner[i] = c - groupFirst[key.group];
        if (md2)
            ig.md2Vertex[i] = key.vertex;
        else
            ig.ms3dVertex[i] = static_cast<uint16_t>(key.vertex);
    }
    if (!md2)
        for (int32_t g = 0; g < groups; ++g)
            ms3dCornerNormalSources(asset->ms3d->skinCache, g, out[g].corner, out[g].vertices, out[g].ms3dNormal);
    releaseBlock(work, from);
    asset->indexed = out;
    return 1;
}

void modelCornerTexCoords(const ModelAsset* asset, int32_t group, const uint32_t* corners, int32_t count, float* out) {
    const float* from = asset->md2 != nullptr ? asset->md2->triangleTexCoords : asset->ms3d->groups[group].texCoords;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t corner = corners != nullptr ? corners[i] : static_cast<uint32_t>(i);
        std::memcpy(out + 2 * i, from + 2 * corner, 2 * sizeof(float));
    }
}
