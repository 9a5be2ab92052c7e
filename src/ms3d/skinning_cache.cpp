// SPDX-License-Identifier: Apache-2.0
// The cached, batched skinned fill (see skinning_cache.h).
//
// Vertices that name the same joints (the same count, the same joints in the
// same order) are skinned four at a time, one vertex per lane: every lane
// performs, in the same order, exactly the scalar operations of the
// definition for its own vertex, and the pose matrix elements, the same for
// all four, are broadcast. Distinct corner normals are batched the same way.
// A second pass in vertex order applies the scales and folds the box and the
// floor, so every comparison happens in the defined order.
#include "ms3d/skinning_cache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "io/block_layout.h"
#include "io/zeroed.h"
#include "math/box.h"
#include "math/corners.h"
#include "math/lanes4.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace lanes4;

namespace {

// Four vertices (or distinct normals) with the same joints.
struct Batch {
    uint32_t item[4];  // vertex (or distinct-normal) index per lane; unused lanes repeat lane 0
    uint8_t lanes;  // lanes in use, 1..4
    uint8_t count;  // influences, 1..4
    uint8_t joint[4];
    uint32_t first;  // first entry in the batch's influence terms
};

// The bind-space terms of one influence of a batch, lane by lane.
struct Terms {
    f4 w;  // weight
    f4 tx, ty, tz;  // VectorITransform(P) or VectorIRotate(N) with the joint's bindGlobal
};

}  // namespace

// One allocation: this header, then every array, at offsets worked out before
// it is made (see ms3dBuildSkinCache); freed once, with std::free.
struct MsSkinCache {
    int32_t numVertices;
    int32_t numJoints;  // joints a vertex can name: min(numJoints, 256)
    int32_t numUnique;  // distinct (vertex, normal bits) pairs of the corners
    // 1: no vertex moves with a joint, so every normal passes through as
    // loaded: uniqueNormal holds the corners' normals in corner order (one
    // per corner), and cornerUnique, uniqueVertex and the scratch's outNrm
    // are not made.
    int32_t passThrough;
    uint8_t* count;  // per vertex: 0 passes through, else 1..4
    float (*weight)[4];  // per vertex: the counted weights
    int32_t numPosBatches, numNrmBatches;
    Batch* posBatch;
    Batch* nrmBatch;
    Terms* posTerms;
    Terms* nrmTerms;
    uint16_t* uniqueVertex;
    float (*uniqueNormal)[3];
    uint32_t* cornerUnique;  // per corner, groups in order: its distinct normal
    uint16_t* cornerVertex;  // per corner, groups in order: its vertex
    uint32_t* groupStart;  // first corner of each group
    matrix3x4* bindCopy;  // the bindGlobal the terms were built from
    int32_t bindBuilt;
};

// The working memory of one pose's fills: one block, this header then the
// arrays; freed once, with std::free.
struct MsSkinScratch {
    f4* raw;  // per vertex: the skinned position (scaled once the positions pass ran)
    f4* outNrm;  // per distinct normal: the skinned normal of this fill
    f4 (*pose)[12];  // per joint, each poseGlobal element in all lanes
    int32_t normalsFresh;  // outNrm holds the normals of the current fill
};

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

// One batch of positions (kTranslate) or normals with N influences, each lane
// the operations of transformVertex (or transformNormal) for its own item, in
// their order.
template <int N, bool kTranslate>
inline void skinBatch(const Batch& b, const Terms* t, const f4 (*pose)[12], f4 out[4]) {
    f4 ox = f4splat(0.0f), oy = ox, oz = ox;
    for (int i = 0; i < N; ++i) {
        const f4* a = pose[b.joint[i]];
        f4 qx = (t[i].tx * a[0] + t[i].ty * a[1]) + t[i].tz * a[2];
        f4 qy = (t[i].tx * a[4] + t[i].ty * a[5]) + t[i].tz * a[6];
        f4 qz = (t[i].tx * a[8] + t[i].ty * a[9]) + t[i].tz * a[10];
        if (kTranslate) {
            qx = qx + a[3];
            qy = qy + a[7];
            qz = qz + a[11];
        }
        ox = ox + t[i].w * qx;
        oy = oy + t[i].w * qy;
        oz = oz + t[i].w * qz;
    }
    f4transpose3(ox, oy, oz, out);
}

