// SPDX-License-Identifier: Apache-2.0
// Building the skinning cache of a loaded model, once (see skinning_cache.h):
// each vertex's influences, the distinct corner normals, the batches of four
// vertices (and of four normals) that name the same joints, and their
// bind-space terms, which are built again only when a joint's bindGlobal
// changes; and the layout of one pose's working memory. The per-frame kernel
// that reads all this is skinning_kernel.cpp.
#include "ms3d/skinning_cache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "io/block_layout.h"
#include "io/zeroed.h"
#include "math/lanes4.h"
#include "ms3d/influences.h"
#include "ms3d/skinning_cache_layout.h"

using namespace lanes4;
using skin::Batch;
using skin::Terms;

namespace {

// Sorts n numbers by their 40 bits from bit `shift` up, equal ones kept in
// their order (a byte at a time from the lowest, each byte in one counting
// pass, skipped when every number has the same byte there); spare is
// working space of n entries. Returns where the result is: keys or spare.
uint64_t* sortByKey(uint64_t* keys, uint64_t* spare, int32_t n, int shift) {
    // The bits in which the numbers differ: a byte without any is the same
    // in every number.
    uint64_t any = 0, all = ~uint64_t{0};
    for (int32_t i = 0; i < n; ++i) {
        any |= keys[i];
        all &= keys[i];
    }
    const uint64_t varying = (any ^ all) >> shift;
    uint64_t* from = keys;
    uint64_t* to = spare;
    for (int d = 0; d < 5; ++d) {
        if (((varying >> (8 * d)) & 255u) == 0) continue;
        uint32_t h[256];
        std::memset(h, 0, sizeof h);
        for (int32_t i = 0; i < n; ++i) ++h[(from[i] >> (shift + 8 * d)) & 255u];
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            const uint32_t count = h[b];
            h[b] = sum;
            sum += count;
        }
        for (int32_t i = 0; i < n; ++i) to[h[(from[i] >> (shift + 8 * d)) & 255u]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// Groups the items (vertices, or distinct normals through their vertex) by
// their joints into batches of four. Returns the number of batches; terms
// receive one entry per batch and influence. keys and spare are working
// space of items entries each.
int32_t makeBatches(const MsSkinCache* c, const uint8_t (*joint)[4], const uint16_t* itemVertex, int32_t items,
                    Batch* batches, uint64_t* keys, uint64_t* spare) {
    // Items in the order of their keys (influence count, then joints), equal
    // keys in item order: each key (40 bits) above the item's number (below
    // 2^22: at most three corners per triangle of 65,535).
    constexpr int kItemBits = 22;
    constexpr uint64_t kItemMask = (uint64_t{1} << kItemBits) - 1;
    int32_t n = 0;
    for (int32_t i = 0; i < items; ++i) {
        const int32_t v = itemVertex ? itemVertex[i] : i;
        const uint32_t count = c->count[v];
        if (count == 0) continue;
        uint64_t k = count;
        for (uint32_t j = 0; j < 4; ++j) k = k * 256u + (j < count ? joint[v][j] : 0u);
        keys[n++] = k << kItemBits | static_cast<uint32_t>(i);
    }
    const uint64_t* sorted = sortByKey(keys, spare, n, kItemBits);
    int32_t batchCount = 0;
    uint32_t first = 0;
    for (int32_t i = 0; i < n;) {
        Batch b;
        std::memset(&b, 0, sizeof b);
        const uint32_t item0 = static_cast<uint32_t>(sorted[i] & kItemMask);
        const int32_t v0 = itemVertex ? itemVertex[item0] : static_cast<int32_t>(item0);
        b.count = c->count[v0];
        std::memcpy(b.joint, joint[v0], 4);
        const uint64_t k0 = sorted[i] >> kItemBits;
        b.lanes = 0;
        while (b.lanes < 4 && i < n && sorted[i] >> kItemBits == k0)
            b.item[b.lanes++] = static_cast<uint32_t>(sorted[i++] & kItemMask);
        for (int l = b.lanes; l < 4; ++l) b.item[l] = b.item[0];
        b.first = first;
        first += b.count;
        batches[batchCount++] = b;
    }
    return batchCount;
}

void buildTerms(const Ms3dModel* model, MsSkinCache* c, bool normals) {
    const Ms3dJoint* joints = model->joints;
    const int32_t batches = normals ? c->numNrmBatches : c->numPosBatches;
    for (int32_t bi = 0; bi < batches; ++bi) {
        const Batch& b = normals ? c->nrmBatch[bi] : c->posBatch[bi];
        Terms* terms = (normals ? c->nrmTerms : c->posTerms) + b.first;
        for (int i = 0; i < b.count; ++i) {
            const float(*m)[4] = joints[b.joint[i]].bindGlobal.m;
            float w[4], tx[4], ty[4], tz[4];
            for (int l = 0; l < 4; ++l) {
                const uint32_t item = b.item[l];
                const int32_t v = normals ? c->uniqueVertex[item] : static_cast<int32_t>(item);
                w[l] = c->weight[v][i];
                if (normals) {
                    const float* n = c->uniqueNormal[item];
                    tx[l] = n[0] * m[0][0] + n[1] * m[1][0] + n[2] * m[2][0];
                    ty[l] = n[0] * m[0][1] + n[1] * m[1][1] + n[2] * m[2][1];
                    tz[l] = n[0] * m[0][2] + n[1] * m[1][2] + n[2] * m[2][2];
                } else {
                    const float* p = model->vertices[v].vertex;
                    const float dx = p[0] - m[0][3];
                    const float dy = p[1] - m[1][3];
                    const float dz = p[2] - m[2][3];
                    tx[l] = dx * m[0][0] + dy * m[1][0] + dz * m[2][0];
                    ty[l] = dx * m[0][1] + dy * m[1][1] + dz * m[2][1];
                    tz[l] = dx * m[0][2] + dy * m[1][2] + dz * m[2][2];
                }
            }
            terms[i].w = f4make(w[0], w[1], w[2], w[3]);
            terms[i].tx = f4make(tx[0], tx[1], tx[2], tx[3]);
            terms[i].ty = f4make(ty[0], ty[1], ty[2], ty[3]);
            terms[i].tz = f4make(tz[0], tz[1], tz[2], tz[3]);
        }
    }
}

void buildBindTerms(const Ms3dModel* model, MsSkinCache* c) {
    buildTerms(model, c, false);
    buildTerms(model, c, true);
    for (int32_t j = 0; j < c->numJoints; ++j) c->bindCopy[j] = model->joints[j].bindGlobal;
    c->bindBuilt = 1;
}

// Copies count elements of *from into the block at offset and points *to at
// them.
template <typename T>
void place(uint8_t* block, int64_t offset, T* const* from, T** to, int64_t count) {
    *to = at<T*>(block, offset);
    if (count > 0) std::memcpy(*to, *from, static_cast<size_t>(count) * sizeof(T));
}

// Fills the fields of c that depend only on the model (influences, corners,
// distinct normals, batches), in arrays that c points to and that are large
// enough for any result: numVertices entries per vertex, corners entries for
// the distinct normals. joint, order, start, cursor and normalOf are working
// space of those sizes, keys twice the larger of corners and vertices.
void derive(const Ms3dModel* model, MsSkinCache* c, int32_t corners, uint8_t (*joint)[4], uint32_t* order,
            uint32_t* start, uint32_t* cursor, const float** normalOf, uint64_t* keys) {
    bool influenced = false;
    // Without joints no vertex has an influence (count 0, as the counts
    // start); otherwise each vertex's are counted.
    for (int32_t v = 0; model->numJoints > 0 && v < c->numVertices; ++v) {
        c->count[v] =
            static_cast<uint8_t>(ms3dVertexInfluences(&model->vertices[v], model->numJoints, joint[v], c->weight[v]));
        influenced = influenced || c->count[v] != 0;
    }
    if (!influenced) {
        // No vertex moves with a joint: every normal is copied as loaded, so
        // there is nothing to share between corners and nothing to batch.
        c->passThrough = 1;
        int32_t at = 0;
        for (int32_t g = 0; g < model->numGroups; ++g) {
            c->groupStart[g] = static_cast<uint32_t>(at);
            const Ms3dGroup& group = model->groups[g];
            for (int32_t t = 0; t < group.numTriangles; ++t, at += 3) {
                const Ms3dTriangle& tri = model->triangles[group.triangleIndices[t]];
                std::memcpy(&c->cornerVertex[at], tri.vertexIndices, sizeof tri.vertexIndices);
                std::memcpy(c->uniqueNormal[at], tri.vertexNormals, sizeof tri.vertexNormals);
            }
        }
        c->groupStart[model->numGroups] = static_cast<uint32_t>(at);
        c->numUnique = corners;
        return;
    }
    // Corner normals in group order, and the corners of each vertex.
    int32_t at = 0;
    for (int32_t g = 0; g < model->numGroups; ++g) {
        c->groupStart[g] = static_cast<uint32_t>(at);
        const Ms3dGroup& group = model->groups[g];
        for (int32_t t = 0; t < group.numTriangles; ++t) {
            const Ms3dTriangle& tri = model->triangles[group.triangleIndices[t]];
            for (int k = 0; k < 3; ++k, ++at) {
                c->cornerVertex[at] = tri.vertexIndices[k];
                normalOf[at] = tri.vertexNormals[k];
                ++start[tri.vertexIndices[k] + 1];
            }
        }
    }
    c->groupStart[model->numGroups] = static_cast<uint32_t>(at);
    for (int32_t v = 0; v < c->numVertices; ++v) start[v + 1] += start[v];
    std::memcpy(cursor, start, sizeof(uint32_t) * (c->numVertices + 1u));
    for (int32_t i = 0; i < corners; ++i) order[cursor[c->cornerVertex[i]]++] = static_cast<uint32_t>(i);
    // Distinct normals per vertex: a corner whose normal has the same bits as
    // an earlier corner of its vertex shares that corner's result. Only the
    // first 16 distinct normals of a vertex are searched, so that a hostile
    // file cannot make this quadratic; later ones stay separate.
    int32_t unique = 0;
    for (int32_t v = 0; v < c->numVertices; ++v) {
        uint32_t firstOf[16];
        int distinct = 0;
        for (uint32_t j = start[v]; j < start[v + 1]; ++j) {
            const uint32_t corner = order[j];
            int32_t found = -1;
            for (int d = 0; d < distinct; ++d)
                if (std::memcmp(normalOf[firstOf[d]], normalOf[corner], 12) == 0) {
                    found = static_cast<int32_t>(c->cornerUnique[firstOf[d]]);
                    break;
                }
            if (found < 0) {
                if (distinct < 16) firstOf[distinct++] = corner;
                c->uniqueVertex[unique] = static_cast<uint16_t>(v);
                std::memcpy(c->uniqueNormal[unique], normalOf[corner], 12);
                found = unique++;
            }
            c->cornerUnique[corner] = static_cast<uint32_t>(found);
        }
    }
    c->numUnique = unique;
    c->numPosBatches =
        makeBatches(c, joint, nullptr, c->numVertices, c->posBatch, keys, keys + std::max(corners, c->numVertices));
    c->numNrmBatches =
        makeBatches(c, joint, c->uniqueVertex, unique, c->nrmBatch, keys, keys + std::max(corners, c->numVertices));
}

// Influence terms a set of batches takes.
int64_t termsOf(const Batch* batches, int32_t count) {
    return count > 0 ? static_cast<int64_t>(batches[count - 1].first) + batches[count - 1].count : 0;
}

}  // namespace

extern "C" {

MsSkinCache* ms3dBuildSkinCache(const Ms3dModel* model, const ModelAllocator* from) {
    int64_t cornerCount = 0;
    for (int32_t g = 0; g < model->numGroups; ++g)
        cornerCount += 3 * static_cast<int64_t>(model->groups[g].numTriangles);
    // Corner numbers are 32-bit; no file that Java can hand over has more.
    if (cornerCount > INT32_MAX) return nullptr;
    const int32_t corners = static_cast<int32_t>(cornerCount);
    const int32_t nv = model->numVertices;
    const int32_t groups = model->numGroups;

    // First the working block: everything the derivation writes, sized for
    // any result, and its working space. It lives only during this call.
    BlockLayout w;
    const int64_t wCount = w.add<uint8_t>(nv);
    const int64_t wWeight = w.add<float[4]>(nv);
    const int64_t wPosBatch = w.add<Batch>(nv);
    const int64_t wNrmBatch = w.add<Batch>(corners);
    const int64_t wUniqueVertex = w.add<uint16_t>(corners);
    const int64_t wUniqueNormal = w.add<float[3]>(corners);
    const int64_t wCornerUnique = w.add<uint32_t>(corners);
    const int64_t wCornerVertex = w.add<uint16_t>(corners);
    const int64_t wGroupStart = w.add<uint32_t>(groups + 1);
    const int64_t wJoint = w.add<uint8_t[4]>(nv);
    const int64_t wOrder = w.add<uint32_t>(std::max(corners, nv));
    const int64_t wStart = w.add<uint32_t>(nv + 1);
    const int64_t wCursor = w.add<uint32_t>(nv + 1);
    const int64_t wNormalOf = w.add<const float*>(corners);
    const int64_t wKeys = w.add<uint64_t>(2 * static_cast<int64_t>(std::max(corners, nv)));
    // Zeroed only where the derivation reads before it writes (the counts of
    // corners per vertex) or leaves entries unwritten (the influence counts
    // of a model without joints, the joints and weights past a vertex's
    // influences): a model of many corners would otherwise spend a good part
    // of its setup on zeroing this block.
    uint8_t* work = allocUninitialized<uint8_t>(w.size(), from);
    if (!work) return nullptr;
    std::memset(work + wCount, 0, static_cast<size_t>(nv));
    std::memset(work + wStart, 0, sizeof(uint32_t) * (nv + 1u));
    std::memset(work + wJoint, 0, 4u * nv);
    std::memset(work + wWeight, 0, sizeof(float[4]) * nv);
    MsSkinCache d;
    std::memset(&d, 0, sizeof d);
    d.numVertices = nv;
    d.numJoints = std::min<int32_t>(model->numJoints, 256);
    d.count = at<uint8_t*>(work, wCount);
    d.weight = at<float(*)[4]>(work, wWeight);
    d.posBatch = at<Batch*>(work, wPosBatch);
    d.nrmBatch = at<Batch*>(work, wNrmBatch);
    d.uniqueVertex = at<uint16_t*>(work, wUniqueVertex);
    d.uniqueNormal = at<float(*)[3]>(work, wUniqueNormal);
    d.cornerUnique = at<uint32_t*>(work, wCornerUnique);
    d.cornerVertex = at<uint16_t*>(work, wCornerVertex);
    d.groupStart = at<uint32_t*>(work, wGroupStart);
    derive(model, &d, corners, at<uint8_t(*)[4]>(work, wJoint), at<uint32_t*>(work, wOrder),
           at<uint32_t*>(work, wStart), at<uint32_t*>(work, wCursor), at<const float**>(work, wNormalOf),
           at<uint64_t*>(work, wKeys));

    // Then the cache: one block of exactly the sizes found.
    const int64_t unique = d.numUnique;
    const int64_t shared = d.passThrough ? 0 : unique;  // entries of uniqueVertex
    const int64_t sharing = d.passThrough ? 0 : corners;  // entries of cornerUnique
    BlockLayout f;
    f.add<MsSkinCache>(1);  // at 0
    const int64_t fCount = f.add<uint8_t>(nv);
    const int64_t fWeight = f.add<float[4]>(nv);
    const int64_t fPosBatch = f.add<Batch>(d.numPosBatches);
    const int64_t fNrmBatch = f.add<Batch>(d.numNrmBatches);
    const int64_t fPosTerms = f.add<Terms>(termsOf(d.posBatch, d.numPosBatches));
    const int64_t fNrmTerms = f.add<Terms>(termsOf(d.nrmBatch, d.numNrmBatches));
    const int64_t fUniqueVertex = f.add<uint16_t>(shared);
    const int64_t fUniqueNormal = f.add<float[3]>(unique);
    const int64_t fCornerUnique = f.add<uint32_t>(sharing);
    const int64_t fCornerVertex = f.add<uint16_t>(corners);
    const int64_t fGroupStart = f.add<uint32_t>(groups + 1);
    const int64_t fBindCopy = f.add<matrix3x4>(d.numJoints);
    // Not zero-filled: every array is written before it is read (the copies
    // below; the terms and bind copy by ms3dRefreshSkinBind, which sees
    // bindBuilt 0, before the first fill).
    uint8_t* block = allocUninitialized<uint8_t>(f.size(), from);
    if (!block) {
        releaseBlock(work, from);
        return nullptr;
    }
    MsSkinCache* c = at<MsSkinCache*>(block, 0);
    *c = d;
    place(block, fCount, &d.count, &c->count, nv);
    place(block, fWeight, &d.weight, &c->weight, nv);
    place(block, fPosBatch, &d.posBatch, &c->posBatch, d.numPosBatches);
    place(block, fNrmBatch, &d.nrmBatch, &c->nrmBatch, d.numNrmBatches);
    place(block, fUniqueVertex, &d.uniqueVertex, &c->uniqueVertex, shared);
    place(block, fUniqueNormal, &d.uniqueNormal, &c->uniqueNormal, unique);
    place(block, fCornerUnique, &d.cornerUnique, &c->cornerUnique, sharing);
    place(block, fCornerVertex, &d.cornerVertex, &c->cornerVertex, corners);
    place(block, fGroupStart, &d.groupStart, &c->groupStart, groups + 1);
    releaseBlock(work, from);
    c->posTerms = at<Terms*>(block, fPosTerms);
    c->nrmTerms = at<Terms*>(block, fNrmTerms);
    c->bindCopy = at<matrix3x4*>(block, fBindCopy);
    return c;
}

namespace {

// The scratch's header then its arrays; null addresses without a block.
MsSkinScratch* layOutScratch(const MsSkinCache* cache, BlockLayout* f) {
    MsSkinScratch* s = f->take<MsSkinScratch>(1);
    f4* raw = f->take<f4>(cache->numVertices);
    f4* outNrm = f->take<f4>(cache->passThrough ? 0 : cache->numUnique);
    f4(*pose)[12] = f->take<f4[12]>(cache->numJoints);
    if (s != nullptr) *s = MsSkinScratch{raw, outNrm, pose, 0};
    return s;
}

}  // namespace

int64_t ms3dSkinScratchBytes(const MsSkinCache* cache) {
    BlockLayout f;
    layOutScratch(cache, &f);
    return f.size();
}

MsSkinScratch* ms3dPlaceSkinScratch(const MsSkinCache* cache, void* block) {
    BlockLayout f(static_cast<uint8_t*>(block));
    return layOutScratch(cache, &f);
}

MsSkinScratch* ms3dNewSkinScratch(const MsSkinCache* cache, const ModelAllocator* from) {
    uint8_t* block = allocZeroed<uint8_t>(ms3dSkinScratchBytes(cache), from);
    return block != nullptr ? ms3dPlaceSkinScratch(cache, block) : nullptr;
}

void ms3dRefreshSkinBind(const Ms3dModel* model, MsSkinCache* c) {
    const Ms3dJoint* joints = model->joints;
    bool same = c->bindBuilt != 0;
    for (int32_t j = 0; same && j < c->numJoints; ++j)
        same = std::memcmp(&c->bindCopy[j], &joints[j].bindGlobal, sizeof(matrix3x4)) == 0;
    if (!same) buildBindTerms(model, c);
}

void ms3dCornerNormalSources(const MsSkinCache* c, int32_t group, const uint32_t* corners, int32_t count,
                             uint32_t* sources) {
    const uint32_t first = c->groupStart[group];
    for (int32_t i = 0; i < count; ++i)
        sources[i] = c->passThrough ? first + corners[i] : c->cornerUnique[first + corners[i]];
}

}  // extern "C"