// One batch of any influence count.
template <bool kTranslate>
inline void skinOneBatch(const Batch& b, const Terms* t, const f4 (*pose)[12], f4* out) {
    f4 r[4];
    switch (b.count) {
        case 1: skinBatch<1, kTranslate>(b, t, pose, r); break;
        case 2: skinBatch<2, kTranslate>(b, t, pose, r); break;
        case 3: skinBatch<3, kTranslate>(b, t, pose, r); break;
        default: skinBatch<4, kTranslate>(b, t, pose, r); break;
    }
    for (int l = 0; l < b.lanes; ++l) out[b.item[l]] = r[l];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MODEL_MS3D_AVX2_SKIN 1

// -1: AVX2 when the processor has it; 0: never (the test hook).
int gMs3dAvx2 = -1;

bool useAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return gMs3dAvx2 != 0 && supported;
}

inline bool sameJoints(const Batch& a, const Batch& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (a.joint[i] != b.joint[i]) return false;
    return true;
}

// Two batches with the same joints in eight lanes (lanes 0 to 3 the first,
// 4 to 7 the second): the 256-bit forms of skinBatch's operations, in its
// order, so that every lane computes exactly what skinBatch computes for it.
template <int N, bool kTranslate>
__attribute__((target("avx2"))) inline void skinBatchPair(const Batch& b, const Terms* t0, const Terms* t1,
                                                          const f4 (*pose)[12], f4 lo[4], f4 hi[4]) {
    __m256 ox = _mm256_setzero_ps(), oy = ox, oz = ox;
    for (int i = 0; i < N; ++i) {
        // Each pose element is held in all four lanes: broadcast its first.
        const float* a = reinterpret_cast<const float*>(pose[b.joint[i]]);
        const __m256 tx = _mm256_set_m128(t1[i].tx, t0[i].tx);
        const __m256 ty = _mm256_set_m128(t1[i].ty, t0[i].ty);
        const __m256 tz = _mm256_set_m128(t1[i].tz, t0[i].tz);
        const __m256 w = _mm256_set_m128(t1[i].w, t0[i].w);
        __m256 qx = _mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(tx, _mm256_broadcast_ss(a + 0)), _mm256_mul_ps(ty, _mm256_broadcast_ss(a + 4))),
            _mm256_mul_ps(tz, _mm256_broadcast_ss(a + 8)));
        __m256 qy = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(tx, _mm256_broadcast_ss(a + 16)),
                                                _mm256_mul_ps(ty, _mm256_broadcast_ss(a + 20))),
                                  _mm256_mul_ps(tz, _mm256_broadcast_ss(a + 24)));
        __m256 qz = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(tx, _mm256_broadcast_ss(a + 32)),
                                                _mm256_mul_ps(ty, _mm256_broadcast_ss(a + 36))),
                                  _mm256_mul_ps(tz, _mm256_broadcast_ss(a + 40)));
        if (kTranslate) {
            qx = _mm256_add_ps(qx, _mm256_broadcast_ss(a + 12));
            qy = _mm256_add_ps(qy, _mm256_broadcast_ss(a + 28));
            qz = _mm256_add_ps(qz, _mm256_broadcast_ss(a + 44));
        }
        ox = _mm256_add_ps(ox, _mm256_mul_ps(w, qx));
        oy = _mm256_add_ps(oy, _mm256_mul_ps(w, qy));
        oz = _mm256_add_ps(oz, _mm256_mul_ps(w, qz));
    }
    f4transpose3(_mm256_castps256_ps128(ox), _mm256_castps256_ps128(oy), _mm256_castps256_ps128(oz), lo);
    f4transpose3(_mm256_extractf128_ps(ox, 1), _mm256_extractf128_ps(oy, 1), _mm256_extractf128_ps(oz, 1), hi);
}

template <bool kTranslate>
__attribute__((target("avx2"))) void skinBatchesAvx2(const Batch* batches, int32_t count, const Terms* terms,
                                                     const f4 (*pose)[12], f4* out) {
    int32_t bi = 0;
    while (bi < count) {
        const Batch& b = batches[bi];
        if (bi + 1 < count && sameJoints(b, batches[bi + 1])) {
            const Batch& c = batches[bi + 1];
            f4 lo[4], hi[4];
            switch (b.count) {
                case 1: skinBatchPair<1, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
                case 2: skinBatchPair<2, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
                case 3: skinBatchPair<3, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
                default: skinBatchPair<4, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
            }
            for (int l = 0; l < b.lanes; ++l) out[b.item[l]] = lo[l];
            for (int l = 0; l < c.lanes; ++l) out[c.item[l]] = hi[l];
            bi += 2;
        } else {
            skinOneBatch<kTranslate>(b, terms + b.first, pose, out);
            bi += 1;
        }
    }
}
#endif

template <bool kTranslate>
void skinBatches(const Batch* batches, int32_t count, const Terms* terms, const f4 (*pose)[12], f4* out) {
#if defined(MODEL_MS3D_AVX2_SKIN)
    if (useAvx2()) {
        skinBatchesAvx2<kTranslate>(batches, count, terms, pose, out);
        return;
    }
#endif
    for (int32_t bi = 0; bi < count; ++bi) skinOneBatch<kTranslate>(batches[bi], terms + batches[bi].first, pose, out);
}

// Lays out this fill's pose matrices, each element in all four lanes.
void preparePose(const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(pose->poseGlobal);
    for (int32_t j = 0; j < c->numJoints; ++j, at += pose->poseStride) {
        const float(*a)[4] = reinterpret_cast<const matrix3x4*>(at)->m;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k) s->pose[j][4 * r + k] = f4splat(a[r][k]);
    }
}

// The distinct corner normals of the current pose (preparePose done).
void skinNormals(const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose) {
    s->normalsFresh = 1;
    if (c->passThrough) return;  // the corners' normals are read from uniqueNormal
    const bool bindPose = pose->currentFrame < 0.0f;
    for (int32_t u = 0; u < c->numUnique; ++u)
        if (bindPose || c->count[c->uniqueVertex[u]] == 0) s->outNrm[u] = f4load3(c->uniqueNormal[u]);
    if (!bindPose) skinBatches<false>(c->nrmBatch, c->numNrmBatches, c->nrmTerms, s->pose, s->outNrm);
}

// One group's corners: each one's vertex and distinct normal, and the
// positions (scaled, four floats per vertex) and normals of this fill.
struct Corners {
    const uint16_t* vertex;
    const uint32_t* normalOf;
    const f4* raw;
    const f4* normal;
    int32_t count;
};

// Streams that do not share memory: four corners at a time into three
// four-float stores per stream (math/corners.h), the rest one by one.
template <bool kNormals, bool kShadow>
void writeCorners(const Corners& k, float* vertices, float* normals, float* shadow) {
    int32_t i = 0;
    for (; i + 4 <= k.count; i += 4) {
        const f4 p0 = k.raw[k.vertex[i]], p1 = k.raw[k.vertex[i + 1]];
        const f4 p2 = k.raw[k.vertex[i + 2]], p3 = k.raw[k.vertex[i + 3]];
        f4store4x3(vertices + 3 * i, p0, p1, p2, p3);
        if (kShadow) f4store4x3(shadow + 3 * i, p0, p1, p2, p3);
        if (kNormals)
            f4store4x3(normals + 3 * i, k.normal[k.normalOf[i]], k.normal[k.normalOf[i + 1]],
                       k.normal[k.normalOf[i + 2]], k.normal[k.normalOf[i + 3]]);
    }
    for (; i < k.count; ++i) {
        const f4 p = k.raw[k.vertex[i]];
        f4store3(vertices + 3 * i, p);
        if (kShadow) f4store3(shadow + 3 * i, p);
        if (kNormals) f4store3(normals + 3 * i, k.normal[k.normalOf[i]]);
    }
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

MsSkinCache* ms3dBuildSkinCache(const Ms3dModel* model) {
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
    uint8_t* work = allocUninitialized<uint8_t>(w.size());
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
    uint8_t* block = allocUninitialized<uint8_t>(f.size());
    if (!block) {
        std::free(work);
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
    std::free(work);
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

MsSkinScratch* ms3dNewSkinScratch(const MsSkinCache* cache) {
    uint8_t* block = allocZeroed<uint8_t>(ms3dSkinScratchBytes(cache));
    return block != nullptr ? ms3dPlaceSkinScratch(cache, block) : nullptr;
}

void ms3dRefreshSkinBind(const Ms3dModel* model, MsSkinCache* c) {
    const Ms3dJoint* joints = model->joints;
    bool same = c->bindBuilt != 0;
    for (int32_t j = 0; same && j < c->numJoints; ++j)
        same = std::memcmp(&c->bindCopy[j], &joints[j].bindGlobal, sizeof(matrix3x4)) == 0;
    if (!same) buildBindTerms(model, c);
}

void ms3dReleaseSkinCache(Ms3dModel* model) {
    if (!model) return;
    std::free(model->skinCache);
    model->skinCache = nullptr;
    std::free(model->skinScratch);
    model->skinScratch = nullptr;
}

void ms3dSkinVerticesCached(const Ms3dModel* model, const MsSkinCache* c, MsSkinScratch* s, MsPoseState* pose,
                            const MsFillOptions* options) {
    const float scaleX = options->scaleX;
    const float scaleY = options->scaleY;
    const bool bindPose = pose->currentFrame < 0.0f;
    const Ms3dVertex* vertices = model->vertices;
    vector3f* skinned = pose->skinnedVertices;
    const int32_t numVertices = model->numVertices;

    if (!bindPose) {
        preparePose(c, s, pose);
        skinBatches<true>(c->posBatch, c->numPosBatches, c->posTerms, s->pose, s->raw);
    }

    // Scales, box and floor in vertex order, with the defined comparisons,
    // lane by lane: lanes 0 to 2 of `low` are the box minimum, lane 3 the
    // floor (fed with y); `high` is the box maximum. A skinned position is an
    // arithmetic result, never a signalling NaN, so its unscaled axes may be
    // multiplied by 1; a position taken as loaded is scaled axis by axis.
    const float fx = scaleX > 0.0f ? scaleX : 1.0f;
    const float fy = scaleY > 0.0f ? scaleY : 1.0f;
    const f4 factor = f4make(fx, fy, 1.0f, 1.0f);
    const bool folding = pose->boundsDirtFlag != 0;
    // The defined start: the box as it stands (re-seeded, as the load seeded
    // it, or as an unfinished fill left it) and the floor's seed. The fold
    // starts from the empty box where these are seeds (math/box.h).
    const f4 seededLow = f4make(pose->boundsMin.x, pose->boundsMin.y, pose->boundsMin.z, 65535.0f);
    const f4 seededHigh = f4make(pose->boundsMax.x, pose->boundsMax.y, pose->boundsMax.z, 0.0f);
    f4 low = f4make(box::emptyLow(pose->boundsMin.x, 99999.0f, 65535.0f),
                    box::emptyLow(pose->boundsMin.y, 99999.0f, 65535.0f),
                    box::emptyLow(pose->boundsMin.z, 99999.0f, 65535.0f), INFINITY);
    f4 high = f4make(box::emptyHigh(pose->boundsMax.x, 99999.0f, 65535.0f),
                     box::emptyHigh(pose->boundsMax.y, 99999.0f, 65535.0f),
                     box::emptyHigh(pose->boundsMax.z, 99999.0f, 65535.0f), 0.0f);
    // The scaled position also stays in raw (four floats per vertex), which
    // the corners are copied from.
    f4* raw = s->raw;
    const uint8_t* count = c->count;
    auto position = [&](int32_t v) {
        f4 p;
        if (bindPose || count[v] == 0) {
            float p0 = vertices[v].vertex[0], p1 = vertices[v].vertex[1];
            if (scaleX > 0.0f) p0 = scaleX * p0;
            if (scaleY > 0.0f) p1 = scaleY * p1;
            p = f4make(p0, p1, vertices[v].vertex[2], 0.0f);
        } else {
            p = raw[v] * factor;
        }
        raw[v] = p;
        return f4withYInW(p);
    };
    // Any product with 0 that is not 0 (a NaN) marks a coordinate that is not
    // finite.
    f4 unordered = f4splat(0.0f);
    if (numVertices < 64) {
        for (int32_t v = 0; v < numVertices; ++v) {
            const f4 q = position(v);
            box::foldLowFirst(low, high, q);
            unordered = unordered + q * f4splat(0.0f);
        }
    } else {
        // Four contiguous runs folded side by side (each fold depends on the
        // one before, so one run alone waits on it), then joined in order
        // (math/box.h): the bits of the fold in vertex order unless a position
        // is NaN, when the whole box is folded again vertex by vertex below.
        const int32_t run = numVertices / 4;
        f4 low1 = f4splat(INFINITY), low2 = low1, low3 = low1;
        f4 high1 = f4splat(-INFINITY), high2 = high1, high3 = high1;
        for (int32_t i = 0; i < run; ++i) {
            const f4 q0 = position(i), q1 = position(run + i), q2 = position(2 * run + i), q3 = position(3 * run + i);
            box::foldLowFirst(low, high, q0);
            box::foldLowFirst(low1, high1, q1);
            box::foldLowFirst(low2, high2, q2);
            box::foldLowFirst(low3, high3, q3);
            unordered = unordered + (q0 + q1 + q2 + q3) * f4splat(0.0f);
        }
        for (int32_t v = 4 * run; v < numVertices; ++v) {
            const f4 q = position(v);
            box::foldLowFirst(low3, high3, q);
            unordered = unordered + q * f4splat(0.0f);
        }
        box::joinLowFirst(low, high, low1, high1);
        box::joinLowFirst(low, high, low2, high2);
        box::joinLowFirst(low, high, low3, high3);
    }
    // A coordinate that is not finite: the fold from the defined start, vertex
    // by vertex. Otherwise an axis (or the floor) that no vertex entered keeps
    // its start.
    bool finite = true;
    for (int k = 0; k < 4; ++k) finite = finite && f4lane(unordered, k) == 0.0f;
    if (!finite) {
        low = seededLow;
        high = seededHigh;
        for (int32_t v = 0; v < numVertices; ++v) box::foldLowFirst(low, high, f4withYInW(raw[v]));
    } else if (numVertices == 0) {
        low = seededLow;
        high = seededHigh;
    }
    // skinnedVertices: four floats at a time, the next vertex overwriting the
    // fourth; the last vertex as three.
    if (skinned != nullptr) {
        for (int32_t v = 0; v + 1 < numVertices; ++v) f4store(&skinned[v].x, raw[v]);
        if (numVertices > 0) f4store3(&skinned[numVertices - 1].x, raw[numVertices - 1]);
    }
    if (folding) {
        pose->boundsMin = vector3f{f4lane(low, 0), f4lane(low, 1), f4lane(low, 2)};
        pose->boundsMax = vector3f{f4lane(high, 0), f4lane(high, 1), f4lane(high, 2)};
    }
    pose->floorY = f4lane(low, 3);

    s->normalsFresh = 0;
    if (options->enableNormal) skinNormals(c, s, pose);
}

void ms3dFillGroupCached(const Ms3dModel* model, const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose,
                         const MsFillOptions* options, int32_t group, float* vertices, float* normals, float* shadow) {
    const Ms3dGroup* g = &model->groups[group];
    if (options->enableShadow == 0) shadow = nullptr;
    const bool withNormals = options->enableNormal != 0;
    if (withNormals && !s->normalsFresh) {
        if (!(pose->currentFrame < 0.0f)) preparePose(c, s, pose);
        skinNormals(c, s, pose);
    }
    const int32_t numCorners = 3 * g->numTriangles;
    if (numCorners == 0) return;
    const uint32_t first = c->groupStart[group];
    const Corners k = {c->cornerVertex + first, c->passThrough ? nullptr : c->cornerUnique + first, s->raw, s->outNrm,
                       numCorners};
    // The normal of corner i of the group.
    auto normalAt = [&](int32_t i) {
        return c->passThrough ? f4load3(c->uniqueNormal[first + static_cast<uint32_t>(i)]) : k.normal[k.normalOf[i]];
    };
    using corner::overlaps;
    const int64_t floats = 3 * static_cast<int64_t>(numCorners);
    const bool apart = !(withNormals && overlaps(vertices, normals, floats)) &&
                       !(shadow && overlaps(vertices, shadow, floats)) &&
                       !(shadow && withNormals && overlaps(normals, shadow, floats));
    if (!apart) {
        // Corner by corner in the defined order: normal, position, shadow copy.
        for (int32_t i = 0; i < numCorners; ++i) {
            const f4 p = k.raw[k.vertex[i]];
            if (withNormals) f4store3(normals + 3 * i, normalAt(i));
            f4store3(vertices + 3 * i, p);
            if (shadow) f4store3(shadow + 3 * i, p);
        }
        return;
    }
    if (withNormals && c->passThrough) {
        // The streams do not share memory: the normals are the loaded ones,
        // in corner order.
        std::memcpy(normals, c->uniqueNormal[first], 12u * static_cast<uint32_t>(numCorners));
        if (shadow)
            writeCorners<false, true>(k, vertices, normals, shadow);
        else
            writeCorners<false, false>(k, vertices, normals, shadow);
    } else if (withNormals) {
        if (shadow)
            writeCorners<true, true>(k, vertices, normals, shadow);
        else
            writeCorners<true, false>(k, vertices, normals, shadow);
    } else {
        if (shadow)
            writeCorners<false, true>(k, vertices, normals, shadow);
        else
            writeCorners<false, false>(k, vertices, normals, shadow);
    }
}

void ms3dUseAvx2Skinning(int enable) {
#if defined(MODEL_MS3D_AVX2_SKIN)
    gMs3dAvx2 = enable ? -1 : 0;
#else
    (void)enable;
#endif
}

}  // extern "C"
